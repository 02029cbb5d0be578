/*
 * Lays out the string table as bytes, cut into records at the data limit. SstRecords appends the
 * two counts and then each string to the pending data of a SplitRecords, flushing when a string's
 * start or its remaining characters do not fit.
 */
#include "platform/xls/sst.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/xls/bytes.h"
#include "platform/xls/records.h"
#include "platform/xls/unicode_string.h"

namespace lorvane::xls {
namespace {

// Collects record data and cuts it into SST, CONTINUE, CONTINUE, ...
class SplitRecords {
 public:
  std::string& data() { return data_; }
  size_t Room() const { return kMaxRecordData - data_.size(); }
  void Flush() {
    records_ += Record(type_, data_);
    data_.clear();
    // Only the first flush writes an SST; each later one writes a CONTINUE.
    type_ = record_type::kContinue;
  }
  std::string Finish() {
    Flush();
    return std::move(records_);
  }

 private:
  std::string records_;
  std::string data_;
  uint16_t type_ = record_type::kSst;
};

}  // namespace

std::string SstRecords(uint32_t total_references, const std::vector<std::u16string>& strings) {
  SplitRecords out;
  AppendU32(out.data(), total_references);
  AppendU32(out.data(), static_cast<uint32_t>(strings.size()));
  for (const std::u16string& text : strings) {
    if (text.size() > kMaxStringLength) throw std::length_error("cell text too long");
    const bool high_byte = NeedsHighByte(text);
    const size_t unit = high_byte ? 2 : 1;
    // Readers expect the header and the first character in the same record.
    const size_t head = 3 + (text.empty() ? 0 : unit);
    if (out.Room() < head) out.Flush();
    AppendU16(out.data(), static_cast<uint16_t>(text.size()));
    AppendU8(out.data(), high_byte ? kHighByteFlag : 0);
    std::u16string_view rest = text;
    for (;;) {
      // Whole characters only: with 5 bytes of room and 2-byte units, count is 2 and the fifth
      // byte stays unused.
      size_t count = std::min(out.Room() / unit, rest.size());
      AppendCharacters(out.data(), rest.substr(0, count), high_byte);
      rest.remove_prefix(count);
      // Leaving before the flush means a string that exactly fills the record opens no empty
      // CONTINUE.
      if (rest.empty()) break;
      out.Flush();
      AppendU8(out.data(), high_byte ? kHighByteFlag : 0);
    }
  }
  return out.Finish();
}

}  // namespace lorvane::xls
