#!/usr/bin/env bash
# Builds Lorvane and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
bash scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_TESTS=OFF >/dev/null
cmake --build build --target lorvane
exec ./build/lorvane
