#!/usr/bin/env bash
# Builds the widget tests whose claim is that nothing is touched once gone (a view outlived by
# its model, a window that deletes itself on Esc, a window closed before its start-up layout
# arrives) with AddressSanitizer and UBSan, and runs them under Qt's offscreen platform. Any use
# after free fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(egrid_view_gui_test form_window_gui_test main_window_gui_test services_teardown_gui_test)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVANE_TESTS=ON \
      -DLORVANE_WERROR="$werror" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan --target "${targets[@]}"
# Qt and fontconfig keep caches for the life of the process; leaks are not the claim here.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  timeout 300 "build-asan/tests/$target" --gtest_brief=1 || status=1
done
exit "$status"
