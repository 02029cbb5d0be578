// The .xls writer on grids built from arbitrary bytes: texts of any UTF-16 units and length,
// numbers of any bits, any cell positions, up to three sheets with any names. Either it
// refuses the grid with the exceptions its header names, or the file keeps the compound
// file's invariants and its Workbook stream holds every cell, each number bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/xls/compound_file.h"
#include "platform/xls/records.h"
#include "platform/xls/workbook_stream.h"
#include "platform/xls/xls_writer.h"

namespace {

using namespace lorvane::xls;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint64_t U64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(U8()) << (8 * i);
    return value;
  }
  // A text of `length` units; a short text, or one repeated unit for a long one.
  std::u16string Text(size_t length) {
    std::u16string text;
    if (length <= 64) {
      for (size_t i = 0; i < length && !empty(); ++i) text.push_back(static_cast<char16_t>(U16()));
    } else {
      text.assign(length, static_cast<char16_t>(U16()));
    }
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);  // the fuzz hosts are little-endian
  return value;
}
uint16_t U16At(const std::string& bytes, size_t offset) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

void Check(bool condition) {
  if (!condition) abort();
}

std::vector<XlsSheet> GridFrom(Input& in) {
  std::vector<XlsSheet> sheets(in.U8() % 4);
  for (XlsSheet& sheet : sheets) {
    const uint8_t name_length = in.U8();
    sheet.name = in.Text(name_length % 40);
  }
  int long_texts = 0;  // a few, so the file stays below the header's 109 FAT sectors
  while (!in.empty() && !sheets.empty()) {
    const uint8_t kind = in.U8();
    XlsSheet& sheet = sheets[kind % sheets.size()];
    const uint16_t row = in.U16();
    const uint16_t column = in.U16() & 0x1FF;  // sometimes beyond IV
    if (kind & 0x80) {
      double number;
      const uint64_t bits = in.U64();
      std::memcpy(&number, &bits, sizeof number);
      sheet.cells[{row, column}] = number;
    } else {
      // Mostly short texts; now and then one near or past a cell's limit of 32,767 units.
      const uint16_t length = in.U16();
      const bool long_text = (length & 0x8000) && long_texts < 4;
      long_texts += long_text;
      sheet.cells[{row, column}] = in.Text(long_text ? 32700 + (length & 0xFF) : length % 300);
    }
  }
  return sheets;
}

// The compound file: whole sectors, the signature, a FAT that chains the Workbook stream from
// sector 0, and a directory naming it with the stream's recorded size.
void CheckContainer(const std::string& file, const std::string& stream) {
  Check(file.size() % kSectorSize == 0 && file.size() >= 3 * kSectorSize);
  Check(std::memcmp(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0);
  const size_t sectors = file.size() / kSectorSize - 1;
  const uint32_t fat_sectors = U32At(file, 0x2C);
  const uint32_t directory = U32At(file, 0x30);
  Check(fat_sectors >= 1 && fat_sectors <= kHeaderDifatSlots);  // no DIFAT below 7 MB
  Check(directory < sectors);
  auto fat_entry = [&](uint32_t sector) {
    const uint32_t fat_sector = U32At(file, 0x4C + 4 * (sector / 128));
    Check(fat_sector < sectors);
    return U32At(file, kSectorSize * (fat_sector + 1) + 4 * (sector % 128));
  };
  const size_t directory_at = kSectorSize * (directory + 1);
  const std::u16string_view workbook = u"Workbook";
  Check(std::memcmp(file.data() + directory_at + 128, workbook.data(), workbook.size() * 2) == 0);
  const uint32_t start = U32At(file, directory_at + 128 + 0x74);
  const uint32_t recorded = U32At(file, directory_at + 128 + 0x78);
  Check(recorded == std::max(stream.size(), kMiniStreamCutoff));
  size_t chain = 0;
  for (uint32_t sector = start; sector != kEndOfChain; sector = fat_entry(sector)) {
    Check(sector < sectors && chain < sectors);
    Check(std::memcmp(file.data() + kSectorSize * (sector + 1),
                      stream.data() + std::min(stream.size(), chain * kSectorSize),
                      std::min(kSectorSize,
                               stream.size() - std::min(stream.size(), chain * kSectorSize))) == 0);
    ++chain;
  }
  Check(chain == (recorded + kSectorSize - 1) / kSectorSize);
}

// The stream tiles into records no longer than BIFF8 allows, and holds one cell record per
// cell, numbers bit for bit.
void CheckStream(const std::string& stream, const std::vector<XlsSheet>& sheets) {
  size_t cells = 0, written = 0;
  for (const XlsSheet& sheet : sheets) cells += sheet.cells.size();
  size_t at = 0;
  size_t sheet_index = 0;
  int substreams = 0;
  while (at < stream.size()) {
    Check(stream.size() - at >= 4);
    const uint16_t type = U16At(stream, at);
    const uint16_t length = U16At(stream, at + 2);
    Check(length <= kMaxRecordData && stream.size() - at - 4 >= length);
    const size_t data = at + 4;
    if (type == record_type::kBof) ++substreams;
    if (type == record_type::kLabelSst || type == record_type::kRk ||
        type == record_type::kNumber) {
      Check(substreams >= 2);
      sheet_index = static_cast<size_t>(substreams - 2);
      Check(sheet_index < sheets.size());
      const auto& held = sheets[sheet_index].cells;
      const auto it = held.find({U16At(stream, data), U16At(stream, data + 2)});
      Check(it != held.end());
      if (type == record_type::kLabelSst) {
        Check(std::holds_alternative<std::u16string>(it->second));
      } else {
        Check(std::holds_alternative<double>(it->second));
        const double expected = std::get<double>(it->second);
        double got;
        if (type == record_type::kRk) {
          Check(length == 10);
          got = DecodeRk(U32At(stream, data + 6));
        } else {
          Check(length == 14);
          std::memcpy(&got, stream.data() + data + 6, sizeof got);
        }
        Check(std::memcmp(&got, &expected, sizeof got) == 0);
      }
      ++written;
    }
    at = data + length;
  }
  Check(substreams == static_cast<int>(sheets.size()) + 1);
  Check(written == cells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const std::vector<XlsSheet> sheets = GridFrom(in);
  std::string stream, file;
  try {
    stream = BuildWorkbookStream(sheets);
    file = BuildXlsFile(sheets);
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  CheckStream(stream, sheets);
  CheckContainer(file, stream);
  return 0;
}
