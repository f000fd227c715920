#!/usr/bin/env bash
# The Windows packages, checked from outside.
#   check_package.sh build CPACK BUILD_DIR OUT_DIR     makes the zip and the installer
#   check_package.sh zip ZIP EXPECTED_LIST             the zip holds exactly the listed files
#   check_package.sh resources OBJDUMP STRINGS ZIP VERSION   its .exe is stripped and
#                                                      carries its icon, version and manifest
#   check_package.sh installer SETUP.exe               (inside wine_run.sh --script, whose
#       prefix this makes afresh) installs silently, starts the program from its Start-menu
#       entry, installs again over it, uninstalls, and finds the prefix as it was before
set -uo pipefail
fail() { echo "check_package.sh: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mode=$1
shift

# The zip's .exe, unpacked into $work.
unpacked_exe() {
  (cd "$work" && cmake -E tar xf "$1") || fail "cannot unpack $1"
  find "$work" -name ostrel-demo.exe | head -n 1
}

case $mode in
build)
  cpack=$1 build=$2 out=$3
  rm -rf "$out"
  (cd "$build" && "$cpack" -G "ZIP;NSIS" -B "$out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
  ls "$out"/*.zip "$out"/*-setup.exe
  ;;
zip)
  zip=$1 expected=$2
  cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/listed" || fail "cannot list $zip"
  diff -u "$expected" "$work/listed" || fail "$zip does not hold exactly the files of $expected"
  echo "check_package.sh: $zip holds the $(wc -l <"$work/listed") files of $expected"
  ;;
resources)
  objdump=$1 strings=$2 zip=$(realpath "$3") version=$4
  exe=$(unpacked_exe "$zip")
  [ -n "$exe" ] || fail "$zip holds no ostrel-demo.exe"
  "$objdump" -h "$exe" | grep -q '\.debug_' && fail "the packed .exe is not stripped"
  "$objdump" -p "$exe" >"$work/headers"
  # The resource directory's first level names the types: 3 icon images, 14 icon groups,
  # 16 the version, 24 the manifest.
  types=$(sed -n '/The .rsrc Resource Directory/,$p' "$work/headers" | grep -E '^0[0-9a-f]{2}   Entry' |
          sed -E 's/.*ID: 0x0*([0-9a-f]+).*/\1/' | tr '\n' ' ')
  [ "$types" = "3 e 10 18 " ] || fail "the resource types are ($types), not icons, icon group, version and manifest (3 e 10 18)"
  # Texts of the version resource are UTF-16.
  "$strings" -el -n 3 "$exe" >"$work/wide"
  for text in ProductName OstrelDemo ProductVersion "$version" FileDescription; do
    grep -qx "$text" "$work/wide" || fail "the version resource has no \"$text\""
  done
  for text in 'PerMonitorV2, PerMonitor' 'true/pm' Microsoft.Windows.Common-Controls supportedOS; do
    grep -qF "$text" "$exe" || fail "the manifest has no \"$text\""
  done
  echo "check_package.sh: the packed .exe is stripped and carries its icon, version $version and manifest"
  ;;
installer)
  setup=$1
  [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || fail "run me inside wine_run.sh --script"
  # Wine would mirror the Start-menu entry into this machine's own desktop menu, outside the
  # prefix and behind the uninstaller's back.
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  rm -rf "$WINEPREFIX"
  wine wineboot --init >/dev/null 2>&1 </dev/null
  # No window manager on the test's X server: Wine places and frames the windows itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  wineserver -w
  [ -e "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix in $WINEPREFIX"
  key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\OstrelDemo'
  # Every file and folder of the Windows drive but the temporary ones.
  snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . | grep -viE '^\./(windows/temp|users/[^/]+/(appdata/local/)?temp)(/|$)' |
     LC_ALL=C sort) >"$1"
  }
  snapshot "$work/before"

  appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null </dev/null | tr -d '\r')
  roaming=$(wine cmd /c echo %APPDATA% 2>/dev/null </dev/null | tr -d '\r')
  folder=$(winepath -u "$appdata\\Programs\\OstrelDemo" 2>/dev/null)
  shortcut=$(winepath -u "$roaming\\Microsoft\\Windows\\Start Menu\\Programs\\OstrelDemo.lnk" 2>/dev/null)
  [ -n "$folder" ] && [ -n "$shortcut" ] || fail "no user folders in the prefix ($appdata, $roaming)"

  wine "$setup" /S </dev/null || fail "the silent install ended with status $?"
  [ -f "$folder/ostrel-demo.exe" ] || fail "nothing installed in $folder"
  [ -f "$folder/Uninstall.exe" ] || fail "no uninstaller in $folder"
  [ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
  wine reg query "$key" /v DisplayVersion 2>/dev/null </dev/null | grep -q 'REG_SZ *2\.0' ||
    fail "no entry with version 2.0 in the installed programs ($key)"
  snapshot "$work/installed"

  # Started as a person starts it: the Start-menu entry, opened by the shell.
  wine start "$(winepath -w "$shortcut")" </dev/null >/dev/null 2>&1 || fail "the Start-menu entry did not open"
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^OstrelDemo$' | head -n 1)
  [ -n "$window" ] || fail "the Start-menu entry showed no window titled OstrelDemo"
  pid=$(xdotool getwindowpid "$window")
  # Wine gives each process its Windows command line and the working folder it was started in.
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qi 'Programs\\OstrelDemo\\ostrel-demo\.exe' ||
    fail "the window is not the installed program's: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
  [ "$(readlink -f "/proc/$pid/cwd")" = "$(readlink -f "$folder")" ] ||
    fail "the program started in $(readlink -f "/proc/$pid/cwd"), not in its folder"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -gt 150 ] || fail "the window is only $WIDTH x $HEIGHT"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) key alt+F4
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the started program"

  # Again over the installed copy: the same folder and entry, the files as shipped again.
  echo changed >"$folder/README.txt"
  wine "$setup" /S </dev/null || fail "the second silent install ended with status $?"
  grep -qx changed "$folder/README.txt" && fail "installing again left an installed file as it was"
  snapshot "$work/again"
  diff -u "$work/installed" "$work/again" || fail "installing again over the installed copy changed its files"

  wine "$folder/Uninstall.exe" /S </dev/null || fail "the silent uninstall ended with status $?"
  # The uninstaller runs from a copy of itself and returns at once; wait for that copy.
  wineserver -w
  wine reg query "$key" >/dev/null 2>&1 </dev/null && fail "the uninstall left the entry $key"
  # The registry reaches its files when the server ends; no key nor value names the program.
  wineserver -k
  wineserver -w
  grep -il ostrel "$WINEPREFIX"/*.reg && fail "the uninstall left the program in the registry files above"
  snapshot "$work/after"
  diff -u "$work/before" "$work/after" || fail "the uninstall left the prefix other than before the install"
  echo "check_package.sh: installed silently into $appdata\\Programs\\OstrelDemo with a Start-menu entry," \
    "started from it, installed again in place, uninstalled leaving the prefix as before"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
