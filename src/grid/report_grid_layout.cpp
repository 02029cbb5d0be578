/*
 * Shapes a grid and writes its titles, then sizes the columns. InitGrid sets the counts first,
 * since the cell loop relies on them, and gives a default width; SizeTitleColumns afterwards reads
 * the titles back from row 0 to set each title column's own width.
 */
#include "grid/report_grid_layout.h"

#include <cmath>
#include <vector>

#include "platform/gbk.h"
#include "platform/text.h"

namespace lorvane {
namespace {

constexpr int32_t kRowNumberColumnWidth = 50;
constexpr int32_t kDefaultDataRows = 20;

const std::string& RowNumberTitle() {
  static const std::string title = Gbk("序列");
  return title;
}

}  // namespace

const std::string& ReportColumnTitles() {
  static const std::string titles =
      Gbk("统计月份|揽收总量(件)|同城量(件)|同城信件(件)|异地量(件)|异地信件(件)|收入总计(万元)|"
          "同城收入(万元)|同城信件费(万元)|异地收入(万元)|异地信件费(万元)|电商总量(件)|"
          "电商同城(件)|电商异地(件)");
  return titles;
}

void InitGrid(EGrid& grid, const std::string& column_titles, const std::string& row_titles,
              int32_t row_count, int32_t fixed_column, int32_t cell_kind) {
  std::vector<std::string> columns = SplitText(column_titles, "|");
  std::vector<std::string> rows = SplitText(row_titles, "|");
  const int32_t n = static_cast<int32_t>(columns.size());
  const int32_t fixed = fixed_column == 1 ? 1 : 0;
  // Without a fixed column the row titles are replaced by one empty text, so m is 1 in titled
  // mode.
  if (fixed == 0) rows.assign(1, std::string());
  const int32_t m = static_cast<int32_t>(rows.size());

  grid.SetColumnCount(n + fixed);
  const bool numbering = row_titles.empty() || row_titles == RowNumberTitle();
  if (numbering) {
    // The extra row is the title row: the report's row_count of 1 gives two rows.
    grid.SetRowCount(row_count != 0 ? row_count + 1 : kDefaultDataRows + 1);
  } else {
    grid.SetRowCount(m + 1);
  }
  grid.SetFixedColumnCount(fixed);

  const int32_t row_total = grid.RowCount();
  if (n >= 1) {
    for (int32_t r = 1; r <= row_total; ++r) {
      if (r == 1) {
        for (int32_t c = 1; c <= n; ++c) {
          // Columns move right by one when there is a fixed column, which leaves column 0 free for
          // row numbers or titles.
          grid.SetCellData(0, c - 1 + fixed, cell_kind, columns[static_cast<size_t>(c - 1)]);
          grid.SetCellData(1, c - 1 + fixed, cell_kind, std::string());
        }
      } else if (numbering) {
        grid.SetCellData(0, 0, cell_kind, RowNumberTitle());
        grid.SetCellData(r - 1, 0, cell_kind, static_cast<double>(r - 1));
      } else if (r - 1 <= m) {
        // Row r - 1 takes title r - 2, so r = 2 puts rows[0] into grid row 1; the test stops at
        // the last title.
        grid.SetCellData(r - 1, 0, cell_kind, rows[static_cast<size_t>(r - 2)]);
      }
    }
  }
  // With no title the division gives no finite width, which the grid refuses as it would a
  // negative one; the program never lays out such a grid.
  const double width = (static_cast<double>(grid.Width()) - kRowNumberColumnWidth) / n - 1;
  // For a grid 720 wide with 14 titles, (720 - 50) / 14 - 1 is about 46.86, cut to 46.
  if (std::isfinite(width)) grid.SetDefaultColumnWidth(static_cast<int32_t>(std::trunc(width)));
  grid.SetColumnWidth(0, kRowNumberColumnWidth);
}

void SetupReportGrid(EGrid& grid) {
  InitGrid(grid, ReportColumnTitles(), std::string(), 1, 1, EGrid::kTextCell);
  SizeTitleColumns(grid);
}

void SizeTitleColumns(EGrid& grid) {
  const int32_t columns = grid.ColumnCount();
  for (int32_t i = 1; i <= columns - 1; ++i) {
    const int32_t bytes = GetTextByteLength(grid.GetCellData(0, i));
    const int32_t height = grid.GetCellFontHeight(0, i);
    // Allows half the font height per GBK byte plus 30 percent: an 8-byte title at height 12 gives
    // 62.4, cut to 62.
    const double width = static_cast<double>(bytes * height) * 1.3 / 2.0;
    grid.SetColumnWidth(i, static_cast<int32_t>(std::trunc(width)));
  }
}

}  // namespace lorvane
