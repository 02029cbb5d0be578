/*
 * Wraps one workbook stream in a compound file whose parts sit in a fixed order. BuildCompoundFile
 * pads the stream, has PlanSectors settle how many sectors each part takes, then appends the parts
 * one after another. The sector numbers written into the header and the tables come from the
 * Layout, so the append calls must keep the order its offsets assume. The header is not counted as
 * a sector: sector n starts at byte (n + 1) * 512.
 */
#include "platform/xls/compound_file.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/xls/bytes.h"

namespace lorvane::xls {
namespace {

constexpr size_t kIdsPerSector = kSectorSize / 4;
// A DIFAT sector's last slot points at the next DIFAT sector.
constexpr size_t kFatIdsPerDifatSector = kIdsPerSector - 1;
constexpr size_t kDirectoryEntrySize = 128;

size_t SectorsFor(size_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

// Each part starts where the one before it ends. With 8 stream sectors, 1 FAT sector and no DIFAT
// sector, the FAT is sector 8, the directory is sector 9 and the total is 10.
struct Layout {
  size_t stream_sectors = 0;
  size_t fat_sectors = 0;
  size_t difat_sectors = 0;
  uint32_t first_fat() const { return static_cast<uint32_t>(stream_sectors); }
  uint32_t first_difat() const { return static_cast<uint32_t>(stream_sectors + fat_sectors); }
  uint32_t directory() const {
    return static_cast<uint32_t>(stream_sectors + fat_sectors + difat_sectors);
  }
  size_t total() const { return directory() + 1u; }
};

// The FAT must also describe its own sectors and the DIFAT's, so grow it until it does.
Layout PlanSectors(size_t stream_size) {
  Layout layout;
  layout.stream_sectors = SectorsFor(stream_size);
  layout.fat_sectors = 1;
  for (;;) {
    // The header lists the first 109 FAT sectors and each DIFAT sector 127 more, so 110 FAT
    // sectors need one DIFAT sector and 237 need two.
    size_t beyond_header =
        layout.fat_sectors > kHeaderDifatSlots ? layout.fat_sectors - kHeaderDifatSlots : 0;
    layout.difat_sectors = (beyond_header + kFatIdsPerDifatSector - 1) / kFatIdsPerDifatSector;
    // One FAT sector describes 128 sectors: a stream of 126 still fits with one (126 + 1 + 1),
    // while a stream of 127 needs a second.
    if (layout.total() <= layout.fat_sectors * kIdsPerSector) return layout;
    ++layout.fat_sectors;
  }
}

void AppendHeader(std::string& out, const Layout& layout) {
  out += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  AppendZeros(out, 16);    // class id
  AppendU16(out, 0x003E);  // minor version
  AppendU16(out, 0x0003);  // major version 3: 512-byte sectors
  AppendU16(out, 0xFFFE);  // little-endian
  AppendU16(out, 9);       // sector size 2^9
  AppendU16(out, 6);       // mini sector size 2^6
  AppendZeros(out, 6);
  AppendU32(out, 0);  // directory sectors: always 0 in version 3
  AppendU32(out, static_cast<uint32_t>(layout.fat_sectors));
  AppendU32(out, layout.directory());
  AppendU32(out, 0);  // transactions: none
  AppendU32(out, static_cast<uint32_t>(kMiniStreamCutoff));
  AppendU32(out, kEndOfChain);  // no mini FAT
  AppendU32(out, 0);
  AppendU32(out, layout.difat_sectors > 0 ? layout.first_difat() : kEndOfChain);
  AppendU32(out, static_cast<uint32_t>(layout.difat_sectors));
  for (size_t slot = 0; slot < kHeaderDifatSlots; ++slot) {
    AppendU32(out, slot < layout.fat_sectors ? static_cast<uint32_t>(layout.first_fat() + slot)
                                             : kFreeSector);
  }
}

void AppendFat(std::string& out, const Layout& layout) {
  // Entry i names the sector that follows sector i in its chain. The stream's sectors are
  // consecutive, so 8 of them hold 1 to 7 and then the end mark. Entries past the directory stay
  // free.
  std::vector<uint32_t> fat(layout.fat_sectors * kIdsPerSector, kFreeSector);
  for (size_t i = 0; i < layout.stream_sectors; ++i) {
    fat[i] = i + 1 < layout.stream_sectors ? static_cast<uint32_t>(i + 1) : kEndOfChain;
  }
  std::fill_n(fat.begin() + layout.first_fat(), layout.fat_sectors, kFatSector);
  std::fill_n(fat.begin() + layout.first_difat(), layout.difat_sectors, kDifatSector);
  fat[layout.directory()] = kEndOfChain;
  for (uint32_t id : fat) AppendU32(out, id);
}

void AppendDifat(std::string& out, const Layout& layout) {
  // Carries on at FAT sector 109, where the header's list stops.
  size_t fat_index = kHeaderDifatSlots;
  for (size_t k = 0; k < layout.difat_sectors; ++k) {
    for (size_t slot = 0; slot < kFatIdsPerDifatSector; ++slot, ++fat_index) {
      AppendU32(out, fat_index < layout.fat_sectors
                         ? static_cast<uint32_t>(layout.first_fat() + fat_index)
                         : kFreeSector);
    }
    AppendU32(out, k + 1 < layout.difat_sectors
                       ? static_cast<uint32_t>(layout.first_difat() + k + 1)
                       : kEndOfChain);
  }
}

enum class EntryType : uint8_t { kUnused = 0, kStream = 2, kRoot = 5 };

void AppendDirectoryEntry(std::string& out, std::u16string_view name, EntryType type,
                          uint32_t child, uint32_t start, uint32_t size) {
  const size_t begin = out.size();
  for (char16_t unit : name) AppendU16(out, static_cast<uint16_t>(unit));
  // The name field is 64 bytes including the terminating zero, so a name may have at most 31
  // units.
  AppendZeros(out, 64 - (out.size() - begin));
  // Length in bytes with the terminating zero; an unused entry has none.
  AppendU16(out, name.empty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
  AppendU8(out, static_cast<uint8_t>(type));
  AppendU8(out, type == EntryType::kUnused ? 0 : 1);  // black: a lone node is a valid tree
  AppendU32(out, kNoStream);                          // left sibling
  AppendU32(out, kNoStream);                          // right sibling
  AppendU32(out, child);
  AppendZeros(out, 16);  // class id
  AppendU32(out, 0);     // state bits
  AppendZeros(out, 16);  // creation and modification times: none
  AppendU32(out, start);
  AppendU32(out, size);
  AppendU32(out, 0);  // high half of the size, zero in version 3
  if (out.size() - begin != kDirectoryEntrySize) throw std::logic_error("directory entry size");
}

void AppendDirectory(std::string& out, uint32_t stream_size) {
  // Without a mini stream the root's own stream is empty.
  AppendDirectoryEntry(out, u"Root Entry", EntryType::kRoot, 1, kEndOfChain, 0);
  // This is entry 1, which the root names as its child; its stream starts at sector 0, right after
  // the header.
  AppendDirectoryEntry(out, u"Workbook", EntryType::kStream, kNoStream, 0, stream_size);
  // Four 128-byte entries fill the 512-byte directory sector, so two unused ones complete it.
  AppendDirectoryEntry(out, u"", EntryType::kUnused, kNoStream, 0, 0);
  AppendDirectoryEntry(out, u"", EntryType::kUnused, kNoStream, 0, 0);
}

}  // namespace

std::string BuildCompoundFile(std::string_view workbook_stream) {
  if (workbook_stream.size() > kMaxStreamSize) throw std::length_error("workbook too large");
  // The directory records this padded size, so a 100-byte stream is listed as 4096 bytes and is
  // looked up through the FAT.
  const size_t stream_size = std::max(workbook_stream.size(), kMiniStreamCutoff);
  const Layout layout = PlanSectors(stream_size);
  std::string out;
  out.reserve((layout.total() + 1) * kSectorSize);
  AppendHeader(out, layout);
  out.append(workbook_stream);
  // Pads to the cutoff and to the sector's end in one go: 5000 bytes take 10 sectors, so 120 zeros
  // follow.
  AppendZeros(out, layout.stream_sectors * kSectorSize - workbook_stream.size());
  AppendFat(out, layout);
  AppendDifat(out, layout);
  AppendDirectory(out, static_cast<uint32_t>(stream_size));
  return out;
}

}  // namespace lorvane::xls
