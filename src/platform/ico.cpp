/*
 * Turns an icon file into top-down RGBA images. DecodeIcoImages checks the file header and walks
 * the directory, passing each entry's bytes to DecodeDib, which takes size and depth from the
 * bitmap's own header. An entry that lies outside the data or cannot be decoded is skipped, so the
 * result may hold fewer images than the directory lists, or none.
 */
#include "platform/ico.h"

#include <optional>

namespace lorvane {
namespace {

constexpr size_t kFileHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kUncompressed = 0;     // BI_RGB
constexpr int kMaxSide = 256;             // what an entry's one-byte size can say

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Rows are padded to whole 32-bit words: 33 pixels of 1 bit take 8 bytes, not 5.
size_t RowBytes(size_t bits) { return (bits + 31) / 32 * 4; }

std::optional<RgbaImage> DecodeDib(const uint8_t* dib, size_t size) {
  // An entry holding a PNG fails here, as its first four bytes do not read as 40.
  if (size < kInfoHeaderSize || Le32(dib) != kInfoHeaderSize) return std::nullopt;
  const auto width = static_cast<int32_t>(Le32(dib + 4));
  const auto double_height = static_cast<int32_t>(Le32(dib + 8));  // the image and its mask
  const uint32_t bits = Le16(dib + 14);
  const uint32_t compression = Le32(dib + 16);
  const uint32_t colours_used = Le32(dib + 32);
  // The height covers the picture and its mask, so it must be even: 32 means 16 rows of each.
  // Bounding both sides here keeps the size arithmetic below small.
  if (width <= 0 || width > kMaxSide || double_height <= 0 || double_height % 2 != 0 ||
      double_height / 2 > kMaxSide || compression != kUncompressed) {
    return std::nullopt;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  const int height = double_height / 2;
  // A colour count of 0 means the full palette, 16 colours for 4 bits; 24 and 32 bit images get
  // none.
  const size_t palette_size = bits <= 8 ? (colours_used != 0 ? colours_used : 1u << bits) : 0;
  if (palette_size > 256) return std::nullopt;
  const size_t colour_stride = RowBytes(static_cast<size_t>(width) * bits);
  const size_t mask_stride = RowBytes(static_cast<size_t>(width));
  const size_t palette_offset = kInfoHeaderSize;
  const size_t colour_offset = palette_offset + 4 * palette_size;
  const size_t mask_offset = colour_offset + colour_stride * static_cast<size_t>(height);
  // This one check covers the palette, colour and mask reads below. For 16 x 16 at 4 bits with a
  // full palette, colours start at 104, the mask at 232, and 296 bytes are needed.
  if (mask_offset + mask_stride * static_cast<size_t>(height) > size) return std::nullopt;

  RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const uint8_t* row = dib + colour_offset + colour_stride * static_cast<size_t>(height - 1 - y);
    uint8_t* out = &image.rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x, out += 4) {
      const uint8_t* bgr = nullptr;
      uint8_t alpha = 0;
      if (bits <= 8) {
        const size_t bit = static_cast<size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const unsigned shift = 8 - bits - bit % 8;
        const size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
        // A palette may be shorter than the index range, so one index past its end rejects the
        // image.
        if (index >= palette_size) return std::nullopt;
        bgr = dib + palette_offset + 4 * index;
      } else {
        bgr = row + static_cast<size_t>(x) * (bits / 8);
        if (bits == 32) alpha = bgr[3];
      }
      out[0] = bgr[2];
      out[1] = bgr[1];
      out[2] = bgr[0];
      out[3] = alpha;
      any_alpha = any_alpha || alpha != 0;
    }
  }
  // Without any nonzero alpha, which includes all depths below 32 bits, the mask decides: a set
  // bit is transparent, a clear one opaque. A single nonzero alpha makes the mask ignored.
  if (!any_alpha) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = dib + mask_offset + mask_stride * static_cast<size_t>(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        image.rgba[at + 3] = transparent ? 0 : 255;
      }
    }
  }
  return image;
}

}  // namespace

std::vector<RgbaImage> DecodeIcoImages(const uint8_t* data, size_t size) {
  std::vector<RgbaImage> images;
  if (size < kFileHeaderSize || Le16(data) != 0 || Le16(data + 2) != 1) return images;
  const size_t count = Le16(data + 4);
  if (kFileHeaderSize + count * kEntrySize > size) return images;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kFileHeaderSize + i * kEntrySize;
    const size_t length = Le32(entry + 8);
    const size_t offset = Le32(entry + 12);
    // Subtracting after the offset is known to fit avoids a sum that could wrap.
    if (offset > size || length > size - offset) continue;
    if (std::optional<RgbaImage> image = DecodeDib(data + offset, length)) {
      images.push_back(std::move(*image));
    }
  }
  return images;
}

}  // namespace lorvane
