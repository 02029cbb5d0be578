/*
 * Holds the grid as parallel vectors: a row of texts per grid row, plus one width per column and
 * one height per row. The setters check their arguments first, then bring the counts and vectors
 * into step, and call the listener last, so a view that reads back from inside the listener sees a
 * consistent grid. A refused call changes nothing and does not notify.
 */
#include "platform/egrid.h"

#include <utility>

#include "platform/text.h"

namespace lorvane {

EGrid::EGrid(int32_t width, int32_t font_height)
    : width_(width),
      font_height_(font_height),
      column_widths_(kDefaultColumns, kDefaultColumnWidth),
      row_heights_(kDefaultRows, kRowHeight),
      cells_(kDefaultRows, std::vector<std::string>(kDefaultColumns)) {}

int32_t EGrid::RowCount() const { return rows_; }

bool EGrid::SetRowCount(int32_t rows) {
  if (rows < 1) return false;
  rows_ = rows;
  // The filler row applies to added rows alone; kept rows already have columns_ cells, because
  // SetColumnCount resizes each of them. Inside relies on this rectangle when it checks against
  // the two counts.
  cells_.resize(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns_)));
  row_heights_.assign(static_cast<size_t>(rows), kRowHeight);
  if (fixed_rows_ > rows_) fixed_rows_ = rows_;
  Changed();
  return true;
}

int32_t EGrid::ColumnCount() const { return columns_; }

bool EGrid::SetColumnCount(int32_t columns) {
  if (columns < 1) return false;
  columns_ = columns;
  for (auto& row : cells_) row.resize(static_cast<size_t>(columns));
  // Assigning rather than resizing discards widths set through SetColumnWidth, even when the count
  // stays the same, so individual widths have to be set after the column count.
  column_widths_.assign(static_cast<size_t>(columns), default_column_width_);
  // Keeps the fixed columns within the grid: with 3 fixed, shrinking to 2 columns leaves 2 fixed.
  if (fixed_columns_ > columns_) fixed_columns_ = columns_;
  Changed();
  return true;
}

int32_t EGrid::FixedRowCount() const { return fixed_rows_; }

int32_t EGrid::FixedColumnCount() const { return fixed_columns_; }

bool EGrid::SetFixedColumnCount(int32_t columns) {
  if (columns < 0 || columns > columns_) return false;
  fixed_columns_ = columns;
  Changed();
  return true;
}

int32_t EGrid::DefaultColumnWidth() const { return default_column_width_; }

bool EGrid::SetDefaultColumnWidth(int32_t width) {
  if (width < 0) return false;
  // A width of 0 becomes 6 here, while SetColumnWidth accepts 0 and stores it as given. The raised
  // value is also what a later SetColumnCount hands out.
  default_column_width_ = width < kMinimumDefaultColumnWidth ? kMinimumDefaultColumnWidth : width;
  column_widths_.assign(static_cast<size_t>(columns_), default_column_width_);
  Changed();
  return true;
}

int32_t EGrid::Width() const { return width_; }

void EGrid::SetWidth(int32_t width) { width_ = width; }

bool EGrid::SetCellData(int32_t row, int32_t column, int32_t kind, const std::string& text) {
  // Only text cells exist in this program; any other kind is stored the same way.
  (void)kind;
  if (!Inside(row, column)) return false;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
  Changed();
  return true;
}

bool EGrid::SetCellData(int32_t row, int32_t column, int32_t kind, double value) {
  // Goes through the text overload, so the bounds check and the single notification happen there
  // and the number itself is not kept.
  return SetCellData(row, column, kind, ToText(value));
}

std::string EGrid::GetCellData(int32_t row, int32_t column) const {
  if (!Inside(row, column)) return std::string();
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int32_t EGrid::GetCellFontHeight(int32_t row, int32_t column) const {
  return Inside(row, column) ? font_height_ : -1;
}

bool EGrid::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column >= columns_ || width < 0) return false;
  column_widths_[static_cast<size_t>(column)] = width;
  Changed();
  return true;
}

int32_t EGrid::ColumnWidth(int32_t column) const {
  return column < 0 || column >= columns_ ? -1 : column_widths_[static_cast<size_t>(column)];
}

int32_t EGrid::RowHeight(int32_t row) const {
  return row < 0 || row >= rows_ ? -1 : row_heights_[static_cast<size_t>(row)];
}

void EGrid::SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

bool EGrid::Inside(int32_t row, int32_t column) const {
  return row >= 0 && column >= 0 && row < rows_ && column < columns_;
}

void EGrid::Changed() const {
  if (listener_) listener_();
}

}  // namespace lorvane
