#include "platform/jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <new>

#include <jpeglib.h>

namespace lorvane {
namespace {

// libjpeg's default error handler prints and calls exit(); ours jumps back to the decoder instead.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg only warns when the data ends early (it pretends an end marker was there and fills the
// rest with grey) or is corrupt. A half-drawn picture is no better than none, so a warning fails
// the decode like an error; trace messages (level > 0) are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);
}

// A header may claim up to 65,500 x 65,500 pixels in a few bytes: the claim is checked before
// anything is allocated for it.
constexpr JDIMENSION kMaxSide = 16384;
constexpr uint64_t kMaxBytes = uint64_t{256} << 20;

// The RGB result, plus the coefficients of the whole image that a progressive decode keeps.
bool FitsTheLimits(const jpeg_decompress_struct& cinfo) {
  if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide) return false;
  uint64_t bytes = uint64_t{cinfo.image_width} * cinfo.image_height * 3;
  if (cinfo.progressive_mode) {
    for (int i = 0; i < cinfo.num_components; ++i) {
      const jpeg_component_info& component = cinfo.comp_info[i];
      bytes += uint64_t{component.width_in_blocks} * component.height_in_blocks * sizeof(JBLOCK);
    }
  }
  return bytes <= kMaxBytes;
}

// The setjmp stays in a function of its own whose locals never change after it, so a jump back
// from inside libjpeg leaves nothing clobbered. Everything the decode writes goes through pointers.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* errors, const uint8_t* data, size_t size,
            RgbImage* out) {
  if (setjmp(errors->jump) != 0) return false;
  jpeg_create_decompress(cinfo);  // can fail too: it checks the library's version and struct size
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = JCS_RGB;  // also turns greyscale into three equal channels
  if (!FitsTheLimits(*cinfo)) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 3) return false;
  out->width = static_cast<int>(cinfo->output_width);
  out->height = static_cast<int>(cinfo->output_height);
  const size_t stride = static_cast<size_t>(cinfo->output_width) * 3;
  out->rgb.resize(stride * cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = out->rgb.data() + stride * cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

RgbImage DecodeJpeg(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return {};
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  cinfo.mem = nullptr;  // tells jpeg_destroy_decompress there is nothing to free if creation failed
  RgbImage image;
  bool ok = false;
  try {
    ok = Decode(&cinfo, &errors, data, size, &image);
  } catch (const std::bad_alloc&) {
    // Lacking the memory for a picture within the limits is one more failure.
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return {};
  return image;
}

}  // namespace lorvane
