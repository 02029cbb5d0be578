// ToNumber on arbitrary bytes: no crash, no undefined behaviour, never NaN; and its text form
// is a fixed point: ToText keeps 13 digits, so ToNumber(ToText(x)) may differ from x, but the
// text of that number must be the same text again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  double x = lorvane::ToNumber(input);
  if (std::isnan(x)) abort();
  if (!std::isfinite(x)) return 0;
  std::string text = lorvane::ToText(x);
  double y = lorvane::ToNumber(text);
  if (!std::isfinite(y)) abort();
  std::string again = lorvane::ToText(y);
  if (again != text) abort();
  if (lorvane::ToNumber(again) != y) abort();
  return 0;
}
