#!/usr/bin/env bash
# The real program under Wine, driven by keys as a person would: its window shows, Alt+M opens
# "&Menu" below the menu bar, Escape closes it again, Alt+F4 ends the program with status 0.
#   drive_program.sh ostrel-demo.exe     (inside wine_run.sh --script: DISPLAY and the prefix set)
# Every wait has a deadline; a step that does not come about fails saying what was missing.
set -uo pipefail
program=$1
fail() { echo "drive_program.sh: $*" >&2; exit 1; }

# Untitled windows of the program's: its popup menus.
menus() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^ostrel-demo\.exe$' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w")" ] && echo "$w"
  done
}
# Polls for up to 30 seconds until the command succeeds.
within() {
  local _
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
menu_open() { [ -n "$(menus)" ]; }
menu_closed() { [ -z "$(menus)" ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

# What is left running when this ends, wine_run.sh ends with the prefix's wineserver.
wine "$program" &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^OstrelDemo$' | head -n 1)
[ -n "$window" ] || fail "no window titled OstrelDemo showed"
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$Y
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))

xdotool key alt+m
within menu_open || fail "Alt+M opened no menu"
eval "$(xdotool getwindowgeometry --shell "$(menus | head -n 1)")"
[ "$Y" -gt "$top" ] || fail "the menu opened at $Y, not below the window's top at $top"
[ "$HEIGHT" -gt 20 ] || fail "the menu is $HEIGHT pixels high"

xdotool key Escape Escape
within menu_closed || fail "Escape left the menu open"

xdotool key alt+F4
within ended || fail "Alt+F4 did not end the program"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "drive_program.sh: the window showed, Alt+M opened the menu, Alt+F4 ended the program with status 0"
