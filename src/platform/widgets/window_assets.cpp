/*
 * Decodes the embedded banner and window icon on first use and keeps the results for later calls.
 */
#include "platform/widgets/window_assets.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

#include "platform/assets.h"

namespace lorvane {

const RgbImage& BannerImage() {
  static const RgbImage banner = DecodeJpeg(kBannerJpeg, kBannerJpegSize);
  return banner;
}

namespace {

QIcon DecodeWindowIcon() {
  // fromRawData wraps the array without copying it, so the bytes must stay in place while the
  // reader works.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(kWindowIcon),
                                             static_cast<qsizetype>(kWindowIconSize));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  QIcon icon;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    // An image that does not decode is skipped, while a failed jump ends the loop; the icon stays
    // null if nothing was added.
    QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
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
