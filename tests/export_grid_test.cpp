// Exporting a grid: the cell references, the dialog's settings, cancel, and failed saves.
#include "export/export_grid.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "grid/report_grid_layout.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "test_support.h"
#include "xls_reader.h"

namespace lorvane {
namespace {

// Stands in for the save dialog: confirms the given path, or cancels when it is empty.
class ScriptedDialog : public CommonDlg {
 public:
  explicit ScriptedDialog(std::string answer) : answer_(std::move(answer)) {}
  bool ShowCommonDialog() override {
    ++shown;
    seen_type = dialog_type;
    seen_filter = filter;
    seen_extension = default_extension;
    if (answer_.empty()) return false;
    file_name = answer_;
    return true;
  }
  int shown = 0;
  int seen_type = 0;
  std::string seen_filter, seen_extension;

 private:
  std::string answer_;
};

struct ShownMessage {
  std::string content, caption;
  int flags = -1;
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupReportGrid(grid_);
    InstallMessageBoxHandler([this](const std::string& content, int flags, const std::string& caption) {
      messages_.push_back({content, caption, flags});
      return 1;
    });
  }
  void TearDown() override { InstallMessageBoxHandler(nullptr); }

  void Export(ScriptedDialog& dialog) { ExportGridToExcel(grid_, app_, workbooks_, dialog); }

  testing::ScratchDirectory scratch_{false};
  EGrid grid_{720};
  ExcelApp app_;
  ExcelWorkbooks workbooks_;
  std::vector<ShownMessage> messages_;
};

TEST(ColumnLetters, SevenGroupsOfTwentySix) {
  const std::pair<int, const char*> cases[] = {
      {1, "a"},   {15, "o"},  {26, "z"},  {27, "Aa"}, {52, "Az"},  {53, "Ba"}, {78, "Bz"},
      {79, "Ca"}, {104, "Cz"}, {105, "Da"}, {131, "Ea"}, {157, "Fa"}, {182, "Fz"},
  };
  for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnLetters(column), letters) << column;
  EXPECT_EQ(CellReference(1, 1), "a1");
  EXPECT_EQ(CellReference(2, 15), "o2");
}

TEST_F(ExportTest, CancelStartsNothingAndWritesNothing) {
  ScriptedDialog dialog("");
  Export(dialog);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(dialog.seen_type, 1);
  EXPECT_EQ(GbkToUtf8(dialog.seen_filter), "EXCEL文件|*.XLS");
  EXPECT_EQ(dialog.seen_extension, ".xls");
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(workbooks_.HoldsWorkbook());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ExportTest, BeforeAnyGenerationTheTitlesAndEmptyCellsAreSaved) {
  const std::string path = scratch_.Join("report.xls");
  ScriptedDialog dialog(path);
  Export(dialog);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(workbooks_.HoldsWorkbook());

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Cell(0, 0), "序列");
  EXPECT_EQ(sheet.Cell(0, 1), "统计月份");
  EXPECT_EQ(sheet.Cell(0, 14), "电商异地(件)");
  EXPECT_EQ(sheet.Number(1, 0), 1);
  for (int c = 1; c < 15; ++c) EXPECT_EQ(sheet.Type(1, c), "") << c;  // blank, not a text
  EXPECT_LE(sheet.rows, 2);
  EXPECT_LE(sheet.columns, 15);
}

TEST_F(ExportTest, GeneratedRowIsSavedExactlyAsTheGridShowsIt) {
  grid_.SetCellData(1, 1, 1, Gbk("2023年5月"));
  const char* figures[] = {"10000", "2900", "783", "7100", "1562", "7.28", "1.6",
                           "0.39",  "5.68", "1.25", "3771", "1073", "2698"};
  for (int i = 0; i < 13; ++i) grid_.SetCellData(1, i + 2, 1, std::string(figures[i]));
  const std::string path = scratch_.Join("row.xls");
  ScriptedDialog dialog(path);
  Export(dialog);

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Cell(1, 1), "2023年5月");   // B2
  EXPECT_EQ(sheet.Number(1, 2), 10000);       // C2: the engine reads figures as numbers
  EXPECT_EQ(sheet.Number(1, 7), 7.28);        // H2
  EXPECT_EQ(sheet.Number(1, 14), 2698);       // O2
  EXPECT_EQ(sheet.Cell(0, 7), "收入总计(万元)");
}

TEST_F(ExportTest, NoExcelWritesNothingAndSaysNothing) {
  ExcelApp::SetAvailableForTesting(false);
  const std::string path = scratch_.Join("none.xls");
  ScriptedDialog dialog(path);
  Export(dialog);
  ExcelApp::SetAvailableForTesting(true);
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ExportTest, FailedSaveNamesTheFileAndKeepsTheOldOne) {
  // A directory at the chosen path, and a folder that does not exist.
  const std::string directory = scratch_.Join("taken.xls");
  MakeDirectory(directory);
  ScriptedDialog into_directory(directory);
  Export(into_directory);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].flags, 0x30);
  EXPECT_EQ(GbkToUtf8(messages_[0].caption), "信息：");
  EXPECT_NE(messages_[0].content.find(directory), std::string::npos);
  EXPECT_NE(GbkToUtf8(messages_[0].content).find("无法保存"), std::string::npos);

  ScriptedDialog missing_folder(scratch_.Join("no/such/folder.xls"));
  Export(missing_folder);
  EXPECT_EQ(messages_.size(), 2u);

  // An existing file that cannot be replaced stays byte for byte.
  const std::string existing = scratch_.Join("old.xls");
  testing::WriteAll(existing, "previous contents");
  chmod(existing.c_str(), 0444);
  ScriptedDialog read_only(existing);
  Export(read_only);
  EXPECT_EQ(messages_.size(), 3u);
  EXPECT_EQ(testing::ReadAll(existing), "previous contents");
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(workbooks_.HoldsWorkbook());
}

// Columns past 182 have no letters, so their references are refused and their values land
// nowhere: FZ1 keeps column 182's text.
TEST_F(ExportTest, ColumnsPastTheLettersLandNowhere) {
  EGrid wide(720);
  wide.SetRowCount(1);
  wide.SetColumnCount(185);
  for (int32_t c = 0; c < 185; ++c) wide.SetCellData(0, c, 1, "column " + ToText(c + 1));
  const std::string path = scratch_.Join("wide.xls");
  ScriptedDialog dialog(path);
  ExportGridToExcel(wide, app_, workbooks_, dialog);

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].Cell(0, 181), "column 182");
  EXPECT_EQ(book.sheets[0].columns, 182);
}

}  // namespace
}  // namespace lorvane
