// The widget services: work handed to the UI thread, and Qt's own words and button look.
#include "platform/widgets/services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <thread>

#include "gui_support.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/qt_common_dlg.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// Checks what the installed widget services provide: RunOnUiThread carries work from a worker to
// the UI thread and holds the caller until it is done, and Qt's standard buttons appear in Chinese
// without icons. The button checks read real dialogs while they are open, through the save
// dialog's hook and the modal callback.
TEST(ServicesTest, WorkFromAnotherThreadRunsOnTheUiThreadWhileTheCallerWaits) {
  std::atomic<bool> done = false;
  QThread* ran_on = nullptr;
  bool finished_before_return = false;
  std::thread worker([&] {
    bool finished = false;
    RunOnUiThread([&] {
      ran_on = QThread::currentThread();
      finished = true;
    });
    // Copied straight after the call returns: it would still be false if RunOnUiThread did not
    // wait for the work.
    finished_before_return = finished;
    done = true;
  });
  // The wait must come before join(): the work needs this thread to handle events, and joining
  // first would block both threads on each other.
  EXPECT_TRUE(WaitFor([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(ran_on, qApp->thread());
  EXPECT_TRUE(finished_before_return);
}

// Qt's own words come from its Chinese translation, and the buttons carry no icons.
TEST(ServicesTest, SaveDialogAndMessageBoxSpeakChineseWithoutButtonIcons) {
  QString save_text, cancel_text, ok_text;
  // Starts as true so that the check fails if the hook never runs.
  bool icons = true;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    auto* buttons = file_dialog->findChild<QDialogButtonBox*>(U("buttonBox"));
    save_text = buttons->button(QDialogButtonBox::Save)->text();
    cancel_text = buttons->button(QDialogButtonBox::Cancel)->text();
    icons = !buttons->button(QDialogButtonBox::Save)->icon().isNull() ||
            !buttons->button(QDialogButtonBox::Cancel)->icon().isNull();
    file_dialog->reject();
  });
  QtCommonDlg save;
  save.dialog_type = 1;
  save.filter = Gbk("EXCEL文件|*.XLS");
  EXPECT_FALSE(save.ShowCommonDialog());
  // The hook refers to locals of this test and would outlive them, and no fixture clears it here.
  QtCommonDlg::SetDialogOpenedHookForTesting(nullptr);
  EXPECT_EQ(save_text, U("保存(&S)"));  // drawn 保存(S), its access key after the word
  EXPECT_EQ(cancel_text, U("取消"));
  EXPECT_FALSE(icons);

  bool ok_icon = true;
  QMessageBox::Icon box_icon = QMessageBox::NoIcon;
  // Set up before ShowMessageBox, which blocks until the callback presses OK.
  AnswerNextModal([&](QWidget* modal) {
    auto* box = static_cast<QMessageBox*>(modal);
    ok_text = box->button(QMessageBox::Ok)->text();
    ok_icon = !box->button(QMessageBox::Ok)->icon().isNull();
    box_icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  ShowMessageBox(Gbk("请输入揽收总量"), kMbIconExclamation, Gbk("提示"));
  EXPECT_EQ(ok_text, U("确定"));
  EXPECT_FALSE(ok_icon);
  EXPECT_EQ(box_icon, QMessageBox::Warning);  // the box keeps its own icon
}

}  // namespace
}  // namespace lorvane
