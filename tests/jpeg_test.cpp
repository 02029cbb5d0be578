#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "platform/assets.h"

// The largest single request to operator new since the last reset. Requests over 1 GiB fail
// at once, so that a decoder that believes a header cannot take the machine down.
namespace {
std::atomic<size_t> g_largest_request{0};
}  // namespace

void* operator new(size_t size) {
  size_t largest = g_largest_request.load();
  while (size > largest && !g_largest_request.compare_exchange_weak(largest, size)) {
  }
  if (size > (size_t{1} << 30)) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC sees free() given what operator new returned; here operator new is malloc() itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace lorvane {
namespace {

const uint8_t* BannerBytes() { return reinterpret_cast<const uint8_t*>(kBannerJpeg); }

// Walks the marker segments from the start of the file to the first start-of-frame marker and
// returns its offset; 0 when the header is malformed. Searching the raw bytes instead could
// land on 0xFF 0xC2 inside a table or an APPn payload.
size_t FrameOffset(const uint8_t* data, size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  size_t at = 2;
  while (at + 9 <= size) {
    if (data[at] != 0xFF) return 0;
    const int code = data[at + 1];
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) return at;
    if (code == 0xDA) return 0;  // scan data before any frame header
    const size_t length = (size_t{data[at + 2]} << 8) | data[at + 3];
    at += 2 + length;
  }
  return 0;
}

// The code of the first start-of-frame marker (0xC0 baseline, 0xC2 progressive, ...); 0 when
// the header is malformed.
int FrameMarker(const uint8_t* data, size_t size) {
  const size_t at = FrameOffset(data, size);
  return at == 0 ? 0 : data[at + 1];
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const RgbImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance, const std::string& where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

void ExpectEmpty(const RgbImage& image, const std::string& what) {
  EXPECT_EQ(image.width, 0) << what;
  EXPECT_EQ(image.height, 0) << what;
  EXPECT_TRUE(image.rgb.empty()) << what;
}

TEST(DecodeJpegTest, EmbeddedBannerIsAProgressive224By67Picture) {
  ASSERT_EQ(FrameMarker(BannerBytes(), kBannerJpegSize), 0xC2);

  const RgbImage image = DecodeJpeg(BannerBytes(), kBannerJpegSize);
  ASSERT_EQ(image.width, 224);
  ASSERT_EQ(image.height, 67);
  ASSERT_EQ(image.rgb.size(), size_t{224} * 67 * 3);
  // The banner sits on a strip of RGB(0,128,0); its right edge has to meet that green without a seam.
  for (int y = 0; y < image.height; y += 11) {
    ExpectNear(PixelAt(image, 223, y), {0, 128, 0}, 10, "right edge, row " + std::to_string(y));
  }
}

// A 32 x 16 picture, left half one colour and right half another, encoded by libjpeg itself.
std::vector<uint8_t> EncodeTwoHalves(bool progressive, bool greyscale, Rgb left, Rgb right) {
  constexpr int kWidth = 32, kHeight = 16;
  const int components = greyscale ? 1 : 3;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb& c = x < kWidth / 2 ? left : right;
      if (greyscale) {
        pixels.push_back(static_cast<uint8_t>(c.r));
      } else {
        pixels.insert(pixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b)});
      }
    }
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = components;
  cinfo.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.next_scanline) * kWidth * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

TEST(DecodeJpegTest, DecodesBaselineAndProgressiveColourAndGreyscaleToRgb) {
  struct Case {
    bool progressive;
    bool greyscale;
    Rgb left, right;
  };
  const Case cases[] = {
      {false, false, {200, 40, 30}, {20, 60, 210}},
      {true, false, {200, 40, 30}, {20, 60, 210}},
      {false, true, {40, 40, 40}, {210, 210, 210}},
      {true, true, {40, 40, 40}, {210, 210, 210}},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.progressive ? "progressive" : "baseline") +
                             (c.greyscale ? " greyscale" : " colour");
    const std::vector<uint8_t> file = EncodeTwoHalves(c.progressive, c.greyscale, c.left, c.right);
    ASSERT_EQ(FrameMarker(file.data(), file.size()), c.progressive ? 0xC2 : 0xC0) << name;

    const RgbImage image = DecodeJpeg(file.data(), file.size());
    ASSERT_EQ(image.width, 32) << name;
    ASSERT_EQ(image.height, 16) << name;
    ASSERT_EQ(image.rgb.size(), size_t{32} * 16 * 3) << name;
    // Away from the seam, where chroma subsampling blurs the two colours together.
    for (int y : {0, 7, 15}) {
      for (int x : {0, 5}) ExpectNear(PixelAt(image, x, y), c.left, 8, name + " left");
      for (int x : {26, 31}) ExpectNear(PixelAt(image, x, y), c.right, 8, name + " right");
    }
    if (c.greyscale) {
      for (size_t i = 0; i < image.rgb.size(); i += 3) {
        ASSERT_EQ(image.rgb[i], image.rgb[i + 1]) << name << " byte " << i;
        ASSERT_EQ(image.rgb[i], image.rgb[i + 2]) << name << " byte " << i;
      }
    }
  }
}

TEST(DecodeJpegTest, DataThatIsNoJpegGivesAnEmptyImage) {
  std::vector<uint8_t> noise(4096);
  uint32_t state = 12345;
  for (uint8_t& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 16);
  }
  std::vector<uint8_t> soi_then_noise = {0xFF, 0xD8};
  soi_then_noise.insert(soi_then_noise.end(), noise.begin(), noise.end());
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
  const std::vector<uint8_t> soi_eoi = {0xFF, 0xD8, 0xFF, 0xD9};

  ExpectEmpty(DecodeJpeg(nullptr, 0), "no data");
  ExpectEmpty(DecodeJpeg(noise.data(), 0), "zero length");
  ExpectEmpty(DecodeJpeg(noise.data(), noise.size()), "noise");
  ExpectEmpty(DecodeJpeg(soi_then_noise.data(), soi_then_noise.size()), "start marker, then noise");
  ExpectEmpty(DecodeJpeg(png.data(), png.size()), "a PNG signature");
  ExpectEmpty(DecodeJpeg(soi_eoi.data(), soi_eoi.size()), "start and end markers, no image");
}

// A few bytes of header may claim a picture of gigabytes; nothing of that size is asked for.
TEST(DecodeJpegTest, OversizedPicturesAreRefusedFromTheHeader) {
  struct Case {
    uint16_t width, height;
  };
  const Case cases[] = {{65000, 65000}, {16385, 16}, {16, 16385}, {10000, 10000} /* 300 MB */};
  for (const Case& c : cases) {
    std::vector<uint8_t> jpeg = EncodeTwoHalves(false, false, {255, 0, 0}, {0, 0, 255});
    const size_t frame = FrameOffset(jpeg.data(), jpeg.size());
    ASSERT_NE(frame, 0u);
    jpeg[frame + 5] = static_cast<uint8_t>(c.height >> 8);
    jpeg[frame + 6] = static_cast<uint8_t>(c.height);
    jpeg[frame + 7] = static_cast<uint8_t>(c.width >> 8);
    jpeg[frame + 8] = static_cast<uint8_t>(c.width);
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    g_largest_request = 0;
    ExpectEmpty(DecodeJpeg(jpeg.data(), jpeg.size()), what);
    EXPECT_LT(g_largest_request.load(), size_t{c.width} * c.height * 3) << what;
  }
}

TEST(DecodeJpegTest, TruncatedBannerGivesAnEmptyImage) {
  const size_t size = kBannerJpegSize;
  // Inside the header, inside the first scans, midway, and short of only the end marker.
  for (size_t cut : {size_t{1}, size_t{2}, size_t{100}, size / 4, size / 2, size - 2}) {
    ExpectEmpty(DecodeJpeg(BannerBytes(), cut), "first " + std::to_string(cut) + " bytes");
  }
}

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

}  // namespace
}  // namespace lorvane
