#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "look/assets.h"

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
  // The banner sits on a strip of RGB(0,128,0); its right edge has to meet that green without a
  // seam.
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

}  // namespace
}  // namespace lorvane
