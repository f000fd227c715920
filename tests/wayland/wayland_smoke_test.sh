#!/usr/bin/env bash
# The real program under a headless Wayland compositor (sway, through the shared harness's
# wl-session, which installs what it needs on first use): its window maps as a native Wayland
# one named by the desktop entry, Alt+M opens "Menu" and Escape closes it, and the system menu's
# Move, chosen with the mouse, hands the window to the compositor's move.
#   wayland_smoke_test.sh WL_SESSION PROGRAM DESKTOP_ENTRY OUT
# Exit status 77 (skipped) where the harness is absent or the compositor cannot start, except
# under CI (CI set), where the compositor must run.
set -u
if [ -z "${WLH_SOCK:-}" ]; then
  harness=$1 program=$2 entry=$3 out=$4
  skip() {
    if [ -n "${CI:-}" ]; then echo "FAIL: $1 (CI must run it)"; exit 1; fi
    echo "skipped: $1"; exit 77
  }
  [ -x "$harness" ] || skip "no Wayland harness at $harness"
  rm -rf "$out" && mkdir -p "$out" && chmod 1777 "$out" || exit 1
  # The harness's session runs as another user when started by root: it writes only into $out.
  QT_QPA_PLATFORM=wayland "$harness" bash "$0" "$program" "$entry" "$out" 2>"$out/harness.log"; code=$?
  [ -e "$out/started" ] || skip "the compositor cannot run here: $(tail -n 3 "$out/harness.log" | tr '\n' ' ')"
  cat "$out/harness.log" >&2
  exit $code
fi

# ---- inside the session
program=$1 entry=$2 out=$3
: >"$out/started"
. "$(dirname "$(command -v wlh)")/lib.sh"
start_app "$out/program.log" env LC_ALL=C.UTF-8 "$program"
trap stop_app EXIT
read -r WX WY WW WH < <(wlh wait-win '^OstrelDemo$' 20) || { echo "FAIL the window never mapped"; cat "$out/program.log"; exit 1; }
echo "window at $WX $WY, ${WW}x$WH, scale $(wlh scale)"
shell=$(swaymsg -t get_tree | jq -r '.. | objects | select(.name? == "OstrelDemo") | "\(.shell) \(.app_id)"' | head -n 1)
check "the window is a native Wayland one, named as the desktop entry (${shell})" test "$shell" = "xdg_shell $(basename "$entry" .desktop)"
sleep 0.5
wlh shot "$out/idle.png"

# The menu bar's first title stays highlighted after Escape, as on Windows: below it, all is back.
bar="$WX,$WY,$WW,30"
wlh down alt; wlh sleep 300; wlh key m; wlh sleep 150; wlh up alt
wlh shot "$out/alt-m.png" 500
read -r PX PY PW PH < <(popup_box "$out/idle.png" "$out/alt-m.png" --ignore "$bar")
check "Alt+M opens Menu under its title (${PX:-} ${PY:-} ${PW:-}x${PH:-})" \
  eval "near ${PX:-0} $WX 10 && [ ${PY:-0} -ge $WY ] && [ ${PH:-0} -gt 30 ]"
wlh key Escape
wlh shot "$out/escape.png" 400
check "Escape closes it" eval "! popup_box '$out/idle.png' '$out/escape.png' --ignore '$bar' >/dev/null"

# The system menu opens at the window's corner; its second entry is Move.
wlh key alt+minus
wlh shot "$out/system-menu.png" 500
read -r PX PY PW PH < <(popup_box "$out/idle.png" "$out/system-menu.png")
check "Alt+Hyphen opens the system menu (${PX:-} ${PY:-} ${PW:-}x${PH:-})" eval "[ ${PH:-0} -gt 60 ]"
wlh move $((PX + 40)) $((PY + PH * 3 / 14)); wlh sleep 200; wlh click
wlh sleep 300
wlh move $((PX + 100)) $((PY + PH * 3 / 14 + 60)); wlh sleep 400
read -r MX MY _ < <(wlh win '^OstrelDemo$')
check "after Move the window follows the pointer (from $WX $WY to $MX $MY)" eval "near $MX $((WX + 60)) 4 && near $MY $((WY + 60)) 4"
wlh click; wlh sleep 300
wlh move 5 5; wlh sleep 400
read -r EX EY _ < <(wlh win '^OstrelDemo$')
check "a click puts it down there ($EX $EY)" eval "[ $EX = $MX ] && [ $EY = $MY ]"
summary
