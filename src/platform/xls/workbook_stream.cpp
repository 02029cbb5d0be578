/*
 * Builds the stream in one pass over the sheets, after two preparatory ones. Names are checked and
 * texts collected first, because the globals, which hold both, precede the worksheets. Sheet
 * offsets are not known at that point, so each sheet entry is written with offset 0 and patched
 * when its worksheet is about to be appended. Text cells refer to the table by the index that
 * CollectStrings assigned.
 */
#include "platform/xls/workbook_stream.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/xls/bytes.h"
#include "platform/xls/records.h"
#include "platform/xls/sst.h"

namespace lorvane::xls {
namespace {

std::u16string SheetName(const XlsSheet& sheet, size_t position) {
  if (!sheet.name.empty()) return sheet.name;
  std::u16string name = u"Sheet";
  for (char digit : std::to_string(position + 1)) name.push_back(static_cast<char16_t>(digit));
  return name;
}

std::u16string FoldAscii(std::u16string text) {
  for (char16_t& unit : text) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  }
  return text;
}

std::vector<std::u16string> CheckedSheetNames(const std::vector<XlsSheet>& sheets) {
  if (sheets.empty()) throw std::invalid_argument("a workbook needs a sheet");
  std::vector<std::u16string> names;
  std::vector<std::u16string> folded;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Checks run on the defaulted name, so an unnamed first sheet clashes with a later one
    // explicitly called "sheet1".
    std::u16string name = SheetName(sheets[i], i);
    if (name.size() > kMaxSheetNameLength) throw std::invalid_argument("sheet name too long");
    if (name.find_first_of(u":\\/?*[]") != std::u16string::npos) {
      throw std::invalid_argument("sheet name with a forbidden character");
    }
    // front and back need a non-empty name, which SheetName ensures by its default.
    if (name.front() == u'\'' || name.back() == u'\'') {
      throw std::invalid_argument("sheet name starting or ending with an apostrophe");
    }
    // The folded form serves only for comparison: "Data" and "DATA" both become "DATA", while the
    // name is written as given.
    std::u16string key = FoldAscii(name);
    if (std::find(folded.begin(), folded.end(), key) != folded.end()) {
      throw std::invalid_argument("two sheets of the same name");
    }
    folded.push_back(std::move(key));
    names.push_back(std::move(name));
  }
  return names;
}

// Texts in the order their first cell is written, so the table reads like the sheets.
struct SharedStrings {
  std::vector<std::u16string> texts;
  // Keys view the cells' own texts, which outlive the table.
  std::map<std::u16string_view, uint32_t> index;
  uint32_t references = 0;  // cells pointing into the table
};

// Counts each text cell but stores each distinct text once: cells "a", "b", "a" give references 3
// and texts "a", "b".
SharedStrings CollectStrings(const std::vector<XlsSheet>& sheets) {
  SharedStrings table;
  for (const XlsSheet& sheet : sheets) {
    for (const auto& [where, value] : sheet.cells) {
      const std::u16string* text = std::get_if<std::u16string>(&value);
      if (text == nullptr) continue;
      ++table.references;
      // The size of texts is the index the new text will get; emplace leaves an existing entry
      // alone, so a repeated text keeps its first index.
      auto [it, added] = table.index.emplace(*text, static_cast<uint32_t>(table.texts.size()));
      if (added) table.texts.push_back(*text);
    }
  }
  return table;
}

void AppendWorksheet(std::string& stream, const XlsSheet& sheet, bool active,
                     const SharedStrings& strings) {
  stream += BofRecord(Substream::kWorksheet);
  stream += WsBoolRecord();
  // A sheet without cells keeps all four bounds at 0, an empty range.
  uint32_t first_row = 0, end_row = 0;
  uint16_t first_column = 0, end_column = 0;
  if (!sheet.cells.empty()) {
    // The map sorts by row first, so its ends give the row bounds; columns need a scan of all
    // cells.
    first_row = sheet.cells.begin()->first.first;
    // The end is exclusive and needs more than 16 bits: last row 65535 gives 65536.
    end_row = sheet.cells.rbegin()->first.first + 1u;
    first_column = std::numeric_limits<uint16_t>::max();
    for (const auto& [where, value] : sheet.cells) {
      // Checked before the narrowing below; the last allowed column, 255, gives end_column 256.
      if (where.second >= kMaxColumns) throw std::invalid_argument("column beyond IV");
      first_column = std::min(first_column, where.second);
      end_column = std::max(end_column, static_cast<uint16_t>(where.second + 1));
    }
  }
  stream += DimensionsRecord(first_row, end_row, first_column, end_column);
  for (const auto& [where, value] : sheet.cells) {
    const auto [row, column] = where;
    if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
      // The lookup finds every text, since the table was collected from these same sheets.
      stream += LabelSstRecord(row, column, strings.index.at(*text));
    } else if (const std::optional<uint32_t> rk = RkFor(std::get<double>(value))) {
      stream += RkRecord(row, column, *rk);
    } else {
      stream += NumberRecord(row, column, std::get<double>(value));
    }
  }
  stream += Window2Record(active);
  stream += EofRecord();
}

}  // namespace

std::string BuildWorkbookStream(const std::vector<XlsSheet>& sheets) {
  const std::vector<std::u16string> names = CheckedSheetNames(sheets);
  const SharedStrings strings = CollectStrings(sheets);

  std::string stream = BofRecord(Substream::kGlobals);
  stream += CodepageRecord();
  stream += Window1Record();
  // Font index 4 does not exist in BIFF: five FONT records make fonts 0, 1, 2, 3 and 5.
  for (int i = 0; i < 5; ++i) stream += FontRecord();
  for (int i = 0; i < kRequiredXfCount; ++i) stream += XfRecord(i);
  stream += NormalStyleRecord();
  std::vector<size_t> offset_fields;
  for (const std::u16string& name : names) {
    // Taken before the append, while the stream's size is still the start of this sheet's record.
    offset_fields.push_back(stream.size() + kBoundSheetOffsetField);
    stream += BoundSheet8Record(name, 0);
  }
  stream += SstRecords(strings.references, strings.texts);
  stream += EofRecord();

  for (size_t i = 0; i < sheets.size(); ++i) {
    // The offset field has 32 bits, so the size is checked before the cast.
    if (stream.size() > std::numeric_limits<uint32_t>::max()) {
      throw std::length_error("workbook too large");
    }
    // The worksheet's BOF lands at the current end of the stream, so the patch must come before
    // the append.
    PatchU32(stream, offset_fields[i], static_cast<uint32_t>(stream.size()));
    AppendWorksheet(stream, sheets[i], i == 0, strings);
  }
  return stream;
}

}  // namespace lorvane::xls
