// The label component: text on the face colour, or a left-to-right three-colour gradient.
#pragma once

#include <QColor>
#include <QRect>
#include <optional>
#include <string>

#include "platform/widgets/text_label.h"

namespace lorvane {

class Label : public TextLabel {
  Q_OBJECT

 public:
  // Black text at the top left, word-wrapped, on the button-face colour.
  Label(QWidget* parent, const char* name, const QRect& rect);

  // Fills the whole rectangle: `start` at the left edge, white in the middle, `end` at the right.
  void SetGradient(const QColor& start, const QColor& end);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Gradient {
    QColor start;
    QColor end;
  };
  std::optional<Gradient> gradient_;
};

}  // namespace lorvane
