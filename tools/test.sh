#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the same tests under ASan and UBSan, then the
# Windows build's tests under Wine, then the Windows release's zip and installer (made, then
# installed and uninstalled under Wine), then the loader's fuzzer for about a minute
# (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
# The Wayland tests' shared harness, where it is beside the project, installs its compositor on
# first use: once here, so that no package is installed while the tests run side by side.
bash tests/wayland/wayland_smoke_test.sh --prepare ../shared/tools/wayland/wl-session
jobs=$(nproc)
for preset in dev asan win64 win64-release; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
bash tools/fuzz.sh 60
