#!/usr/bin/env bash
# check-installed-entry.sh BUILD PREFIX APP_ID [VALIDATOR]: installs BUILD under PREFIX (a folder
# with a space in its name, as a user's may have) and checks the application's desktop entry there:
# the validator accepts it, TryExec is the installed program, Exec starts it (--help), the icon
# it names is in the installed hicolor tree, and it names the window class the program's windows
# carry (their class is the application id).
set -eu
build=$1 prefix="$2/with space" id=$3 validator=${4:-}
rm -rf "$2"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || { echo "no desktop entry at $entry"; exit 1; }
if [ -n "$validator" ]; then
  "$validator" "$entry"
else
  echo "desktop-file-validate not found: the entry is not validated"
fi
field() { sed -n "s/^$1=//p" "$entry"; }
tryexec=$(field TryExec)
[ "$tryexec" = "$prefix/bin/zordc-fwupdater" ] || { echo "TryExec $tryexec is not the installed program"; exit 1; }
[ -x "$tryexec" ] || { echo "TryExec $tryexec is not executable"; exit 1; }
# Exec holds one quoted path (no field codes): unquoted it is the program.
exec_line=$(field Exec)
program=${exec_line#\"}
program=${program%\"}
[ "$program" = "$tryexec" ] || { echo "Exec $exec_line does not name the installed program"; exit 1; }
ZORDC_UI_BACKEND=headless "$program" --help >/dev/null
[ "$(field StartupWMClass)" = "$id" ] || { echo "StartupWMClass $(field StartupWMClass) is not $id"; exit 1; }
icon=$(field Icon)
[ "$icon" = "$id" ] || { echo "Icon $icon is not $id"; exit 1; }
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [ -s "$prefix/share/icons/hicolor/$size/apps/$icon.png" ] || { echo "no $size icon"; exit 1; }
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "no scalable icon"; exit 1; }
[ -s "$prefix/share/zordc-fwupdater/$icon.png" ] || { echo "no icon among the application's resources"; exit 1; }
rm -rf "$2"
