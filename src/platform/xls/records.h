// BIFF8 records, one function per record. Each returns the whole record: u16 type,
// u16 data length, data. Field values follow what Excel 97-2003 itself writes for a plain
// workbook; a reader needs no more than these to open it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::xls {

// Longest record data BIFF8 allows; longer data goes on in CONTINUE records.
inline constexpr size_t kMaxRecordData = 8224;

namespace record_type {
inline constexpr uint16_t kEof = 0x000A;
inline constexpr uint16_t kFont = 0x0031;
inline constexpr uint16_t kContinue = 0x003C;
inline constexpr uint16_t kWindow1 = 0x003D;
inline constexpr uint16_t kCodepage = 0x0042;
inline constexpr uint16_t kWsBool = 0x0081;
inline constexpr uint16_t kBoundSheet8 = 0x0085;
inline constexpr uint16_t kXf = 0x00E0;
inline constexpr uint16_t kSst = 0x00FC;
inline constexpr uint16_t kLabelSst = 0x00FD;
inline constexpr uint16_t kDimensions = 0x0200;
inline constexpr uint16_t kNumber = 0x0203;
inline constexpr uint16_t kWindow2 = 0x023E;
inline constexpr uint16_t kRk = 0x027E;
inline constexpr uint16_t kStyle = 0x0293;
inline constexpr uint16_t kBof = 0x0809;
}  // namespace record_type

// Frames `data` as one record. Throws std::length_error beyond kMaxRecordData.
std::string Record(uint16_t type, std::string_view data);

enum class Substream : uint16_t { kGlobals = 0x0005, kWorksheet = 0x0010 };
std::string BofRecord(Substream substream);
std::string EofRecord();

// Globals.
std::string CodepageRecord();  // 1200: strings are UTF-16
std::string Window1Record();
std::string FontRecord();  // the one font every XF uses
// The sixteen XFs a workbook must start with: 0 the Normal style, 1..14 the outline
// styles, 15 the default cell format that every cell here points at.
inline constexpr uint16_t kCellXfIndex = 15;
inline constexpr int kRequiredXfCount = 16;
std::string XfRecord(int index);
std::string NormalStyleRecord();
// lbPlyPos, the sheet's BOF offset in the stream, sits at this offset in the record, so
// the stream builder can patch it once the globals are measured.
inline constexpr size_t kBoundSheetOffsetField = 4;
std::string BoundSheet8Record(std::u16string_view name, uint32_t sheet_offset);

// Worksheet.
std::string WsBoolRecord();
// Half-open bounds: rows [first_row, end_row), columns [first_column, end_column).
std::string DimensionsRecord(uint32_t first_row, uint32_t end_row, uint16_t first_column,
                             uint16_t end_column);
std::string LabelSstRecord(uint16_t row, uint16_t column, uint32_t string_index);
// The 8 bytes of the double, as they are in memory on a little-endian host.
std::string NumberRecord(uint16_t row, uint16_t column, double value);
std::string RkRecord(uint16_t row, uint16_t column, uint32_t rk);
// RK packs a number into 30 bits: bit 0 says "divide by 100", bit 1 "a signed 30-bit
// integer" (else the upper 30 bits of the double, the rest zero), bits 2..31 the value.
// The RK form of `value` that decodes to exactly its bits, if there is one:
//   RkFor(7) -> 0x1E (integer 7)    RkFor(0.5) -> 0x3FE00000    RkFor(1.6) -> 0x283 (160 / 100)
//   RkFor(-0.0) -> 0x80000000 (the double form keeps the sign)
//   RkFor(123456789.5) -> none (needs a NUMBER record)    RkFor(inf), RkFor(nan) -> none
std::optional<uint32_t> RkFor(double value);
double DecodeRk(uint32_t rk);
// `active`: the sheet is selected and shown when the workbook opens.
std::string Window2Record(bool active);

}  // namespace lorvane::xls
