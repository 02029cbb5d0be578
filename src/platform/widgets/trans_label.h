// The transparent label component: text drawn straight over whatever lies beneath it.
#pragma once

#include <QColor>
#include <QLabel>
#include <QRect>
#include <string>

namespace lorvane {

class TransLabel : public QLabel {
  Q_OBJECT

 public:
  // Black, one line, left-aligned and vertically centred, with no background of its own.
  TransLabel(QWidget* parent, const char* name, const QRect& rect);

  std::string Text() const;  // GBK
  void SetText(const std::string& gbk);
  void SetTextColor(const QColor& color);
  void SetFont(const QFont& font) { setFont(font); }
  // Only the horizontal part is taken (left or centred); the text stays vertically centred.
  void SetAlignment(Qt::Alignment alignment);
  // Breaks the text onto further lines where it does not fit the width.
  void SetWordWrap(bool wrap) { setWordWrap(wrap); }
};

}  // namespace lorvane
