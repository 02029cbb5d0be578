#include "platform/widgets/trans_label.h"

namespace lorvane {

TransLabel::TransLabel(QWidget* parent, const char* name, const QRect& rect)
    : TextLabel(parent, name, rect) {
  // A child that fills no background lets its parent's painting show through.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  SetAlignment(Qt::AlignLeft);
  setWordWrap(false);
}

void TransLabel::SetAlignment(Qt::Alignment alignment) {
  setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

}  // namespace lorvane
