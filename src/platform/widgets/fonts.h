// The system's fonts and face colour as the components use them.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

class QEvent;
class QWidget;

namespace lorvane {

QFont DefaultGuiFont();  // the system's default GUI font: a CJK sans, 12 pixels high
QFont MessageFont();     // the system's message font (the grid's cells): 12 pixels high
// 宋体 (a Song/Ming face) at the given character height, normal weight, as drawn at one device
// pixel a pixel (see AtDevicePixelRatio). The components draw it at their own window's ratio.
QFont SongFont(int pixel_height);
// `font` as drawn at `ratio` device pixels a pixel. The Song face is drawn without
// anti-aliasing while it is at most 16 device pixels high, so that small text is solid black
// as from a bitmap face, and anti-aliased above; any other font is left as it is.
//   SongFont(12) at 1 -> solid (12 device pixels)   SongFont(12) at 2 -> smooth (24)
//   SongFont(8) at 2 -> solid (16)                   SongFont(24) at 1 -> smooth
QFont AtDevicePixelRatio(QFont font, qreal ratio);
// Makes "宋体" name the Song face and the default GUI font the application's font.
void InstallFonts();

QColor ButtonFaceColor();  // the 3-D face colour, the colour of buttons

// Keeps a widget's font drawn as AtDevicePixelRatio says at the widget's own device pixel
// ratio: when the font is set, when the widget is shown, and when its window moves to a
// screen of another ratio. A member of the component it serves.
class DevicePixelFont : public QObject {
 public:
  explicit DevicePixelFont(QWidget* widget);
  void Set(const QFont& font);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();

  QWidget* widget_;
  QFont font_;
  bool set_ = false;  // until Set, the widget keeps the font it inherits
};

}  // namespace lorvane
