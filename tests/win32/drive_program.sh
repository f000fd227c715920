#!/usr/bin/env bash
# The real program under Wine, driven by keys as a person would: its window shows, Alt+M opens
# "&Menu" below the menu bar and Escape closes it again; Alt+Space opens the system menu, whose
# last entry opens the about box; "&Load..." opens the open-file dialog, where the path of a
# file is typed; its first item, from "Ostrel", opens a message box; Shift+F10 and the Menu key
# open the right-click popup at the focused button; Alt+F4 ends the program with status 0.
#   drive_program.sh ostrel-demo.exe     (inside wine_run.sh --script: DISPLAY and the prefix set)
# Every wait has a deadline; a step that does not come about fails saying what was missing.
set -uo pipefail
program=$1
fail() { echo "drive_program.sh: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Untitled windows of the program's: its popup menus.
menus() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^ostrel-demo\.exe$' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w")" ] && echo "$w"
  done
}
# The shown windows with exactly this title: on this X server, the program's.
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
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
shown() { [ -n "$(titled "$1")" ]; }
gone() { [ -z "$(titled "$1")" ]; }
# Two windows titled OstrelDemo: the dialog and a message box over it.
box_shown() { [ "$(titled OstrelDemo | wc -l)" -eq 2 ]; }
box_gone() { [ "$(titled OstrelDemo | wc -l)" -eq 1 ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Without a window manager the keys go to the window under the pointer.
point_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT / 2))
}

# What is left running when this ends, wine_run.sh ends with the prefix's wineserver.
wine "$program" &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^OstrelDemo$' | head -n 1)
[ -n "$window" ] || fail "no window titled OstrelDemo showed"
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$Y
point_at "$window"

xdotool key alt+m
within menu_open || fail "Alt+M opened no menu"
eval "$(xdotool getwindowgeometry --shell "$(menus | head -n 1)")"
[ "$Y" -gt "$top" ] || fail "the menu opened at $Y, not below the window's top at $top"
[ "$HEIGHT" -gt 20 ] || fail "the menu is $HEIGHT pixels high"
xdotool key Escape Escape
within menu_closed || fail "Escape left the menu open"

# The about entry is the system menu's last; Wine's has an "&About Wine" of its own before it.
xdotool key alt+space
within menu_open || fail "Alt+Space opened no system menu"
xdotool key Up Return
within shown 'About OstrelDemo' || fail "the system menu's last entry opened no about box"
point_at "$(titled 'About OstrelDemo' | head -n 1)"
xdotool key Return
within gone 'About OstrelDemo' || fail "Return left the about box open"
point_at "$window"

printf 'ITEM Alpha\r\nCOMMENT typed\r\nFUNCTION MESSAGE_BOX\r\n' >"$work/typed.dat"
path=$(winepath -w "$work/typed.dat" 2>/dev/null)
[ -n "$path" ] || fail "winepath gave no Windows path for $work/typed.dat"
xdotool key alt+m
within menu_open || fail "Alt+M opened no menu"
xdotool key Return
within shown Open || fail "\"&Load...\" opened no open-file dialog"
point_at "$(titled Open | head -n 1)"
xdotool type --delay 20 "$path"
xdotool key Return
within gone Open || fail "the open-file dialog stayed open after the path $path"
point_at "$window"

# Into "Ostrel", right of "&Menu", at its first item.
xdotool key alt+m
within menu_open || fail "Alt+M opened no menu"
xdotool key Right Return
within box_shown || fail "the first item of \"Ostrel\" opened no message box"
point_at "$(titled OstrelDemo | grep -vx "$window" | head -n 1)"
xdotool key Return
within box_gone || fail "Return left the message box open"
point_at "$window"

# The keys for the right-click popup: it opens at the focused OK button, at the window's right.
for keys in shift+F10 Menu; do
  xdotool key "$keys"
  within menu_open || fail "$keys opened no popup"
  eval "$(xdotool getwindowgeometry --shell "$(menus | head -n 1)")"
  popup_x=$X
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$popup_x" -gt $((X + WIDTH / 2)) ] || fail "$keys opened the popup at x $popup_x, not at the OK button"
  xdotool key Escape
  within menu_closed || fail "Escape left the popup of $keys open"
done

xdotool key alt+F4
within ended || fail "Alt+F4 did not end the program"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "drive_program.sh: the window showed, Alt+M opened the menu, the system menu the about box," \
  "the typed path loaded, its item a message box, Shift+F10 and the Menu key the popup, and" \
  "Alt+F4 ended the program with status 0"
