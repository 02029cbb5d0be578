// DecodeIcoImages on arbitrary bytes: no crash, no undefined behaviour, and every image that
// comes back of the size it says, within what an icon entry can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ico.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const lorvane::RgbaImage& image : lorvane::DecodeIcoImages(data, size)) {
    if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256) abort();
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) abort();
  }
  return 0;
}
