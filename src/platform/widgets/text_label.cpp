/*
 * Gives a QLabel its name, place and text colour, and converts its GBK text before showing it.
 */
#include "platform/widgets/text_label.h"

#include <QPalette>

#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {

TextLabel::TextLabel(QWidget* parent, const char* name, const QRect& rect) : QLabel(parent) {
  PlaceComponent(this, name, rect);
  SetTextColor(Qt::black);
}

void TextLabel::SetText(const std::string& gbk) { setText(ToQString(gbk)); }

void TextLabel::SetTextColor(const QColor& color) {
  // Starts from the current palette so that its other colour roles are kept.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

}  // namespace lorvane
