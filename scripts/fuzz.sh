#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer+UBSan and runs each
# for a bounded time from the seeds in fuzz/corpus/. New inputs and crash artifacts
# stay in build/fuzz/.
# Usage: scripts/fuzz.sh [seconds per target]   (default: $FUZZ_SECONDS or 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-${FUZZ_SECONDS:-60}}
dir=build/fuzz
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDACTA_FUZZ=ON -DDACTA_TESTS=OFF \
  -DDACTA_SANITIZE=address,undefined >/dev/null
mapfile -t targets < "$dir/fuzz_targets.txt"
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

# The targets run side by side, each on one core.
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$dir/artifacts"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/fuzz/$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/replies.dict -artifact_prefix="$dir/artifacts/$t-" -print_final_stats=1 \
      "$dir/corpus/$t" "fuzz/corpus/${t#fuzz_}" >"$dir/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E '^stat::number_of_executed_units' "$dir/$t.log" | awk '{print $2}') runs, no failure"
  else
    echo "$t FAILED; see $dir/$t.log and $dir/artifacts/" >&2
    tail -n 40 "$dir/$t.log" >&2
    status=1
  fi
done
exit $status
