#!/usr/bin/env bash
# Builds the program and runs it; arguments are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake --preset release -DOSTREL_WITH_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target ostrel-preview
exec build/release/tools/ostrel-preview "$@"
