#!/usr/bin/env bash
# Builds the program and starts it. It takes no arguments: menu configuration files are opened
# from inside, through Menu > Load... (tools/preview takes a file on the command line instead).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  echo "run.sh takes no arguments: open a file in the program through Menu > Load..." >&2
  echo "(to show a file at start, build and run ostrel-preview FILE.dat)" >&2
  exit 2
fi
bash tools/deps.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" --target ostrel-demo
exec build/run/app/ostrel-demo
