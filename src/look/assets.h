// Files compiled into the program.
#pragma once

namespace lorvane {

extern const unsigned char kBannerJpeg[];  // the banner: a progressive JPEG of 224 x 67
extern const unsigned long kBannerJpegSize;
extern const unsigned char kWindowIcon[];  // the window icon (.ico with 11 images)
extern const unsigned long kWindowIconSize;

}  // namespace lorvane
