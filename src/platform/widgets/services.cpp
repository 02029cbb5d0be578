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
