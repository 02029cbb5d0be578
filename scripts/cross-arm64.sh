#!/usr/bin/env bash
# Cross-builds the core and the tests labelled "processor" (the coefficient, report, step and
# text tests) for arm64 and runs them under qemu-user through ctest. Installs what is missing
# (as root), builds in build-arm64, fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake ninja-build g++-aarch64-linux-gnu qemu-user \
  libc6:arm64 libjpeg62-turbo-dev:arm64 libgtest-dev:arm64
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DLORVANE_TESTS=ON \
      -DLORVANE_WERROR="$werror" >/dev/null
cmake --build build-arm64 --target processor_tests
# iconv's GBK module comes from libc6:arm64; fail here rather than in a text test if it is missing.
gconv=/usr/lib/aarch64-linux-gnu/gconv
[ -f "$gconv/GBK.so" ] || { echo "no arm64 GBK module in $gconv" >&2; exit 1; }
echo "== processor tests (arm64, qemu)"
# ctest runs each test through the toolchain's emulator (qemu-aarch64).
ctest --test-dir build-arm64 -L processor --timeout 300 -j "$(nproc)" --output-on-failure |
  tail -n 4
test "${PIPESTATUS[0]}" -eq 0
