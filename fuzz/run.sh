#!/usr/bin/env bash
# Builds the fuzz targets with clang (MENURUN_FUZZ) and runs each for the given time from its
# seeds; stops with status 1 at the first finding, which is kept in the target's folder
# under the build's fuzz-findings/. Prints the executions and the coverage of each target.
# Usage: fuzz/run.sh [SECONDS-PER-TARGET [TARGET...]]   (default 60 seconds, every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
# Every target: the list of fuzz/CMakeLists.txt.
[ ${#targets[@]} -gt 0 ] ||
  read -r -a targets <<<"$(sed -n 's/^set(MENURUN_FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt")"
build=${MENURUN_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMENURUN_FUZZ=ON -DMENURUN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
bash "$root/fuzz/seed.sh" "$seeds"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz-$target.log"
  echo "+ fuzz $target for ${seconds}s"
  # A run that ends in a finding leaves its input in $findings.
  if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$seeds/$target" >"$log" 2>&1; then
    echo "FINDING in $target:"; tail -n 40 "$log"
    status=1
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  edges=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 | awk '{print $2}')
  echo "  $target: ${runs:-?} executions, ${edges:-?} edges"
done
exit "$status"
