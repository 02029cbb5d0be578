// The grid component (高级表格) of the grid library, without its view: counts, cells, widths.
// UI thread only: a plain model with no locking, read by the view that draws it. Work on another
// thread hands its grid operations to the UI thread (RunOnUiThread) as a whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lorvane {

class EGrid {
 public:
  static constexpr int32_t kDefaultRows = 5;
  static constexpr int32_t kDefaultColumns = 5;
  static constexpr int32_t kDefaultColumnWidth = 60;
  static constexpr int32_t kRowHeight = 24;
  static constexpr int32_t kMinimumDefaultColumnWidth = 6;
  static constexpr int32_t kTextCell = 1;

  // The cells carry the grid's default font, the system's message font, this many pixels high.
  explicit EGrid(int32_t width = 0, int32_t font_height = 12);

  // Properties. A count below 1 is refused and leaves the grid as it was. Setting the column
  // count gives every column the current default width; setting the row count gives every
  // row the default height. Cells inside both the old and the new size keep their texts.
  int32_t RowCount() const;
  bool SetRowCount(int32_t rows);
  int32_t ColumnCount() const;
  bool SetColumnCount(int32_t columns);
  int32_t FixedRowCount() const;
  int32_t FixedColumnCount() const;
  bool SetFixedColumnCount(int32_t columns);  // negative refused
  int32_t DefaultColumnWidth() const;
  // Every existing column takes the width; below 6 it is raised to 6; negative is refused.
  bool SetDefaultColumnWidth(int32_t width);
  int32_t Width() const;  // the component's outer width in pixels
  void SetWidth(int32_t width);

  // Kind 1 makes a text cell: a text is stored unchanged, a double as its ToText text.
  // A cell outside the grid is refused.
  bool SetCellData(int32_t row, int32_t column, int32_t kind, const std::string& text);
  bool SetCellData(int32_t row, int32_t column, int32_t kind, double value);
  // The cell's text; the empty text for an empty cell or one outside the grid.
  std::string GetCellData(int32_t row, int32_t column) const;
  // The height of the cell's font in pixels, -1 outside the grid.
  int32_t GetCellFontHeight(int32_t row, int32_t column) const;

  // The column takes exactly that width (no minimum); outside or negative is refused.
  bool SetColumnWidth(int32_t column, int32_t width);
  int32_t ColumnWidth(int32_t column) const;  // -1 outside
  int32_t RowHeight(int32_t row) const;       // -1 outside

  // Called after every change, so a view can repaint.
  void SetChangeListener(std::function<void()> listener);

 private:
  bool Inside(int32_t row, int32_t column) const;
  void Changed() const;

  int32_t rows_ = kDefaultRows;
  int32_t columns_ = kDefaultColumns;
  int32_t fixed_rows_ = 1;
  int32_t fixed_columns_ = 1;
  int32_t default_column_width_ = kDefaultColumnWidth;
  int32_t width_ = 0;
  int32_t font_height_ = 12;
  std::vector<int32_t> column_widths_;
  std::vector<int32_t> row_heights_;
  std::vector<std::vector<std::string>> cells_;  // [row][column]
  std::function<void()> listener_;
};

}  // namespace lorvane
