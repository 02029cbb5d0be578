// The total box's whole-number rule: typing, the rewrite on focus out, the total computed from.
#include "app/total_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lorvane {
namespace {

TEST(AcceptTypedTotalCharacter, TakesDigitsMinusAndControlCharacters) {
  // Digits, the minus sign and code points up to 31 pass. Those low codes carry editing keys such
  // as backspace and tab, so refusing them would block editing.
  for (char32_t c : {U'0', U'5', U'9', U'-', U'\b', U'\t', U'\r', char32_t{0}, char32_t{31}}) {
    EXPECT_TRUE(AcceptTypedTotalCharacter(c)) << static_cast<uint32_t>(c);
  }
  // '/' and ':' are the neighbours of '0' and '9' and pin both ends of the digit range. Delete
  // (0x7F) lies outside the low control range, and the full-width digit and minus are refused
  // despite looking like accepted characters.
  for (char32_t c : {U' ', U'+', U'.', U'a', U'e', U'/', U':', U'\x7F', U'０', U'－'}) {
    EXPECT_FALSE(AcceptTypedTotalCharacter(c)) << static_cast<uint32_t>(c);
  }
}

TEST(WholeNumberText, RewritesAsASigned64BitWholeNumber) {
  struct Case {
    const char* text;
    const char* rewritten;
  };
  // Leading blanks and one sign are skipped, then digits are read up to the first other character:
  // "12-3" gives "12". Zero and unreadable text become empty, and values beyond 64 bits stop at
  // the nearest limit.
  const Case cases[] = {
      {"007", "7"},
      {"-0", ""},
      {"-", ""},
      {"--5", ""},
      {"0", ""},
      {"", ""},
      {"12-3", "12"},
      {"  42kg", "42"},
      {"\t\n+8", "8"},
      {"-5", "-5"},
      {"x1", ""},
      {"9223372036854775807", "9223372036854775807"},
      {"99999999999999999999", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-99999999999999999999", "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeNumberText(c.text), c.rewritten) << '"' << c.text << '"';
  }
}

TEST(TotalFromText, TruncatesAndRefusesOutsideThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<int32_t> total;
  };
  // The fraction is dropped before the range check, so "2147483647.5" still fits. The lowest value
  // is spelt -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {"10000", 10000},
      {"-100", -100},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"12.9", 12},
      {"-12.9", -12},
      {"2147483647.5", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(TotalFromText(c.text), c.total) << '"' << c.text << '"';
}

}  // namespace
}  // namespace lorvane
