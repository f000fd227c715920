#!/usr/bin/env bash
# Builds the program and runs it; arguments are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" --target ostrel-preview
exec build/run/tools/ostrel-preview "$@"
