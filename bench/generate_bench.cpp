// One click on "生成高仿数据", from the box's text to the grid's cells, with the real Set.ini on
// disk, against nine plain reads of that file.
#include <QApplication>
#include <QTest>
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
  lorvane::MainWindow* window = lorvane::LoadMainWindow(state);
  if (!QTest::qWaitForWindowExposed(window)) std::abort();
  while (window->report_grid().ColumnWidth(14) != 93) QApplication::processEvents();
  window->total_box()->SetText("91050");

  const std::string path = lorvane::SetIniPath();
  lorvane::bench::PrintRatio(
      "OnGenerateClicked vs nine plain reads of Set.ini", [&] { window->OnGenerateClicked(); },
      [&] { lorvane::bench::NineReads(path); });
  delete window;
  return 0;
}
