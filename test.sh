#!/usr/bin/env bash
# Builds Lorvane with its tests and runs them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
bash scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_TESTS=ON \
      -DLORVANE_WERROR="$werror" >/dev/null
cmake --build build-test
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" | tee ctest.log
# In CI every test runs: a skipped one fails the run.
if [ "${CI:-}" = "true" ] && grep -q "tests did not run" ctest.log; then
  echo "CI: tests were skipped" >&2
  exit 1
fi
