// The save dialog: the name it returns, its filter, the overwrite question and cancelling.
#include "platform/widgets/qt_common_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <algorithm>

#include "gui_support.h"
#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// Runs the real Qt save dialog with a hook that plays the user. Each test installs a hook and
// calls ShowCommonDialog; the hook receives the open QFileDialog, finds its child widgets by
// object name, reads or fills them, and closes the dialog. The test then checks the return value
// and file_name against the fixture's scratch directory. The hook belongs to the class, not to one
// dialog object, so the fixture clears it after every test.
class CommonDlgTest : public ::testing::Test {
 protected:
  CommonDlgTest() {
    dialog.dialog_type = 1;
    dialog.filter = Gbk("EXCEL文件|*.XLS");
    dialog.default_extension = ".xls";
  }
  // The hooks capture locals of the test body by reference, and those are gone once the body
  // returns, so no hook may stay installed.
  ~CommonDlgTest() override { QtCommonDlg::SetDialogOpenedHookForTesting(nullptr); }

  // Types `name` into the open dialog and presses its Save button.
  static void TypeAndAccept(QFileDialog* file_dialog, const QString& name) {
    auto* name_edit = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"));
    auto* buttons = file_dialog->findChild<QDialogButtonBox*>(U("buttonBox"));
    // A failed ASSERT returns from this helper only; the hook that called it carries on with its
    // next statement.
    ASSERT_NE(name_edit, nullptr);
    ASSERT_NE(buttons, nullptr);
    name_edit->setText(name);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->click();
  }

  testing::ScratchDirectory scratch{false};
  // Must stay declared after scratch: members are initialised in declaration order, and this one
  // reads the path of scratch.
  QString folder = QString::fromStdString(scratch.path());
  QtCommonDlg dialog;
};

TEST_F(CommonDlgTest, ANameTypedWithoutExtensionGetsXlsUnderTheOneSelectedFilter) {
  QStringList filters;
  QString selected, title;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    filters = file_dialog->nameFilters();
    selected = file_dialog->selectedNameFilter();
    title = file_dialog->windowTitle();
    EXPECT_TRUE(file_dialog->isVisible());
    EXPECT_TRUE(file_dialog->testOption(QFileDialog::DontUseNativeDialog));
    // With this option the visible entry loses its pattern, while nameFilters() still returns the
    // pattern in brackets.
    EXPECT_TRUE(file_dialog->testOption(QFileDialog::HideNameFilterDetails));
    auto* types = file_dialog->findChild<QComboBox*>(U("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), U("EXCEL文件"));
    EXPECT_EQ(file_dialog->acceptMode(), QFileDialog::AcceptSave);
    TypeAndAccept(file_dialog, folder + U("/report"));
  });
  ASSERT_TRUE(dialog.ShowCommonDialog());
  // The added extension has the lower case of default_extension, not the upper case of the *.XLS
  // pattern.
  EXPECT_EQ(dialog.file_name, scratch.Join("report.xls"));
  EXPECT_EQ(filters, QStringList{U("EXCEL文件 (*.XLS)")});
  EXPECT_EQ(selected, U("EXCEL文件"));  // the entry shows its label alone
  EXPECT_NE(title, U(""));              // Qt's own default, not one of ours
}

TEST_F(CommonDlgTest, FileNameIsAFileSystemPathNotAGbkText) {
  // A Chinese name must reach the file system in its own encoding (UTF-8 here), both ways.
  QtCommonDlg::SetDialogOpenedHookForTesting(
      [&](QFileDialog* file_dialog) { TypeAndAccept(file_dialog, folder + U("/月报")); });
  ASSERT_TRUE(dialog.ShowCommonDialog());
  EXPECT_EQ(dialog.file_name, scratch.Join("月报.xls"));

  // The same dialog object is shown a second time, so the file_name left by the first run becomes
  // the proposed name, cut down to its last path component.
  QString proposed;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    proposed = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"))->text();
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_EQ(proposed, U("月报.xls"));
}

TEST_F(CommonDlgTest, CancelReturnsFalseAndKeepsTheProposedName) {
  dialog.file_name = scratch.Join("last.xls");
  QString proposed;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    proposed = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"))->text();
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_EQ(proposed, U("last.xls"));
  // Cancelling leaves the full path in place, although the edit field showed only "last.xls".
  EXPECT_EQ(dialog.file_name, scratch.Join("last.xls"));
}

TEST_F(CommonDlgTest, AnExistingFileIsReplacedOnlyAfterConfirmation) {
  testing::WriteAll(scratch.Join("old.xls"), "x");
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    bool still_open = false;
    QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
      // Armed before the click, because click() does not return until the overwrite question it
      // raises has been answered.
      AnswerNextModal([confirm](QWidget* box) {
        static_cast<QMessageBox*>(box)
            ->button(confirm ? QMessageBox::Yes : QMessageBox::No)
            ->click();
      });
      // Typed without an extension, yet the question is raised for old.xls, so the extension is
      // added before the check for an existing file.
      TypeAndAccept(file_dialog, folder + U("/old"));
      still_open = file_dialog->isVisible();
      // Answering No goes back to the save dialog, so the hook has to cancel it for
      // ShowCommonDialog to return; after Yes it has already closed.
      if (still_open) file_dialog->reject();
    });
    EXPECT_EQ(dialog.ShowCommonDialog(), confirm);
    EXPECT_EQ(still_open, !confirm);
  }
  EXPECT_EQ(dialog.file_name, scratch.Join("old.xls"));
}

TEST_F(CommonDlgTest, ANameInAFolderThatDoesNotExistIsRefused) {
  bool still_open = false;
  QString warning;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    AnswerNextModal([&](QWidget* box) {
      warning = static_cast<QMessageBox*>(box)->text();
      static_cast<QMessageBox*>(box)->accept();
    });
    TypeAndAccept(file_dialog, folder + U("/missing/report"));
    still_open = file_dialog->isVisible();
    // Dismissing the warning leaves the save dialog open with the refused name, so it must be
    // cancelled here, which makes the call return false.
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(warning.contains(U("missing")));
}

TEST_F(CommonDlgTest, ThePatternMatchesFilesInAnyLetterCase) {
  for (const char* name : {"a.xls", "b.XLS", "c.Xls", "d.txt"})
    testing::WriteAll(scratch.Join(name), "x");
  QStringList shown;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    auto* list = file_dialog->findChild<QListView*>(U("listView"));
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(files, nullptr);
    // Once the folder has loaded, every file it lists is a row, d.txt included if it were to show.
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    // The spy is already listening at this point, so a folder that loads quickly cannot be missed.
    file_dialog->setDirectory(folder);
    // The model may report other folders too, so the wait searches all signals received for this
    // folder's path.
    ASSERT_TRUE(WaitFor([&] {
      return std::any_of(loaded.begin(), loaded.end(),
                         [&](const QList<QVariant>& signal) { return signal[0] == folder; });
    }));
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
      // A file that fails the filter can remain in the model as a hidden or a disabled row, so a
      // row counts as shown only if it is neither.
      if (!list->isRowHidden(row) && (list->model()->flags(index) & Qt::ItemIsEnabled)) {
        shown.append(index.data().toString());
      }
    }
    file_dialog->reject();
  });
  dialog.ShowCommonDialog();
  // Sorting frees the comparison from the order in which the view lists the files.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{U("a.xls"), U("b.XLS"), U("c.Xls")}));
}

TEST_F(CommonDlgTest, AnyOtherDialogTypeShowsNothing) {
  bool opened = false;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    opened = true;
    file_dialog->reject();
  });
  // The hook is installed but must not run: with type 0 the call returns false before any dialog
  // opens.
  dialog.dialog_type = 0;
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace lorvane
