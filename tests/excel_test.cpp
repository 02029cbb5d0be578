/*
 * Exercises two components that work together: one holds the spreadsheet application, the other a
 * workbook obtained from it. A test creates the application, adds a workbook, sets a range by its
 * two corners, gives it a value and saves under a scratch directory. Stored cells are read back in
 * memory by zero-based row and column, and saved files are compared byte for byte with a file
 * built directly from the expected cells. Order matters: without a running application there is no
 * workbook to add, and without an open workbook values are dropped and a save fails with a reason
 * in LastError.
 */
#include "platform/excel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/text.h"
#include "platform/xls/sst.h"
#include "platform/xls/xls_writer.h"
#include "test_support.h"

namespace lorvane {
namespace {

using testing::ReadAll;
using testing::ScratchDirectory;
using testing::WriteAll;

// One cell written the way the export writes it: a single-cell range, then its value.
void Put(ExcelWorkbooks& book, const std::string& reference, const std::string& gbk_text) {
  // The start corner is merely stored; setting the end corner forms the range, and the value goes
  // to the range formed last. Swapping these calls would write to an earlier range.
  book.SetRangeStart(reference);
  book.SetRangeEnd(reference);
  book.SetRangeValue(gbk_text);
}

// Expected bytes come from the same writer the tests include, so a comparison proves which cells
// were saved, not that the format itself is right. A stray extra cell would change the bytes and
// fail the comparison.
std::string OneSheetFile(const xls::XlsCells& cells) {
  return xls::BuildXlsFile({xls::XlsSheet{u"Sheet1", cells}});
}

// Each test gets fresh holders from a new fixture object, but the availability switch is static
// and outlives them.
class ExcelTest : public ::testing::Test {
 protected:
  // A test that turns the application off and then stops at a failed assertion would otherwise
  // leave it off for the tests after it.
  void TearDown() override { ExcelApp::SetAvailableForTesting(true); }

  // An application with a new workbook.
  void Open() {
    // A failed ASSERT returns from Open alone, so the calling test still runs on after it.
    ASSERT_TRUE(app_.CreateExcelApp());
    ASSERT_TRUE(book_.AddWorkbook(app_));
  }

  ScratchDirectory dir_{false};
  ExcelApp app_;
  ExcelWorkbooks book_;
};

// Calls made too early must be harmless: the value is dropped, the save reports failure without
// creating a file, and closing, quitting and releasing with nothing held do nothing.
TEST_F(ExcelTest, WithoutAnApplicationNothingHappens) {
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(book_.AddWorkbook(app_));
  EXPECT_FALSE(book_.HoldsWorkbook());
  book_.SetCurrentSheet(1);
  Put(book_, "a1", "x");
  EXPECT_EQ(book_.CellForTesting(0, 0), u"");
  const std::string path = dir_.Join("out.xls");
  EXPECT_FALSE(book_.SaveSheetAs(path));
  EXPECT_FALSE(book_.LastError().system_text.empty());
  EXPECT_FALSE(FileExists(path));
  book_.CloseWorkbooks();
  app_.QuitExcelApp();
  book_.ReleaseWorkbook();
  app_.ReleaseExcelApp();
  EXPECT_FALSE(app_.HoldsApplication());
}

TEST_F(ExcelTest, UnavailableApplicationFailsAndDropsTheOldOne) {
  ASSERT_TRUE(app_.CreateExcelApp());
  ExcelApp::SetAvailableForTesting(false);
  // A failed create does not fall back on the application held before; that reference is gone, so
  // adding a workbook fails too.
  EXPECT_FALSE(app_.CreateExcelApp());
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_FALSE(book_.AddWorkbook(app_));
  ExcelApp::SetAvailableForTesting(true);
  EXPECT_TRUE(app_.CreateExcelApp());
  EXPECT_TRUE(app_.HoldsApplication());
}

TEST_F(ExcelTest, CreateDropsTheOldApplicationWithoutQuittingIt) {
  Open();
  Put(book_, "a1", "old");
  // The workbook holder still refers to the first application's workbook, which is why it goes on
  // taking values and saving below.
  ASSERT_TRUE(app_.CreateExcelApp());
  // Quitting the new application leaves the workbook of the old one alone.
  app_.QuitExcelApp();
  Put(book_, "b1", "still");
  EXPECT_EQ(book_.CellForTesting(0, 1), u"still");
  EXPECT_TRUE(book_.SaveSheetAs(dir_.Join("old.xls")));
  // The quit application adds nothing; asking drops the old workbook all the same.
  EXPECT_FALSE(book_.AddWorkbook(app_));
  EXPECT_FALSE(book_.HoldsWorkbook());
  ASSERT_TRUE(app_.CreateExcelApp());
  ASSERT_TRUE(book_.AddWorkbook(app_));
  // The added workbook starts blank: "old" in A1 belonged to the dropped one.
  EXPECT_EQ(book_.CellForTesting(0, 0), u"");
}

TEST_F(ExcelTest, NewWorkbookHasOneSheetAndTakesGbkTextAsUnicode) {
  Open();
  book_.SetCurrentSheet(2);  // there is no second sheet: ignored
  // Sheet numbers count from 1, so 0 is ignored as well and the first sheet stays current for the
  // values below.
  book_.SetCurrentSheet(0);
  Put(book_, "a1", Gbk("序列"));
  Put(book_, "b1", Gbk("收入总计(万元)"));
  Put(book_, "a1", Gbk("统计月份"));  // a second value replaces the first
  EXPECT_EQ(book_.CellForTesting(0, 0), u"统计月份");
  EXPECT_EQ(book_.CellForTesting(0, 1), u"收入总计(万元)");
  const std::string path = dir_.Join("out.xls");
  ASSERT_TRUE(book_.SaveSheetAs(path));
  EXPECT_TRUE(book_.LastError().system_text.empty());
  EXPECT_TRUE(ReadAll(path) == OneSheetFile({{{0, 0}, u"统计月份"}, {{0, 1}, u"收入总计(万元)"}}));
}

TEST_F(ExcelTest, ReferencesInAnyLetterCase) {
  struct Case {
    const char* reference;
    int row;
    int column;
  };
  // Letters count in base 26 with a as 1, and the index is one less. For "Az3" that is 1*26 + 26 =
  // 52, so column 51, row 2. "iv" gives 9*26 + 22 = 256, so column 255, the last one accepted; row
  // 65536 is likewise the last row.
  const Case cases[] = {
      {"a1", 0, 0},    {"A1", 0, 0},    {"o2", 1, 14},        {"O2", 1, 14},
      {"Aa1", 0, 26},  {"aA1", 0, 26},  {"Az3", 2, 51},       {"Ba1", 0, 52},
      {"Fz1", 0, 181}, {"iv1", 0, 255}, {"A65536", 65535, 0}, {"IV65536", 65535, 255},
  };
  for (const Case& c : cases) {
    // A new workbook for each reference keeps the previous pass's cell out of the file compared
    // below.
    Open();
    Put(book_, c.reference, "v");
    EXPECT_EQ(book_.CellForTesting(c.row, c.column), u"v") << c.reference;
    const std::string path = dir_.Join("ref.xls");
    ASSERT_TRUE(book_.SaveSheetAs(path)) << c.reference;
    xls::XlsCells only = {{{static_cast<uint16_t>(c.row), static_cast<uint16_t>(c.column)}, u"v"}};
    EXPECT_TRUE(ReadAll(path) == OneSheetFile(only)) << c.reference << ": other cells written";
  }
}

TEST_F(ExcelTest, BadReferencesChangeNothing) {
  // "iw1" (column 257) and "a65537" lie one step past the limits. The last entry is split into two
  // literals because a hex escape swallows the hex digits after it: joined, \xC1 and 1 would be
  // read as \xC11.
  const char* bad[] = {"",
                       "a",
                       "1",
                       "1a",
                       "a0",
                       "iw1",
                       "aaa1",
                       "a65537",
                       "a1b",
                       " a1",
                       "a1 ",
                       "a-1",
                       "a1:b2",
                       "a+1",
                       "\xA3\xC1"
                       "1" /* full-width A */};
  Open();
  Put(book_, "c3", "before");
  for (const char* reference : bad) {
    // The bad reference is tried as the first corner and then as the second, each time with the
    // valid B2 as the other. B2 staying empty shows that one good corner is not enough to form a
    // range.
    book_.SetRangeStart(reference);
    book_.SetRangeEnd("b2");
    book_.SetRangeValue("x");
    book_.SetRangeStart("b2");
    book_.SetRangeEnd(reference);
    book_.SetRangeValue("y");
    EXPECT_EQ(book_.CellForTesting(1, 1), u"") << '"' << reference << '"';
    // A refused reference leaves no current range: the value after it lands nowhere, not in
    // the cell that was current before.
    EXPECT_EQ(book_.CellForTesting(2, 2), u"before") << '"' << reference << '"';
  }
}

TEST_F(ExcelTest, RangeValueGoesIntoEveryCellOfTheRange) {
  Open();
  book_.SetRangeStart("C3");
  book_.SetRangeEnd("b2");  // either corner first
  book_.SetRangeValue(Gbk("月"));
  for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
    EXPECT_EQ(book_.CellForTesting(row, column), u"月") << row << "," << column;
  }
  // A1, D2, C4 and B1 lie just outside B2:C3.
  for (auto [row, column] : {std::pair{0, 0}, {1, 3}, {3, 2}, {0, 1}}) {
    EXPECT_EQ(book_.CellForTesting(row, column), u"") << row << "," << column;
  }
  // RangeStart alone is only stored: the range stays B2:C3 until RangeEnd.
  book_.SetRangeStart("e5");
  book_.SetRangeValue("");
  EXPECT_EQ(book_.CellForTesting(1, 1), u"");
  EXPECT_EQ(book_.CellForTesting(4, 4), u"");
  const std::string path = dir_.Join("range.xls");
  ASSERT_TRUE(book_.SaveSheetAs(path));
  EXPECT_TRUE(ReadAll(path) == OneSheetFile({}));  // the empty text blanked all four
}

TEST_F(ExcelTest, ExportSequenceSavesTheGridAndLetsGo) {
  const std::string path = dir_.Join("report.xls");
  // The save has to replace a file that already exists at the path.
  WriteAll(path, "an older file");
  Open();
  book_.SetCurrentSheet(1);
  xls::XlsCells expected;
  for (int j = 1; j <= 15; ++j) {
    // Column 1 gives 'a' and column 15 gives 'o', so the loop fills A1:O2.
    const std::string letter(1, static_cast<char>('a' + j - 1));
    Put(book_, letter + "1", Gbk(testing::kReportColumnTitles[j - 1]));
    Put(book_, letter + "2", j == 1 ? "1" : "");
    // The title goes through GBK and back, as the stored value does, so both sides are converted
    // alike.
    expected[{0, static_cast<uint16_t>(j - 1)}] =
        GbkToUtf16(Gbk(testing::kReportColumnTitles[j - 1]));
    if (j == 1) expected[{1, 0}] = 1.0;  // empty texts leave B2:O2 blank
  }
  ASSERT_TRUE(book_.SaveSheetAs(path));
  book_.CloseWorkbooks();
  app_.QuitExcelApp();
  book_.ReleaseWorkbook();
  app_.ReleaseExcelApp();
  EXPECT_FALSE(book_.HoldsWorkbook());
  EXPECT_FALSE(app_.HoldsApplication());
  EXPECT_TRUE(ReadAll(path) == OneSheetFile(expected));
}

TEST_F(ExcelTest, FailedSaveGivesTheReasonAndKeepsTheOldFile) {
  const std::string directory = dir_.Join("a directory");
  ASSERT_TRUE(MakeDirectory(directory));
  const std::string read_only = dir_.Join("read-only.xls");
  WriteAll(read_only, "old bytes");
  // Renaming over a file needs write permission on the folder, not on the file, so a save done by
  // rename must look at the file's own mode to give the EACCES expected below.
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"missing directory", dir_.Join("missing/out.xls"), ENOENT},
      {"directory at the path", directory, EISDIR},
      {"read-only file", read_only, EACCES},
  };
  Open();
  Put(book_, "a1", "new");
  // The same workbook serves all three failures and the good save after them, so a failed save
  // must leave it open and usable.
  for (const Case& c : cases) {
    EXPECT_FALSE(book_.SaveSheetAs(c.path)) << c.name;
    EXPECT_EQ(book_.LastError().system_text, std::strerror(c.error)) << c.name;
  }
  EXPECT_EQ(ReadAll(read_only), "old bytes");
  EXPECT_FALSE(FileExists(dir_.Join("missing")));
  struct stat st;
  ASSERT_EQ(stat(directory.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The next good save clears the reason.
  EXPECT_TRUE(book_.SaveSheetAs(dir_.Join("good.xls")));
  EXPECT_EQ(book_.LastError().system_text, "");
}

TEST_F(ExcelTest, QuitClosesWorkbooksWithoutSaving) {
  Open();
  Put(book_, "a1", "kept");
  app_.QuitExcelApp();
  EXPECT_TRUE(app_.HoldsApplication());  // until released
  EXPECT_TRUE(book_.HoldsWorkbook());
  Put(book_, "a1", "changed");
  // A closed workbook can still be read but takes no more values.
  EXPECT_EQ(book_.CellForTesting(0, 0), u"kept");
  const std::string path = dir_.Join("after-quit.xls");
  EXPECT_FALSE(book_.SaveSheetAs(path));
  EXPECT_FALSE(book_.LastError().system_text.empty());
  EXPECT_FALSE(FileExists(path));
  // The application is still held after quitting, yet it gives out no new workbook.
  EXPECT_FALSE(book_.AddWorkbook(app_));
  app_.ReleaseExcelApp();
  EXPECT_FALSE(app_.HoldsApplication());
}

TEST_F(ExcelTest, CloseWorkbooksLeavesTheApplicationRunning) {
  Open();
  Put(book_, "a1", "x");
  book_.CloseWorkbooks();
  const std::string path = dir_.Join("closed.xls");
  EXPECT_FALSE(book_.SaveSheetAs(path));
  EXPECT_FALSE(FileExists(path));
  Put(book_, "b1", "y");
  EXPECT_EQ(book_.CellForTesting(0, 1), u"");
  // Closing ended the workbook and not the application, so the same holder can supply another
  // without a new create.
  EXPECT_TRUE(book_.AddWorkbook(app_));
  EXPECT_TRUE(book_.SaveSheetAs(path));
}

TEST_F(ExcelTest, ReleaseDropsReferencesOnly) {
  Open();
  Put(book_, "a1", "x");
  // The workbook component keeps its own reference to the application's workbook.
  app_.ReleaseExcelApp();
  EXPECT_FALSE(app_.HoldsApplication());
  Put(book_, "b1", "y");
  EXPECT_EQ(book_.CellForTesting(0, 1), u"y");
  EXPECT_TRUE(book_.SaveSheetAs(dir_.Join("released-app.xls")));
  book_.ReleaseWorkbook();
  EXPECT_FALSE(book_.HoldsWorkbook());
  // A1 held "x"; with no workbook held, the cell reads as empty.
  EXPECT_EQ(book_.CellForTesting(0, 0), u"");
  const std::string path = dir_.Join("released.xls");
  EXPECT_FALSE(book_.SaveSheetAs(path));
  EXPECT_FALSE(FileExists(path));
}

// What a value text becomes, as a spreadsheet reads typed input: only the whole number forms
// ToText writes become numbers, holding ToNumber's double bit for bit.
TEST_F(ExcelTest, ValueTextsBecomeNumbersTextsOrBlanks) {
  enum class Kind { kNumber, kText, kBlank };
  struct Case {
    const char* name;
    std::string text;  // GBK
    Kind kind;
  };
  const Case cases[] = {
      {"zero", "0", Kind::kNumber},
      {"negative", "-5", Kind::kNumber},
      {"fraction", "1.6", Kind::kNumber},
      {"small exponent", "9e-005", Kind::kNumber},
      {"large exponent", "1e+013", Kind::kNumber},
      {"upper-case exponent", "2.5E-007", Kind::kNumber},
      {"leading zeros", "007", Kind::kNumber},
      {"thirteen digits", "0.1234567890123", Kind::kNumber},
      {"leading blank", " 1", Kind::kText},
      {"trailing blank", "1 ", Kind::kText},
      {"full-width one", "\xA3\xB1", Kind::kText},
      {"bare point", "1.", Kind::kText},
      {"no integer part", ".5", Kind::kText},
      {"exponent without digits", "1e", Kind::kText},
      {"exponent without sign", "1e5", Kind::kText},
      {"plus sign", "+1", Kind::kText},
      {"infinity", "inf", Kind::kText},
      {"overflowing exponent", "1e+999", Kind::kText},
      {"period", Gbk("2026年11月"), Kind::kText},
      {"empty", "", Kind::kBlank},
  };
  Open();
  for (const Case& c : cases) {
    // Filling the cell first shows that the empty text clears it; a cell never written would be
    // blank anyway.
    Put(book_, "c3", "previous");
    Put(book_, "c3", c.text);
    const std::optional<xls::XlsValue> value = book_.CellValueForTesting(2, 2);
    switch (c.kind) {
      case Kind::kNumber: {
        // The type is asserted before std::get, which would throw on the wrong alternative and
        // hide which case failed.
        ASSERT_TRUE(value && std::holds_alternative<double>(*value)) << c.name;
        const double expected = ToNumber(c.text);
        // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
        EXPECT_EQ(std::memcmp(&std::get<double>(*value), &expected, sizeof expected), 0)
            << c.name << ": " << std::get<double>(*value);
        break;
      }
      case Kind::kText:
        ASSERT_TRUE(value && std::holds_alternative<std::u16string>(*value)) << c.name;
        EXPECT_EQ(std::get<std::u16string>(*value), GbkToUtf16(c.text)) << c.name;
        break;
      case Kind::kBlank: EXPECT_FALSE(value.has_value()) << c.name; break;
    }
  }
}

TEST_F(ExcelTest, OverlongTextIsRefusedForItsCellAloneAndTheRestIsSaved) {
  Open();
  Put(book_, "a1", "kept");
  // One character over the limit: the text is neither cut to fit nor allowed to blank the cell, so
  // A1 keeps "kept".
  Put(book_, "a1", std::string(xls::kMaxStringLength + 1, 'x'));
  Put(book_, "b1", std::string(xls::kMaxStringLength, 'y'));  // the longest a cell holds
  Put(book_, "c1", "5");
  const std::string path = dir_.Join("long.xls");
  ASSERT_TRUE(book_.SaveSheetAs(path));
  EXPECT_TRUE(ReadAll(path) == OneSheetFile({{{0, 0}, u"kept"},
                                             {{0, 1}, std::u16string(xls::kMaxStringLength, u'y')},
                                             {{0, 2}, 5.0}}));
}

}  // namespace
}  // namespace lorvane
