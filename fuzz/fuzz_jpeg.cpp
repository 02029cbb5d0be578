// DecodeJpeg on arbitrary bytes: no crash, no undefined behaviour, no allocation past
// libFuzzer's malloc limit (it reports one as a crash), and an image, when one comes back, of
// the size it says and within the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const lorvane::RgbImage image = lorvane::DecodeJpeg(data, size);
  if (image.width == 0) {
    if (image.height != 0 || !image.rgb.empty()) abort();
    return 0;
  }
  if (image.width < 0 || image.height <= 0 || image.width > 16384 || image.height > 16384) abort();
  if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) abort();
  return 0;
}
