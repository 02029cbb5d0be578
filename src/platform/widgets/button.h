// The button component: a push button whose click runs the program's handler.
#pragma once

#include <QPushButton>
#include <QRect>
#include <functional>
#include <string>

#include "platform/widgets/fonts.h"

namespace lorvane {

class Button : public QPushButton {
  Q_OBJECT

 public:
  // Takes the focus on a click and on Tab; Space on the focused button clicks it.
  Button(QWidget* parent, const char* name, const QRect& rect);

  void SetCaption(const std::string& gbk);  // GBK
  // Default: the application's GUI font. Drawn at the window's device pixel ratio.
  void SetFont(const QFont& font) { device_pixel_font_.Set(font); }

  // Raised for a mouse click, Space, and the window's Enter when this is its default button.
  std::function<void()> on_clicked;

 private:
  DevicePixelFont device_pixel_font_{this};
};

}  // namespace lorvane
