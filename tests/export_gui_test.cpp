// "导出到EXCEL" end to end: the real save dialog, the engine, the file read back by xlrd.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "gui_support.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/widgets/qt_common_dlg.h"
#include "test_support.h"
#include "xls_reader.h"

namespace lorvane {
namespace {

// Runs each test against a real main window under a pinned clock: SetUp fixes the time before the
// window loads, Export installs the dialog hook and clicks, and ReadSheet then opens the workbook
// that came out. TypeAndSave plays the user in the dialog. Saved files go to program_, which gtest
// builds anew with the fixture for each test.
class ExportFromWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTesting([] { return DateTime{2023, 6, 1, 9, 0, 0}; });
    window_ = LoadMainWindow(state_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    ASSERT_TRUE(testing::WaitForGridLaidOut(*window_));
  }
  void TearDown() override {
    // The hook's lambda refers to locals of the test body, which are gone by now, so it is dropped
    // before the window closes and events run.
    QtCommonDlg::SetDialogOpenedHookForTesting(nullptr);
    if (window_) window_->close();
    QApplication::processEvents();
    SetClockForTesting(nullptr);
  }

  // Clicks the export button; the dialog, once open, is handed to `answer`.
  void Export(const std::function<void(QFileDialog*)>& answer) {
    // The click is what opens the dialog, so the hook has to be in place first. The tests look at
    // the results as soon as this returns, so `answer` must finish the dialog, by Save or by
    // reject.
    QtCommonDlg::SetDialogOpenedHookForTesting(answer);
    QTest::mouseClick(window_->export_button(), Qt::LeftButton);
  }

  static void TypeAndSave(QFileDialog* dialog, const std::string& name) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QString::fromStdString(name));
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Save)
        ->click();
  }

  testing::ScratchDirectory program_;
  ProgramState state_;
  QPointer<MainWindow> window_;
};

// Reads the saved workbook; fails the test when it cannot.
ReadBackSheet ReadSheet(const std::string& path) {
  const XlsContents book = ReadXls(path);
  // These are EXPECTs because gtest's ASSERT macros need a function that returns void. Execution
  // goes on after a failure, and the empty check keeps sheets[0] from being read when there is no
  // sheet.
  EXPECT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.sheets.size(), 1u);
  return book.sheets.empty() ? ReadBackSheet{} : book.sheets[0];
}

TEST_F(ExportFromWindowTest, BeforeAnyGenerationTheRowIsBlankButItsNumber) {
  Export([&](QFileDialog* dialog) { TypeAndSave(dialog, program_.Join("empty")); });
  const ReadBackSheet sheet = ReadSheet(program_.Join("empty.xls"));
  for (int c = 0; c < 15; ++c) {
    EXPECT_EQ(sheet.Type(0, c), "text") << c;
    EXPECT_EQ(sheet.Cell(0, c), testing::kReportColumnTitles[c]) << c;
  }
  EXPECT_EQ(sheet.Number(1, 0), 1);
  for (int c = 1; c < 15; ++c) EXPECT_EQ(sheet.Type(1, c), "") << "column " << c;
}

TEST_F(ExportFromWindowTest, GeneratedRowLandsInTheWorkbook) {
  window_->total_box()->SetText("10000");
  QTest::mouseClick(window_->generate_button(), Qt::LeftButton);

  Export([&](QFileDialog* dialog) { TypeAndSave(dialog, program_.Join("month")); });
  const std::string path = program_.Join("month.xls");  // the default extension
  ASSERT_TRUE(FileExists(path));
  EXPECT_FALSE(window_->excel_app().HoldsApplication());
  EXPECT_FALSE(window_->excel_workbooks().HoldsWorkbook());

  const ReadBackSheet sheet = ReadSheet(path);
  EXPECT_EQ(sheet.rows, 2);
  EXPECT_EQ(sheet.columns, 15);
  // Two rows of 15 columns make 30, so a missing cell or a stray extra one shows here.
  EXPECT_EQ(sheet.cells.size(), 30u);
  for (int c = 0; c < 15; ++c) {
    EXPECT_EQ(sheet.Type(0, c), "text") << c;
    EXPECT_EQ(sheet.Cell(0, c), testing::kReportColumnTitles[c]) << c;
  }
  EXPECT_EQ(sheet.Type(1, 1), "text");
  // The clock stands at 1 June 2023 and the row is for the month before.
  EXPECT_EQ(sheet.Cell(1, 1), "2023年5月");
  // A2 and C2:O2 hold the numbers of the grid's texts, bit for bit.
  for (int c = 0; c < 15; ++c) {
    if (c == 1) continue;
    const std::string text = window_->report_grid().GetCellData(1, c);
    const double expected = ToNumber(text);
    const std::optional<double> number = sheet.Number(1, c);
    ASSERT_TRUE(number.has_value()) << "column " << c << " holds " << sheet.Type(1, c);
    // Comparing the bytes is stricter than ==, which would take -0.0 for 0.0.
    EXPECT_EQ(std::memcmp(&*number, &expected, sizeof expected), 0)
        << "column " << c << ": " << text << " read back as " << *number;
  }
  EXPECT_EQ(sheet.Number(1, 7), 7.28);

  // The second export proposes the path chosen the first time; cancelling writes nothing.
  const std::string before = testing::ReadAll(path);
  QString proposed_folder, proposed_name;
  window_->total_box()->SetText("50");
  QTest::mouseClick(window_->generate_button(), Qt::LeftButton);
  Export([&](QFileDialog* dialog) {
    // The dialog's state is copied out inside the hook, before reject ends the dialog.
    proposed_folder = dialog->directory().absolutePath();
    proposed_name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    dialog->reject();
  });
  EXPECT_EQ(proposed_folder, QString::fromStdString(program_.path()));
  EXPECT_EQ(proposed_name, QStringLiteral("month.xls"));
  EXPECT_EQ(testing::ReadAll(path), before);
  EXPECT_FALSE(window_->excel_app().HoldsApplication());
}

}  // namespace
}  // namespace lorvane
