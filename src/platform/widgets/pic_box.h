// The picture box component: a picture at its natural size in the top-left corner, the rest
// filled with one colour. Other components may be its children (text over a banner).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "platform/jpeg.h"

namespace lorvane {

class PicBox : public QWidget {
  Q_OBJECT

 public:
  // No border; the fill is the button-face colour until SetFillColor.
  PicBox(QWidget* parent, const char* name, const QRect& rect);

  void SetPicture(const RgbImage& image);  // an empty image shows the fill alone
  void SetFillColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QColor fill_;
};

}  // namespace lorvane
