#include "platform/widgets/button.h"

#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {

Button::Button(QWidget* parent, const char* name, const QRect& rect) : QPushButton(parent) {
  PlaceComponent(this, name, rect);
  setFocusPolicy(Qt::StrongFocus);
  // Enter belongs to the window's default button alone, never to the focused button.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (on_clicked) on_clicked();
  });
}

void Button::SetCaption(const std::string& gbk) { setText(ToQString(gbk)); }

}  // namespace lorvane
