#!/usr/bin/env bash
# Builds the benchmarks (build-bench, as the README's command does) and runs each once, briefly,
# so that a benchmark that no longer builds or runs fails here. Needs the test command's
# packages (libbenchmark-dev among them). The figures it prints are rough: the full runs are
# the programs in build-bench/bench/ without arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_BENCH=ON \
      -DLORVANE_WERROR="$werror" >/dev/null
cmake --build build-bench --target benchmarks
export QT_QPA_PLATFORM=offscreen
runs=(
  "build-bench/bench/compute_report_bench --benchmark_min_time=0.01"
  "build-bench/bench/generate_bench"
  "build-bench/bench/export_bench"
  "build-bench/bench/startup_bench 1"
)
for run in "${runs[@]}"; do
  echo "== $run"
  # shellcheck disable=SC2086
  timeout 300 $run
done
