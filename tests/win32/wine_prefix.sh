#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests of one build tree share, once: Wine's first start of
# a prefix takes half a minute, every later one a moment.
#   wine_prefix.sh PREFIX
# Its windows are Wine's own to place and frame, as on Windows: the tests' X servers have no
# window manager, and Wine would wait for one at every window it shows.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all
# Made again when this script changes.
stamp=$prefix/.ostrel-ready
version=$(cksum <"$0")
[ -e "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && exit 0
rm -rf "$prefix"
# No display: nothing is shown while the prefix is made.
env -u DISPLAY wine wineboot --init >/dev/null 2>&1 </dev/null || true
env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
# The registry reaches the disk when the server ends.
wineserver -w
[ -e "$prefix/system.reg" ] || { echo "wine_prefix.sh: wineboot made no prefix in $prefix" >&2; exit 1; }
echo "$version" >"$stamp"
