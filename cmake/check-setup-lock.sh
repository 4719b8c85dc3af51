#!/usr/bin/env bash
# check-setup-lock.sh SETUP SCRATCH: scripts/setup against stand-ins for dpkg-query, sudo and
# apt-get (in SCRATCH, first on PATH) that report every package missing and answer as apt does.
#   - A lock held at the first try of each command: setup says once per command which lock and
#     which process it waits for, tries again (the install with apt's DPkg::Lock::Timeout) and
#     succeeds.
#   - Any other failure: apt's message and status at once, without a second try.
set -u
setup=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
fail() { echo "$*"; exit 1; }

cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
# Each call is logged; MODE says how the calls are answered.
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$APT_LOG"
case "$MODE:$*" in
  locked:*update*)
    if [ "$(grep -c update "$APT_LOG")" -eq 1 ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
  locked:*install*)
    if ! grep -q -- "-o DPkg::Lock::Timeout=[0-9]" <<<"$*"; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4343 (unattended-upgr)" >&2
      echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
      exit 100
    fi ;;
  broken:*update*) ;;
  broken:*install*)
    echo "E: Unable to locate package fonts-nowhere" >&2
    exit 100 ;;
esac
echo "apt-get output that setup drops"
STUB
chmod +x "$scratch/bin/"*

run() {  # MODE: setup's status, its output in $out, apt-get's calls in $calls
  export MODE=$1 APT_LOG=$scratch/$1.log
  : >"$APT_LOG"
  status=0
  out=$(PATH=$scratch/bin:$PATH bash "$setup" 2>&1) || status=$?
  calls=$(cat "$APT_LOG")
  echo "== $MODE: status $status"; echo "$out"; echo "-- apt-get calls:"; echo "$calls"
}

run locked
[ $status -eq 0 ] || fail "setup failed while the locks came free"
[ "$(grep -c 'waiting for it' <<<"$out")" -eq 2 ] || fail "setup should say once for each command that it waits"
grep -q "(process 4242, apt-get) holds /var/lib/apt/lists/lock," <<<"$out" || fail "no word of the lists' lock"
grep -q "(process 4343, unattended-upgr) holds /var/lib/dpkg/lock-frontend," <<<"$out" ||
  fail "no word of the dpkg frontend lock"
! grep -q "^E: \|output that setup drops" <<<"$out" || fail "apt's lock errors or its output showed"
[ "$(grep -c update <<<"$calls")" -eq 2 ] || fail "the update should run twice"
[ "$(grep -c install <<<"$calls")" -eq 2 ] || fail "the install should run twice"

run broken
[ $status -eq 100 ] || fail "setup should end with apt's status 100"
grep -q "^E: Unable to locate package fonts-nowhere$" <<<"$out" || fail "apt's message did not show"
! grep -q "waiting" <<<"$out" || fail "setup waited for no lock"
[ "$(grep -c install <<<"$calls")" -eq 1 ] || fail "a failure other than a lock should not be tried again"
echo "setup waits for a held lock and passes any other failure on"
