// The pictures stored with the program: the window icon's stored images and its decoding.
#include "look/window_assets.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "look/assets.h"
#include "platform/ico.h"

namespace lorvane {
namespace {

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

size_t RowBytes(uint32_t bits) { return (bits + 31) / 32 * 4; }

TEST(WindowIconTest, HoldsElevenDibImagesWithTheListedSizesAndDepths) {
  const auto* ico = reinterpret_cast<const uint8_t*>(kWindowIcon);
  const size_t size = kWindowIconSize;
  ASSERT_GE(size, 6u);
  ASSERT_EQ(std::memcmp(ico, "\0\0\1\0", 4), 0);
  ASSERT_EQ(Le16(ico + 4), 11u);
  ASSERT_GE(size, 6u + 11 * 16);

  struct Expected {
    uint32_t pixels, bits;
  };
  const Expected expected[] = {{16, 4},  {32, 4},  {48, 4},  {16, 8},  {32, 8},  {48, 8},
                               {32, 32}, {48, 32}, {64, 32}, {72, 32}, {128, 32}};
  size_t end_of_previous = 6 + 11 * 16;
  for (int i = 0; i < 11; ++i) {
    const uint8_t* entry = ico + 6 + 16 * i;
    const uint32_t n = expected[i].pixels, bits = expected[i].bits;
    const std::string name = "image " + std::to_string(i) + " (" + std::to_string(n) + " px, " +
                             std::to_string(bits) + " bpp)";
    EXPECT_EQ(entry[0], n) << name;
    EXPECT_EQ(entry[1], n) << name;
    EXPECT_EQ(entry[2], bits == 4 ? 16u : 0u) << name;  // colour count, 0 from 256 colours up
    EXPECT_EQ(Le16(entry + 4), 1u) << name;             // planes
    EXPECT_EQ(Le16(entry + 6), bits) << name;

    // The image data: header, palette, XOR bitmap, AND mask, nothing between or beyond.
    const uint32_t length = Le32(entry + 8), offset = Le32(entry + 12);
    ASSERT_GE(offset, end_of_previous) << name;
    ASSERT_LE(size_t{offset} + length, size) << name;
    end_of_previous = size_t{offset} + length;
    const uint8_t* dib = ico + offset;
    ASSERT_GE(length, 40u) << name;
    EXPECT_EQ(Le32(dib), 40u) << name;
    EXPECT_EQ(Le32(dib + 4), n) << name;
    EXPECT_EQ(Le32(dib + 8), 2 * n) << name;  // XOR and AND bitmaps together
    EXPECT_EQ(Le16(dib + 14), bits) << name;
    EXPECT_EQ(Le32(dib + 16), 0u) << name;  // uncompressed
    const size_t palette = bits <= 8 ? (size_t{1} << bits) * 4 : 0;
    const size_t xor_size = RowBytes(n * bits) * n, and_stride = RowBytes(n);
    ASSERT_EQ(length, 40 + palette + xor_size + and_stride * n) << name;

    // A rounded emblem: the mask shows the screen through at a corner and hides it at the centre.
    // Rows are stored bottom-up, so row 0 here is the bottom of the picture.
    const uint8_t* mask = dib + 40 + palette + xor_size;
    EXPECT_TRUE(mask[0] & 0x80) << name << ": bottom-left corner";
    const uint8_t* middle = mask + and_stride * (n / 2);
    EXPECT_FALSE(middle[n / 2 / 8] & (0x80 >> (n / 2 % 8))) << name << ": centre";
    if (bits == 32) {
      const uint8_t* xor_bits = dib + 40;
      EXPECT_EQ(xor_bits[3], 0) << name << ": corner alpha";
      EXPECT_EQ(xor_bits[(n / 2 * n + n / 2) * 4 + 3], 255) << name << ": centre alpha";
    }
  }
  EXPECT_EQ(end_of_previous, size);
}

TEST(WindowIconTest, DecodesEverySizeOnceForTheWholeProcess) {
  const QIcon icon = WindowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int n : {16, 32, 48, 64, 72, 128}) EXPECT_TRUE(sizes.contains(QSize(n, n))) << n << " px";
  // A second window shares the decoded images instead of decoding them again.
  EXPECT_EQ(WindowIcon().cacheKey(), icon.cacheKey());
}

// The program's own decoding gives what Qt's ico plugin gives, pixel for pixel.
TEST(WindowIconTest, DecodesAsQtsIcoReaderDoes) {
  const std::vector<RgbaImage> ours = DecodeIcoImages(kWindowIcon, kWindowIconSize);
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(kWindowIcon),
                                             static_cast<qsizetype>(kWindowIconSize));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  ASSERT_EQ(reader.imageCount(), 11);
  ASSERT_EQ(ours.size(), 11u);
  for (int i = 0; i < reader.imageCount(); ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage theirs = reader.read().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(theirs.width(), ours[i].width) << "image " << i;
    ASSERT_EQ(theirs.height(), ours[i].height) << "image " << i;
    int differing = 0;
    for (int y = 0; y < theirs.height(); ++y) {
      const uchar* line = theirs.constScanLine(y);
      for (int x = 0; x < theirs.width(); ++x) {
        const uchar* want = line + 4 * x;
        const uint8_t* got = &ours[i].rgba[(static_cast<size_t>(y) * ours[i].width + x) * 4];
        // A transparent pixel has no colour to compare.
        const bool same = want[3] == got[3] && (want[3] == 0 || std::memcmp(want, got, 3) == 0);
        if (!same) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "image " << i << " (" << ours[i].width << " px)";
  }
}

}  // namespace
}  // namespace lorvane
