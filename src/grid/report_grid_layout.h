// The report grid's layout: title row, row-number column "序列", column widths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/egrid.h"

namespace lorvane {

// The fourteen column titles, separated by "|" (GBK, 187 bytes).
const std::string& ReportColumnTitles();

// Gives any grid its columns, rows, fixed column, titles and default column width.
//   column_titles: titles separated by "|".
//   row_titles:    "" or exactly "序列": numbering mode (data rows numbered 1, 2, ...);
//                  anything else: titled mode, row titles separated by "|".
//   row_count:     numbering mode only: the number of data rows, 0 meaning 20.
//   fixed_column:  1 gives the grid one fixed title column at the left; other values none.
//   cell_kind:     the kind of every cell written (1: text).
void InitGrid(EGrid& grid, const std::string& column_titles, const std::string& row_titles,
              int32_t row_count, int32_t fixed_column, int32_t cell_kind);

// Lays out the report grid: InitGrid with the report titles, one numbered data row and the
// fixed column, then each title column widened to fit its title read back from the grid.
void SetupReportGrid(EGrid& grid);

// Widens every column but the fixed column 0 to fit the title the grid holds in row 0:
// trunc(bytes x font height x 1.3 / 2).
void SizeTitleColumns(EGrid& grid);

}  // namespace lorvane
