#!/usr/bin/env bash
# check-package.sh BUILD WORK VERSION LIBDIR CPACK: packs BUILD into a Debian package in WORK, as
# scripts/package does with its own build, and checks what a user installs: the package's name and
# fields, that it holds the whole staged product and nothing of the developer tools nor any debug
# information, that its program runs from the /usr tree, that its metadata name the cameras of
# the udev rule, that lintian, appstreamcli and desktop-file-validate accept it, and that its
# maintainer scripts leave an install alone where udev and the module tools do not work. LIBDIR is
# the build's library folder under the prefix, CPACK the packer of the CMake that made the build.
# Exits 77 (skipped) without the Debian tools.
set -euo pipefail
export LC_ALL=C
build=$1 work=$2 version=$3 libdir=$4 cpack=$5
stage=$build/stage
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "$tool not found: the package is not built"; exit 77; }
done
fail() { echo "$*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/zordc-fwupdater_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $work: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zordc-fwupdater ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
# dpkg-shlibdeps found the libraries the binaries link, the C library among them.
for dependency in libc6 libsdl2-2.0-0 libcairo2 libcurl4 libsdbus-c++1; do
  field Depends | grep -q "\b$dependency\b" || fail "Depends lacks $dependency: $(field Depends)"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description: $(field Description)"

dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | sed 's:/$::' | grep -v '^$' | sort >"$work/listing"
tree=$work/tree
dpkg-deb -x "$deb" "$tree"
[ "$(ls "$tree/usr/bin")" = zordc-fwupdater ] || fail "usr/bin holds: $(ls "$tree/usr/bin" | tr '\n' ' ')"
# Everything of the product that the build stages is packaged, in the same place under /usr.
for folder in libexec/zordc-fwupdater "$libdir/zordc-fwupdater" share/zordc-fwupdater share/icons \
  share/applications share/metainfo; do
  [ -d "$stage/$folder" ] || fail "the build stages no $folder"
  missing=$(cd "$stage" && find "$folder" ! -type d | sort | comm -23 - <(sed -n 's:^/usr/::p' "$work/listing"))
  [ -z "$missing" ] || fail "staged but not packaged: $missing"
done
for path in /usr/lib/modules-load.d/zordc-camera-sg.conf /usr/share/doc/zordc-fwupdater/copyright \
  /usr/share/doc/zordc-fwupdater/changelog.gz /usr/share/metainfo/org.zordc.fwupdater.metainfo.xml \
  /usr/share/applications/org.zordc.fwupdater.desktop; do
  grep -qx "$path" "$work/listing" || fail "the package lacks $path"
done
rule=$(grep -E '^(/usr)?/lib/udev/rules.d/70-zordc-camera.rules$' "$work/listing") || fail "the package lacks its udev rule"
outside=$(grep -v -E '^(/usr|/usr/(bin|lib|libexec|share)(/.*)?|/lib|/lib/udev(/.*)?)$' "$work/listing" || true)
[ -z "$outside" ] || fail "the package writes outside the product's folders: $outside"
tools=$(grep -E '/(zordc-(camera-sim|update-server|skin-pack|gallery|gallery-catalogue|ui-sample|dialog-sample|demo-driver|app-icon))$|/include/|\.a$' \
  "$work/listing" || true)
[ -z "$tools" ] || fail "the package holds developer files: $tools"

# Stripped: no ELF file keeps a symbol table or debug sections.
while IFS= read -r -d '' file; do
  if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    ! readelf -S -W "$file" | grep -q -E '\.(debug_|symtab)' || fail "${file#"$tree"} keeps debug information"
  fi
done < <(find "$tree" -type f -print0)

# The programs find their libraries in the /usr tree.
for program in usr/bin/zordc-fwupdater usr/libexec/zordc-fwupdater/Vsk64; do
  ZORDC_UI_BACKEND=headless "$tree/$program" --help >/dev/null || fail "the packaged $program does not run"
done

# The metadata offer the application for exactly the cameras the udev rule gives access to.
from_rule=$(sed -n 's/.*SUBSYSTEM=="usb".*ATTR{idVendor}=="\([0-9a-f]*\)".*ATTR{idProduct}=="\([0-9a-f]*\)".*/\1:\2/p' \
  "$tree$rule" | tr a-f A-F | sort)
metainfo=$tree/usr/share/metainfo/org.zordc.fwupdater.metainfo.xml
from_metainfo=$(sed -n 's:.*<modalias>usb\:v\([0-9A-F]\{4\}\)p\([0-9A-F]\{4\}\)d\*</modalias>.*:\1\:\2:p' "$metainfo" | sort)
[ -n "$from_rule" ] && [ "$from_rule" = "$from_metainfo" ] ||
  fail "the metainfo's modaliases ($(echo $from_metainfo)) are not the rule's cameras ($(echo $from_rule))"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$metainfo" ||
  fail "the metainfo names no release $version with its date"

entry=$tree/usr/share/applications/org.zordc.fwupdater.desktop
grep -qx 'Exec=/usr/bin/zordc-fwupdater' "$entry" || fail "the entry's Exec: $(grep ^Exec= "$entry")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
else
  echo "desktop-file-validate not found: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli refuses the metainfo"
  # The tree as a whole: the entry the metainfo launches is there, with its icon.
  appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli refuses the installed tree"
else
  echo "appstreamcli not found: the AppStream metadata are not validated"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
else
  echo "lintian not found: the package is not checked against Debian's policy"
fi

# Where udev does not run and there are no kernel modules (a container), the maintainer scripts
# call neither tool; where the tools exist but fail (a chroot), the install goes on all the same.
control=$work/control
dpkg-deb -e "$deb" "$control"
fake=$work/fake-bin
mkdir -p "$fake"
for tool in udevadm modprobe; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$work/calls" >"$fake/$tool"
  chmod +x "$fake/$tool"
done
PATH=$fake:$PATH sh -e "$control/postinst" configure || fail "postinst fails when udevadm and modprobe fail"
PATH=$fake:$PATH sh -e "$control/postrm" remove || fail "postrm fails when udevadm fails"
calls=$(cat "$work/calls" 2>/dev/null || true)
if [ ! -S /run/udev/control ]; then
  ! grep -q '^udevadm' <<<"$calls" || fail "udevadm was called without a running udev: $calls"
fi
if [ ! -d "/lib/modules/$(uname -r)" ]; then
  ! grep -q '^modprobe' <<<"$calls" || fail "modprobe was called without kernel modules: $calls"
fi
rm -rf "$work"
