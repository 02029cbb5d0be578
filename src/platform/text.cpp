#include "platform/text.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

namespace lorvane {

namespace {

constexpr int kSignificantDigits = 13;

std::string FoldFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = GbkCharLength(text, pos);
    if (length == 1) {
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');
    } else if (lead == 0xA1 && trail == 0xAB) {
      out.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out.push_back('*');
    } else {
      out.append(text.substr(pos, 2));
    }
    pos += 2;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decides what an out-of-range conversion stands for: the decimal exponent of the first
// significant digit is far above zero for an overflow and far below it for an underflow
// (beyond 308 or below -323), so its sign is enough.
bool Overflows(std::string_view mantissa, std::string_view exponent) {
  bool seen_point = false;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  bool found = false;
  for (const char c : mantissa) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (!IsDigit(c)) continue;  // the sign
    if (!seen_point) {
      if (found || c != '0') {
        found = true;
        ++integer_digits;
      }
    } else if (!found) {
      if (c == '0') {
        ++leading_fraction_zeros;
      } else {
        found = true;
      }
    }
  }
  // The exponent of the first significant digit, leaving out the e part.
  const long long position =
      integer_digits > 0 ? integer_digits - 1 : -(leading_fraction_zeros + 1);

  long long exp = 0;
  bool negative = false;
  for (const char c : exponent) {
    if (c == '-') negative = true;
    if (IsDigit(c) && exp < 1'000'000'000'000LL) exp = exp * 10 + (c - '0');
  }
  return position + (negative ? -exp : exp) >= 0;
}

}  // namespace

std::string ToText(int32_t value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string ToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";

  // The exact decimal expansion: a double has at most 767 significant digits, so 780 after
  // the first one leave nothing out, and the 13-digit rounding can see a true tie. printf
  // would round a tie to even; this text rounds it away from zero. to_chars is exact at any
  // precision and, unlike printf, ignores the locale's decimal point.
  std::array<char, 800> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                     std::chars_format::scientific, 780);
  const std::string_view exact(buffer.data(), written.ptr - buffer.data());
  // The form is "d.ddd...de+XX" with 780 digits after the point.
  std::string digits(1, exact[0]);
  digits.append(exact.substr(2, kSignificantDigits - 1));
  const char next_digit = exact[kSignificantDigits + 1];
  const size_t e_pos = exact.find('e');
  int exponent = 0;
  std::from_chars(exact.data() + e_pos + 1 + (exact[e_pos + 1] == '+' ? 1 : 0),
                  exact.data() + exact.size(), exponent);

  // With the expansion exact, "the next digit is 5 or more" is rounding half away from zero.
  const bool round_up = next_digit >= '5';
  if (round_up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[i] == '9') {
      digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent < -4 || exponent >= kSignificantDigits) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    std::string exp_digits = std::to_string(std::abs(exponent));
    if (exp_digits.size() < 3) exp_digits.insert(0, 3 - exp_digits.size(), '0');
    out += exp_digits;
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const auto integer_digits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
      out += digits;
      out.append(integer_digits - digits.size(), '0');
    } else {
      out.append(digits, 0, integer_digits);
      out += '.';
      out.append(digits, integer_digits);
    }
  }
  return out;
}

double ToNumber(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  const size_t size = folded.size();
  size_t pos = 0;
  while (pos < size && IsBlank(folded[pos])) ++pos;

  const size_t start = pos;
  const bool negative = pos < size && folded[pos] == '-';
  if (pos < size && (folded[pos] == '+' || folded[pos] == '-')) ++pos;
  size_t mantissa_digits = 0;
  while (pos < size && IsDigit(folded[pos])) {
    ++pos;
    ++mantissa_digits;
  }
  if (pos < size && folded[pos] == '.') {
    ++pos;
    while (pos < size && IsDigit(folded[pos])) {
      ++pos;
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return 0;
  const size_t mantissa_end = pos;

  size_t end = mantissa_end;
  if (pos < size &&
      (folded[pos] == 'e' || folded[pos] == 'E' || folded[pos] == 'd' || folded[pos] == 'D')) {
    size_t exp_pos = pos + 1;
    if (exp_pos < size && (folded[exp_pos] == '+' || folded[exp_pos] == '-')) ++exp_pos;
    if (exp_pos < size && IsDigit(folded[exp_pos])) {
      while (exp_pos < size && IsDigit(folded[exp_pos])) ++exp_pos;
      end = exp_pos;
    }
  }

  // from_chars takes no '+' and knows no d exponent; its "-" is fine.
  std::string number = folded.substr(start, end - start);
  if (number[0] == '+') number.erase(0, 1);
  const size_t mantissa_length = mantissa_end - start - (folded[start] == '+' ? 1 : 0);
  if (number.size() > mantissa_length) number[mantissa_length] = 'e';

  double result = 0;
  const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), result);
  if (error == std::errc::result_out_of_range) {
    const std::string_view whole(number);
    const bool overflow =
        Overflows(whole.substr(0, mantissa_length), whole.substr(mantissa_length));
    const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }
  if (error != std::errc()) return 0;
  return result;
}

double RoundHalfAway(double value, int32_t places) {
  if (value == 0 || std::isnan(value) || std::isinf(value)) return value;
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);

  // Each step is its own double operation: the products and sums are rounded where they
  // stand, which is what makes 26433.5 - 1 ulp stay below the half.
  // No scaling at all for 0 places, as the counts are rounded.
  const double scale = places > 0 ? std::pow(10.0, places) : 1.0;
  const double scaled = places > 0 ? magnitude * scale : magnitude;
  if (std::isinf(scaled)) return value;  // too large to have any digits at that place

  const double nudged = scaled + 1e-12;
  double whole = std::trunc(nudged);
  const double fraction = nudged - whole;
  if (fraction >= 0.5) whole += 1;

  const double result = places > 0 ? whole / scale : whole;
  return negative ? -result : result;
}

bool ToleranceEqual(double a, double b) { return std::fabs(a - b) <= 1e-7; }
bool ToleranceGreater(double a, double b) { return a - b > 1e-7; }
bool ToleranceLess(double a, double b) { return a - b < -1e-7; }

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t piece_start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.substr(pos, delimiter.size()) == delimiter) {
      pieces.emplace_back(text.substr(piece_start, pos - piece_start));
      pos += delimiter.size();
      piece_start = pos;
    } else {
      pos += GbkCharLength(text, pos);
    }
  }
  if (piece_start < text.size()) pieces.emplace_back(text.substr(piece_start));
  return pieces;
}

int32_t GetTextByteLength(std::string_view text) {
  return text.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX
                                                      : static_cast<int32_t>(text.size());
}

// The code is taken as a byte, as a char conversion would: only its low eight bits count.
std::string CharFromCode(int32_t code) {
  return std::string(1, static_cast<char>(static_cast<unsigned char>(code & 0xFF)));
}

}  // namespace lorvane
