// Shared by the window benchmarks: the application on the offscreen platform, and a main
// window shown with its grid laid out.
#pragma once

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "app/main_window.h"

namespace lorvane::bench {

inline void UseOffscreenUnlessTold() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Loads the window as start-up does and returns once it is shown and the layout task has run.
inline MainWindow* OpenLaidOutMainWindow(ProgramState& state) {
  MainWindow* window = LoadMainWindow(state);
  if (!QTest::qWaitForWindowExposed(window)) std::abort();
  while (window->report_grid().ColumnWidth(14) != 93) QApplication::processEvents();
  return window;
}

}  // namespace lorvane::bench
