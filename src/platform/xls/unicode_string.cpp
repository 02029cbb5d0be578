/*
 * Chooses the narrower storage form that holds a text and writes its characters in that form.
 */
#include "platform/xls/unicode_string.h"

#include <algorithm>
#include <stdexcept>

#include "platform/xls/bytes.h"

namespace lorvane::xls {

bool NeedsHighByte(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
}

// Without high_byte the upper half of each unit is dropped, so the flag must come from
// NeedsHighByte on the whole text.
void AppendCharacters(std::string& out, std::u16string_view text, bool high_byte) {
  for (char16_t unit : text) {
    if (high_byte) {
      AppendU16(out, static_cast<uint16_t>(unit));
    } else {
      AppendU8(out, static_cast<uint8_t>(unit));
    }
  }
}

void AppendShortUnicodeString(std::string& out, std::u16string_view text) {
  // The count is stored in one byte.
  if (text.size() > 0xFF) throw std::length_error("short string longer than 255 characters");
  bool high_byte = NeedsHighByte(text);
  AppendU8(out, static_cast<uint8_t>(text.size()));
  AppendU8(out, high_byte ? kHighByteFlag : 0);
  AppendCharacters(out, text, high_byte);
}

}  // namespace lorvane::xls
