#!/usr/bin/env bash
# The real program under a headless Wayland compositor (sway, through the shared harness's
# wl-session, which installs what it needs on first use). Natively: its window maps as a Wayland
# one named by the desktop entry, Alt+M opens "Menu" and Escape closes it, and the system menu's
# Move, chosen with the mouse, hands the window to the compositor's move. With --xwayland, as an
# X client through XWayland: Move chosen by keys does the same. Logs are left in OUT.
#   wayland_smoke_test.sh WL_SESSION PROGRAM DESKTOP_ENTRY OUT [--xwayland]
# Exit status 77 (skipped) where the harness is absent or the compositor cannot run, except
# under CI (CI set), where it must. The session runs on copies under /tmp (see stage).
#   wayland_smoke_test.sh --prepare WL_SESSION
# lets the harness install what it needs, before any test runs.
set -u

# session WL_SESSION: the command that starts the harness's session here, in `session`.
session() {
  session=("$1")
  [ "$(stat -c %a /dev/shm 2>/dev/null)" != 1777 ] || return 0
  # A chroot whose /dev is bound from the host's lacks the host's /dev/shm, and the compositor,
  # which runs as a user of its own, dies without shared memory it may make. Root gives the
  # session a private one, seen by nothing outside it.
  [ "$(id -u)" = 0 ] && command -v unshare >/dev/null || return 1
  session=(unshare --mount --propagation unchanged bash -c \
    'mount --make-rprivate /dev && mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' shm "$1")
}

# stage HARNESS FILE...: a folder under /tmp holding a copy of the harness's folder and of each
# FILE, in `stage`. Started by root, the session runs as a user of its own, which must read the
# harness, the program and the folder it runs in: wherever the tree stands (a clone under
# /root, say), it reads these copies.
stage() {
  stage=$(mktemp -d /tmp/ostrel-wayland.XXXXXX) && chmod 755 "$stage" || return 1
  trap 'rm -rf "$stage"' EXIT
  cp -r "$(dirname "$1")" "$stage/harness" || return 1
  shift
  [ $# -eq 0 ] || cp "$@" "$stage/"
}

if [ "${1:-}" = --prepare ]; then
  [ -x "$2" ] && stage "$2" && session "$stage/harness/$(basename "$2")" || exit 0
  (cd "$stage" && timeout -k 10 300 "${session[@]}" --xwayland true >/dev/null 2>&1)
  exit 0
fi

if [ -z "${WLH_SOCK:-}" ]; then
  harness=$1 program=$2 entry=$3 out=$4 mode=${5:-}
  skip() {
    if [ -n "${CI:-}" ]; then echo "FAIL: $1 (CI must run it)"; exit 1; fi
    echo "skipped: $1"; exit 77
  }
  [ -x "$harness" ] || skip "no Wayland harness at $harness"
  rm -rf "$out" && mkdir -p "$out" || exit 1
  stage "$harness" "$0" "$program" "$entry" || exit 1
  # The harness's session runs as another user when started by root: it writes only here.
  logs=$stage/out
  mkdir -m 1777 "$logs" || exit 1
  session "$stage/harness/$(basename "$harness")" ||
    skip "/dev/shm is not open to every user, so the compositor cannot run here"
  platform=wayland
  [ "$mode" = --xwayland ] && session+=(--xwayland) platform=xcb
  (cd "$stage" && QT_QPA_PLATFORM=$platform "${session[@]}" bash "$stage/$(basename "$0")" \
     "$stage/$(basename "$program")" "$stage/$(basename "$entry")" "$logs" "$mode" 2>"$logs/harness.log"); code=$?
  cp -r "$logs/." "$out/"
  [ -e "$out/started" ] || skip "the compositor cannot run here: $(tail -n 3 "$out/harness.log" | tr '\n' ' ')"
  cat "$out/harness.log" >&2
  [ ! -e "$out/compositor-died" ] || skip "the compositor died during the test (see $out/harness.log)"
  exit $code
fi

# ---- inside the session
# What the program asks of the compositor comes from libwayland's own protocol log
# (WAYLAND_DEBUG): a popup is made by get_popup and goes with its destroy.
program=$1 entry=$2 out=$3 mode=$4
: >"$out/started"
. "$(dirname "$(command -v wlh)")/lib.sh"
log=$out/program.log
start_app "$log" env LC_ALL=C.UTF-8 WAYLAND_DEBUG=client "$program"
trap stop_app EXIT
read -r WX WY WW WH < <(wlh wait-win '^OstrelDemo$' 20) || { echo "FAIL the window never mapped"; grep -v '^\[' "$log"; exit 1; }
echo "window at $WX $WY, ${WW}x$WH, scale $(wlh scale), $QT_QPA_PLATFORM"
shell=$(swaymsg -t get_tree | jq -r '.. | objects | select(.name? == "OstrelDemo") | .shell' | head -n 1)
sleep 0.5

if [ "$mode" = --xwayland ]; then
  check "the window is an X one ($shell)" test "$shell" = xwayland
  # Move by keys: the system menu by Alt+Hyphen, M.
  wlh key alt+minus; wlh sleep 500; wlh key m; wlh sleep 300
else
  app_id=$(swaymsg -t get_tree | jq -r '.. | objects | select(.name? == "OstrelDemo") | .app_id' | head -n 1)
  check "the window is a native Wayland one ($shell), named as the desktop entry ($app_id)" \
    test "$shell $app_id" = "xdg_shell $(basename "$entry" .desktop)"
  popup='xdg_surface[@#][0-9]+\.get_popup\('
  gone='xdg_popup[@#][0-9]+\.destroy\(\)'
  n=$(wc -l <"$log")
  wlh down alt; wlh sleep 300; wlh key m; wlh sleep 150; wlh up alt
  check "Alt+M opens a popup, Menu" logwait "$log" "$popup" 3 "$n"
  n=$(wc -l <"$log")
  wlh key Escape
  check "Escape closes it" logwait "$log" "$gone" 3 "$n"
  wlh key Escape
  # The system menu opens at the window's corner; its second entry, Move, is 32 pixels down.
  n=$(wc -l <"$log")
  wlh key alt+minus
  check "Alt+Hyphen opens the system menu" logwait "$log" "$popup" 3 "$n"
  wlh sleep 300
  # Onto it in a few strokes inside the menu, as a hand does: Qt 6.8's menu takes a click as
  # meant only after it has seen the pointer move over it more than the 4 motions of one glide.
  for x in 10 25 40; do wlh move $((WX + x)) $((WY + 32)); done
  wlh sleep 200; wlh click; wlh sleep 300
fi
wlh move $((WX + 70)) $((WY + 62)); wlh move $((WX + 100)) $((WY + 92)); wlh sleep 400
read -r MX MY _ < <(wlh win '^OstrelDemo$')
check "after Move the window follows the pointer (from $WX $WY to $MX $MY)" \
  eval "[ -n '$MX' ] && [ '$MX' != '$WX' ] && [ '$MY' != '$WY' ] && near $((MX - WX)) $((MY - WY)) 4"
wlh click; wlh sleep 300
wlh move 5 5; wlh sleep 400
read -r EX EY _ < <(wlh win '^OstrelDemo$')
check "a click puts it down there ($EX $EY)" eval "[ '$EX' = '$MX' ] && [ '$EY' = '$MY' ]"
if [ "$mode" != --xwayland ]; then
  # Move by keys: sway ignores a move asked for with a key's serial, so the program waits for
  # the next press on the window and asks then; a drag from there moves the window.
  # drag X Y: presses at X Y in the window's client area and drags 60, 50 pixels.
  drag() {
    wlh move "$1" "$2"; wlh sleep 200; wlh press left; wlh sleep 100
    wlh move $(($1 + 40)) $(($2 + 30)); wlh move $(($1 + 60)) $(($2 + 50)); wlh sleep 300
    wlh release left; wlh sleep 400
  }
  wlh key alt+minus; wlh sleep 500; wlh key m; wlh sleep 300
  drag $((EX + 150)) $((EY + 100))
  read -r KX KY _ < <(wlh win '^OstrelDemo$')
  check "after Move by keys a press and drag moves the window (from $EX $EY to $KX $KY)" \
    eval "[ -n '$KX' ] && near $((KX - EX)) 60 4 && near $((KY - EY)) 50 4"
  # Escape gives the move up, and goes no further: the dialog stays, and a drag is a drag.
  wlh key alt+minus; wlh sleep 500; wlh key m; wlh sleep 300; wlh key Escape; wlh sleep 300
  drag $((KX + 150)) $((KY + 100))
  read -r GX GY _ < <(wlh win '^OstrelDemo$')
  check "Escape gives it up: the window stays open at $KX $KY ($GX $GY)" \
    eval "[ '$GX' = '$KX' ] && [ '$GY' = '$KY' ]"
fi
swaymsg -t get_version >/dev/null 2>&1 || : >"$out/compositor-died"
summary
