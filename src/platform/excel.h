// The Excel library's components, ExcelApp (Excel程序) and ExcelWorkbooks (Excel工作簿).
// There is no Excel here: the "application" is an in-process workbook engine, and saving
// writes the workbook as an Excel 97-2003 file (BIFF8 in a compound file).
// Each operation does nothing while the object it works on is missing, and ends without a
// message when the engine reports an error.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/xls/workbook_stream.h"

namespace lorvane {

// What the engine makes of a text set as a cell's value, as a spreadsheet reads typed input:
// a text that is wholly a decimal number in the forms ToText writes becomes that number,
// exactly as ToNumber reads it; the empty text is no value (a blank cell); any other text
// stays a text, converted from GBK.
//   CellValueFor("007") -> 7        CellValueFor("9e-005") -> 0.00009
//   CellValueFor("1.") -> u"1."     CellValueFor(" 1") -> u" 1"    CellValueFor("") -> none
std::optional<xls::XlsValue> CellValueFor(const std::string& gbk_text);

// One workbook held by the engine: sheets of cells holding texts and numbers.
struct WorkbookData;
struct ExcelEngine;

class ExcelApp {
 public:
  ExcelApp();
  ~ExcelApp();
  ExcelApp(const ExcelApp&) = delete;
  ExcelApp& operator=(const ExcelApp&) = delete;

  // Drops any object the component still holds, then creates a new application. False when
  // it cannot; the component then holds no application.
  bool CreateExcelApp();
  // Asks the application to quit: its open workbooks are closed without saving.
  void QuitExcelApp();
  // Gives up the reference; no command is sent to the application.
  void ReleaseExcelApp();
  bool HoldsApplication() const;

  // Tests make the application unavailable, as on a machine without Excel.
  static void SetAvailableForTesting(bool available);

 private:
  friend class ExcelWorkbooks;
  std::shared_ptr<ExcelEngine> engine_;
};

class ExcelWorkbooks {
 public:
  ExcelWorkbooks();
  ~ExcelWorkbooks();
  ExcelWorkbooks(const ExcelWorkbooks&) = delete;
  ExcelWorkbooks& operator=(const ExcelWorkbooks&) = delete;

  // Drops the references held, adds a new blank workbook (one sheet, "Sheet1") to the
  // application and makes its first sheet the current sheet. False, doing nothing, while
  // the application holds nothing.
  bool AddWorkbook(ExcelApp& app);
  // Worksheet `index` (from 1) becomes the current sheet.
  void SetCurrentSheet(int index);
  // A cell reference in A1 notation, any letter case ("a1", "o2", "Aa1"). RangeStart is only
  // stored; RangeEnd makes the range from RangeStart to RangeEnd of the current sheet the
  // current range. A reference the sheet has no cell for (beyond column IV or row 65536, or
  // not a reference at all) leaves no current range, so values set after it land nowhere.
  void SetRangeStart(const std::string& reference);
  void SetRangeEnd(const std::string& reference);
  // What CellValueFor makes of the GBK text becomes the value of every cell of the current
  // range; the empty text blanks them. A text over 32,767 characters, more than a cell
  // holds, is refused: the cells keep what they had.
  void SetRangeValue(const std::string& gbk_text);
  // Saves the workbook of the current sheet under that native path, in the Excel 97-2003
  // format. A failed save leaves an existing file of that name as it was; false then, with
  // the cause in LastError().
  bool SaveSheetAs(const std::string& path);
  const FileFailure& LastError() const;
  // The application closes its workbooks.
  void CloseWorkbooks();
  // Gives up every reference; no command is sent.
  void ReleaseWorkbook();
  bool HoldsWorkbook() const;

  // A cell of the current sheet (0-based row and column), for tests: its value, none when
  // blank; or its text, "" when blank or a number.
  std::optional<xls::XlsValue> CellValueForTesting(int row, int column) const;
  std::u16string CellForTesting(int row, int column) const;

 private:
  std::shared_ptr<ExcelEngine> engine_;
  std::shared_ptr<WorkbookData> workbook_;
  int current_sheet_ = 0;  // 0: none
  std::string range_start_;
  bool has_range_ = false;
  int range_first_row_ = 0, range_first_column_ = 0, range_last_row_ = 0, range_last_column_ = 0;
  int range_sheet_ = 0;  // the sheet the current range belongs to, from 1
  FileFailure last_error_;
};

}  // namespace lorvane
