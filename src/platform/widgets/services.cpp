#include "platform/widgets/services.h"

#include <QApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/qt_message_box.h"

namespace lorvane {
namespace {

void RunOnApplicationThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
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
    RunOnUiThread([&] { pressed = ShowQtMessageBox(content, flags, caption); });
    return pressed;
  });
  InstallFonts();
  QApplication::setQuitOnLastWindowClosed(true);
}

void PlaceComponent(QWidget* component, const char* name, const QRect& rect) {
  component->setObjectName(QString::fromUtf8(name));
  component->setGeometry(rect);
}

}  // namespace lorvane
