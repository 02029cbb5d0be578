// Windows icon files (.ico): the images stored as device-independent bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorvane {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, alpha unpremultiplied
};

// Every image of the icon that is an uncompressed bitmap of 1, 4, 8, 24 or 32 bits per pixel,
// in the file's order. A pixel whose AND-mask bit is set is transparent; a 32-bit image whose
// alpha bytes are not all zero takes its alpha from them instead. Entries of any other kind
// (PNG, compressed, truncated) are left out; data that is no icon gives no images.
std::vector<RgbaImage> DecodeIcoImages(const uint8_t* data, size_t size);

}  // namespace lorvane
