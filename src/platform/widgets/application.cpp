/*
 * Connects the core's hooks to Qt. The installed dispatcher blocks a calling thread until the
 * application's thread has run its work, and the message box handler goes through that same
 * dispatcher. The other functions supply fonts sized in pixels and convert text, from GBK through
 * UTF-16 and back through UTF-8.
 */
#include "platform/widgets/application.h"

#include <QApplication>
#include <QMetaObject>
#include <QPalette>
#include <QThread>
#include <QWidget>

#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/qt_message_box.h"

namespace lorvane {
namespace {

constexpr const char* kGuiFamily = "WenQuanYi Micro Hei";
constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr int kGuiPixelHeight = 12;

void RunOnApplicationThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the caller's own thread would deadlock, so work already there runs
  // directly.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    work();
    return;
  }
  // If the application goes away first, Qt releases the waiting caller when it drops the
  // undelivered call, so a late worker thread cannot hang the exit.
  QMetaObject::invokeMethod(
      app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

}  // namespace

void InstallWidgetServices() {
  InstallUiDispatcher(RunOnApplicationThread);
  InstallMessageBoxHandler([](const std::string& content, int flags, const std::string& caption) {
    int pressed = 0;
    // Capturing by reference holds because the call returns only once the work has run or been
    // dropped; dropped work leaves 0.
    RunOnUiThread([&] { pressed = ShowQtMessageBox(content, flags, caption); });
    return pressed;
  });
  QFont::insertSubstitution(QString::fromUtf8("宋体"), QString::fromLatin1(kSongFamily));
  QApplication::setFont(DefaultGuiFont());
  QApplication::setQuitOnLastWindowClosed(true);
}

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
  return font;
}

QString Qs(const std::string& gbk) { return QString::fromStdU16String(GbkToUtf16(gbk)); }

std::string FromQs(const QString& text) { return Utf8ToGbk(text.toStdString()); }

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

void PlaceComponent(QWidget* component, const char* name, const QRect& rect) {
  component->setObjectName(QString::fromUtf8(name));
  component->setGeometry(rect);
}

}  // namespace lorvane
