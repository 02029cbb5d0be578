#include "app/program_entry.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/main_window.h"
#include "platform/widgets/application.h"

namespace lorvane {
namespace {

bool DesktopAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int ProgramEntry(int argc, char** argv) {
  if (!DesktopAvailable()) {
    std::fprintf(stderr, "Lorvane needs a graphical desktop: no display was found (DISPLAY is not set).\n");
    return 1;
  }
  QApplication application(argc, argv);
  InstallWidgetServices();

  auto state = std::make_unique<ProgramState>();
  LoadMainWindow(*state);
  QApplication::exec();
  return 0;
}

}  // namespace lorvane
