/*
 * Checks the XLS writer from the inside out: byte helpers, single records, the shared string
 * table, the compound file around the stream, and finally whole files read back by xlrd. The lower
 * layers are compared with fixed bytes, sizes and sector numbers, using Hex, U16At, U32At and
 * SplitIntoRecords to look into the output. The round trips write a file to a scratch directory,
 * run the reader script on it and compare its printed lines with ExpectedReading, or the parsed
 * cells with the input. The FAT boundary table serves both the layout test and the round trip.
 */
#include "platform/xls/xls_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/xls/bytes.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/records.h"
#include "platform/xls/sst.h"
#include "platform/xls/unicode_string.h"
#include "platform/xls/workbook_stream.h"
#include "test_support.h"
#include "xls_reader.h"

namespace lorvane::xls {
namespace {

using lorvane::testing::EscapeForReader;
using lorvane::testing::kReportColumnTitles;
using lorvane::testing::ReadAll;
using lorvane::testing::ReaderRun;
using lorvane::testing::RunXlsReader;
using lorvane::testing::ScratchDirectory;
using lorvane::testing::WriteAll;
using lorvane::testing::XlrdAvailable;

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char byte : bytes) {
    // Four chars hold the longest piece exactly: a space, two hex digits and the terminating NUL.
    // The first byte gets no space.
    std::snprintf(buffer, sizeof buffer, "%s%02X", out.empty() ? "" : " ", byte);
    out += buffer;
  }
  return out;
}

uint32_t U32At(const std::string& bytes, size_t offset) {
  // The casts through unsigned char prevent sign extension: a byte 0xEF held in a signed char
  // would otherwise spread ones over the higher bytes. at() throws when the output is too short,
  // so a truncated file fails the test instead of being read past its end.
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset))) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + 1))) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + 2))) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + 3))) << 24;
}

uint16_t U16At(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                               static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

struct RawRecord {
  uint16_t type;
  std::string data;
};

// Only the framing: type, length, data. What the data means is left to xlrd below.
std::vector<RawRecord> SplitIntoRecords(const std::string& stream) {
  std::vector<RawRecord> records;
  size_t at = 0;
  // A record needs its four header bytes, so a shorter tail ends the loop. substr clips data that
  // would run past the end of the stream.
  while (at + 4 <= stream.size()) {
    uint16_t type = U16At(stream, at);
    uint16_t length = U16At(stream, at + 2);
    records.push_back({type, stream.substr(at + 4, length)});
    at += 4 + length;
  }
  return records;
}

TEST(XlsBytes, AppendsLittleEndianAndPatchesInPlace) {
  std::string out;
  AppendU8(out, 0xAB);
  AppendU16(out, 0x1234);
  AppendU32(out, 0xDEADBEEF);
  EXPECT_EQ(Hex(out), "AB 34 12 EF BE AD DE");
  PatchU32(out, 3, 0x01020304);
  PatchU16(out, 0, 0xFFEE);
  EXPECT_EQ(Hex(out), "EE FF 12 04 03 02 01");
  // The text is 7 bytes long, so four bytes fit at offset 3 at the latest (3 + 4 = 7); offset 4
  // would need an eighth. Patching must refuse this, not lengthen the string.
  EXPECT_THROW(PatchU32(out, 4, 0), std::out_of_range);
  EXPECT_THROW(PatchU16(out, 100, 0), std::out_of_range);
}

TEST(XlsRecords, ExactBytes) {
  struct Case {
    const char* name;
    std::string record;
    const char* hex;
  };
  // Each string begins with the record type and the data length, both little-endian: 42 00 02 00
  // is type 0x0042 with two data bytes. The three cell records, LABELSST, NUMBER and RK, have 0F
  // 00 after row and column, which is the index of the cell format checked above as XF 15.
  const Case cases[] = {
      {"BOF globals", BofRecord(Substream::kGlobals),
       "09 08 10 00 00 06 05 00 BB 0D CC 07 01 00 00 00 06 00 00 00"},
      {"BOF worksheet", BofRecord(Substream::kWorksheet),
       "09 08 10 00 00 06 10 00 BB 0D CC 07 01 00 00 00 06 00 00 00"},
      {"CODEPAGE", CodepageRecord(), "42 00 02 00 B0 04"},
      {"FONT", FontRecord(),
       "31 00 14 00 F0 00 00 00 FF 7F 90 01 00 00 00 00 86 00 02 01 8B 5B 53 4F"},
      {"XF 0 Normal style", XfRecord(0),
       "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
      {"XF 1 outline style", XfRecord(1),
       "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20"},
      {"XF 15 cell", XfRecord(15),
       "E0 00 14 00 00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
      {"STYLE", NormalStyleRecord(), "93 02 04 00 00 80 00 FF"},
      {"BOUNDSHEET8", BoundSheet8Record(u"Sheet1", 0x12345678),
       "85 00 0E 00 78 56 34 12 00 00 06 00 53 68 65 65 74 31"},
      {"WSBOOL", WsBoolRecord(), "81 00 02 00 C1 04"},
      {"DIMENSIONS 2 x 15", DimensionsRecord(0, 2, 0, 15),
       "00 02 0E 00 00 00 00 00 02 00 00 00 00 00 0F 00 00 00"},
      {"LABELSST", LabelSstRecord(1, 14, 0x0102), "FD 00 0A 00 01 00 0E 00 0F 00 02 01 00 00"},
      {"NUMBER 1.6", NumberRecord(1, 2, 1.6),
       "03 02 0E 00 01 00 02 00 0F 00 9A 99 99 99 99 99 F9 3F"},
      {"RK 160 / 100", RkRecord(1, 2, 0x283), "7E 02 0A 00 01 00 02 00 0F 00 83 02 00 00"},
      {"WINDOW2 active", Window2Record(true),
       "3E 02 12 00 B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
      {"WINDOW2 other", Window2Record(false),
       "3E 02 12 00 B6 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
      {"EOF", EofRecord(), "0A 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.record), c.hex) << c.name;
  // The indexes run from 0 to 15, so 16 is the first one refused.
  EXPECT_THROW(XfRecord(16), std::out_of_range);
}

uint64_t Bits(double value) {
  // Comparing bit patterns tells -0.0 from 0, which == treats as equal, and lets a NaN equal
  // itself. memcpy reads the bits without breaking the aliasing rules.
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// RK is taken only where it gives back every bit; everything else needs a NUMBER record.
TEST(XlsRecords, RkOnlyWhereEveryBitComesBack) {
  struct Case {
    double value;
    std::optional<uint32_t> rk;
  };
  // The low two bits choose the form: bit 1 marks an integer in the upper 30 bits, bit 0 a value
  // to be divided by 100. So 7 is 7 * 4 + 2 = 0x1E, and 1.6 is 160 * 4 + 3 = 0x283. With bit 1
  // clear, the upper 30 bits are the top of the double itself, as for 0.5, and the rest of the
  // double must be zero.
  const Case cases[] = {
      {0, 0x2},
      {7, 0x1E},
      {-5, 0xFFFFFFEE},
      {536870911, 0x7FFFFFFE},   // 2^29 - 1: the largest 30-bit integer
      {-536870912, 0x80000002},  // -2^29
      {536870912, 0x41C00000},   // 2^29: only the double form holds it
      {0.5, 0x3FE00000},
      {-0.0, 0x80000000},   // the integer 0 would lose the sign
      {1.6, 0x283},         // 160 / 100
      {0.1, 0x2B},          // 10 / 100
      {-7.28, 0xFFFFF4A3},  // -728 / 100
      {9e-005, std::nullopt},
      {1e13, std::nullopt},
      {123456789.5, std::nullopt},
      {0.123456789012345, std::nullopt},
      {1234567890123.0, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<uint32_t> rk = RkFor(c.value);
    EXPECT_EQ(rk, c.rk) << c.value;
    // The expected code alone would not show that decoding agrees with encoding, so the value is
    // also taken back through DecodeRk.
    if (rk) {
      EXPECT_EQ(Bits(DecodeRk(*rk)), Bits(c.value)) << c.value;
    }
  }
  // Hundredths and small integers across the range: whatever form is chosen decodes exactly.
  for (int n = -100000; n <= 100000; n += 7) {
    // The last two factors give many values without an RK form. Those are passed over, since the
    // rule here concerns just the values RkFor accepts. ASSERT ends the test at the first mismatch
    // among more than 100,000 values.
    for (double value : {n / 100.0, n * 1.0, n * 1e-5, n * 12345.678}) {
      if (const std::optional<uint32_t> rk = RkFor(value)) {
        ASSERT_EQ(Bits(DecodeRk(*rk)), Bits(value)) << value;
      }
    }
  }
}

TEST(XlsRecords, DataLongerThanBiff8AllowsIsRefused) {
  // The limit counts the data alone; the four header bytes come on top. A record of exactly the
  // limit must pass and one byte more must throw, because longer data has to be split by the
  // caller.
  EXPECT_EQ(Record(record_type::kContinue, std::string(kMaxRecordData, 'x')).size(),
            4 + kMaxRecordData);
  EXPECT_THROW(Record(record_type::kContinue, std::string(kMaxRecordData + 1, 'x')),
               std::length_error);
}

TEST(XlsStrings, CompressedOnlyWhenEveryUnitIsLatin1) {
  struct Case {
    std::u16string text;
    const char* hex;
  };
  // The first byte counts characters, not bytes, and the second is 0 for one byte per character or
  // 1 for two. The euro case thus counts 2 but carries four bytes of text.
  const Case cases[] = {
      {u"", "00 00"},
      {u"Ab", "02 00 41 62"},
      {u"caf\u00e9", "04 00 63 61 66 E9"},     // é is Latin-1: still one byte
      {u"A\u20ac", "02 01 41 00 AC 20"},       // € is not: the whole string is UTF-16
      {u"\u5e8f\u5217", "02 01 8F 5E 17 52"},  // 序列
  };
  for (const Case& c : cases) {
    std::string out;
    AppendShortUnicodeString(out, c.text);
    EXPECT_EQ(Hex(out), c.hex);
  }
  std::string out;
  // The count is a single byte, so 255 is the highest it can express.
  EXPECT_THROW(AppendShortUnicodeString(out, std::u16string(256, u'x')), std::length_error);
}

// Where a record ends relative to the next string decides how the string is cut.
TEST(XlsSharedStrings, CutsOnlyBetweenCharactersAndRepeatsTheOptionByte) {
  struct Case {
    const char* name;
    size_t filler;  // a compressed string that leaves kMaxRecordData - 8 - 3 - filler bytes
    std::u16string text;
    size_t first_length;
    const char* first_tail;
    const char* continued;
  };
  // The table starts with 8 bytes of counts, and the filler adds a 3-byte header of its own. With
  // a filler of 8208 that is 8 + 3 + 8208 = 8219 bytes, which leaves 5 of the 8224 a record may
  // hold. A string that moves as a whole begins the next record with its normal header; one that
  // is cut resumes with just an option byte.
  const Case cases[] = {
      // 3 bytes left: the header would fit, its first character not, so all of it moves.
      {"header moved", 8210, u"x", 8221, "78 78 78", "01 00 00 78"},
      // 5 bytes left: header and one UTF-16 character, the rest goes on after an option byte.
      {"utf16 cut", 8208, u"\u4e2d\u4e2d", 8224, "02 00 01 2D 4E", "01 2D 4E"},
      // 6 bytes left: half a character never goes in, the record ends one byte short.
      {"odd room", 8207, u"\u4e2d\u4e2d", 8223, "02 00 01 2D 4E", "01 2D 4E"},
      // Compressed text is cut at any byte.
      {"compressed cut", 8208, u"xyz", 8224, "03 00 00 78 79", "00 7A"},
  };
  for (const Case& c : cases) {
    std::vector<RawRecord> records =
        SplitIntoRecords(SstRecords(2, {std::u16string(c.filler, u'x'), c.text}));
    ASSERT_EQ(records.size(), 2u) << c.name;
    EXPECT_EQ(records[0].type, record_type::kSst) << c.name;
    EXPECT_EQ(records[1].type, record_type::kContinue) << c.name;
    EXPECT_EQ(records[0].data.size(), c.first_length) << c.name;
    // n bytes print as 3n - 1 characters, and integer division turns that back into n: "02 00 01
    // 2D 4E" has 14 characters, 14 / 3 + 1 = 5 bytes.
    const size_t tail = std::string(c.first_tail).size() / 3 + 1;
    EXPECT_EQ(Hex(records[0].data.substr(records[0].data.size() - tail)), c.first_tail) << c.name;
    EXPECT_EQ(Hex(records[1].data), c.continued) << c.name;
  }
  // Without strings the record still exists and holds its two counts, both zero.
  EXPECT_EQ(Hex(SstRecords(0, {})), "FC 00 08 00 00 00 00 00 00 00 00 00");
  // The limit is on characters in one string, not on a record, so the longest allowed string must
  // be accepted and a single character more refused.
  EXPECT_NO_THROW(SstRecords(1, {std::u16string(kMaxStringLength, u'x')}));
  EXPECT_THROW(SstRecords(1, {std::u16string(kMaxStringLength + 1, u'x')}), std::length_error);
}

TEST(XlsContainer, HeaderFatAndDirectoryOfASmallStream) {
  // Three bytes are below the mini-stream cutoff of 4096, and a stream that short would belong in
  // a mini stream. Padding it to 4096 bytes makes it an ordinary stream of 8 sectors, numbers 0 to
  // 7.
  const std::string file = BuildCompoundFile("abc");
  ASSERT_EQ(file.size(), 512u + 10 * 512);  // 8 stream sectors, FAT, directory
  EXPECT_EQ(Hex(file.substr(0, 8)), "D0 CF 11 E0 A1 B1 1A E1");
  EXPECT_EQ(file.substr(8, 16), std::string(16, '\0'));
  EXPECT_EQ(Hex(file.substr(0x18, 10)), "3E 00 03 00 FE FF 09 00 06 00");
  struct Field {
    size_t offset;
    uint32_t value;
  };
  // The FAT sector numbers start at 0x4C and take four bytes each. Slot 108, the last, is at 0x4C
  // + 4 * 108 = 0x1FC, so the first and last of the unused slots are checked.
  const Field header[] = {
      {0x28, 0},                                  // directory sectors
      {0x2C, 1},                                  // FAT sectors
      {0x30, 9},                                  // first directory sector
      {0x34, 0},                                  // transaction signature
      {0x38, 4096},                               // mini-stream cutoff
      {0x3C, kEndOfChain}, {0x40, 0},             // no mini FAT
      {0x44, kEndOfChain}, {0x48, 0},             // no DIFAT sectors
      {0x4C, 8},                                  // the FAT sector, first header DIFAT slot
      {0x50, kFreeSector}, {0x1FC, kFreeSector},  // the other 108 slots
  };
  for (const Field& f : header) EXPECT_EQ(U32At(file, f.offset), f.value) << "header " << f.offset;

  // The stream: the bytes, then zeros up to 4096.
  EXPECT_EQ(file.substr(512, 3), "abc");
  EXPECT_EQ(file.substr(515, 4093), std::string(4093, '\0'));

  // The header fills the first 512 bytes, so sector n starts at 512 * (n + 1): the FAT is sector 8
  // and the directory sector 9.
  const size_t fat = 512 * 9;
  // Each entry names the sector that follows in the chain, and sector 7 ends the stream. The FAT
  // sector marks itself, the directory is a chain of one, and the rest of the 128 entries (512 /
  // 4) are free.
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(U32At(file, fat + 4 * i), i + 1) << i;
  EXPECT_EQ(U32At(file, fat + 4 * 7), kEndOfChain);
  EXPECT_EQ(U32At(file, fat + 4 * 8), kFatSector);
  EXPECT_EQ(U32At(file, fat + 4 * 9), kEndOfChain);
  for (uint32_t i = 10; i < 128; ++i) EXPECT_EQ(U32At(file, fat + 4 * i), kFreeSector) << i;

  const size_t dir = 512 * 10;
  // The explicit length is needed because the text contains NULs, at which a plain C string would
  // stop. Ten UTF-16 characters make 20 bytes; the length field checked below says 22 because it
  // includes the terminator.
  const std::string root_name("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20);
  EXPECT_EQ(file.substr(dir, 20), root_name);
  EXPECT_EQ(file.substr(dir + 20, 44), std::string(44, '\0'));
  EXPECT_EQ(Hex(file.substr(dir + 0x40, 4)), "16 00 05 01");  // 22 bytes, root, black
  // Child 1 is the second directory entry, the Workbook stream. The root has no siblings, and with
  // no mini stream to point to, its start is the end-of-chain mark and its size 0.
  const Field root[] = {{0x44, kNoStream}, {0x48, kNoStream},   {0x4C, 1}, {0x64, 0},
                        {0x68, 0},         {0x74, kEndOfChain}, {0x78, 0}, {0x7C, 0}};
  for (const Field& f : root)
    EXPECT_EQ(U32At(file, dir + f.offset), f.value) << "root " << f.offset;

  // Directory entries are 128 bytes long, so entry 1 follows the root directly.
  const size_t book = dir + 128;
  EXPECT_EQ(file.substr(book, 18), std::string("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18));
  EXPECT_EQ(Hex(file.substr(book + 0x40, 4)), "12 00 02 01");  // 18 bytes, stream, black
  // The size is the padded 4096, not 3, so a reader gets the zeros back as part of the stream.
  const Field stream[] = {{0x44, kNoStream}, {0x48, kNoStream}, {0x4C, kNoStream},
                          {0x74, 0},         {0x78, 4096},      {0x7C, 0}};
  for (const Field& f : stream) {
    EXPECT_EQ(U32At(file, book + f.offset), f.value) << "Workbook " << f.offset;
  }
  // A sector holds four entries and two are in use. The links of the others must be kNoStream
  // rather than zero, since 0 is the number of a real entry, the root.
  for (size_t unused : {dir + 256, dir + 384}) {
    EXPECT_EQ(file.substr(unused, 0x44), std::string(0x44, '\0'));
    EXPECT_EQ(U32At(file, unused + 0x44), kNoStream);
    EXPECT_EQ(U32At(file, unused + 0x48), kNoStream);
    EXPECT_EQ(U32At(file, unused + 0x4C), kNoStream);
  }
}

// Where the FAT needs a second sector, and where the header's 109 FAT slots run out.
struct FatBoundary {
  const char* name;
  size_t stream_sectors;
  uint32_t fat_sectors;
  uint32_t difat_sectors;
};
// The FAT has to describe the stream, itself, any DIFAT sector and the directory. With 126 stream
// sectors that is 126 + 1 + 1 = 128 entries, exactly one FAT sector. With 13842 it is 13842 + 109
// + 1 = 13952 = 109 * 128, which fills the last slot in the header; one more stream sector needs a
// 110th FAT sector and with it a DIFAT sector to list it.
const FatBoundary kFatBoundaries[] = {
    {"one FAT sector, full", 126, 1, 0},
    {"two FAT sectors", 127, 2, 0},
    {"109 FAT sectors, full", 13842, 109, 0},
    {"first DIFAT sector", 13843, 110, 1},
};

std::string PatternStream(size_t size) {
  std::string stream(size, '\0');
  // The i / 512 term shifts the pattern from one sector to the next. Neighbouring sectors start 71
  // apart modulo 251 (3585 = 14 * 251 + 71), so swapped or repeated neighbours show up in a
  // comparison.
  for (size_t i = 0; i < size; ++i) stream[i] = static_cast<char>((i * 7 + i / 512) % 251);
  return stream;
}

// The FAT entry of `sector`, found through the header's DIFAT slots and the first DIFAT
// sector.
uint32_t FatEntry(const std::string& file, uint32_t sector) {
  // k is the position of the FAT sector in the list of FAT sectors, not its place in the file.
  // Sector 13954, the directory in the largest case, gives k = 109 and entry 2; 109 is the first
  // number beyond the header's slots, so it is looked up at the start of the DIFAT sector.
  const uint32_t k = sector / 128;
  const uint32_t fat_sector = k < 109 ? U32At(file, 0x4C + 4 * k)
                                      : U32At(file, 512 * (U32At(file, 0x44) + 1) + 4 * (k - 109));
  return U32At(file, 512 * (fat_sector + 1) + 4 * (sector % 128));
}

TEST(XlsContainer, FatGrowsWithTheStream) {
  for (const FatBoundary& b : kFatBoundaries) {
    const std::string file = BuildCompoundFile(PatternStream(b.stream_sectors * 512));
    // The sectors lie in the order stream, FAT, DIFAT, directory, so each part starts where the
    // one before it ends. For 127 stream sectors the FAT takes 127 and 128 and the directory 129.
    const uint32_t stream_end = static_cast<uint32_t>(b.stream_sectors);
    const uint32_t difat = stream_end + b.fat_sectors;
    const uint32_t directory = difat + b.difat_sectors;
    // The directory is the last sector. Sectors 0 to directory plus the header make directory + 2
    // blocks of 512 bytes.
    EXPECT_EQ(file.size(), 512 * (directory + 2u)) << b.name;
    EXPECT_EQ(U32At(file, 0x2C), b.fat_sectors) << b.name;
    EXPECT_EQ(U32At(file, 0x30), directory) << b.name;
    EXPECT_EQ(U32At(file, 0x48), b.difat_sectors) << b.name;
    // The last link of the stream and its end mark are checked together with the first and last
    // FAT sectors, where a miscounted size would shift the entries.
    EXPECT_EQ(FatEntry(file, stream_end - 2), stream_end - 1) << b.name;
    EXPECT_EQ(FatEntry(file, stream_end - 1), kEndOfChain) << b.name;
    EXPECT_EQ(FatEntry(file, stream_end), kFatSector) << b.name;
    EXPECT_EQ(FatEntry(file, difat - 1), kFatSector) << b.name;
    EXPECT_EQ(FatEntry(file, directory), kEndOfChain) << b.name;
    if (b.difat_sectors == 0) {
      EXPECT_EQ(U32At(file, 0x44), kEndOfChain) << b.name;
      continue;
    }
    // The DIFAT sector lists the FAT sectors the header had no room for, then ends.
    EXPECT_EQ(U32At(file, 0x44), difat) << b.name;
    EXPECT_EQ(FatEntry(file, difat), kDifatSector) << b.name;
    const size_t at = 512 * (difat + 1u);
    // The header lists FAT sectors stream_end to stream_end + 108, so the DIFAT sector begins with
    // the next one. Its last four bytes, at 508, are not a slot but the link to a further DIFAT
    // sector.
    EXPECT_EQ(U32At(file, at), stream_end + 109) << b.name;
    EXPECT_EQ(U32At(file, at + 4), kFreeSector) << b.name;
    EXPECT_EQ(U32At(file, at + 508), kEndOfChain) << b.name;
  }
}

// ---- Round trips through xlrd ----

// The lines read_xls.py prints for these sheets of text cells.
std::string ExpectedReading(const std::vector<XlsSheet>& sheets) {
  std::string out;
  for (const XlsSheet& sheet : sheets) {
    int rows = 0, columns = 0;
    for (const auto& [where, value] : sheet.cells) {
      // The extent is the highest index plus one, not the number of filled rows: a lone cell at
      // row 5, column 3 gives 6 rows and 4 columns. A sheet without cells gives 0 and 0.
      rows = std::max(rows, where.first + 1);
      columns = std::max(columns, where.second + 1);
    }
    out += "sheet " + EscapeForReader(sheet.name) + " " + std::to_string(rows) + " " +
           std::to_string(columns) + "\n";
    for (const auto& [where, value] : sheet.cells) {
      // std::get throws for a cell that holds a number, so sheets with numbers cannot be compared
      // this way and are read through ReadXls instead. The lines follow the order of sheet.cells,
      // which must match the order the script prints.
      out += "cell " + std::to_string(where.first) + " " + std::to_string(where.second) + " text " +
             EscapeForReader(std::get<std::u16string>(value)) + "\n";
    }
  }
  return out;
}

// Fixture for the tests that need the Python reader. SetUp checks for xlrd before each test, and
// ReadBack writes the sheets to a file in dir_ and returns what the script prints about it, ready
// to compare with ExpectedReading.
class XlrdRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (XlrdAvailable()) return;
    LORVANE_SKIP_UNLESS_CI("/usr/bin/python3 cannot import xlrd (apt-get install python3-xlrd)");
  }

  // Runs read_xls.py with `arguments`; its output and stderr, the test failing unless it
  // exits with 0.
  std::string RunReader(const std::string& arguments) {
    const ReaderRun run = RunXlsReader(arguments);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string. The caller goes on with whatever output there was.
    EXPECT_TRUE(run.succeeded) << arguments << "\n" << run.output;
    return run.output;
  }

  std::string ReadBack(const std::vector<XlsSheet>& sheets) {
    const std::string path = dir_.Join("book.xls");
    WriteAll(path, BuildXlsFile(sheets));
    return RunReader("'" + path + "'");
  }

  ScratchDirectory dir_{false};
};

// The report grid as the program exports it: titles in row 1, the figures in row 2.
XlsSheet ReportSheet() {
  // The figures are given as texts, digits included, so they become text cells and ExpectedReading
  // can describe the whole sheet.
  const std::u16string figures[15] = {u"1",     u"2024年2月", u"123456", u"35802", u"9667",
                                      u"87654", u"19284",     u"63.51",  u"19.69", u"4.83",
                                      u"43.83", u"9.64",      u"61728",  u"17901", u"43827"};
  XlsSheet sheet{u"Sheet1", {}};
  for (uint16_t c = 0; c < 15; ++c) {
    sheet.cells[{0, c}] = GbkToUtf16(Gbk(kReportColumnTitles[c]));
    sheet.cells[{1, c}] = figures[c];
  }
  return sheet;
}

TEST_F(XlrdRoundTrip, ReportSheetWithChineseTitles) {
  const std::vector<XlsSheet> sheets = {ReportSheet()};
  const std::string file = BuildXlsFile(sheets);
  // 5632 is 11 * 512: the header, 8 stream sectors, one FAT sector and the directory. The stream
  // of this report therefore fits into the minimum of 4096 bytes.
  EXPECT_EQ(file.size(), 5632u);
  RecordProperty("file_size", static_cast<int>(file.size()));
  EXPECT_EQ(ReadBack(sheets), ExpectedReading(sheets));
}

TEST_F(XlrdRoundTrip, NumbersReadBackBitForBitBesideTexts) {
  const double numbers[] = {
      0, -5, 1.6, 9e-005, 1e13, 7, 0.123456789012345, -0.0, 1234567890123.0, 536870912, 63.51};
  XlsSheet sheet{u"Sheet1", {}};
  uint16_t column = 0;
  // The eleven numbers fill columns 0 to 10 of row 1. The texts around them reach row 2 and column
  // 11, which is why the sheet must read back as 3 rows by 12 columns.
  for (double number : numbers) sheet.cells[{1, column++}] = number;
  sheet.cells[{0, 3}] = u"2026年11月";
  sheet.cells[{2, 11}] = u"1";
  const std::vector<XlsSheet> sheets = {sheet};
  // The bare stream is split, without the container around it, because record framing starts at
  // its first byte.
  const std::vector<RawRecord> records = SplitIntoRecords(BuildWorkbookStream(sheets));
  size_t rk = 0, number = 0;
  for (const RawRecord& r : records) {
    rk += r.type == record_type::kRk;
    number += r.type == record_type::kNumber;
  }
  // 0, -5, 1.6, 7, -0.0, 536870912 and 63.51 fit RK; 9e-005, 1e13, 0.123456789012345 and
  // 1234567890123 need NUMBER. The counts show that both kinds of record take part in the round
  // trip below.
  EXPECT_EQ(rk, 7u);
  EXPECT_EQ(number, 4u);

  const std::string path = dir_.Join("numbers.xls");
  WriteAll(path, BuildXlsFile(sheets));
  const lorvane::testing::XlsContents book = lorvane::testing::ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const lorvane::testing::ReadBackSheet& read = book.sheets[0];
  EXPECT_EQ(read.rows, 3);
  EXPECT_EQ(read.columns, 12);
  for (uint16_t c = 0; c < std::size(numbers); ++c) {
    const std::optional<double> back = read.Number(1, c);
    ASSERT_TRUE(back.has_value()) << c;
    EXPECT_EQ(Bits(*back), Bits(numbers[c])) << numbers[c] << " read back as " << *back;
  }
  EXPECT_EQ(read.Type(0, 3), "text");
  EXPECT_EQ(read.Cell(0, 3), "2026年11月");
  EXPECT_EQ(read.Type(2, 11), "text");
  // Eleven numbers and two texts, so blank positions inside the extent must not turn up as cells.
  EXPECT_EQ(read.cells.size(), std::size(numbers) + 2);
}

TEST_F(XlrdRoundTrip, EmptyTextsAreTextCellsAndLaterSheetsGetDefaultNames) {
  std::vector<XlsSheet> sheets(2);
  sheets[0].cells[{0, 0}] = u"";
  sheets[0].cells[{0, 1}] = u"x";
  sheets[0].cells[{2, 1}] = u"";
  sheets[1].cells[{5, 3}] = u"x";
  const std::string reading = ReadBack(sheets);
  // The names are filled in after writing, so the file is built from unnamed sheets.
  // ExpectedReading prints names as they are and would otherwise expect empty ones.
  sheets[0].name = u"Sheet1";
  sheets[1].name = u"Sheet2";
  EXPECT_EQ(reading, ExpectedReading(sheets));
  // The space before the line end is the separator in front of an empty value: the cell exists and
  // is a text, which a skipped cell would not show.
  EXPECT_NE(reading.find("cell 0 0 text \n"), std::string::npos);
}

TEST_F(XlrdRoundTrip, StringTableLongEnoughForContinueRecords) {
  XlsSheet sheet{u"Sheet1", {}};
  for (uint16_t i = 0; i < 3000; ++i) {
    std::u16string text = u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    for (char digit : std::to_string(i)) text.push_back(static_cast<char16_t>(digit));
    // By i % 3 the texts are plain ASCII, Chinese or Latin-1, so strings of one and of two bytes
    // per character alternate throughout the table and at its record boundaries.
    if (i % 3 == 1) text += u" 统计月份 收入总计(万元)";
    if (i % 3 == 2) text += u" caf\u00e9 \u00ff";
    sheet.cells[{i, 0}] = text;
    sheet.cells[{i, 1}] = text;  // the same text again: no new table entry
  }
  // One text longer than a whole record, UTF-16, cut twice.
  std::u16string long_text;
  // The units run from 0x4E00 to 0x4FF3, below the surrogates, so each is a character by itself.
  // At two bytes each they take 18,000 bytes, more than two full records.
  for (int i = 0; i < 9000; ++i) long_text.push_back(static_cast<char16_t>(0x4E00 + i % 500));
  sheet.cells[{3000, 2}] = long_text;

  const std::vector<XlsSheet> sheets = {sheet};
  const std::vector<RawRecord> records = SplitIntoRecords(BuildWorkbookStream(sheets));
  size_t sst = 0;
  while (sst < records.size() && records[sst].type != record_type::kSst) ++sst;
  // ASSERT, because the lines below index records[sst], which would be out of range if no table
  // was found.
  ASSERT_LT(sst, records.size());
  // 3000 rows with two cells each plus the long text make 6001 uses of 3001 different strings.
  EXPECT_EQ(U32At(records[sst].data, 0), 6001u);  // cstTotal: every LABELSST cell
  EXPECT_EQ(U32At(records[sst].data, 4), 3001u);  // cstUnique
  size_t continues = 0;
  while (sst + 1 + continues < records.size() &&
         records[sst + 1 + continues].type == record_type::kContinue) {
    ++continues;
  }
  // The strings come to roughly 100,000 bytes, about twelve full records, so the lower bound of 10
  // leaves some room.
  EXPECT_GE(continues, 10u);
  for (const RawRecord& r : records) EXPECT_LE(r.data.size(), kMaxRecordData);

  EXPECT_EQ(ReadBack(sheets), ExpectedReading(sheets));
}

TEST_F(XlrdRoundTrip, ContainerAtFatBoundariesKeepsTheStream) {
  for (const FatBoundary& b : kFatBoundaries) {
    // Cutting 100 bytes leaves the sector count as it was but ends the stream inside its last
    // sector. The stream must come back without that sector's padding, so its exact size has to be
    // in the directory.
    const std::string stream = PatternStream(b.stream_sectors * 512 - 100);
    const std::string file = dir_.Join("stream.cfb");
    const std::string out = dir_.Join("stream.out");
    WriteAll(file, BuildCompoundFile(stream));
    EXPECT_EQ(RunReader("--stream '" + file + "' '" + out + "'"), "") << b.name;
    // Compared as a bool, so that a failure does not print several megabytes of binary data.
    EXPECT_TRUE(ReadAll(out) == stream) << b.name;
  }
  // A short stream comes back padded to the mini-stream cutoff.
  const std::string file = dir_.Join("short.cfb");
  const std::string out = dir_.Join("short.out");
  WriteAll(file, BuildCompoundFile("abc"));
  EXPECT_EQ(RunReader("--stream '" + file + "' '" + out + "'"), "");
  EXPECT_EQ(ReadAll(out), "abc" + std::string(4093, '\0'));
}

TEST(XlsWorkbook, RefusesWhatExcelWouldNotOpen) {
  // Builds a workbook with one sheet and one cell in row 0, valid by default, so each case below
  // departs from it in a single point.
  auto one = [](std::u16string name, uint16_t column = 0, std::u16string text = u"x") {
    return std::vector<XlsSheet>{{std::move(name), {{{0, column}, std::move(text)}}}};
  };
  auto two = [](std::u16string first, std::u16string second) {
    return std::vector<XlsSheet>{{std::move(first), {}}, {std::move(second), {}}};
  };
  struct Case {
    const char* name;
    std::vector<XlsSheet> sheets;
  };
  // Columns count from 0, so index 256 is the 257th. In the last case the unnamed second sheet
  // would be called Sheet2, which the first one already uses. Names differing only in case count
  // as the same.
  const Case invalid[] = {
      {"no sheet", {}},
      {"column 257", one(u"Sheet1", 256)},
      {"name of 32", one(std::u16string(32, u'n'))},
      {"slash", one(u"a/b")},
      {"bracket", one(u"a[b")},
      {"leading apostrophe", one(u"'ab")},
      {"trailing apostrophe", one(u"ab'")},
      {"same name in another case", two(u"Sheet1", u"SHEET1")},
      {"default name taken", two(u"Sheet2", u"")},
  };
  for (const Case& c : invalid)
    EXPECT_THROW(BuildWorkbookStream(c.sheets), std::invalid_argument) << c.name;
  // An overlong text is reported as length_error by the string limit, not as invalid_argument like
  // the sheet rules above.
  EXPECT_THROW(BuildWorkbookStream(one(u"Sheet1", 0, std::u16string(kMaxStringLength + 1, u'x'))),
               std::length_error);
  // The largest values that must still pass, a name of 31 characters and column index 255, each
  // one below a refused case.
  EXPECT_NO_THROW(BuildWorkbookStream(one(std::u16string(31, u'n'), 255)));
}

}  // namespace
}  // namespace lorvane::xls
