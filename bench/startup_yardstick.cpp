// The yardstick of the start-up benchmark: a bare Qt window with MainWindow's client area that
// shows one line in each of the program's two faces, ended by its first painted frame.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "first_paint_exit.h"

class StartupYardstick : public QWidget {
  Q_OBJECT
};

namespace {

void WatchYardstick() { lorvane::bench::ExitOnFirstPaintOf("StartupYardstick"); }

QLabel* Line(QWidget* parent, const char* text, const char* family, int pixels, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  label->setFont(font);
  label->setGeometry(10, top, 700, pixels + 10);
  return label;
}

}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WatchYardstick)

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  StartupYardstick window;
  window.setFixedSize(743, 303);
  Line(&window, "物流寄递企业统计月报表", "AR PL UMing CN", 24, 17);
  Line(&window, "输入月揽收总量后点击生成", "WenQuanYi Micro Hei", 12, 90);
  window.show();
  return QApplication::exec();
}

#include "startup_yardstick.moc"
