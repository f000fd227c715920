#!/usr/bin/env bash
# Builds the loader's fuzzer (the fuzz preset: clang, its fuzzer runtime and the sanitizers) and
# runs it for a bounded time; a crash stops it with the input saved under build/fuzz/run/.
#   tools/fuzz.sh [SECONDS]     (60 unless given)
# Seeds: the committed corpus and regressions, the examples and the loader's test files. What the
# fuzzer finds on the way stays in build/fuzz/run/corpus for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
run=build/fuzz/run
mkdir -p "$run/corpus" "$run/artifacts"
echo "== fuzz_loader for ${seconds}s"
set +e
build/fuzz/fuzz/fuzz_loader -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -dict=fuzz/loader.dict -artifact_prefix="$run/artifacts/" -print_final_stats=1 \
  "$run/corpus" fuzz/corpus fuzz/regressions examples tests/menu/data >"$run/log" 2>&1
status=$?
set -e
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|#[0-9]+ +DONE' "$run/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 40 "$run/log"
  echo "fuzz_loader failed (status $status); the input is in $run/artifacts/."
  echo "Once fixed, keep it as fuzz/regressions/<what-it-shows>.dat."
  exit "$status"
fi
