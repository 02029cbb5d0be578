// From creating MainWindow to its first show with the grid laid out, against a bare window of
// the same size shown in the same run.
#include <QWidget>

#include "window_support.h"

int main(int argc, char** argv) {
  lorvane::bench::WindowBenchmark bench(argc, argv);
  lorvane::ProgramState& state = bench.state();

  auto open_main_window = [&] { delete lorvane::bench::OpenLaidOutMainWindow(state); };
  auto open_bare_window = [] {
    auto* window = new QWidget;
    window->setFixedSize(743, 303);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) std::abort();
    delete window;
  };
  lorvane::bench::PrintRatio("MainWindow to first show with the grid laid out vs a bare window",
                             open_main_window, open_bare_window, 2.0);
  return 0;
}
