// MainWindow's wiring: start-up, each handler's binding, and the box rules reaching the boxes.
// The rules themselves have their own tables (report_period_test, total_input_test), and the
// window behaviour every form shares is tested with FormWindow.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "gui_support.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/widgets/services.h"
#include "settings/coefficient_window.h"
#include "test_support.h"

namespace lorvane {
namespace {

// One call of the message box. Content and caption hold GBK bytes, so tests pass them through
// testing::Utf8 before comparing. The field order differs from the handler's parameters, where the
// flags come second.
struct Message {
  std::string content, caption;
  int flags;
};

// Each test calls Open() first: the other helpers dereference window_, which is null until then.
// Input goes in through simulated keys and clicks, and results are read from the boxes, the grid,
// state_ and messages_.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The period is filled while the window loads, so the clock has to be fixed before Open();
    // with the real date the expected years and months would change.
    SetClockForTesting([] { return DateTime{2023, 6, 15, 10, 0, 0}; });
    // Recording returns at once instead of waiting for a user, so a test can inspect messages_
    // right after the click. The handler captures the fixture and therefore has to be replaced
    // before the fixture is destroyed.
    InstallMessageBoxHandler(
        [this](const std::string& content, int flags, const std::string& caption) {
          messages_.push_back({content, caption, flags});
          return 1;
        });
  }
  void TearDown() override {
    if (window_) window_->close();
    if (CoefficientWindow* coefficients = OpenedCoefficientWindow()) coefficients->close();
    // Runs what closing the windows has queued while the fixed clock and the recording handler are
    // still installed.
    QApplication::processEvents();
    SetClockForTesting(nullptr);
    InstallWidgetServices();  // the real message box again
  }

  // Returns only after three waits: keyboard focus needs an active window, and the grid's layout
  // arrives some time after loading. The checks are EXPECT because a gtest ASSERT cannot be used
  // in a function that returns a value.
  MainWindow& Open() {
    window_ = LoadMainWindow(state_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    EXPECT_TRUE(testing::WaitForGridLaidOut(*window_)) << "the start-up layout never arrived";
    return *window_;
  }

  QLineEdit* TotalEditor() { return qobject_cast<QLineEdit*>(window_->total_box()->Editor()); }

  // Types into the total box, then clicks the generate button as a user would.
  void TypeAndGenerate(const char* keys) {
    QLineEdit* editor = TotalEditor();
    editor->setFocus();
    // Selecting everything before Backspace empties the box whatever it held, so a second call
    // replaces the earlier total instead of adding to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, keys);
    // The click also takes the focus from the editor, so the box rewrites its text before the
    // total is used.
    QTest::mouseClick(window_->generate_button(), Qt::LeftButton);
  }

  // Gives one UTF-8 text per column the grid has now, so the result's size follows SetColumnCount.
  std::vector<std::string> Row(int32_t row) {
    std::vector<std::string> texts;
    for (int32_t c = 0; c < window_->report_grid().ColumnCount(); ++c) {
      texts.push_back(testing::Utf8(window_->report_grid().GetCellData(row, c)));
    }
    return texts;
  }

  void SpinYear(int times, bool up) { Spin(window_->year_spin(), times, up); }
  void SpinMonth(int times, bool up) { Spin(window_->month_spin(), times, up); }
  // A click at height 4 hits the half that steps up, one at 16 the half that steps down; each
  // click is one step.
  static void Spin(QWidget* spin, int times, bool up) {
    for (int i = 0; i < times; ++i) {
      QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(10, up ? 4 : 16));
    }
  }

  testing::ScratchDirectory program_;
  ProgramState state_;
  // Becomes null when the window is destroyed, so TearDown can test it before closing.
  QPointer<MainWindow> window_;
  std::vector<Message> messages_;
};

TEST_F(MainWindowTest, StartUpFillsThePeriodWritesTheDefaultFileAndLaysOutTheGrid) {
  MainWindow& window = Open();
  EXPECT_TRUE(window.IsGridLaidOut());
  EXPECT_EQ(window.year_box()->Text(), "2023");  // the clock says June 2023
  EXPECT_EQ(window.month_box()->Text(), "5");
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
  EXPECT_EQ(state_.coefficients[CoefficientKey::kSameCityVolume], 0.29);
  EXPECT_EQ(state_.coefficients[CoefficientKey::kInterCityECommerce], 0.38);
  EGrid& grid = window.report_grid();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(Row(0)[0], "序列");
  EXPECT_EQ(Row(0)[14], "电商异地(件)");
  EXPECT_EQ(Row(1)[0], "1");
  EXPECT_EQ(grid.ColumnWidth(9), 124);
  EXPECT_TRUE(messages_.empty());

  // A reviewer looks at this picture; it is not compared.
  window.grab().save(QString(LORVANE_BINARY_DIR) + "/main_window.png");
}

// The first window's layout task hands its layout over after the window is gone; the hand-over
// must not reach it (run under AddressSanitizer in CI, where a touch of the freed window fails).
TEST_F(MainWindowTest, AWindowGoneBeforeItsLayoutArrivesIsLeftAlone) {
  delete LoadMainWindow(state_);
  // Waiting for the second window's layout keeps the event loop running, which gives the first
  // window's hand-over the chance to arrive.
  MainWindow& window = Open();
  EXPECT_TRUE(window.IsGridLaidOut());
  EXPECT_EQ(window.report_grid().ColumnWidth(14), 93);
}

TEST_F(MainWindowTest, UnwritableProgramDirectoryGivesZerosSilently) {
  // Files cannot be created under /proc/self even by root, so the test also holds where
  // permissions would not stop the write.
  SetProgramDirectoryForTesting("/proc/self");
  Open();
  for (double value : state_.coefficients.values) EXPECT_EQ(value, 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindowTest, WindowHasItsSizeCaptionMinimiseBoxAndReadOnlyPeriod) {
  MainWindow& window = Open();
  EXPECT_EQ(window.size(), QSize(743, 303));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(window.windowTitle().toStdString(), "Lorvane");
  EXPECT_FALSE(window.year_box()->isEnabled());
  EXPECT_FALSE(window.month_box()->isEnabled());
}

TEST_F(MainWindowTest, TotalBoxTakesDigitsAndMinusOnly) {
  Open();
  QLineEdit* editor = TotalEditor();
  editor->setFocus();
  // Of these eight keys 1, 2, - and 3 remain. The minus is accepted in the middle too, not just in
  // front.
  QTest::keyClicks(editor, "1a.+ 2-3");
  EXPECT_EQ(window_->total_box()->Text(), "12-3");
}

// An input method commits several characters at once; each is filtered as if typed.
TEST_F(MainWindowTest, TotalBoxKeepsTheDigitsAndMinusOfAnInputMethodCommit) {
  Open();
  QLineEdit* editor = TotalEditor();
  editor->setFocus();
  QTest::keyClicks(editor, "71");
  QTest::keyClick(editor, Qt::Key_Left);
  // The cursor stands between 7 and 1. "5x" gives 751 with the cursor at 2, then "x5" gives 7551
  // with it at 3, so the dropped character is tried both after and before the kept one.
  for (const char* commit : {"5x", "x5"}) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(commit));
    QApplication::sendEvent(QApplication::focusObject(), &event);
  }
  EXPECT_EQ(window_->total_box()->Text(), "7551");
  EXPECT_EQ(editor->cursorPosition(), 3);  // after the kept characters
}

TEST_F(MainWindowTest, TotalBoxRewritesItselfWhenTheFocusLeaves) {
  Open();
  // A pasted text is not filtered while pasted, and rewritten once the focus leaves.
  QLineEdit* editor = TotalEditor();
  editor->setFocus();
  editor->setText("  0042kg");
  // Leaving the box removes the blanks, the leading zeros and the unit: "  0042kg" becomes 42.
  window_->export_button()->setFocus();
  EXPECT_EQ(window_->total_box()->Text(), "42");
}

TEST_F(MainWindowTest, GenerateFillsRowOne) {
  Open();
  // The period boxes hold 2023 and 5, the month before the clock's June 2023.
  TypeAndGenerate("10000");
  // 10000 × 0.29 gives 2900 and leaves 7100. The last column is 7100 × 0.38 = 2698, and the totals
  // agree with their parts: 1.6 + 5.68 = 7.28 and 1073 + 2698 = 3771.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "2023年5月", "10000", "2900", "783", "7100",
                                              "1562", "7.28", "1.6", "0.39", "5.68", "1.25", "3771",
                                              "1073", "2698"}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Row(0)[1], "统计月份");
  window_->grab().save(QString(LORVANE_BINARY_DIR) + "/main_window_generated.png");
}

TEST_F(MainWindowTest, EmptyTotalShowsTheMessageAndChangesNothing) {
  Open();
  TypeAndGenerate("12345");
  // Both the displayed row and the stored figures are kept, since a refused total must leave each
  // of them as it was.
  const std::vector<std::string> before = Row(1);
  const ReportRow row_before = state_.report_row;
  std::remove(SetIniPath().c_str());  // a read would now give zeros
  TypeAndGenerate("0");               // becomes empty when the focus moves to the button
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(testing::Utf8(messages_[0].content), "请输入月揽收总量！");
  EXPECT_EQ(messages_[0].flags, 0x30);
  EXPECT_EQ(testing::Utf8(messages_[0].caption), "信息：");
  EXPECT_EQ(Row(1), before);
  EXPECT_EQ(state_.report_row.figures, row_before.figures);
}

TEST_F(MainWindowTest, TotalOutsideThirtyTwoBitsIsRefused) {
  Open();
  // One more than the largest signed 32-bit value, 2147483647. The message has to name both ends
  // of the range, and the total's cell stays empty.
  TypeAndGenerate("2147483648");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(testing::Utf8(messages_[0].content).find("-2147483648 至 2147483647"), std::string::npos);
  EXPECT_EQ(messages_[0].flags, 0x30);
  EXPECT_EQ(Row(1)[2], "");
}

TEST_F(MainWindowTest, RealMessageBoxBlocksUntilClosed) {
  // Replaces the recording handler from SetUp, so this message opens a real box and messages_
  // receives nothing.
  InstallWidgetServices();
  Open();
  QString title, text;
  // Has to be queued before the click, which does not return while the box is open. The callback
  // runs inside that wait, copies the texts out and accepts the box; without the accept the test
  // would hang.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
      box->accept();
    }
  });
  QTest::mouseClick(window_->generate_button(), Qt::LeftButton);
  EXPECT_EQ(title, QString::fromUtf8("信息："));
  EXPECT_EQ(text, QString::fromUtf8("请输入月揽收总量！"));
  EXPECT_EQ(Row(1)[2], "");
}

TEST_F(MainWindowTest, SecondGenerationReplacesTheFirst) {
  Open();
  TypeAndGenerate("10000");
  SpinYear(1, true);
  TypeAndGenerate("50");
  // A small total shows the rounding: 50 × 0.29 = 14.5 appears as 15, the other part is 35 so that
  // both still make 50, and 6 + 13 make 19. A figure that rounds to nothing is written as "0".
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "2024年5月", "50", "15", "4", "35", "8", "0.04",
                                              "0.01", "0", "0.03", "0.01", "19", "6", "13"}));
}

TEST_F(MainWindowTest, NarrowerGridDropsTheLastFigures) {
  Open();
  // Fourteen columns have indexes 0 to 13, so the figure meant for index 14 must be skipped while
  // the rest of the row is still filled.
  window_->report_grid().SetColumnCount(14);
  TypeAndGenerate("10000");
  EXPECT_EQ(Row(1).size(), 14u);
  EXPECT_EQ(Row(1)[13], "1073");  // R12; R13 has no column
}

TEST_F(MainWindowTest, SpinnersStepThePeriodBoxesAndTheRowShowsThem) {
  Open();
  SpinYear(1, true);
  EXPECT_EQ(window_->year_box()->Text(), "2024");
  SpinMonth(2, false);
  EXPECT_EQ(window_->month_box()->Text(), "3");
  // Puts the month at its upper limit directly instead of clicking up nine times from 3.
  window_->month_box()->SetText("12");
  SpinMonth(1, true);  // the month never wraps into the next year
  EXPECT_EQ(window_->month_box()->Text(), "12");
  EXPECT_EQ(window_->year_box()->Text(), "2024");
  SpinMonth(1, false);
  TypeAndGenerate("7");
  EXPECT_EQ(Row(1)[1], "2024年11月");
}

TEST_F(MainWindowTest, EnterClicksTheFormulaButtonWhereverTheFocusIs) {
  Open();
  // These three could each use Return themselves: an editor, a focused button and the grid.
  for (QWidget* focus :
       {static_cast<QWidget*>(TotalEditor()), static_cast<QWidget*>(window_->generate_button()),
        static_cast<QWidget*>(window_->grid_view())}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_NE(OpenedCoefficientWindow(), nullptr);
    OpenedCoefficientWindow()->close();
    // Lets the closing finish, so that the next pass cannot find the previous coefficient window.
    // The main window must then be active again for the focus check, which expects the same widget
    // as before the key.
    QApplication::processEvents();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    EXPECT_EQ(QApplication::focusWidget(), focus);
  }
  EXPECT_TRUE(messages_.empty());  // never the generate button
  EXPECT_EQ(Row(1)[2], "");
}

TEST_F(MainWindowTest, FormulaButtonOpensTheCoefficientWindow) {
  Open();
  QTest::mouseClick(window_->formula_button(), Qt::LeftButton);
  // ASSERT ends the test here on null, before the next line dereferences the pointer. TearDown
  // closes the opened window.
  ASSERT_NE(OpenedCoefficientWindow(), nullptr);
  EXPECT_TRUE(OpenedCoefficientWindow()->isVisible());
}

}  // namespace
}  // namespace lorvane
