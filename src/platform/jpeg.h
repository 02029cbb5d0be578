// JPEG decoding with libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorvane {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// Decodes a baseline or progressive JPEG; an empty image (width 0) when the data is not one, or
// when the picture is wider or taller than 16,384 pixels or would need more than 256 MiB to
// decode (refused from its header, before anything is allocated for it).
RgbImage DecodeJpeg(const uint8_t* data, size_t size);

}  // namespace lorvane
