// CoefficientWindow: the nine texts of Set.ini, saving, restoring, the spinners, one window.
#include "settings/coefficient_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "test_support.h"

namespace lorvane {
namespace {

// In row order and spelled as the file spells them, because the tests compare texts and not
// numbers.
const std::vector<std::string> kDefaults = {"0.29",   "0.27",   "0.22", "0.00055", "0.0005",
                                            "0.0008", "0.0008", "0.37", "0.38"};

// Gives each test a default Set.ini and a loaded coefficient set. The helpers reach the window
// through OpenedCoefficientWindow, so Boxes and Press need an open window; Stored reads the saved
// text and works without one.
class CoefficientWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory must exist before the file is written, and the file before the set is loaded
    // from it.
    MakeDirectory(SetIniDirectory());
    testing::WriteAll(SetIniPath(), DefaultSetIniText());
    LoadCoefficients(state_.coefficients);
  }
  void TearDown() override {
    // The window holds a reference to state_.coefficients, so it is closed here, before the
    // fixture's members are destroyed. Processing events lets the closing finish before the next
    // test looks for an open window.
    if (CoefficientWindow* window = OpenedCoefficientWindow()) window->close();
    QApplication::processEvents();
  }

  CoefficientWindow& Open() {
    OpenCoefficientWindow(state_.coefficients);
    CoefficientWindow* window = OpenedCoefficientWindow();
    EXPECT_NE(window, nullptr);
    // Mouse clicks are sent to the window's widgets next, so the window must be on screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }

  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (size_t row = 0; row < kCoefficientCount; ++row) {
      texts.push_back(OpenedCoefficientWindow()->value_box(row)->Text());
    }
    return texts;
  }

  std::string Stored(CoefficientKey key) { return ReadCoefficientText(key); }
  std::string Stored(size_t index) { return Stored(kCoefficientKeys[index]); }

  void Press(size_t row, bool up, int times = 1) {
    for (int i = 0; i < times; ++i) {
      // The spinner is 20 by 20 pixels: y 4 falls in its upper half, which steps up, and y 16 in
      // its lower half, which steps down.
      QTest::mouseClick(OpenedCoefficientWindow()->spinner(row), Qt::LeftButton, {},
                        QPoint(10, up ? 4 : 16));
    }
  }

  testing::ScratchDirectory program_;
  ProgramState state_;
};

TEST_F(CoefficientWindowTest, ShowsTheDefaultFile) {
  CoefficientWindow& window = Open();
  EXPECT_EQ(Boxes(), kDefaults);
  // Qt's size() leaves out the window frame: the outer 468 x 401 less 6 across and 32 down.
  EXPECT_EQ(window.size(), QSize(462, 369));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("系数关系设置"));
  // Having no parent is what lets the window outlive the main window, which a later test closes
  // first.
  EXPECT_EQ(window.parentWidget(), nullptr);
  EXPECT_FALSE(window.IsMovable());
  for (size_t row = 0; row < kCoefficientCount; ++row)
    EXPECT_FALSE(window.value_box(row)->isEnabled());
  EXPECT_EQ(CoefficientNoteText().size(), 377u);
  EXPECT_EQ(window.note_box()->Text(), CoefficientNoteText());
  EXPECT_TRUE(window.note_box()->IsReadOnly());
  window.grab().save(QString(LORVANE_BINARY_DIR) + "/coefficient_window.png");
}

TEST_F(CoefficientWindowTest, RowsPairBoxesWithKeys) {
  // Row 6 is captioned 异地费用系数 but holds the key 异地收入系数.
  EXPECT_STREQ(kCoefficientRows[5].value_box, "编辑框_异地费用系数");
  EXPECT_EQ(kCoefficientRows[5].key, CoefficientKey::kInterCityIncome);
  EXPECT_EQ(testing::Utf8(CoefficientIniKey(kCoefficientRows[5].key)), "异地收入系数");
  EXPECT_STREQ(kCoefficientRows[0].caption, "同城总量系数");
  EXPECT_EQ(testing::Utf8(CoefficientIniKey(kCoefficientRows[0].key)), "同城量系数");
  EXPECT_STREQ(kCoefficientRows[7].caption_label, "透明标签9");
  EXPECT_STREQ(kCoefficientRows[8].caption_label, "透明标签8");
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    // Rows and keys run in the same order, which lets the other tests use one index for a box, a
    // default text and a stored key.
    EXPECT_EQ(kCoefficientRows[row].key, kCoefficientKeys[row]);
    // Rows 3 to 6 turn counts into money with coefficients such as 0.00055, where a step of 0.01
    // would be far too coarse.
    const bool money = row >= 3 && row <= 6;
    EXPECT_EQ(kCoefficientRows[row].step, money ? 0.00001 : 0.01) << row;
  }
}

TEST_F(CoefficientWindowTest, OddTextsAreShownAndSavedUnchanged) {
  // Both items are written before the window opens, because the boxes are filled from the file
  // only then.
  WriteIniItem(SetIniPath(), CoefficientSection(),
               CoefficientIniKey(CoefficientKey::kSameCityVolume), "0.290");
  WriteIniItem(SetIniPath(), CoefficientSection(),
               CoefficientIniKey(CoefficientKey::kSameCityLetters), "abc");
  CoefficientWindow& window = Open();
  EXPECT_EQ(Boxes()[0], "0.290");
  EXPECT_EQ(Boxes()[1], "abc");
  const std::string before = testing::ReadAll(SetIniPath());
  QTest::mouseClick(window.save_button(), Qt::LeftButton);
  // Comparing the whole file shows that a save copies the texts as they stand: 0.290 does not
  // become 0.29, nor does abc become 0.
  EXPECT_EQ(testing::ReadAll(SetIniPath()), before);
}

TEST_F(CoefficientWindowTest, MissingKeyIsAnEmptyBoxSavedAsAnEmptyValue) {
  std::string text = DefaultSetIniText();
  const std::string line = CoefficientIniKey(CoefficientKey::kInterCityIncome) + "=0.0008\r\n";
  // The line is removed with its CR LF, so the key itself is missing and not merely empty. The
  // search relies on the default being spelled 0.0008; if it finds nothing, erase throws.
  text.erase(text.find(line), line.size());
  testing::WriteAll(SetIniPath(), text);
  CoefficientWindow& window = Open();
  EXPECT_EQ(Boxes()[5], "");
  QTest::mouseClick(window.save_button(), Qt::LeftButton);
  EXPECT_NE(testing::ReadAll(SetIniPath())
                .find(CoefficientIniKey(CoefficientKey::kInterCityIncome) + "=\r\n"),
            std::string::npos);
  // The set still holds the 0.0008 loaded in SetUp, so it has to be reloaded to show that an empty
  // value counts as 0.
  LoadCoefficients(state_.coefficients);
  EXPECT_EQ(state_.coefficients[CoefficientKey::kInterCityIncome], 0);
}

TEST_F(CoefficientWindowTest, NoFileGivesEmptyBoxesAndSavingCreatesIt) {
  std::remove(SetIniPath().c_str());
  CoefficientWindow& window = Open();
  // The boxes must be truly empty: the single space each is built with has to be replaced even
  // when there is no file to read.
  EXPECT_EQ(Boxes(), std::vector<std::string>(9));
  QTest::mouseClick(window.save_button(), Qt::LeftButton);
  ASSERT_TRUE(FileExists(SetIniPath()));
  for (size_t key = 0; key < kCoefficientCount; ++key) {
    // Starting from a text other than the expected one proves that the lookup filled in the empty
    // value.
    std::string value = "unset";
    EXPECT_TRUE(IniLookup(testing::ReadAll(SetIniPath()), CoefficientSection(),
                          CoefficientIniKey(kCoefficientKeys[key]), &value));
    EXPECT_EQ(value, "") << key;
  }
}

TEST_F(CoefficientWindowTest, StepThenSaveWritesOnlyTheNewText) {
  CoefficientWindow& window = Open();
  Press(3, true);
  EXPECT_EQ(Boxes()[3], "0.00056");
  EXPECT_EQ(Stored(CoefficientKey::kSameCityIncome), "0.00055");  // nothing saved yet
  QTest::mouseClick(window.save_button(), Qt::LeftButton);
  std::vector<std::string> expected = kDefaults;
  expected[3] = "0.00056";
  for (size_t key = 0; key < kCoefficientCount; ++key) EXPECT_EQ(Stored(key), expected[key]);
  EXPECT_EQ(state_.coefficients[CoefficientKey::kSameCityIncome],
            0.00055);  // until the next computation
  ReportRow row;
  // ComputeReport reloads the file before it calculates, and that is when the saved 0.00056
  // reaches the set.
  ComputeReport(10000, state_.coefficients, row);
  EXPECT_EQ(state_.coefficients[CoefficientKey::kSameCityIncome], 0.00056);
}

TEST_F(CoefficientWindowTest, RestoreDefaultsPutsBoxesFileAndSetBack) {
  // The file holds one key of the nine, so restoring has to add the other eight as well as replace
  // 0.5.
  testing::WriteAll(SetIniPath(), Gbk("[系数]\r\n同城量系数=0.5\r\n"));
  LoadCoefficients(state_.coefficients);
  CoefficientWindow& window = Open();
  // Box 8 starts empty because its key is missing, so three presses down take it from 0 to -0.03,
  // a text that restoring must overwrite.
  Press(8, false, 3);
  QTest::mouseClick(window.restore_button(), Qt::LeftButton);
  EXPECT_EQ(Boxes(), kDefaults);
  for (size_t key = 0; key < kCoefficientCount; ++key) EXPECT_EQ(Stored(key), kDefaults[key]);
  const double expected[] = {0.29, 0.27, 0.22, 0.00055, 0.0005, 0.0008, 0.0008, 0.37, 0.38};
  for (size_t key = 0; key < kCoefficientCount; ++key) {
    EXPECT_EQ(state_.coefficients.values[key], expected[key]) << key;
  }
}

TEST_F(CoefficientWindowTest, ClosingWithoutSavingKeepsTheFile) {
  CoefficientWindow& window = Open();
  Press(0, true, 4);
  const std::string before = testing::ReadAll(SetIniPath());
  QTest::keyClick(&window, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(OpenedCoefficientWindow(), nullptr);
  EXPECT_EQ(testing::ReadAll(SetIniPath()), before);
  // The first window is gone, so this builds a new one from the file; the 0.33 reached by four
  // presses up from 0.29 is lost.
  Open();
  EXPECT_EQ(Boxes(), kDefaults);
}

TEST_F(CoefficientWindowTest, SecondOpenBringsTheSameWindowForward) {
  CoefficientWindow& window = Open();
  Press(1, true);
  // Opening again has to bring back a minimised window, not just one hidden behind others.
  window.showMinimized();
  OpenCoefficientWindow(state_.coefficients);
  EXPECT_EQ(OpenedCoefficientWindow(), &window);
  EXPECT_FALSE(window.isMinimized());
  EXPECT_EQ(Boxes()[1], "0.28");  // unsaved text kept, no second Created
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // The list of top-level widgets also holds hidden ones and other kinds of window, hence both
    // conditions.
    if (dynamic_cast<CoefficientWindow*>(top) && top->isVisible()) ++windows;
  }
  EXPECT_EQ(windows, 1);
}

TEST_F(CoefficientWindowTest, ClosingMainWindowFirstLeavesThisOneWorking) {
  MainWindow* main = LoadMainWindow(state_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QTest::mouseClick(main->formula_button(), Qt::LeftButton);
  CoefficientWindow* window = OpenedCoefficientWindow();
  ASSERT_NE(window, nullptr);
  // Turns null when the main window is destroyed, which shows that closing deletes it and does not
  // just hide it.
  QPointer<MainWindow> main_alive(main);
  main->close();
  QApplication::processEvents();
  EXPECT_TRUE(main_alive.isNull());
  ASSERT_EQ(OpenedCoefficientWindow(), window);
  EXPECT_TRUE(window->isVisible());
  // The click still has a valid set to reload, since the coefficients belong to state_ and not to
  // the main window.
  QTest::mouseClick(window->restore_button(), Qt::LeftButton);
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
}

// Runs two files that cannot be saved to through a step, a save and a restore. Each time the boxes
// must end at the defaults, the file must stay as it was and no message window may appear.
TEST_F(CoefficientWindowTest, RefusedSaveLeavesTheFileAndShowsNothing) {
  // If the signal arrives, its default action ends the process, so a blocked test fails instead of
  // hanging.
  alarm(60);  // a modal box would block the click
  struct Case {
    const char* name;
    std::string file;
    bool read_only;
    double first_after_restore;  // what LoadCoefficients then finds for 同城量系数
  };
  const std::string small = Gbk("[系数]\r\n同城量系数=0.5\r\n");
  const Case cases[] = {
      {"read_only", small, true, 0.5},
      {"over_1_MiB", small + ";" + std::string(1 << 20, 'x') + "\r\n", false, 0},
  };
  for (const Case& c : cases) {
    testing::WriteAll(SetIniPath(), c.file);
    if (c.read_only) chmod(SetIniPath().c_str(), 0444);
    CoefficientWindow& window = Open();
    // Taken after Open, so the list already includes this window and a message box left open would
    // make the later comparison fail.
    const QWidgetList windows = QApplication::topLevelWidgets();
    Press(0, true);
    QTest::mouseClick(window.save_button(), Qt::LeftButton);
    QTest::mouseClick(window.restore_button(), Qt::LeftButton);
    QApplication::processEvents();
    // The defaults show even though the save was refused, because restoring fills the boxes before
    // it tries to write.
    EXPECT_EQ(Boxes(), kDefaults) << c.name;
    // Compared inside EXPECT_TRUE, so a failure does not print a text of over 1 MiB.
    EXPECT_TRUE(testing::ReadAll(SetIniPath()) == c.file) << c.name;
    EXPECT_EQ(state_.coefficients[CoefficientKey::kSameCityVolume], c.first_after_restore)
        << c.name;
    EXPECT_EQ(QApplication::topLevelWidgets(), windows) << c.name;
    // Without closing, the next Open would only bring this window forward, with the texts of the
    // previous case.
    window.close();
    QApplication::processEvents();
    // Makes the file writable again, so that the next case and the clean-up can replace it.
    chmod(SetIniPath().c_str(), 0644);
  }
  // Cancels the pending alarm, which would otherwise end whichever test is running when the time
  // is up.
  alarm(0);
}

// The spinner: each press shows the exact decimal sum in its shortest form.
TEST(OnCoefficientSpin, StepsAsTheTableShows) {
  struct Case {
    const char* name;
    const char* start;
    int press;
    double step;
    std::vector<std::string> shown;
  };
  // Each shown text is the start of the next press, so an error in one step would carry on down
  // the list. Sums are written with at most 13 significant digits: 0.133456789012345 becomes
  // 0.1334567890123, and 100000000000.01, which needs 14, stays 100000000000. Below 0.0001 the
  // form changes to an exponent of three digits, as in 9e-005, which must be read back correctly
  // for the next press.
  const Case cases[] = {
      {"coarse_up",
       "0.29",
       1,
       0.01,
       {"0.3", "0.31", "0.32", "0.33", "0.34", "0.35", "0.36", "0.37", "0.38", "0.39"}},
      {"coarse_down_through_zero", "0.03", -1, 0.01, {"0.02", "0.01", "0", "-0.01", "-0.02"}},
      {"fine_up", "0.00055", 1, 0.00001, {"0.00056", "0.00057", "0.00058", "0.00059", "0.0006"}},
      {"fine_down_into_exponent_form",
       "0.00012",
       -1,
       0.00001,
       {"0.00011", "0.0001", "9e-005", "8e-005", "7e-005", "6e-005", "5e-005", "4e-005", "3e-005",
        "2e-005", "1e-005", "0", "-1e-005"}},
      {"fine_up_out_of_exponent_form", "9e-005", 1, 0.00001, {"0.0001", "0.00011"}},
      {"sum_one_ulp_off", "0.28", 1, 0.01, {"0.29", "0.3"}},
      {"empty_coarse", "", 1, 0.01, {"0.01"}},
      {"empty_fine_down", "", -1, 0.00001, {"-1e-005"}},
      {"letters", "abc", -1, 0.01, {"-0.01"}},
      {"number_then_letters", "0.29xyz", 1, 0.01, {"0.3"}},
      {"full_width_digits", "\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x92", 1, 0.01, {"0.21"}},
      {"fifteen_digits", "0.123456789012345", 1, 0.01, {"0.1334567890123"}},
      {"too_large_to_move_coarse", "100000000000", 1, 0.01, {"100000000000"}},
      {"too_large_to_move_fine", "100000000", 1, 0.00001, {"100000000"}},
  };
  // A spin needs nothing but a box, so one without a parent or a window serves for all the cases;
  // SetText clears what the previous case left.
  EditBox box(nullptr, "box", QRect(0, 0, 67, 22));
  for (const Case& c : cases) {
    // The full-width row is spelled in UTF-8 here; the box holds GBK.
    box.SetText(Utf8ToGbk(c.start));
    std::vector<std::string> shown;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      OnCoefficientSpin(box, c.step, c.press);
      shown.push_back(box.Text());
    }
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

}  // namespace
}  // namespace lorvane
