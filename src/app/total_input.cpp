/*
 * Filters, tidies and converts the typed total; the tidied text may hold a 64-bit value, while the
 * conversion accepts only 32 bits.
 */
#include "app/total_input.h"

#include <cmath>
#include <limits>

#include "platform/text.h"

namespace lorvane {

bool AcceptTypedTotalCharacter(char32_t character) {
  return character < 32 || (character >= U'0' && character <= U'9') || character == U'-';
}

std::string WholeNumberText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate the magnitude as a negative number so that INT64_MIN fits.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Compared before multiplying, so the next line cannot overflow: at -922337203685477580 a
    // digit 8 still fits and gives exactly kMin, while a 9 saturates.
    if (saturated || value < (kMin + digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) value = kMin;
  // Negating kMin would overflow, so a positive text that reached it becomes the maximum.
  if (!negative) value = value == kMin ? std::numeric_limits<int64_t>::max() : -value;
  return value == 0 ? std::string() : std::to_string(value);
}

std::optional<int32_t> TotalFromText(const std::string& text) {
  const double total = std::trunc(ToNumber(text));
  // Written as a negated range test so that NaN is refused too.
  if (!(total >= std::numeric_limits<int32_t>::min() &&
        total <= std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(total);
}

}  // namespace lorvane
