// BIFF8 text: UTF-16 code units, stored either "compressed" (one byte per unit, which only
// works for U+0000..U+00FF: the bytes are Latin-1, never a code page) or as UTF-16LE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane::xls {

// The fHighByte bit of the option byte that follows a string's character count.
inline constexpr uint8_t kHighByteFlag = 0x01;

// True when some code unit does not fit in one byte, so the text must be stored as UTF-16.
bool NeedsHighByte(std::u16string_view text);

// The character bytes alone, in the form `high_byte` selects.
void AppendCharacters(std::string& out, std::u16string_view text, bool high_byte);

// ShortXLUnicodeString (sheet and font names): u8 count, option byte, characters.
// Throws std::length_error beyond 255 code units.
void AppendShortUnicodeString(std::string& out, std::u16string_view text);

}  // namespace lorvane::xls
