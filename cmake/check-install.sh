#!/usr/bin/env bash
# check-install.sh BUILD PREFIX RULES_DIR: a plain install of BUILD under PREFIX holds the product
# and nothing of the developer tools; the component "tools" adds the tools under the project's
# names, and each of them runs from the installed tree. Both installs are stripped, as a package's
# are. RULES_DIR is the build's udev rules folder.
set -eu
build=$1 prefix=$2 rules=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
listing() { (cd "$prefix/$1" && ls | tr '\n' ' '); }
fail() { echo "$*"; exit 1; }
[ "$(listing bin)" = "zordc-fwupdater " ] || fail "bin/ of the product holds: $(listing bin)"
[ "$(listing libexec/zordc-fwupdater)" = "Vsk Vsk64 " ] ||
  fail "the helpers' folder holds: $(listing libexec/zordc-fwupdater)"
for f in share/applications/org.zordc.fwupdater.desktop share/icons/hicolor/48x48/apps/org.zordc.fwupdater.png \
  share/zordc-fwupdater/Info.plist share/zordc-fwupdater/ridi.xks lib/modules-load.d/zordc-camera-sg.conf; do
  [ -s "$prefix/$f" ] || fail "the product lacks $f"
done
# A rules folder given as an absolute path lies outside the prefix.
case "$rules" in
  /*) ;;
  *) ls "$prefix/$rules"/*.rules >/dev/null || fail "the product lacks its udev rule" ;;
esac
ZORDC_UI_BACKEND=headless "$prefix/bin/zordc-fwupdater" --help >/dev/null

cmake --install "$build" --prefix "$prefix" --component tools --strip >/dev/null
tools="zordc-camera-sim zordc-dialog-sample zordc-gallery zordc-gallery-catalogue zordc-skin-pack
  zordc-ui-sample zordc-update-server"
[ "$(listing bin)" = "$(echo $tools zordc-fwupdater | tr ' ' '\n' | sort | tr '\n' ' ')" ] ||
  fail "bin/ with the tools holds: $(listing bin)"
for t in $tools; do
  ZORDC_UI_BACKEND=headless "$prefix/bin/$t" --help >/dev/null || fail "the installed $t does not run"
done
rm -rf "$prefix"
