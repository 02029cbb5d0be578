// From creating MainWindow to its first show with the grid laid out, against a bare window of
// the same size shown in the same run.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "app/main_window.h"
#include "bench_support.h"
#include "platform/widgets/application.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  lorvane::InstallWidgetServices();
  lorvane::bench::PrepareProgramDirectory();
  lorvane::ProgramState state;

  auto open_main_window = [&] {
    lorvane::MainWindow* window = lorvane::LoadMainWindow(state);
    if (!QTest::qWaitForWindowExposed(window)) std::abort();
    while (window->report_grid().ColumnWidth(14) != 93) QApplication::processEvents();
    delete window;
  };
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
