#!/usr/bin/env bash
# The Windows program beside the minimal programs under Wine, in interleaved pairs, medians:
# start-up to the window shown, the right-button popup of 10,000 entries, the 50 MB file
# loaded with the window's answers watched, and a popup of 100,000 entries.
#   bench/win32/run_bench.sh BUILD_DIR [PAIRS]     (BUILD_DIR: a Windows build, built)
# Runs on an X server of its own (tests/win32/wine_run.sh) with the build's Wine prefix (made
# by its tests), or the one WINEPREFIX names.
set -euo pipefail
build=$(cd "$1" && pwd)
pairs=${2:-10}
bench=$build/bench/win32
export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all
[ -e "$WINEPREFIX/system.reg" ] || { echo "run_bench.sh: no prefix in $WINEPREFIX: run ctest --preset win64 first" >&2; exit 1; }
# An X server of its own, and every Wine process ended after, as for the tests.
if [ -z "${OSTREL_BENCH_ON_DISPLAY:-}" ]; then
  OSTREL_BENCH_ON_DISPLAY=1 exec bash "$(dirname "$0")/../../tests/win32/wine_run.sh" "$WINEPREFIX" --script "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files: flat popups of 10,000 and 100,000 items, and 50 MB of 500 branches of 1,000 items,
# each with a comment and a function, names starting with letters of each ball and none.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def item(i):
    return "ITEM %s item %d\r\nCOMMENT the comment of item %d, as long as comments go\r\nFUNCTION MESSAGE_BOX\r\n" % ("ABCIJKQRZ1"[i % 10], i, i)
for name, count in (("popup10k.dat", 10000), ("popup100k.dat", 100000)):
    with open(f"{work}/{name}", "w", newline="") as f:
        f.writelines(item(i) for i in range(count))
with open(f"{work}/large.dat", "w", newline="") as f:
    n = 0
    while f.tell() < 50 * 1000 * 1000:
        f.write("BEGIN_BRANCH\r\nBRANCH_NAME Branch %d\r\n" % (n // 1000))
        f.writelines(item(n + i) for i in range(1000))
        n += 1000
        f.write("END_BRANCH\r\n")
    print("large.dat: %d items, %.1f MB" % (n, f.tell() / 1e6))
PY
win() { winepath -w "$1"; }

# The median of numbers, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# One process's popup figure: the median of its openings after the first (which fills caches).
popup_run() { timeout 600 wine "$@" 2>/dev/null | tail -n +2 | median; }

echo "$(wine --version), $(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null | sed 's/^/mingw g++ /')"
: >"$work/start.program"; : >"$work/start.minimal"; : >"$work/popup.program"; : >"$work/popup.minimal"
for ((i = 0; i < pairs; i++)); do
  wine "$bench/bench_win32_launch.exe" "$(win "$bench/bench_win32_program.exe")" >>"$work/start.program"
  wine "$bench/bench_win32_launch.exe" "$(win "$bench/bench_win32_minimal.exe")" >>"$work/start.minimal"
  popup_run "$bench/bench_win32_program.exe" popup "$(win "$work/popup10k.dat")" 4 >>"$work/popup.program"
  popup_run "$bench/bench_win32_minimal.exe" popup 10000 4 >>"$work/popup.minimal"
done
report() {
  local what=$1 program minimal
  program=$(median <"$work/$what.program")
  minimal=$(median <"$work/$what.minimal")
  awk -v w="$what" -v p="$program" -v m="$minimal" -v n="$pairs" \
    'BEGIN { printf "%-6s program %8.1f ms  minimal %8.1f ms  ratio %.2f  (medians of %d pairs)\n", w, p, m, p / m, n }'
}
report start
report popup

# The 50 MB file: the open-file dialog's answer to the bar drawn and to the loop free again, and
# the longest the window took to answer meanwhile.
: >"$work/load"
for ((i = 0; i < pairs; i++)); do
  timeout 600 wine "$bench/bench_win32_program.exe" load "$(win "$work/large.dat")" 2>/dev/null >>"$work/load"
done
awk '{ print $2 }' "$work/load" | median | awk '{ printf "load   50 MB to the bar ready: median %.1f ms", $1 }'
awk '{ if ($3 > m) m = $3; if ($4 == "hung") h = 1 } END { printf ", longest answer %.1f ms%s (%d runs)\n", m, h ? ", HUNG" : "", NR }' "$work/load"

# Hundreds of thousands of entries in one popup: what the system takes for that many. The
# system's own insertion grows with the square of the entries: one opening after the first.
big_program=$(popup_run "$bench/bench_win32_program.exe" popup "$(win "$work/popup100k.dat")" 2)
big_minimal=$(popup_run "$bench/bench_win32_minimal.exe" popup 100000 2)
awk -v p="$big_program" -v m="$big_minimal" \
  'BEGIN { printf "100k   program %8.1f ms  minimal %8.1f ms  ratio %.2f  (one process each, its second opening)\n", p, m, p / m }'
