#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the same tests under ASan and UBSan, then the
# Windows build's tests under Wine, then the Windows release's zip and installer (made, then
# installed and uninstalled under Wine), then the loader's fuzzer for about a minute
# (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)
for preset in dev asan win64 win64-release; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
bash tools/fuzz.sh 60
