// The Workbook stream: the globals substream (fonts, formats, sheet list, shared strings)
// followed by one worksheet substream per sheet. A cell holds a text or a number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lorvane::xls {

// BIFF8 sheet limits.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
inline constexpr size_t kMaxSheetNameLength = 31;

// A text cell (LABELSST into the shared strings) or a number cell (RK where the RK form
// gives back every bit of the double, NUMBER otherwise).
using XlsValue = std::variant<std::u16string, double>;
// (row, column), both from 0 -> value. The map's order is the row-major order cells are
// written in.
using XlsCells = std::map<std::pair<uint16_t, uint16_t>, XlsValue>;

struct XlsSheet {
  // Empty: "Sheet<n>", n being the sheet's place from 1, as Excel names new sheets.
  std::u16string name;
  XlsCells cells;
};

// Identical texts share one string table entry; an empty text is written as a cell too.
// A number is written as it is, infinities and NaN included: keeping them out is the caller's.
// The first sheet is the one selected when the file opens.
// Throws std::invalid_argument for no sheets, a column beyond kMaxColumns, or a sheet name
// Excel refuses (empty after defaulting, over 31 characters, any of : \ / ? * [ ], an
// apostrophe at either end, or two names equal regardless of ASCII case), and
// std::length_error for a text over Excel's cell limit.
std::string BuildWorkbookStream(const std::vector<XlsSheet>& sheets);

}  // namespace lorvane::xls
