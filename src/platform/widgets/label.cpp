/*
 * Draws a text label over the plain face colour or, once SetGradient has been called, over a
 * horizontal gradient painted before the text.
 */
#include "platform/widgets/label.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include "platform/widgets/fonts.h"

namespace lorvane {

Label::Label(QWidget* parent, const char* name, const QRect& rect) : TextLabel(parent, name, rect) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ButtonFaceColor());
  setPalette(colours);
  setAutoFillBackground(true);
}

void Label::SetGradient(const QColor& start, const QColor& end) {
  gradient_ = Gradient{start, end};
  setAutoFillBackground(false);  // the gradient covers every pixel itself
  // Qt then skips erasing the background, which holds only while paintEvent fills the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  update();
}

void Label::paintEvent(QPaintEvent* event) {
  if (gradient_) {
    QPainter painter(this);
    // The colour varies with x alone; in a label 200 wide, white falls at x = 100.
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0.0, gradient_->start);
    fill.setColorAt(0.5, Qt::white);
    fill.setColorAt(1.0, gradient_->end);
    painter.fillRect(rect(), fill);
  }
  QLabel::paintEvent(event);
}

}  // namespace lorvane
