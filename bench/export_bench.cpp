// ExportGridToExcel of MainWindow's grid after a generation (title row and a full report row),
// against one plain write of the same number of bytes; medians over many runs of each.
#include <cstdio>
#include <string>
#include <utility>

#include "export/export_grid.h"
#include "platform/files.h"
#include "platform/program_path.h"
#include "window_support.h"

namespace {

class FixedDialog : public lorvane::CommonDlg {
 public:
  explicit FixedDialog(std::string path) { answer_ = std::move(path); }
  bool ShowCommonDialog() override {
    file_name = answer_;
    return true;
  }

 private:
  std::string answer_;
};

constexpr int kRuns = 501;

}  // namespace

int main(int argc, char** argv) {
  lorvane::bench::WindowBenchmark bench(argc, argv);
  lorvane::MainWindow* window = lorvane::bench::OpenLaidOutMainWindow(bench.state());
  window->total_box()->SetText("91050");
  window->OnGenerateClicked();
  lorvane::EGrid& grid = window->report_grid();

  const std::string directory = lorvane::GetProgramDirectory();
  const std::string path = directory + "/report.xls";
  lorvane::ExcelApp app;
  lorvane::ExcelWorkbooks workbooks;
  FixedDialog dialog(path);
  lorvane::ExportGridToExcel(grid, app, workbooks, dialog);
  const std::string bytes = lorvane::ReadFileBytes(path).value_or("");
  std::printf("exported file: %zu bytes\n", bytes.size());
  if (bytes.empty()) return 1;

  const std::string floor_path = directory + "/floor.bin";
  lorvane::bench::PrintMedianRatio(
      "ExportGridToExcel vs one plain write of the same bytes",
      [&] { lorvane::ExportGridToExcel(grid, app, workbooks, dialog); },
      [&] { lorvane::bench::PlainWrite(floor_path, bytes); }, kRuns);
  delete window;
  return 0;
}
