// What the two label components share: a GBK text in a colour of the program's choosing.
#pragma once

#include <QColor>
#include <QLabel>
#include <QRect>
#include <string>

namespace lorvane {

class TextLabel : public QLabel {
  Q_OBJECT

 public:
  void SetText(const std::string& gbk);  // GBK
  void SetTextColor(const QColor& color);

 protected:
  // Named and placed in its parent; black text.
  TextLabel(QWidget* parent, const char* name, const QRect& rect);
};

}  // namespace lorvane
