// The whole-number rule of the total box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lorvane {

// Typing: a character of code 32 or more is taken only when it is a digit or "-".
bool AcceptTypedTotalCharacter(char32_t character);

// Focus out: the text read as a signed 64-bit whole number (white space skipped, one optional
// sign, the digits up to the first non-digit; no digit gives 0; more digits than 64 bits hold
// saturate at the limit), written back in decimal, 0 becoming the empty text.
//   "007" -> "7"   "-0", "-", "--5", "0" -> ""   "12-3" -> "12"   "  42kg" -> "42"
//   "99999999999999999999" -> "9223372036854775807"
std::string WholeNumberText(const std::string& text);

// The total the report is computed from: the text read as a number, truncated toward zero;
// nothing when it lies outside the signed 32-bit range.
//   "12.9" -> 12   "-12.9" -> -12   "2147483647" -> 2147483647   "2147483648" -> nothing
std::optional<int32_t> TotalFromText(const std::string& text);

}  // namespace lorvane
