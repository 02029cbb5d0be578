#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QPalette>
#include <QString>

namespace lorvane {
namespace {

constexpr const char* kGuiFamily = "WenQuanYi Micro Hei";
constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr int kGuiPixelHeight = 12;
// Up to this height the Song face draws from crisp solid strokes, as a bitmap face does;
// anti-aliased, its thin strokes would come out grey.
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
  if (pixel_height <= kSongLargestCrispHeight) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void InstallFonts() {
  QFont::insertSubstitution(QString::fromUtf8("宋体"), QString::fromLatin1(kSongFamily));
  QApplication::setFont(DefaultGuiFont());
}

QColor ButtonFaceColor() {
  return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

}  // namespace lorvane
