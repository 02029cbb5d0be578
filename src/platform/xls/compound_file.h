// The compound file (OLE2, version 3 with 512-byte sectors) that holds the Workbook stream.
// Only what one stream needs: header, FAT (with DIFAT sectors once the header's 109 FAT
// slots run out), one directory sector with the Root Entry and "Workbook".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane::xls {

inline constexpr size_t kSectorSize = 512;
// Streams below this size would have to live in the mini stream; readers decide where to
// look from the recorded size alone.
inline constexpr size_t kMiniStreamCutoff = 4096;
inline constexpr size_t kHeaderDifatSlots = 109;
// Version 3 records stream sizes in 32 bits; readers take them as signed.
inline constexpr size_t kMaxStreamSize = 0x7FFFFFFF;

inline constexpr uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

// The whole file. A stream shorter than kMiniStreamCutoff is padded with zero bytes up to
// it (bytes after a workbook's last EOF record are never read), so no mini stream is
// needed. Sectors: the stream, then the FAT, then any DIFAT sectors, then the directory.
// Throws std::length_error beyond kMaxStreamSize.
std::string BuildCompoundFile(std::string_view workbook_stream);

}  // namespace lorvane::xls
