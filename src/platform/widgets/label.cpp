#include "platform/widgets/label.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include "platform/widgets/application.h"

namespace lorvane {

Label::Label(QWidget* parent, const char* name, const QRect& rect) : QLabel(parent) {
  PlaceComponent(this, name, rect);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ButtonFaceColor());
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setAutoFillBackground(true);
}

std::string Label::Text() const { return FromQs(text()); }

void Label::SetText(const std::string& gbk) { setText(Qs(gbk)); }

void Label::SetTextColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

void Label::SetGradient(const QColor& start, const QColor& end) {
  gradient_ = Gradient{start, end};
  setAutoFillBackground(false);  // the gradient covers every pixel itself
  setAttribute(Qt::WA_OpaquePaintEvent);
  update();
}

void Label::paintEvent(QPaintEvent* event) {
  if (gradient_) {
    QPainter painter(this);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0.0, gradient_->start);
    fill.setColorAt(0.5, Qt::white);
    fill.setColorAt(1.0, gradient_->end);
    painter.fillRect(rect(), fill);
  }
  QLabel::paintEvent(event);
}

}  // namespace lorvane
