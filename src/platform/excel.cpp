/*
 * Imitates an Excel application in memory: ExcelApp creates an engine, ExcelWorkbooks adds a
 * workbook to it, selects a range by two references, fills it with values and saves the result.
 * Engine and workbook are shared by reference counting, so a component may outlive the application
 * it came from; the open and quit flags tell it that its object is dead. The calls build on each
 * other: AddWorkbook, then SetRangeStart, SetRangeEnd and SetRangeValue for each range, then
 * SaveSheetAs before the workbooks are closed.
 */
#include "platform/excel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/text.h"
#include "platform/xls/sst.h"
#include "platform/xls/xls_writer.h"

namespace lorvane {

struct WorkbookData {
  std::vector<xls::XlsSheet> sheets;
  // Cleared when the engine closes the workbook. Components may still hold the object then, and
  // they test this flag before changing or saving it.
  bool open = true;
};

// The application: the workbooks it has open. A component that still references a
// workbook after the application closed it holds a dead object; every command sent
// through it then fails, as it would against a real Excel.
struct ExcelEngine {
  std::vector<std::shared_ptr<WorkbookData>> workbooks;
  bool quit = false;

  void CloseAll() {
    // The flags must be cleared before the list is emptied, since clearing the list merely drops
    // the engine's own references and tells the other holders nothing.
    for (auto& workbook : workbooks) workbook->open = false;
    workbooks.clear();
  }
};

namespace {

std::atomic<bool> application_available{true};

struct CellRef {
  int row = 0;
  int column = 0;
};

// "A1" notation: column letters in any case, then the row number; nothing else.
std::optional<CellRef> ParseReference(const std::string& reference) {
  size_t i = 0;
  int column = 0;
  for (; i < reference.size(); ++i) {
    char c = reference[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // Letters count in base 26 with A as 1: "AA" gives 1, then 1 * 26 + 1 = 27, returned as
    // zero-based column 26. Testing the limit after each letter also stops a long run of letters
    // from overflowing the int.
    column = column * 26 + (c - 'A' + 1);
    if (column > xls::kMaxColumns) return std::nullopt;
  }
  // Both parts are required: no letters ("12") or nothing after them ("AB") is no reference.
  if (i == 0 || i == reference.size()) return std::nullopt;
  int row = 0;
  for (; i < reference.size(); ++i) {
    char c = reference[i];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
    if (row > xls::kMaxRows) return std::nullopt;
  }
  // Rows count from 1, so "A0" is refused; leading zeros are harmless and "A01" means row 1.
  if (row == 0) return std::nullopt;
  return CellRef{row - 1, column - 1};
}

// A text the sheet reads as a number, as typed input would be read: wholly
// -?digits(.digits)?([eE][+-]digits)?, the forms ToText writes. No blanks, no full-width
// forms, no bare point, no exponent without digits.
bool IsPlainDecimal(std::string_view text) {
  size_t i = 0;
  // Moves i past a run of digits and tells whether there was at least one, which is how "1." and
  // "1e+" get refused.
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i == text.size() || (text[i] != '+' && text[i] != '-')) return false;
    ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

}  // namespace

std::optional<xls::XlsValue> CellValueFor(const std::string& gbk_text) {
  if (gbk_text.empty()) return std::nullopt;
  if (IsPlainDecimal(gbk_text)) {
    const double number = ToNumber(gbk_text);
    // Only an exponent no ToText writes overflows; the sheet cannot hold an infinity.
    if (std::isfinite(number)) return number;
  }
  return GbkToUtf16(gbk_text);
}

// ---- ExcelApp ----

ExcelApp::ExcelApp() = default;
ExcelApp::~ExcelApp() = default;

bool ExcelApp::CreateExcelApp() {
  // The old engine is dropped before the availability test, so a failed creation leaves no
  // application behind. A workbook component that shares the old engine keeps it alive.
  engine_.reset();
  if (!application_available) return false;
  engine_ = std::make_shared<ExcelEngine>();
  return true;
}

void ExcelApp::QuitExcelApp() {
  if (!engine_) return;
  engine_->CloseAll();
  // The engine stays held after quitting, so HoldsApplication remains true until ReleaseExcelApp;
  // the flag makes AddWorkbook fail meanwhile.
  engine_->quit = true;
}

void ExcelApp::ReleaseExcelApp() { engine_.reset(); }

bool ExcelApp::HoldsApplication() const { return engine_ != nullptr; }

void ExcelApp::SetAvailableForTesting(bool available) { application_available = available; }

// ---- ExcelWorkbooks ----

ExcelWorkbooks::ExcelWorkbooks() = default;
ExcelWorkbooks::~ExcelWorkbooks() = default;

bool ExcelWorkbooks::AddWorkbook(ExcelApp& app) {
  if (!app.engine_) return false;
  // Comes after the test for a missing application, which leaves the held workbook alone, but
  // before the quit test, so trying a quit application still drops it.
  ReleaseWorkbook();
  // An application that has quit answers nothing.
  if (app.engine_->quit) return false;
  auto workbook = std::make_shared<WorkbookData>();
  workbook->sheets.push_back(xls::XlsSheet{u"Sheet1", {}});
  app.engine_->workbooks.push_back(workbook);
  engine_ = app.engine_;
  workbook_ = std::move(workbook);
  current_sheet_ = 1;
  return true;
}

void ExcelWorkbooks::SetCurrentSheet(int index) {
  if (!workbook_ || !workbook_->open) return;
  if (index < 1 || static_cast<size_t>(index) > workbook_->sheets.size()) return;
  current_sheet_ = index;
}

void ExcelWorkbooks::SetRangeStart(const std::string& reference) { range_start_ = reference; }

void ExcelWorkbooks::SetRangeEnd(const std::string& reference) {
  if (!workbook_ || !workbook_->open || current_sheet_ == 0) return;
  std::optional<CellRef> start = ParseReference(range_start_);
  std::optional<CellRef> end = ParseReference(reference);
  // The old range is dropped before the references are judged; otherwise a bad reference would let
  // the next value overwrite the previous range.
  has_range_ = false;
  if (!start || !end) return;
  // The range remembers its sheet, so a later SetCurrentSheet does not move it.
  range_sheet_ = current_sheet_;
  // The corners may come in any order: "C5" to "A2" becomes rows 1 to 4 and columns 0 to 2,
  // counted from zero.
  range_first_row_ = std::min(start->row, end->row);
  range_last_row_ = std::max(start->row, end->row);
  range_first_column_ = std::min(start->column, end->column);
  range_last_column_ = std::max(start->column, end->column);
  has_range_ = true;
}

void ExcelWorkbooks::SetRangeValue(const std::string& gbk_text) {
  if (!workbook_ || !workbook_->open || !has_range_) return;
  std::optional<xls::XlsValue> value = CellValueFor(gbk_text);
  // A text longer than a cell holds is refused; the cells keep what they had.
  if (value && std::holds_alternative<std::u16string>(*value) &&
      std::get<std::u16string>(*value).size() > xls::kMaxStringLength) {
    return;
  }
  xls::XlsCells& cells = workbook_->sheets[static_cast<size_t>(range_sheet_ - 1)].cells;
  for (int row = range_first_row_; row <= range_last_row_; ++row) {
    for (int column = range_first_column_; column <= range_last_column_; ++column) {
      const std::pair<uint16_t, uint16_t> where{static_cast<uint16_t>(row),
                                                static_cast<uint16_t>(column)};
      if (value) {
        cells[where] = *value;
      } else {
        // Blank cells have no entry in the map, so blanking means erasing.
        cells.erase(where);
      }
    }
  }
}

bool ExcelWorkbooks::SaveSheetAs(const std::string& path) {
  if (!workbook_) {
    last_error_ = FileFailure{FileError::kOther, "no workbook"};
    return false;
  }
  if (!workbook_->open) {
    last_error_ = FileFailure{FileError::kOther, "the workbook has been closed"};
    return false;
  }
  std::string bytes;
  try {
    // The whole file is built in memory first, so an exception from the builder ends as a failed
    // save before the disk is touched.
    bytes = xls::BuildXlsFile(workbook_->sheets);
  } catch (const std::exception& error) {
    last_error_ = FileFailure{FileError::kOther, error.what()};
    return false;
  }
  if (!ReplaceFileAtomically(path, bytes, &last_error_)) return false;
  last_error_ = FileFailure{};
  return true;
}

const FileFailure& ExcelWorkbooks::LastError() const { return last_error_; }

void ExcelWorkbooks::CloseWorkbooks() {
  if (!engine_ || engine_->quit) return;
  // Closes all workbooks of the engine, including those added through other components. The
  // references stay, so HoldsWorkbook is still true until ReleaseWorkbook.
  engine_->CloseAll();
}

void ExcelWorkbooks::ReleaseWorkbook() {
  engine_.reset();
  workbook_.reset();
  current_sheet_ = 0;
  has_range_ = false;
}

bool ExcelWorkbooks::HoldsWorkbook() const { return workbook_ != nullptr; }

std::optional<xls::XlsValue> ExcelWorkbooks::CellValueForTesting(int row, int column) const {
  if (!workbook_ || current_sheet_ == 0) return std::nullopt;
  // Must precede the casts below: row 65536 would wrap to 0 in 16 bits and read the wrong cell.
  if (row < 0 || row >= xls::kMaxRows || column < 0 || column >= xls::kMaxColumns) {
    return std::nullopt;
  }
  const xls::XlsCells& cells = workbook_->sheets[static_cast<size_t>(current_sheet_ - 1)].cells;
  auto it = cells.find({static_cast<uint16_t>(row), static_cast<uint16_t>(column)});
  if (it == cells.end()) return std::nullopt;
  return it->second;
}

std::u16string ExcelWorkbooks::CellForTesting(int row, int column) const {
  const std::optional<xls::XlsValue> value = CellValueForTesting(row, column);
  const std::u16string* text = value ? std::get_if<std::u16string>(&*value) : nullptr;
  return text ? *text : std::u16string();
}

}  // namespace lorvane
