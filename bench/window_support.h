// Shared by the window benchmarks: the application on the offscreen platform, and a main
// window shown with its grid laid out.
#pragma once

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "app/main_window.h"
#include "bench_support.h"
#include "platform/widgets/services.h"

namespace lorvane::bench {

// The application (offscreen unless the environment names a platform), the widget services,
// a program directory with the default Set.ini, and the program's state.
class WindowBenchmark {
 public:
  WindowBenchmark(int& argc, char** argv)
      : offscreen_(UseOffscreenUnlessTold()), application_(argc, argv) {
    InstallWidgetServices();
    PrepareProgramDirectory();
  }
  ProgramState& state() { return state_; }

 private:
  static bool UseOffscreenUnlessTold() {
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
  }
  bool offscreen_;
  QApplication application_;
  ProgramState state_;
};

// Loads the window as start-up does and returns once it is shown and its start-up layout has
// been applied; aborts when either has not happened within ten seconds.
inline MainWindow* OpenLaidOutMainWindow(ProgramState& state) {
  constexpr int kDeadlineMs = 10000;
  MainWindow* window = LoadMainWindow(state);
  if (!QTest::qWaitForWindowExposed(window, kDeadlineMs)) std::abort();
  if (!window->IsGridLaidOut() && !QSignalSpy(window, &MainWindow::GridLaidOut).wait(kDeadlineMs)) {
    std::abort();
  }
  return window;
}

}  // namespace lorvane::bench
