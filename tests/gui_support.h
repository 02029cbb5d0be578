// Helpers for the widget tests that open the real MainWindow.
#pragma once

#include <QSignalSpy>

#include "app/main_window.h"

namespace lorvane::testing {

// Waits until the start-up layout has reached the window's grid; false after the deadline.
inline bool WaitForGridLaidOut(MainWindow& window, int deadline_ms = 10000) {
  if (window.IsGridLaidOut()) return true;
  QSignalSpy laid_out(&window, &MainWindow::GridLaidOut);
  return laid_out.wait(deadline_ms) || window.IsGridLaidOut();
}

}  // namespace lorvane::testing
