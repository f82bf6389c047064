#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build's tests, a short run of
# each fuzz target (in parallel, each printing its runs per second), then the whole suite again
# under AddressSanitizer and UBSan. Every build treats a compiler warning as an error.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== fuzz (${FUZZ_SECONDS:-60} s per target, $jobs at a time)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKESTRUNE_FUZZ=ON -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF -DKESTRUNE_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
mkdir -p build-fuzz/logs
# fuzz_one TARGET: one run over its growing corpus, seeded from fuzz/corpus/<name> when there is one.
fuzz_one() {
  local f=$1 name
  name=$(basename "$f" | sed 's/^fuzz_//')
  local corpus=build-fuzz/corpus/$name log=build-fuzz/logs/$name.log
  mkdir -p "$corpus"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  if "$f" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=0 "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    # libFuzzer ends with "Done N runs in S second(s)": the target's runs per second.
    local runs secs rate
    read -r runs secs < <(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log" | tail -n 1) || true
    rate=$(( ${runs:-0} / ( ${secs:-1} > 0 ? ${secs:-1} : 1 ) ))
    if [ "$rate" -ge 1000 ]; then
      echo "-- $name: $rate runs/s ($(tail -n 1 "$log"))"
    else
      echo "-- $name: $rate runs/s, below 1000 ($(tail -n 1 "$log"))"
    fi
  else
    echo "-- $name: FAILED"
    tail -n 40 "$log"
    return 1
  fi
}
export -f fuzz_one
export FUZZ_SECONDS
# Every target, also ones added later; nproc of them at a time.
find build-fuzz/fuzz -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x -print0 | sort -z |
  xargs -0 -r -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' _

echo "== sanitizer build and test"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DKESTRUNE_BENCH=OFF -DKESTRUNE_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")
