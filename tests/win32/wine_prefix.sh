#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests of one build tree share, once: Wine's first start of
# a prefix takes half a minute, every later one a moment.
#   wine_prefix.sh PREFIX INSTALL_PRINTER.exe PRINTER.ppd
# Its windows are Wine's own to place and frame, as on Windows: the tests' X servers have no
# window manager, and Wine would wait for one at every window it shows. It has what a Windows
# machine has and the dialogs of the tests name: a default printer and "Times New Roman".
set -euo pipefail
prefix=$1 install_printer=$2 ppd=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
# Made again when this script, the printer's program or its description changes.
stamp=$prefix/.ostrel-ready
version=$(cat "$0" "$install_printer" "$ppd" | cksum)
[ -e "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && exit 0
rm -rf "$prefix"
# No display: nothing is shown while the prefix is made.
env -u DISPLAY wine wineboot --init >/dev/null 2>&1 </dev/null || true
env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
# Liberation Serif, made to Times New Roman's measures, under that name.
env -u DISPLAY wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f \
  >/dev/null 2>&1 </dev/null
# The driver reads the printer's description from its own folder, where nothing copies it.
drivers=$prefix/drive_c/windows/system32/spool/drivers/x64/3
mkdir -p "$drivers"
cp "$ppd" "$drivers/ostrel-test-printer.ppd"
env -u DISPLAY wine "$install_printer" 'C:\windows\system32\spool\drivers\x64\3\ostrel-test-printer.ppd' </dev/null
# The registry reaches the disk when the server ends.
wineserver -w
[ -e "$prefix/system.reg" ] || { echo "wine_prefix.sh: wineboot made no prefix in $prefix" >&2; exit 1; }
echo "$version" >"$stamp"
