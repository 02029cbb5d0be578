#!/usr/bin/env bash
# Cross-builds the core and its coefficient, report, step and text tests for arm64 and runs them under
# qemu-user. Installs what is missing (as root), builds in build-arm64, fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake ninja-build g++-aarch64-linux-gnu qemu-user \
  libc6:arm64 libjpeg62-turbo-dev:arm64 libgtest-dev:arm64
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DLORVANE_TESTS=ON \
      -DLORVANE_WERROR="$werror" >/dev/null
tests=(coefficients_test report_test exact_steps_test text_test)
cmake --build build-arm64 --target "${tests[@]}"
# iconv's GBK module comes from libc6:arm64; fail here rather than in a text test if it is missing.
gconv=/usr/lib/aarch64-linux-gnu/gconv
[ -f "$gconv/GBK.so" ] || { echo "no arm64 GBK module in $gconv" >&2; exit 1; }
export GCONV_PATH="$gconv"
failed=0
for test in "${tests[@]}"; do
  echo "== $test (arm64, qemu)"
  # The crash tests kill forked savers at random moments; under qemu-user they say nothing of
  # the processor, and qemu-user's emulation of fork and signals stalls them: they run natively.
  timeout 300 qemu-aarch64 -L /usr/aarch64-linux-gnu "build-arm64/tests/$test" --gtest_brief=1 \
    --gtest_filter='-*Killed*' ||
    failed=1
done
exit "$failed"
