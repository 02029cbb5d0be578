#include "app/program_entry.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "platform/gbk.h"
#include "platform/program_path.h"
#include "platform/widgets/services.h"

namespace lorvane {
namespace {

bool DesktopAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// Qt's messages while the application is built, held back until it is.
struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage>& HeldMessages() {
  static std::vector<HeldMessage> messages;
  return messages;
}

// A display that is named but cannot be reached ends in a fatal message while the application
// is built, after Qt's own warnings about it; say what is missing in one line, and only that,
// and leave without a core dump.
void ExitWithoutDesktop(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    HeldMessages().push_back({type, message});
    return;
  }
  std::fprintf(stderr, "Lorvane needs a graphical desktop: the display could not be opened.\n");
  std::_Exit(1);
}

// Hands the held messages to the handler that was there before.
void ReleaseHeldMessages(QtMessageHandler handler) {
  const QMessageLogContext no_context;
  for (const HeldMessage& message : HeldMessages()) {
    if (handler != nullptr) {
      handler(message.type, no_context, message.text);
    } else {
      std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
    }
  }
  HeldMessages().clear();
}

}  // namespace

int ProgramEntry(int argc, char** argv) {
  if (!GbkConversionWorks()) {
    std::fprintf(stderr,
                 "Lorvane cannot convert GBK text: the system has no GBK converter (glibc's "
                 "gconv modules).\n");
    return 1;
  }
  // Found now, while the current directory is still the one the program was started in.
  if (!FindProgramDirectory()) {
    std::fprintf(stderr,
                 "Lorvane cannot tell which folder its program file is in, so it cannot find "
                 "Data/Set.ini.\n");
    return 1;
  }
  if (!DesktopAvailable()) {
    std::fprintf(stderr,
                 "Lorvane needs a graphical desktop: no display was found (DISPLAY is not set).\n");
    return 1;
  }
  QtMessageHandler previous = qInstallMessageHandler(ExitWithoutDesktop);
  QApplication application(argc, argv);
  qInstallMessageHandler(previous);
  ReleaseHeldMessages(previous);
  InstallWidgetServices();

  auto state = std::make_unique<ProgramState>();
  LoadMainWindow(*state);
  QApplication::exec();
  return 0;
}

}  // namespace lorvane
