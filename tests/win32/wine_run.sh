#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own, and ends every process it
# started, the prefix's wineserver included, so that nothing holds the caller's output open.
#   wine_run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#   wine_run.sh PREFIX --script SCRIPT [ARGUMENT...]   (SCRIPT starts the program itself)
# Exits with the program's or the script's status. The prefix is wine_prefix.sh's; one program
# at a time uses it (the tests hold a lock on it).
set -uo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all
# File names beyond ASCII, as Windows holds them, need a UTF-8 locale on the Unix side.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
xvfb=
finish() {
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Xvfb names its display itself (-displayfd), so no two runs on the machine take the same one.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
if ! read -r -t 60 display <"$work/display"; then
  echo "wine_run.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$display
if [ "$1" = --script ]; then
  shift
  bash "$@"
else
  wine "$@"
fi
status=$?
exit $status
