// Copies a grid cell by cell into a new workbook and saves it under a name the user picks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/common_dlg.h"
#include "platform/egrid.h"
#include "platform/excel.h"

namespace lorvane {

// The column letters of the 1-based grid column j, for j from 1 to 182:
//   1 -> "a", 26 -> "z", 27 -> "Aa", 52 -> "Az", 53 -> "Ba", 182 -> "Fz".
// Outside that range: the empty text.
std::string ColumnLetters(int32_t column);

// The cell reference of grid row i and column j, both from 1: (1, 1) -> "a1", (2, 15) -> "o2".
std::string CellReference(int32_t row, int32_t column);

// Asks for a file name (cancel: returns at once), then writes every grid cell as a text into
// the same position of the first sheet of a new workbook and saves it. When the file cannot be
// written, a message box names it and says why; otherwise nothing is shown.
void ExportGridToExcel(EGrid& grid, ExcelApp& app, ExcelWorkbooks& workbooks, CommonDlg& dialog);

}  // namespace lorvane
