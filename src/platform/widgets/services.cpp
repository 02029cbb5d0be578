#include "platform/widgets/services.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QProxyStyle>
#include <QString>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <future>
#include <memory>
#include <mutex>

#include "platform/message_box.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/qt_message_box.h"

namespace lorvane {
namespace {

// The application that work from other threads is handed to. Set when the services are
// installed, cleared by a post routine, which the application's destructor runs before its
// QObject part goes; work is posted only under the lock, so never to an application that is
// gone, and never after its destructor has dropped the calls still waiting.
std::mutex g_application_mutex;
QCoreApplication* g_application = nullptr;

void ForgetApplication() {
  std::lock_guard<std::mutex> lock(g_application_mutex);
  g_application = nullptr;
}

void RememberApplication() {
  {
    std::lock_guard<std::mutex> lock(g_application_mutex);
    if (g_application == QCoreApplication::instance()) return;
    g_application = QCoreApplication::instance();
  }
  qAddPostRoutine(ForgetApplication);
}

// Work that comes once the application is going is dropped: the windows and message boxes it
// was for go with the application.
void RunOnApplicationThread(const std::function<void()>& work) {
  std::future<void> done;
  {
    std::lock_guard<std::mutex> lock(g_application_mutex);
    if (g_application == nullptr) return;
    if (QThread::currentThread() != g_application->thread()) {
      // The posted call alone holds the promise: run, it keeps it; dropped undelivered by the
      // application's destructor, it breaks it. Either way the caller stops waiting, and it
      // waits outside the lock, which that destructor takes.
      auto promise = std::make_shared<std::promise<void>>();
      done = promise->get_future();
      QMetaObject::invokeMethod(
          g_application,
          [&work, promise] {
            work();
            promise->set_value();
          },
          Qt::QueuedConnection);
    }
  }
  if (done.valid()) {
    done.wait();
  } else {
    work();
  }
}

// The platform's dialog and message-box buttons carry their words alone, no icons.
class ButtonsWithoutIconsStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Qt's own words (the file dialog, the overwrite question, the standard buttons) in the
// program's language. Without the translation file Qt keeps its English words.
void InstallQtTranslation() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

void InstallWidgetServices() {
  RememberApplication();
  InstallUiDispatcher(RunOnApplicationThread);
  InstallMessageBoxHandler([](const std::string& content, int flags, const std::string& caption) {
    int pressed = 0;
    RunOnUiThread([&] { pressed = ShowQtMessageBox(content, flags, caption); });
    return pressed;
  });
  InstallFonts();
  // The application keeps its translation and its style; a second call (tests put the real
  // message box back this way) adds neither again.
  static const bool look_installed = [] {
    InstallQtTranslation();
    QApplication::setStyle(new ButtonsWithoutIconsStyle);
    return true;
  }();
  (void)look_installed;
  QApplication::setQuitOnLastWindowClosed(true);
}

void PlaceComponent(QWidget* component, const char* name, const QRect& rect) {
  component->setObjectName(QString::fromUtf8(name));
  component->setGeometry(rect);
}

}  // namespace lorvane
