#include "platform/xls/records.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "platform/xls/bytes.h"
#include "platform/xls/unicode_string.h"

namespace lorvane::xls {

std::string Record(uint16_t type, std::string_view data) {
  if (data.size() > kMaxRecordData) throw std::length_error("BIFF record data too long");
  std::string out;
  out.reserve(4 + data.size());
  AppendU16(out, type);
  AppendU16(out, static_cast<uint16_t>(data.size()));
  out.append(data);
  return out;
}

std::string BofRecord(Substream substream) {
  std::string data;
  AppendU16(data, 0x0600);  // BIFF8
  AppendU16(data, static_cast<uint16_t>(substream));
  AppendU16(data, 0x0DBB);      // build
  AppendU16(data, 0x07CC);      // build year
  AppendU32(data, 0x00000001);  // fWin: last edited on Windows
  AppendU32(data, 0x00000006);  // lowest BIFF version able to read every record: 8
  return Record(record_type::kBof, data);
}

std::string EofRecord() { return Record(record_type::kEof, {}); }

std::string CodepageRecord() {
  std::string data;
  AppendU16(data, 1200);
  return Record(record_type::kCodepage, data);
}

std::string Window1Record() {
  std::string data;
  AppendU16(data, 0);       // window left, twips
  AppendU16(data, 0);       // window top
  AppendU16(data, 0x4000);  // width
  AppendU16(data, 0x2328);  // height
  AppendU16(data, 0x0038);  // horizontal and vertical scroll bars, sheet tabs
  AppendU16(data, 0);       // active sheet
  AppendU16(data, 0);       // first visible tab
  AppendU16(data, 1);       // selected tabs
  AppendU16(data, 600);     // tab bar width, per mille of the scroll bar
  return Record(record_type::kWindow1, data);
}

std::string FontRecord() {
  std::string data;
  AppendU16(data, 240);     // 12 pt in twentieths of a point
  AppendU16(data, 0);       // not italic, not struck out
  AppendU16(data, 0x7FFF);  // automatic colour
  AppendU16(data, 400);     // normal weight
  AppendU16(data, 0);       // no super- or subscript
  AppendU8(data, 0);        // no underline
  AppendU8(data, 0);        // font family: don't care
  AppendU8(data, 0x86);     // GB2312 character set
  AppendU8(data, 0);
  AppendShortUnicodeString(data, u"宋体");
  return Record(record_type::kFont, data);
}

std::string XfRecord(int index) {
  if (index < 0 || index >= kRequiredXfCount) throw std::out_of_range("XF index");
  const bool style = index != kCellXfIndex;
  std::string data;
  AppendU16(data, 0);  // font 0
  AppendU16(data, 0);  // number format "General"
  // Locked; a style XF has fStyle set and no parent (0xFFF), the cell XF has the Normal
  // style (XF 0) as parent.
  AppendU16(data, style ? 0xFFF5 : 0x0001);
  AppendU8(data, 0x20);  // general horizontal alignment, bottom aligned
  AppendU8(data, 0);     // no rotation
  AppendU8(data, 0);     // no indent, no shrink, context reading order
  // Which attribute groups the XF sets itself. The outline styles carry only a font; the
  // Normal style and the cell XF take everything as it is.
  AppendU8(data, (index == 0 || !style) ? 0x00 : 0xF4);
  AppendU32(data, 0);       // no borders
  AppendU32(data, 0);       // no border colours, no fill pattern
  AppendU16(data, 0x20C0);  // pattern colours: window text (0x40) on window background (0x41)
  return Record(record_type::kXf, data);
}

std::string NormalStyleRecord() {
  std::string data;
  AppendU16(data, 0x8000);  // built-in style, XF 0
  AppendU8(data, 0x00);     // "Normal"
  AppendU8(data, 0xFF);     // no outline level
  return Record(record_type::kStyle, data);
}

std::string BoundSheet8Record(std::u16string_view name, uint32_t sheet_offset) {
  std::string data;
  AppendU32(data, sheet_offset);
  AppendU8(data, 0);  // visible
  AppendU8(data, 0);  // worksheet
  AppendShortUnicodeString(data, name);
  return Record(record_type::kBoundSheet8, data);
}

std::string WsBoolRecord() {
  std::string data;
  // Automatic page breaks shown, outline summaries below and right, outline symbols
  // shown: Excel's own default for a new sheet.
  AppendU16(data, 0x04C1);
  return Record(record_type::kWsBool, data);
}

std::string DimensionsRecord(uint32_t first_row, uint32_t end_row, uint16_t first_column,
                             uint16_t end_column) {
  std::string data;
  AppendU32(data, first_row);
  AppendU32(data, end_row);
  AppendU16(data, first_column);
  AppendU16(data, end_column);
  AppendU16(data, 0);
  return Record(record_type::kDimensions, data);
}

namespace {

// Every cell record starts with its row, its column and its XF.
std::string CellData(uint16_t row, uint16_t column) {
  std::string data;
  AppendU16(data, row);
  AppendU16(data, column);
  AppendU16(data, kCellXfIndex);
  return data;
}

}  // namespace

std::string LabelSstRecord(uint16_t row, uint16_t column, uint32_t string_index) {
  std::string data = CellData(row, column);
  AppendU32(data, string_index);
  return Record(record_type::kLabelSst, data);
}

std::string NumberRecord(uint16_t row, uint16_t column, double value) {
  std::string data = CellData(row, column);
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  AppendU32(data, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  AppendU32(data, static_cast<uint32_t>(bits >> 32));
  return Record(record_type::kNumber, data);
}

std::string RkRecord(uint16_t row, uint16_t column, uint32_t rk) {
  std::string data = CellData(row, column);
  AppendU32(data, rk);
  return Record(record_type::kRk, data);
}

namespace {

constexpr uint32_t kRkTimes100 = 0x1;
constexpr uint32_t kRkInteger = 0x2;
constexpr int32_t kRkIntegerLimit = 1 << 29;  // signed 30 bits: [-2^29, 2^29)

bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::optional<uint32_t> RkInteger(double integral, uint32_t flags) {
  if (!(integral >= -kRkIntegerLimit && integral < kRkIntegerLimit)) return std::nullopt;
  if (integral != std::trunc(integral)) return std::nullopt;
  const auto n = static_cast<int32_t>(integral);
  return (static_cast<uint32_t>(n) << 2) | kRkInteger | flags;
}

}  // namespace

double DecodeRk(uint32_t rk) {
  double value;
  if (rk & kRkInteger) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<uint64_t>(rk & ~uint32_t{3}) << 32);
  }
  return (rk & kRkTimes100) ? value / 100 : value;
}

std::optional<uint32_t> RkFor(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  constexpr uint64_t kBitsRkDrops = (uint64_t{1} << 34) - 1;
  const std::optional<uint32_t> candidates[] = {
      RkInteger(value, 0),
      (bits & kBitsRkDrops) == 0 ? std::optional<uint32_t>(static_cast<uint32_t>(bits >> 32))
                                 : std::nullopt,
      RkInteger(std::round(value * 100), kRkTimes100),
  };
  for (const std::optional<uint32_t>& rk : candidates) {
    if (rk && SameBits(DecodeRk(*rk), value)) return rk;
  }
  return std::nullopt;
}

std::string Window2Record(bool active) {
  std::string data;
  // Grid lines, headers, zero values, automatic grid colour, outline symbols; plus
  // selected and displayed for the active sheet.
  AppendU16(data, active ? 0x06B6 : 0x00B6);
  AppendU16(data, 0);     // top row shown
  AppendU16(data, 0);     // left column shown
  AppendU16(data, 0x40);  // grid colour: the default
  AppendU16(data, 0);
  AppendU16(data, 0);  // page break preview zoom: default
  AppendU16(data, 0);  // normal view zoom: default
  AppendU32(data, 0);
  return Record(record_type::kWindow2, data);
}

}  // namespace lorvane::xls
