#include "platform/ico.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lorvane {
namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A bitmap entry: the 40-byte header, the palette, then the colour rows and the mask rows as
// given (bottom-up, each padded to four bytes).
std::string Dib(int width, int height, int bits, const std::vector<uint32_t>& palette,
                const std::string& colour_rows, const std::string& mask_rows) {
  std::string dib;
  Put32(dib, 40);
  Put32(dib, static_cast<uint32_t>(width));
  Put32(dib, static_cast<uint32_t>(2 * height));
  Put16(dib, 1);
  Put16(dib, static_cast<uint32_t>(bits));
  Put32(dib, 0);
  Put32(dib, static_cast<uint32_t>(colour_rows.size() + mask_rows.size()));
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, static_cast<uint32_t>(palette.size()));
  Put32(dib, 0);
  for (uint32_t bgr : palette) Put32(dib, bgr);
  return dib + colour_rows + mask_rows;
}

std::string Ico(const std::vector<std::string>& entries) {
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(entries.size()));
  size_t offset = 6 + 16 * entries.size();
  for (const std::string& body : entries) {
    out.append(4, '\0');  // sizes and colour count: the bitmap's own header decides
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, static_cast<uint32_t>(body.size()));
    Put32(out, static_cast<uint32_t>(offset));
    offset += body.size();
  }
  for (const std::string& body : entries) out += body;
  return out;
}

std::vector<RgbaImage> Decode(const std::string& ico) {
  return DecodeIcoImages(reinterpret_cast<const uint8_t*>(ico.data()), ico.size());
}

std::vector<uint8_t> Pixels(std::initializer_list<uint8_t> bytes) { return bytes; }

// 2 x 2 at 4 bits: palette 0 black, 1 red, 2 green. Top row: red, green; bottom row: green and a
// pixel the mask makes transparent.
const std::string kFourBit =
    Dib(2, 2, 4, {0x000000, 0xFF0000, 0x00FF00}, std::string("\x20\x00\x00\x00\x12\x00\x00\x00", 8),
        std::string("\x40\x00\x00\x00\x00\x00\x00\x00", 8));

TEST(DecodeIcoImages, PaletteImageTakesItsTransparencyFromTheMask) {
  const std::vector<RgbaImage> images = Decode(Ico({kFourBit}));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 2);
  EXPECT_EQ(images[0].height, 2);
  EXPECT_EQ(images[0].rgba, Pixels({255, 0, 0, 255, 0, 255, 0, 255,  //
                                    0, 255, 0, 255, 0, 0, 0, 0}));
}

TEST(DecodeIcoImages, ThirtyTwoBitImageTakesItsAlphaBytesUnlessAllAreZero) {
  // One row of two BGRA pixels; the mask would make the first one transparent.
  const std::string mask("\x80\x00\x00\x00", 4);
  const std::string with_alpha =
      Dib(2, 1, 32, {}, std::string("\x01\x02\x03\x80\x04\x05\x06\xFF", 8), mask);
  const std::string no_alpha =
      Dib(2, 1, 32, {}, std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8), mask);
  const std::vector<RgbaImage> images = Decode(Ico({with_alpha, no_alpha}));
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].rgba, Pixels({3, 2, 1, 0x80, 6, 5, 4, 0xFF}));
  EXPECT_EQ(images[1].rgba, Pixels({3, 2, 1, 0, 6, 5, 4, 0xFF}));
}

TEST(DecodeIcoImages, LeavesOutWhatIsNoPlainBitmap) {
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(40, '\0');
  std::string compressed = kFourBit;
  compressed[16] = 2;  // BI_RLE4
  std::string bad_index = kFourBit;
  bad_index[40 + 12 + 4] = '\x70';  // index 7 beyond the three colours
  const std::string truncated = kFourBit.substr(0, kFourBit.size() - 1);
  EXPECT_EQ(Decode(Ico({png, compressed, bad_index, truncated, kFourBit})).size(), 1u);

  std::string beyond = Ico({kFourBit});
  beyond[6 + 12] = '\x7F';  // the entry's offset points past the end
  EXPECT_TRUE(Decode(beyond).empty());
  EXPECT_TRUE(Decode("").empty());
  EXPECT_TRUE(Decode(std::string("\0\0\2\0\1\0", 6) + kFourBit).empty());  // a cursor file
  EXPECT_TRUE(Decode(std::string("\0\0\1\0\xFF\xFF", 6)).empty());         // entries missing
}

}  // namespace
}  // namespace lorvane
