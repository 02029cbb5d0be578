// The report grid's layout and the general InitGrid.
#include "grid/report_grid_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane {
namespace {

// Lays out grids of width 720 and checks the resulting counts, texts and column widths. InitGrid
// takes column and row titles as GBK lists split by "|", and either numbers the rows or labels
// them, depending on the row titles. SizeTitleColumns then derives widths from the titles in the
// top row. Cell texts come back as GBK, so the tests convert them to UTF-8 before comparing
// Chinese text.
std::vector<std::string> RowTexts(const EGrid& grid, int32_t row) {
  std::vector<std::string> texts;
  for (int32_t c = 0; c < grid.ColumnCount(); ++c)
    texts.push_back(testing::Utf8(grid.GetCellData(row, c)));
  return texts;
}

TEST(SetupReportGrid, LaysOutTheReportTable) {
  EGrid grid(720);
  SetupReportGrid(grid);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ColumnCount(), 15);
  EXPECT_EQ(grid.FixedColumnCount(), 1);
  EXPECT_EQ(grid.FixedRowCount(), 1);
  // The 14 columns beside the fixed one share what its 50 leaves: (720 - 50) / 14 - 1 = 46.86, cut
  // to 46.
  EXPECT_EQ(grid.DefaultColumnWidth(), 46);
  EXPECT_EQ(RowTexts(grid, 0), std::vector<std::string>(std::begin(testing::kReportColumnTitles),
                                                        std::end(testing::kReportColumnTitles)));
  std::vector<std::string> row1(15);
  row1[0] = "1";
  EXPECT_EQ(RowTexts(grid, 1), row1);
  // Each width after the first follows from the title's length in bytes, at 12 x 1.3 / 2 = 7.8 a
  // byte, cut to a whole number: 8 bytes give 62, 12 give 93 and 16 give 124.
  const int32_t widths[15] = {50, 62, 93, 78, 93, 78, 93, 109, 109, 124, 109, 124, 93, 93, 93};
  for (int32_t c = 0; c < 15; ++c) EXPECT_EQ(grid.ColumnWidth(c), widths[c]) << "column " << c;
  for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(grid.RowHeight(r), 24);
  // Fourteen titles of 174 bytes in all, plus the 13 delimiters between them.
  EXPECT_EQ(ReportColumnTitles().size(), 187u);
}

TEST(InitGrid, NumberingModeWithCountZeroGivesTwentyRows) {
  for (const char* row_titles : {"", "序列"}) {
    EGrid grid(720);
    InitGrid(grid, Gbk("甲|乙"), Gbk(row_titles), 0, 1, 1);
    // The title row plus twenty numbered rows; an empty text and the numbering title select the
    // same mode.
    ASSERT_EQ(grid.RowCount(), 21) << row_titles;
    EXPECT_EQ(testing::Utf8(grid.GetCellData(0, 0)), "序列");
    for (int32_t r = 1; r <= 20; ++r) EXPECT_EQ(grid.GetCellData(r, 0), std::to_string(r));
    EXPECT_EQ(grid.DefaultColumnWidth(), 334);  // trunc((720 - 50) / 2 - 1)
    EXPECT_EQ(grid.ColumnWidth(0), 50);
  }
}

TEST(InitGrid, TitledModeLeavesTheCornerAlone) {
  EGrid grid(720);
  grid.SetCellData(0, 0, 1, std::string("corner"));
  InitGrid(grid, Gbk("甲|乙"), Gbk("一月|二月"), 5, 1, 1);
  // The title row plus two row titles; the count of 5 plays no part in this mode.
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.GetCellData(0, 0), "corner");
  EXPECT_EQ(testing::Utf8(grid.GetCellData(1, 0)), "一月");
  EXPECT_EQ(testing::Utf8(grid.GetCellData(2, 0)), "二月");
  EXPECT_EQ(testing::Utf8(grid.GetCellData(0, 2)), "乙");
}

TEST(InitGrid, TextsThatOnlyContainTheNumberingTitleAreTitled) {
  for (const char* row_titles : {" 序列", "序列|"}) {
    EGrid grid(720);
    InitGrid(grid, Gbk("甲"), Gbk(row_titles), 7, 1, 1);
    EXPECT_EQ(grid.RowCount(), 2) << row_titles;  // one row title either way
    EXPECT_EQ(grid.GetCellData(0, 0), "") << row_titles;
  }
}

TEST(InitGrid, NoFixedColumnDropsTheRowTitles) {
  EGrid grid(720);
  InitGrid(grid, Gbk("甲|乙|丙"), Gbk("一月|二月|三月"), 0, 0, 1);
  EXPECT_EQ(grid.FixedColumnCount(), 0);
  EXPECT_EQ(grid.ColumnCount(), 3);
  // With no column to hold them, the three row titles add no rows either.
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(testing::Utf8(grid.GetCellData(0, 0)), "甲");
  EXPECT_EQ(testing::Utf8(grid.GetCellData(0, 2)), "丙");
}

TEST(InitGrid, DelimitersMakeEmptyColumnsButATrailingOneDoesNot) {
  EGrid grid(720);
  InitGrid(grid, Gbk("甲||乙|"), "", 1, 1, 1);
  // The fixed column, 甲, the empty title and 乙; the last delimiter adds nothing.
  EXPECT_EQ(grid.ColumnCount(), 4);
  EXPECT_EQ(grid.GetCellData(0, 2), "");
  EXPECT_EQ(testing::Utf8(grid.GetCellData(0, 3)), "乙");
}

TEST(SizeTitleColumns, ReadsTitlesBackAndNeverSizesColumnZero) {
  EGrid grid(720);
  SetupReportGrid(grid);
  // The cells are changed after the layout, so the new widths can only come from the texts now in
  // the grid.
  grid.SetCellData(0, 3, 1, std::string());
  grid.SetCellData(0, 4, 1, std::string("abcdefghij"));
  grid.SetCellData(0, 0, 1, Gbk("很长很长很长的标题"));
  SizeTitleColumns(grid);
  EXPECT_EQ(grid.ColumnWidth(3), 0);
  EXPECT_EQ(grid.ColumnWidth(4), 78);  // trunc(10 x 12 x 1.3 / 2)
  EXPECT_EQ(grid.ColumnWidth(0), 50);

  EGrid one(720);
  // Without a fixed column, column 0 holds a real title, and it still keeps its width.
  InitGrid(one, Gbk("甲"), "", 1, 0, 1);
  ASSERT_EQ(one.ColumnCount(), 1);
  const int32_t before = one.ColumnWidth(0);
  SizeTitleColumns(one);
  EXPECT_EQ(one.ColumnWidth(0), before);
}

}  // namespace
}  // namespace lorvane
