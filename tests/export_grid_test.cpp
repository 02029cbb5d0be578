// Exporting a grid: the cell references, the dialog's settings, cancel, and failed saves.
#include "export/export_grid.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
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
  // An empty answer means cancel, so a test cannot confirm an empty path with this dialog.
  explicit ScriptedDialog(std::string answer) : answer_(std::move(answer)) {}
  bool ShowCommonDialog() override {
    ++shown;
    // The settings are copied at the moment of showing, so a test sees what the export had set
    // before the call and not what was changed afterwards. They are recorded for a cancelled
    // dialog too.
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

// Runs an export from a grid set up as the report, with message boxes collected in messages_
// instead of shown. An empty list after an export therefore means that the user was told nothing.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupReportGrid(grid_);
    InstallMessageBoxHandler(
        [this](const std::string& content, int flags, const std::string& caption) {
          messages_.push_back({content, caption, flags});
          return 1;
        });
  }
  // The handler captures this fixture, so it has to go before the fixture is destroyed; a later
  // message would otherwise be written into a dead object.
  void TearDown() override { InstallMessageBoxHandler(nullptr); }

 public:
  // Public, like grid(), because the free function that runs the kill trials calls both from
  // outside the class.
  void Export(ScriptedDialog& dialog) { ExportGridToExcel(grid_, app_, workbooks_, dialog); }
  EGrid& grid() { return grid_; }

 protected:
  testing::ScratchDirectory scratch_{false};
  EGrid grid_{720};
  ExcelApp app_;
  ExcelWorkbooks workbooks_;
  std::vector<ShownMessage> messages_;
};

// The first 26 columns have one lower-case letter; later ones have an upper-case group letter and
// then a lower-case one. Column 105 is 4*26 + 1, the first of group D, hence "Da". With A to F as
// group letters the last column is 7*26 = 182, "Fz".
TEST(ColumnLetters, SevenGroupsOfTwentySix) {
  const std::pair<int, const char*> cases[] = {
      {1, "a"},   {15, "o"},   {26, "z"},   {27, "Aa"},  {52, "Az"},  {53, "Ba"},  {78, "Bz"},
      {79, "Ca"}, {104, "Cz"}, {105, "Da"}, {131, "Ea"}, {157, "Fa"}, {182, "Fz"},
  };
  for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnLetters(column), letters) << column;
  // The row comes first in the arguments but last in the text: row 2, column 15 is "o2".
  EXPECT_EQ(CellReference(1, 1), "a1");
  EXPECT_EQ(CellReference(2, 15), "o2");
}

TEST_F(ExportTest, CancelStartsNothingAndWritesNothing) {
  ScriptedDialog dialog("");
  Export(dialog);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(dialog.seen_type, 1);
  EXPECT_EQ(testing::Utf8(dialog.seen_filter), "EXCEL文件|*.XLS");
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
  // An export that succeeds also releases both holders, so nothing stays open between exports.
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(workbooks_.HoldsWorkbook());

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const ReadBackSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Cell(0, 0), "序列");
  EXPECT_EQ(sheet.Cell(0, 1), "统计月份");
  EXPECT_EQ(sheet.Cell(0, 14), "电商异地(件)");
  EXPECT_EQ(sheet.Number(1, 0), 1);
  for (int c = 1; c < 15; ++c) EXPECT_EQ(sheet.Type(1, c), "") << c;  // blank, not a text
  // Together with the column limit this shows that nothing was saved beyond O2.
  EXPECT_LE(sheet.rows, 2);
  EXPECT_LE(sheet.columns, 15);
}

TEST_F(ExportTest, GeneratedRowIsSavedExactlyAsTheGridShowsIt) {
  grid_.SetCellData(1, 1, 1, Gbk("2023年5月"));
  const char* figures[] = {"10000", "2900", "783",  "7100", "1562", "7.28", "1.6",
                           "0.39",  "5.68", "1.25", "3771", "1073", "2698"};
  // The figures start at grid column 2, so figures[0] lands in C2, figures[5] (7.28) in H2 and
  // figures[12] in O2.
  for (int i = 0; i < 13; ++i) grid_.SetCellData(1, i + 2, 1, std::string(figures[i]));
  const std::string path = scratch_.Join("row.xls");
  ScriptedDialog dialog(path);
  Export(dialog);

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const ReadBackSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Cell(1, 1), "2023年5月");  // B2
  EXPECT_EQ(sheet.Number(1, 2), 10000);      // C2: the engine reads figures as numbers
  EXPECT_EQ(sheet.Number(1, 7), 7.28);       // H2
  EXPECT_EQ(sheet.Number(1, 14), 2698);      // O2
  EXPECT_EQ(sheet.Cell(0, 7), "收入总计(万元)");
}

TEST_F(ExportTest, NoExcelWritesNothingAndSaysNothing) {
  ExcelApp::SetAvailableForTesting(false);
  const std::string path = scratch_.Join("none.xls");
  ScriptedDialog dialog(path);
  Export(dialog);
  // The switch is static and this fixture's TearDown does not reset it, so the test has to turn it
  // back on itself.
  ExcelApp::SetAvailableForTesting(true);
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(messages_.empty());
}

struct FailureCase {
  const char* name;
  const char* reason;         // UTF-8
  const char* mount_options;  // a tmpfs of its own at "mount", or nullptr
  const char* file;           // under the scratch directory
};

// Each cause a user meets, named in Chinese; the system's own text for the rest.
TEST_F(ExportTest, FailedSaveNamesTheFileAndTheCause) {
  MakeDirectory(scratch_.Join("taken.xls"));
  // Opening a FIFO for writing normally blocks until a reader appears, so a save that opened the
  // path without checking its type would hang here.
  mkfifo(scratch_.Join("pipe.xls").c_str(), 0666);
  testing::WriteAll(scratch_.Join("old.xls"), "previous contents");
  chmod(scratch_.Join("old.xls").c_str(), 0444);
  // The link names itself, so resolving it cannot end and gives the loop error.
  symlink("loop.xls", scratch_.Join("loop.xls").c_str());
  MakeDirectory(scratch_.Join("mount"));
  // This makes 304 characters, more than the 255 bytes common file systems allow for one name. The
  // string must outlive the cases, which keep just a pointer to it.
  const std::string long_name = std::string(300, 'n') + ".xls";
  const FailureCase cases[] = {
      {"MissingFolder", "文件夹不存在", nullptr, "no/such/folder.xls"},
      {"FolderAtThePath", "已有同名文件夹", nullptr, "taken.xls"},
      {"FifoAtThePath", "不是普通文件", nullptr, "pipe.xls"},
      {"NameTooLong", "文件名太长", nullptr, long_name.c_str()},
      {"ReadOnlyFile", "没有写入权限", nullptr, "old.xls"},
      {"LinkLoop", "Too many levels of symbolic links", nullptr, "loop.xls"},
      {"ReadOnlyFileSystem", "文件系统为只读", "ro", "mount/report.xls"},
      {"DiskFull", "磁盘空间不足", "size=4k", "mount/report.xls"},
  };
  for (const FailureCase& c : cases) {
    messages_.clear();
    const std::string path = scratch_.Join(c.file);
    const std::string expected = Gbk("文件“") + path + Gbk("”无法保存：") + Gbk(c.reason);
    // The outcome is returned as a bool and not checked with EXPECT inside, because a failure
    // recorded in a child process would not reach the parent's test result.
    auto export_and_check = [&] {
      ScriptedDialog dialog(path);
      Export(dialog);
      return messages_.size() == 1 && messages_[0].content == expected &&
             messages_[0].flags == 0x30 && testing::Utf8(messages_[0].caption) == "信息：";
    };
    if (c.mount_options == nullptr) {
      EXPECT_TRUE(export_and_check())
          << c.name << ": " << (messages_.empty() ? "no message" : testing::Utf8(messages_[0].content));
      continue;
    }
    // The mount is made in a child with its own namespace, so the parent never sees it. The result
    // is 100 when mounting was refused, 1 for a wrong message and 0 for the expected one.
    const int result = testing::RunInChild([&] {
      if (!testing::MountTmpfsInOwnNamespace(scratch_.Join("mount"), c.mount_options)) return 100;
      return export_and_check() ? 0 : 1;
    });
    if (result == 100) {
      // A refused mount is a failure in continuous integration, where these cases must run, and
      // merely a printed note elsewhere.
      if (testing::InContinuousIntegration())
        ADD_FAILURE() << c.name << ": mounting is not allowed";
      std::cout << c.name << ": not tried, mounting is not allowed here\n";
      continue;
    }
    EXPECT_EQ(result, 0) << c.name;
  }
  EXPECT_EQ(testing::ReadAll(scratch_.Join("old.xls")), "previous contents");
  // A save into a missing folder must not create the folders on the way.
  EXPECT_FALSE(FileExists(scratch_.Join("no")));
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(workbooks_.HoldsWorkbook());
}

// Hidden names are included, since the iterator leaves out just "." and "..", so a leftover
// temporary file shows up in the comparison.
std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(ExportTest, SavesThroughALinkAndKeepsIt) {
  MakeDirectory(scratch_.Join("reports"));
  testing::WriteAll(scratch_.Join("reports/may.xls"), "old");
  // A relative target is resolved from the link's own folder, so this reaches reports/may.xls
  // under the scratch directory.
  ASSERT_EQ(symlink("reports/may.xls", scratch_.Join("latest.xls").c_str()), 0);
  ScriptedDialog dialog(scratch_.Join("latest.xls"));
  Export(dialog);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ReadXls(scratch_.Join("reports/may.xls")).ok);
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. Renaming a new file over
  // latest.xls would have turned the link into a regular file and left may.xls with its old
  // contents.
  ASSERT_EQ(lstat(scratch_.Join("latest.xls").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Entries(scratch_.path()), (std::set<std::string>{"latest.xls", "reports"}));
  EXPECT_EQ(Entries(scratch_.Join("reports")), std::set<std::string>{"may.xls"});
}

// A child exports to folder/report.xls in a loop, two contents in turn, and is killed at
// random moments; after each kill another export in the folder is the next save.
testing::KillTally KillExportsAtRandomMoments(ExportTest& test, const char* what,
                                              const std::string& folder) {
  const std::string path = folder + "/report.xls";
  auto export_month = [&](const char* month) {
    test.grid().SetCellData(1, 1, 1, Gbk(month));
    ScriptedDialog dialog(path);
    test.Export(dialog);
  };
  // Both contents are exported once, undisturbed, to record their exact bytes. They must differ,
  // or the check after a kill could not tell the old file from the new one.
  export_month("2023年5月");
  const std::string new_bytes = testing::ReadAll(path);
  export_month("2023年4月");
  const std::string old_bytes = testing::ReadAll(path);
  EXPECT_NE(old_bytes, new_bytes);
  int next = 0;
  return testing::KillAtRandomMoments(
      what, [&] { export_month(next++ % 2 == 0 ? "2023年5月" : "2023年4月"); }, 100, path,
      [&](const std::optional<std::string>& before, const std::optional<std::string>& now) {
        // A missing file is as wrong as a damaged one, because a whole file was already in place
        // before the first trial.
        if (!now || (*now != old_bytes && *now != new_bytes)) return 2;
        // 0 means the kill left the earlier contents, 1 that the other contents arrived. With
        // April before and May now the result is 1.
        return before && *now == *before ? 0 : 1;
      },
      [&] {
        // Saving under another name shows that the cleanup covers leftovers of other saves in the
        // folder, while report.xls stays untouched. The extra file is then removed so that it is
        // not taken for litter itself.
        ASSERT_TRUE(ReplaceFileAtomically(folder + "/other.xls", "x"));
        unlink((folder + "/other.xls").c_str());
      });
}

// The file is always one of the two, whole. A kill between linking the new file in under a
// temporary name and the rename can leave that name, whole; the next save removes it.
TEST_F(ExportTest, AKilledSaveLeavesTheOldOrTheNewFileAndNothingElse) {
  const std::string folder = scratch_.Join("exports");
  ASSERT_TRUE(MakeDirectory(folder));
  const testing::KillTally tally = KillExportsAtRandomMoments(*this, "export", folder);
  EXPECT_EQ(tally.trials, 100);
  EXPECT_EQ(tally.other, 0);
  EXPECT_EQ(tally.partial_litter, 0);
  EXPECT_EQ(tally.litter_after_next_save, 0);
  // If the contents never changed, the checks above would pass without having shown that a
  // finished save survives a kill.
  EXPECT_GT(tally.new_file, 0) << "no kill came after a finished save";
}

// In a sticky world-writable folder (/tmp), what another user planted under the chosen name is
// neither followed nor replaced, and the message says so.
TEST_F(ExportTest, ARefusalInASharedFolderSaysWhy) {
  // Giving files to another user takes root's rights; the other user's id just has to differ from
  // root's 0.
  if (!testing::RunningAsRoot()) LORVANE_SKIP_UNLESS_CI("planting another user's files needs root");
  constexpr uid_t kAnotherUser = 1;
  const std::string shared = scratch_.Join("shared");
  ASSERT_TRUE(MakeDirectory(shared));
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  testing::WriteAll(scratch_.Join("victim"), "keep");
  ASSERT_EQ(symlink("../victim", (shared + "/link.xls").c_str()), 0);
  // lchown changes the owner of the link itself; chown would follow it and hand over the victim
  // file instead.
  ASSERT_EQ(lchown((shared + "/link.xls").c_str(), kAnotherUser, kAnotherUser), 0);
  testing::WriteAll(shared + "/theirs.xls", "theirs");
  ASSERT_EQ(chown((shared + "/theirs.xls").c_str(), kAnotherUser, kAnotherUser), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"link.xls", "共享文件夹中的链接属于其他用户"},
      {"theirs.xls", "共享文件夹中的同名文件属于其他用户"},
  };
  for (const auto& [name, reason] : cases) {
    messages_.clear();
    const std::string path = shared + "/" + name;
    ScriptedDialog dialog(path);
    Export(dialog);
    ASSERT_EQ(messages_.size(), 1u) << name;
    EXPECT_EQ(testing::Utf8(messages_[0].content), "文件“" + path + "”无法保存：" + reason);
  }
  // Following the planted link would have overwritten this file, which lies outside the shared
  // folder.
  EXPECT_EQ(testing::ReadAll(scratch_.Join("victim")), "keep");
  EXPECT_EQ(testing::ReadAll(shared + "/theirs.xls"), "theirs");
}

// A FAT stick: no O_TMPFILE, no hard links, and a driver that refuses chmod and chown.
class ExportToAFatStickTest : public ExportTest {
 protected:
  void SetUp() override {
    if (!stick_.mounted()) LORVANE_SKIP_UNLESS_CI(stick_.problem());
    // This override replaces the base version, so without the call the grid would stay unfilled
    // and messages would go uncollected.
    ExportTest::SetUp();
  }
  // scratch_ belongs to the base class, so it exists before the image and mount point are placed
  // under it and is destroyed after stick_ is gone.
  testing::FatMount stick_{scratch_.Join("stick.img"), scratch_.Join("stick")};
};

TEST_F(ExportToAFatStickTest, ANewFileAndOneOverAnExistingFile) {
  const std::string path = stick_.path() + "/report.xls";
  // The first pass creates report.xls and the second replaces it, so both ways of saving are tried
  // on the stick.
  for (const char* month : {"2023年4月", "2023年5月"}) {
    grid_.SetCellData(1, 1, 1, Gbk(month));
    ScriptedDialog dialog(path);
    Export(dialog);
    // The streamed text is evaluated just when the check fails, so at(0) is not reached while the
    // list is empty.
    EXPECT_TRUE(messages_.empty()) << month << ": " << testing::Utf8(messages_.at(0).content);
    const XlsContents book = ReadXls(path);
    ASSERT_TRUE(book.ok) << month << ": " << book.error;
    EXPECT_EQ(book.sheets.at(0).Cell(1, 1), month);
  }
  EXPECT_EQ(Entries(stick_.path()), std::set<std::string>{"report.xls"});
}

// Without O_TMPFILE the new file is written under a temporary name, so a kill can leave that
// file in part; the next save in the folder removes it.
TEST_F(ExportToAFatStickTest, AKilledSaveLeavesTheOldOrTheNewFileAndTheNextSaveClearsTheRest) {
  const testing::KillTally tally =
      KillExportsAtRandomMoments(*this, "export to a FAT stick", stick_.path());
  // Partial litter is tolerated right after a kill on this file system, so that count is not
  // checked here, unlike in the test on the scratch directory.
  EXPECT_EQ(tally.trials, 100);
  EXPECT_EQ(tally.other, 0);
  EXPECT_EQ(tally.litter_after_next_save, 0);
  EXPECT_GT(tally.new_file, 0) << "no kill came after a finished save";
}

// Columns past 182 have no letters, so their references are refused and their values land
// nowhere: FZ1 keeps column 182's text.
TEST_F(ExportTest, ColumnsPastTheLettersLandNowhere) {
  EGrid wide(720);
  wide.SetRowCount(1);
  wide.SetColumnCount(185);
  // Texts count from 1 and columns from 0, so index 181 holds "column 182", which belongs in FZ1.
  for (int32_t c = 0; c < 185; ++c) wide.SetCellData(0, c, 1, "column " + ToText(c + 1));
  const std::string path = scratch_.Join("wide.xls");
  ScriptedDialog dialog(path);
  ExportGridToExcel(wide, app_, workbooks_, dialog);

  const XlsContents book = ReadXls(path);
  ASSERT_TRUE(book.ok) << book.error;
  ASSERT_EQ(book.sheets.size(), 1u);
  // If a refused reference left the earlier range current, the values of columns 183 to 185 would
  // overwrite this cell and it would read "column 185".
  EXPECT_EQ(book.sheets[0].Cell(0, 181), "column 182");
  EXPECT_EQ(book.sheets[0].columns, 182);
}

}  // namespace
}  // namespace lorvane
