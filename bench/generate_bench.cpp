// One click on "生成高仿数据", from the box's text to the grid's cells, with the real Set.ini on
// disk, against nine plain reads of that file.
#include "window_support.h"

int main(int argc, char** argv) {
  lorvane::bench::WindowBenchmark bench(argc, argv);
  lorvane::ProgramState& state = bench.state();
  lorvane::MainWindow* window = lorvane::bench::OpenLaidOutMainWindow(state);
  window->total_box()->SetText("91050");

  const std::string path = lorvane::SetIniPath();
  lorvane::bench::PrintRatio(
      "OnGenerateClicked vs nine plain reads of Set.ini", [&] { window->OnGenerateClicked(); },
      [&] { lorvane::bench::NineReads(path); });
  delete window;
  return 0;
}
