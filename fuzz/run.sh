#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs each one for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 30]. Exits non-zero on any crash.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_FUZZ=ON -DLORVANE_FUZZ_ONLY=ON \
      -DLORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_to_number fuzz_ini fuzz_xls

# A fresh corpus per run: the fuzzer adds to it, and the fixtures in the tree stay as they are.
work="$build/corpus"
rm -rf "$work"
mkdir -p "$work/ini" "$work/to_number" "$work/xls" "$build/artifacts"
cp "$root"/tests/fixtures/ini/*.ini "$work/ini/"
printf '%s' '0.29' > "$work/to_number/plain"
printf '%s' '  -9e-005kg' > "$work/to_number/exponent"
printf '%s' '1d3' > "$work/to_number/d_exponent"
printf '%s' '1234567890122.5' > "$work/to_number/tie"
printf '\xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB5' > "$work/to_number/full_width"
printf '%s' '1e999' > "$work/to_number/overflow"
# One sheet named "S": a text "ab" at A1, then the number 1.6 at B2.
printf '\x01\x01S\x00\x00\x00\x00\x00\x00\x02\x00a\x00b\x00\x80\x01\x00\x01\x00\x9a\x99\x99\x99\x99\x99\xf9\x3f' > "$work/xls/text_and_number"

status=0
for target in fuzz_to_number fuzz_ini fuzz_xls; do
  corpus="$work/${target#fuzz_}"
  echo "== $target for ${seconds}s"
  log="$build/$target.log"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$log" || true
  else
    tail -n 60 "$log" >&2
    echo "!! $target found a crash; the input is under $build/artifacts" >&2
    status=1
  fi
done
exit "$status"
