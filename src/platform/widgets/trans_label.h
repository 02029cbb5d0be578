// The transparent label component: text drawn straight over whatever lies beneath it.
#pragma once

#include <QColor>
#include <QRect>
#include <string>

#include "platform/widgets/fonts.h"
#include "platform/widgets/text_label.h"

namespace lorvane {

class TransLabel : public TextLabel {
  Q_OBJECT

 public:
  // Black, one line, left-aligned and vertically centred, with no background of its own.
  TransLabel(QWidget* parent, const char* name, const QRect& rect);

  // Drawn at the window's device pixel ratio.
  void SetFont(const QFont& font) { device_pixel_font_.Set(font); }
  // Only the horizontal part is taken (left or centred); the text stays vertically centred.
  void SetAlignment(Qt::Alignment alignment);
  // Breaks the text onto further lines where it does not fit the width.
  void SetWordWrap(bool wrap) { setWordWrap(wrap); }

 private:
  DevicePixelFont device_pixel_font_{this};
};

}  // namespace lorvane
