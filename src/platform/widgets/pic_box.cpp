/*
 * Paints an unscaled picture over a solid fill, keeping its own copy of the pixels.
 */
#include "platform/widgets/pic_box.h"

#include <QPainter>

#include "platform/widgets/fonts.h"
#include "platform/widgets/services.h"

namespace lorvane {

PicBox::PicBox(QWidget* parent, const char* name, const QRect& rect)
    : QWidget(parent), fill_(ButtonFaceColor()) {
  PlaceComponent(this, name, rect);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicBox::SetPicture(const RgbImage& image) {
  // Rows are packed, three bytes a pixel, so 2 x 2 needs 12 bytes. A shorter buffer would be read
  // past its end, so the picture is dropped instead.
  const bool complete = image.width > 0 && image.height > 0 &&
                        image.rgb.size() >= static_cast<size_t>(image.width) * image.height * 3;
  if (!complete) {
    image_ = QImage();
  } else {
    // copy(): the QImage must own its pixels, not borrow the caller's vector.
    image_ =
        QImage(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888)
            .copy();
  }
  update();
}

void PicBox::SetFillColor(const QColor& color) {
  fill_ = color;
  update();
}

void PicBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The widget is declared opaque, so this fill must cover all of it.
  painter.fillRect(rect(), fill_);
  if (!image_.isNull()) painter.drawImage(0, 0, image_);
}

}  // namespace lorvane
