#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace lorvane {
namespace {

constexpr const char* kGuiFamily = "WenQuanYi Micro Hei";
constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr int kGuiPixelHeight = 12;
// Up to this height in device pixels the Song face draws from crisp solid strokes, as a bitmap
// face does; anti-aliased, its thin strokes would come out grey. Above it, at a larger size or
// at a higher device pixel ratio, solid strokes one device pixel wide would look faint instead.
constexpr int kSongLargestCrispHeight = 16;

}  // namespace

QFont DefaultGuiFont() {
  QFont font(QString::fromLatin1(kGuiFamily));
  font.setPixelSize(kGuiPixelHeight);
  return font;
}

QFont MessageFont() { return DefaultGuiFont(); }

QFont SongFont(int pixel_height) {
  QFont font(QString::fromLatin1(kSongFamily));
  font.setPixelSize(pixel_height);
  font.setWeight(QFont::Normal);
  return AtDevicePixelRatio(font, 1.0);
}

QFont AtDevicePixelRatio(QFont font, qreal ratio) {
  if (font.family() != QLatin1String(kSongFamily) || font.pixelSize() <= 0) return font;
  const int strategy = font.styleStrategy();
  const bool crisp = font.pixelSize() * ratio <= kSongLargestCrispHeight;
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(crisp ? strategy | QFont::NoAntialias
                                                                : strategy & ~QFont::NoAntialias));
  return font;
}

void InstallFonts() {
  QFont::insertSubstitution(QString::fromUtf8("宋体"), QString::fromLatin1(kSongFamily));
  QApplication::setFont(DefaultGuiFont());
}

QColor ButtonFaceColor() {
  return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

DevicePixelFont::DevicePixelFont(QWidget* widget) : widget_(widget) {
  widget->installEventFilter(this);
}

void DevicePixelFont::Set(const QFont& font) {
  font_ = font;
  set_ = true;
  Apply();
}

void DevicePixelFont::Apply() {
  if (!set_) return;
  const QFont drawn = AtDevicePixelRatio(font_, widget_->devicePixelRatioF());
  if (widget_->font() != drawn) widget_->setFont(drawn);
}

bool DevicePixelFont::eventFilter(QObject* watched, QEvent* event) {
  // Before it is shown, a widget has its ratio from the primary screen; a window moved to
  // another screen tells each of its widgets.
  if (watched == widget_ &&
      (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)) {
    Apply();
  }
  return false;
}

}  // namespace lorvane
