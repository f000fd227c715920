#!/usr/bin/env bash
# Makes the README's picture of the program: OstrelDemo on a virtual X display, samples/demo.dat
# loaded through Menu > Load..., its "Ostrel" popup open down to the nested branch "Deeper",
# cropped to what the program shows.
#   tools/screenshot.sh [--scale 2] [--dark] [OUT.png]        (OUT.png: docs/ostrel-demo.png)
# --scale runs Qt at that device pixel ratio (QT_SCALE_FACTOR); --dark gives it a dark palette
# from outside the program, through the qt6ct platform theme and its "darker" colours.
set -euo pipefail
cd "$(dirname "$0")/.."
scale=1 dark=0 out=docs/ostrel-demo.png
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=${2:?--scale needs a number}; shift 2 ;;
    --dark) dark=1; shift ;;
    -*) echo "usage: tools/screenshot.sh [--scale N] [--dark] [OUT.png]" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done
case $scale in 1|2|3) ;; *) echo "screenshot.sh: --scale takes 1, 2 or 3" >&2; exit 2 ;; esac
bash tools/deps.sh screenshot
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" --target ostrel-demo >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt's file dialog keeps its history under the configuration folder: a fresh one each time,
# so the picture does not depend on the user's, and the user's is left alone.
mkdir -p "$work/config/qt6ct" "$work/runtime"
chmod 700 "$work/runtime"
settings=(QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime")
if [ "$dark" = 1 ]; then
  printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$work/config/qt6ct/qt6ct.conf"
  settings+=(QT_QPA_PLATFORMTHEME=qt6ct)
fi

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
program=$1 file=$2 out=$3 s=$4
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# Waits up to ten seconds for a window named $2 to be there (present) or gone (absent).
wait_window() {
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; then [ "$1" = present ] && return 0
    else [ "$1" = absent ] && return 0; fi
    sleep 0.1
  done
  echo "screenshot.sh: no window \"$2\" $1 in time" >&2; exit 1
}
wait_window present OstrelDemo
eval "$(xdotool search --onlyvisible --name '^OstrelDemo$' | head -1 | xargs xdotool getwindowgeometry --shell)"
# The pointer on the dialog, so that it has the keyboard.
xdotool mousemove $((X + 200 * s)) $((Y + 150 * s))
xdotool key alt+m l
wait_window present Open
# Mapped is not yet focused: with a platform theme (--dark) the dialog takes the keyboard later.
sleep 0.5
xdotool type --delay 20 "$file"
xdotool key Return
wait_window absent Open
sleep 0.5
# "Ostrel" stands right of "Menu" in the menu bar; opened by the mouse, then down by the keys.
xdotool mousemove $((X + 75 * s)) $((Y + 8 * s)) click 1
sleep 0.5
for key in Down Down Down Right Down Down Down Down Right; do
  xdotool key $key
  sleep 0.2
done
sleep 0.5
import -window root "$out"
INSIDE

env "${settings[@]}" xvfb-run -a -s "-screen 0 $((640 * scale))x$((400 * scale))x24" \
  bash "$work/inside.sh" "$PWD/build/run/app/ostrel-demo" "$PWD/samples/demo.dat" "$work/shot.png" "$scale"
mkdir -p "$(dirname "$out")"
# The root window is black where the program is not.
convert "$work/shot.png" -trim +repage "$out"
echo "wrote $out"
