// ExportGridToExcel of the laid-out 2 x 15 grid to a file, against one write of the same
// number of bytes.
#include <sys/stat.h>

#include <cstdio>

#include "bench_support.h"
#include "export/export_grid.h"
#include "grid/report_grid_layout.h"
#include "platform/files.h"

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

}  // namespace

int main() {
  const std::string directory = lorvane::bench::PrepareProgramDirectory();
  const std::string path = directory + "/report.xls";
  lorvane::EGrid grid(720);
  lorvane::SetupReportGrid(grid);
  lorvane::ExcelApp app;
  lorvane::ExcelWorkbooks workbooks;
  FixedDialog dialog(path);

  lorvane::ExportGridToExcel(grid, app, workbooks, dialog);
  const std::string bytes = lorvane::ReadFileBytes(path).value_or("");
  std::printf("exported file: %zu bytes\n", bytes.size());
  const std::string floor_path = directory + "/floor.bin";
  lorvane::bench::PrintRatio(
      "ExportGridToExcel vs one write of the same bytes",
      [&] { lorvane::ExportGridToExcel(grid, app, workbooks, dialog); },
      [&] { lorvane::ReplaceFileAtomically(floor_path, bytes); });
  lorvane::bench::PrintRatio(
      "ExportGridToExcel vs one plain write of the same bytes",
      [&] { lorvane::ExportGridToExcel(grid, app, workbooks, dialog); },
      [&] { lorvane::WriteBytesToFile(floor_path, bytes); });
  return 0;
}
