#include "platform/widgets/trans_label.h"

#include <QPalette>

#include "platform/widgets/application.h"

namespace lorvane {

TransLabel::TransLabel(QWidget* parent, const char* name, const QRect& rect) : QLabel(parent) {
  PlaceComponent(this, name, rect);
  // A child that fills no background lets its parent's painting show through.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  SetTextColor(Qt::black);
  SetAlignment(Qt::AlignLeft);
  setWordWrap(false);
}

std::string TransLabel::Text() const { return FromQs(text()); }

void TransLabel::SetText(const std::string& gbk) { setText(Qs(gbk)); }

void TransLabel::SetTextColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

void TransLabel::SetAlignment(Qt::Alignment alignment) {
  setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

}  // namespace lorvane
