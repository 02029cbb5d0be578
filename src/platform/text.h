// Text rules of the platform: texts are GBK byte strings (std::string holding GBK bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// "%d":  ToText(-5) -> "-5".
std::string ToText(int32_t value);

// "%.13g" with the platform's rules: at most 13 significant digits, an exact tie going away
// from zero (decided on the exact binary value), exponent form with a sign and at least three
// exponent digits when the decimal exponent is below -4 or at least 13, trailing zeros and a
// bare point dropped, a zero of either sign written 0.
//   ToText(0.00009)          -> "9e-005"
//   ToText(1e13)             -> "1e+013"
//   ToText(1234567890122.5)  -> "1234567890123"   (glibc's printf would give ...122)
//   ToText(-0.0)             -> "0"
//   ToText(0.28 + 0.01)      -> "0.29"
//   ToText(inf) -> "inf", ToText(-inf) -> "-inf", ToText(nan) -> "nan"
std::string ToText(double value);

// GBK full-width forms folded to ASCII first (A3A1..A3FE -> 0x21..0x7E, A1A1 -> blank,
// A1AB -> '~', A1EE/A1EF -> '*'), then white space skipped and the longest leading decimal
// number read: sign, digits with at most one point, exponent by e/E/d/D.
//   ToNumber("0.29")        -> 0.29
//   ToNumber("  42kg")      -> 42
//   ToNumber("9e-005")      -> 0.00009
//   ToNumber("1d3")         -> 1000
//   ToNumber("1e")          -> 1           (no digits after the e: not an exponent)
//   ToNumber("0x10")        -> 0           (hexadecimal is not read)
//   ToNumber("inf"), ToNumber("nan"), ToNumber("") -> 0
//   ToNumber("1e999")       -> +inf,  ToNumber("1e-999") -> 0
//   ToNumber("\xA3\xB1\xA3\xB2") (full-width "12") -> 12
double ToNumber(std::string_view text);

// Half away from zero on the magnitude, with the 1e-12 tolerance; places 0 or 2 (a count or
// money: no caller rounds to tens or beyond, and places below 0 count as 0).
//   RoundHalfAway(14.5, 0)    -> 15        RoundHalfAway(-14.5, 0) -> -15
//   RoundHalfAway(50 * 0.29, 0) -> 15      (14.499999999999998 rescued by the tolerance)
//   RoundHalfAway(0.145, 2)   -> 0.15
//   RoundHalfAway(-0.2, 0)    -> -0.0      (sign kept; its text is "0")
//   RoundHalfAway(-0.0, 2)    -> -0.0      NaN and infinities come back unchanged
double RoundHalfAway(double value, int32_t places);

// Comparisons with a tolerance of 1e-7.
bool ToleranceEqual(double a, double b);    // |a - b| <= 1e-7
bool ToleranceGreater(double a, double b);  // a - b > 1e-7
bool ToleranceLess(double a, double b);     // a - b < -1e-7

// Splits at every delimiter, GBK-aware (a delimiter byte that is the trail byte of a
// double-byte character does not split). Adjacent delimiters give an empty piece, a leading
// one an empty first piece; the piece after the last delimiter counts only when not empty.
//   SplitText("a||b|", "|") -> {"a", "", "b"}      SplitText("", "|") -> {}
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Length in bytes; a GBK Chinese character counts 2.
int32_t GetTextByteLength(std::string_view text);

// The one-byte text of a character code: CharFromCode(97) -> "a".
std::string CharFromCode(int32_t code);

// GBK's character rule: a lead byte (0x81..0xFE) followed by a trail byte (0x40..0xFE except
// 0x7F) is one double-byte character; every other byte, a lead byte without a valid trail
// included, is a character of its own. So a stray lead byte never swallows the ASCII
// character after it, and a trail byte such as '[', '\' or ']' is never read alone.
inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
inline bool IsGbkTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}
// Bytes of the character that starts at text[pos] (pos < text.size()): 2 for a pair, else 1.
inline size_t GbkCharLength(std::string_view text, size_t pos) {
  return pos + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[pos])) &&
                 IsGbkTrailByte(static_cast<unsigned char>(text[pos + 1]))
             ? 2
             : 1;
}

// The blank characters: space, tab, line feed, vertical tab, form feed, carriage return.
// None of them can be a GBK trail byte, so skipping them byte by byte never splits a pair.
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace lorvane
