#include "look/window_assets.h"

#include <QImage>
#include <QPixmap>

#include "look/assets.h"
#include "platform/ico.h"

namespace lorvane {

const RgbImage& BannerImage() {
  static const RgbImage banner = DecodeJpeg(kBannerJpeg, kBannerJpegSize);
  return banner;
}

namespace {

// Decoded here rather than by Qt's image plugins, which a start-up would otherwise scan and load
// for this one picture.
QIcon DecodeWindowIcon() {
  QIcon icon;
  for (const RgbaImage& image : DecodeIcoImages(kWindowIcon, kWindowIconSize)) {
    const QImage view(image.rgba.data(), image.width, image.height, image.width * 4,
                      QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(view.copy()));
  }
  return icon;
}

}  // namespace

QIcon WindowIcon() {
  // Never destroyed: its pixmaps would otherwise outlive the application at exit.
  static const QIcon* const icon = new QIcon(DecodeWindowIcon());
  return *icon;
}

}  // namespace lorvane
