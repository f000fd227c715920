#!/usr/bin/env bash
# ostrel-demo started with arguments it does not take among one of Qt's own: one line on
# standard error names each ignored argument and none of Qt's, and the program is still
# running after it.
#   ignored_arguments_test.sh path/to/ostrel-demo
set -euo pipefail
program=${1:?path to ostrel-demo}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

# Qt's own warnings about the surroundings (no runtime folder, a locale that is not UTF-8) are
# not the program's; they are kept away so that standard error holds its line alone.
LC_ALL=C.UTF-8 XDG_RUNTIME_DIR=$work/runtime "$program" --help -platform offscreen file.dat >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 600); do
  [ -s "$work/err" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || { cat "$work/err"; echo "FAIL: ostrel-demo ended"; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

expected='ostrel-demo: ignoring "--help", "file.dat": the program takes no arguments of its own; open a menu file with Menu > Load...'
[ "$(cat "$work/err")" = "$expected" ] || { printf 'FAIL: standard error held:\n'; cat "$work/err"; exit 1; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: more than one line"; exit 1; }
[ ! -s "$work/out" ] || { echo "FAIL: wrote to standard output"; exit 1; }
echo "one line names --help and file.dat, and the program went on"
