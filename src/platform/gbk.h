// GBK <-> Unicode at the edges of the program: widgets show Unicode, the workbook stores UTF-16.
// Defined in the system's folder (posix/gbk.cpp).
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

// Invalid or unmappable input is replaced (U+FFFD one way, '?' the other) and conversion
// goes on; neither function fails.
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// True when the system can convert both ways; without it every Chinese text would come out
// as garbage, so the program does not start.
bool GbkConversionWorks();

// A GBK constant from its UTF-8 spelling in the source: Gbk("系数").
inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

}  // namespace lorvane
