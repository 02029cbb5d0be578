// ToText on raw double bits, RoundHalfAway and SplitText on arbitrary bytes: no crash, no
// undefined behaviour, and what each promises:
//   ToText writes at most 13 significant digits that read back within half a unit of the 13th
//   digit and, read back, give the same text again;
//   RoundHalfAway keeps the sign, moves the value by at most half a unit of the place (plus the
//   1e-12 nudge and the rounding of the scaling) and leaves a rounded value as it is;
//   SplitText's pieces joined with the delimiter give the text back, less a trailing delimiter.
//
// Input: 8 bytes of a double, 1 byte choosing 0 or 2 places, 1 delimiter byte, then the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace {

void CheckToText(double x) {
  const std::string text = lorvane::ToText(x);
  if (text.empty()) abort();
  if (!std::isfinite(x)) return;
  int digits = 0;
  for (char c : text) {
    if (c == 'e') break;
    if (c >= '0' && c <= '9') ++digits;
  }
  // Leading zeros of a fraction ("0.0001") are no significant digits, and 13 digits may follow.
  if (digits > 13 + 5) abort();
  const double y = lorvane::ToNumber(text);
  if (!std::isfinite(y)) abort();
  if (std::fabs(y - x) > std::fabs(x) * 5.000001e-13 + 5e-324) abort();
  if (lorvane::ToText(y) != text) abort();
}

void CheckRoundHalfAway(double x, int32_t places) {
  const double r = lorvane::RoundHalfAway(x, places);
  if (std::isnan(x)) {
    if (!std::isnan(r)) abort();
    return;
  }
  if (std::signbit(r) != std::signbit(x)) abort();
  if (!std::isfinite(x)) {
    if (r != x) abort();
    return;
  }
  const double half = places == 0 ? 0.5 : 0.005;
  if (std::fabs(r - x) > half + 1e-12 + std::fabs(x) * 1e-15) abort();
  // A rounded value rounds to itself while its hundredths are well within a double's
  // precision; far beyond any report figure, r * 100 is no longer a whole number.
  if (std::fabs(x) < 1e12 && lorvane::RoundHalfAway(r, places) != r) abort();
}

void CheckSplitText(std::string_view text, std::string_view delimiter) {
  const std::vector<std::string> pieces = lorvane::SplitText(text, delimiter);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined.append(delimiter);
    joined.append(pieces[i]);
  }
  if (joined != text && joined + std::string(delimiter) != text) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t head[10] = {};
  std::memcpy(head, data, size < sizeof head ? size : sizeof head);
  double x;
  std::memcpy(&x, head, sizeof x);
  CheckToText(x);
  CheckRoundHalfAway(x, (head[8] & 1) != 0 ? 2 : 0);
  const std::string_view rest =
      size > sizeof head
          ? std::string_view(reinterpret_cast<const char*>(data) + sizeof head, size - sizeof head)
          : std::string_view();
  const char delimiter = static_cast<char>(head[9]);
  CheckSplitText(rest, std::string_view(&delimiter, 1));
  return 0;
}
