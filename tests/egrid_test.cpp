// The grid model: its defaults, its refusals and its limits.
#include "platform/egrid.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvane {
namespace {

TEST(EGridDefaults, FiveByFiveWithOneFixedRowAndColumn) {
  EGrid grid(720);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.FixedRowCount(), 1);
  EXPECT_EQ(grid.FixedColumnCount(), 1);
  for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(grid.ColumnWidth(c), 60);
  EXPECT_EQ(grid.RowHeight(4), 24);
  EXPECT_EQ(grid.GetCellData(2, 2), "");
}

// A refused call returns false and changes nothing: the row count is still 5 after SetRowCount(0).
TEST(EGridOperations, RefusalsAndLimits) {
  EGrid grid(720);
  EXPECT_FALSE(grid.SetRowCount(0));
  EXPECT_FALSE(grid.SetColumnCount(-1));
  EXPECT_EQ(grid.RowCount(), 5);
  // Rows run from 0 to 4, so 5 is the first index past the end.
  EXPECT_FALSE(grid.SetCellData(5, 0, 1, std::string("x")));
  EXPECT_FALSE(grid.SetCellData(0, -1, 1, std::string("x")));
  EXPECT_TRUE(grid.SetCellData(1, 1, 1, 1.0));
  // A number is read back as text without needless decimals: 1.0 gives "1".
  EXPECT_EQ(grid.GetCellData(1, 1), "1");
  EXPECT_EQ(grid.GetCellFontHeight(0, 0), 12);
  EXPECT_EQ(grid.GetCellFontHeight(9, 0), -1);
  // A default width below 6 is accepted but raised to 6, while a single column may be set to 0, as
  // below.
  EXPECT_TRUE(grid.SetDefaultColumnWidth(3));
  EXPECT_EQ(grid.ColumnWidth(2), 6);
  EXPECT_FALSE(grid.SetDefaultColumnWidth(-1));
  EXPECT_TRUE(grid.SetColumnWidth(2, 0));
  EXPECT_EQ(grid.ColumnWidth(2), 0);
  EXPECT_FALSE(grid.SetColumnWidth(5, 10));
  EXPECT_FALSE(grid.SetColumnWidth(1, -2));
  // Column 2 survives the cut from five columns to three, yet its width of 0 is reset; the cell
  // texts are kept.
  EXPECT_TRUE(grid.SetColumnCount(3));
  EXPECT_EQ(grid.ColumnWidth(2), 6);  // the current default width
  EXPECT_EQ(grid.GetCellData(1, 1), "1");
}

}  // namespace
}  // namespace lorvane
