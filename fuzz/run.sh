#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs each one for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 30]. Exits non-zero on any crash.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_to_number fuzz_ini fuzz_text fuzz_jpeg fuzz_ico fuzz_xls

# A fresh corpus per run: the fuzzer adds to it, and the fixtures in the tree stay as they are.
work="$build/corpus"
rm -rf "$work"
mkdir -p "$work/ini" "$work/to_number" "$work/text" "$work/jpeg" "$work/ico" "$work/xls" "$build/artifacts"
cp "$root"/tests/fixtures/ini/*.ini "$work/ini/"
printf '%s' '0.29' > "$work/to_number/plain"
printf '%s' '  -9e-005kg' > "$work/to_number/exponent"
printf '%s' '1d3' > "$work/to_number/d_exponent"
printf '%s' '1234567890122.5' > "$work/to_number/tie"
printf '\xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB5' > "$work/to_number/full_width"
printf '%s' '1e999' > "$work/to_number/overflow"
# Eight bytes of a double (little-endian), a places byte, a delimiter byte, then a text.
printf '\x8f\xc2\xf5\x28\x5c\x8f\xd2\x3f\x00|a||b|' > "$work/text/point_29"
printf '\x00\x00\x00\x00\x00\x00\x00\x80\x01\x5c\x81\x5c\\x' > "$work/text/negative_zero"
printf '\x00\xa8\x4c\xb0\x1f\xf7\x71\x42\x00,' > "$work/text/tie"
printf '\x8f\xc2\xf5\x28\x5c\x8f\xc2\x3f\x01,' > "$work/text/point_145"
printf '\xff\xff\xff\xff\xff\xff\xef\x7f' > "$work/text/largest"
printf '\x01\x00\x00\x00\x00\x00\x00\x00' > "$work/text/smallest_subnormal"
# The banner, its first 300 bytes, start and end markers alone, and the banner claiming
# 65,000 x 65,000 pixels (its first frame header patched).
cp "$root/assets/banner.jpg" "$work/jpeg/banner"
head -c 300 "$root/assets/banner.jpg" > "$work/jpeg/truncated"
printf '\xff\xd8\xff\xd9' > "$work/jpeg/soi_eoi"
frame="$(LC_ALL=C grep -obUaP '\xff[\xc0\xc2]' "$root/assets/banner.jpg" | head -n 1 | cut -d: -f1)"
cp "$root/assets/banner.jpg" "$work/jpeg/huge"
printf '\xfd\xe8\xfd\xe8' | dd of="$work/jpeg/huge" bs=1 seek=$((frame + 5)) conv=notrunc 2>/dev/null
# The stored window icon: eleven bitmaps at 4, 8 and 32 bits per pixel.
cp "$root/assets/lorvane.ico" "$work/ico/window_icon"

# One sheet named "S": a text "ab" at A1, then the number 1.6 at B2.
printf '\x01\x01S\x00\x00\x00\x00\x00\x00\x02\x00a\x00b\x00\x80\x01\x00\x01\x00\x9a\x99\x99\x99\x99\x99\xf9\x3f' > "$work/xls/text_and_number"


status=0
for target in fuzz_to_number fuzz_ini fuzz_text fuzz_jpeg fuzz_ico fuzz_xls; do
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
