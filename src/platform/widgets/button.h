// The button component: a push button whose click runs the program's handler.
#pragma once

#include <QPushButton>
#include <QRect>
#include <functional>
#include <string>

namespace lorvane {

class Button : public QPushButton {
  Q_OBJECT

 public:
  // Takes the focus on a click and on Tab; Space on the focused button clicks it.
  Button(QWidget* parent, const char* name, const QRect& rect);

  void SetCaption(const std::string& gbk);            // GBK
  void SetFont(const QFont& font) { setFont(font); }  // default: the application's GUI font

  // Raised for a mouse click, Space, and the window's Enter when this is its default button.
  std::function<void()> on_clicked;
};

}  // namespace lorvane
