// The message box as Qt draws it.
#include "platform/widgets/qt_message_box.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "gui_support.h"
#include "platform/gbk.h"
#include "platform/message_box.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// Shows one message box through ShowMessageBox, reads its properties from a callback while it is
// open, and presses OK so that the blocked call can return.
TEST(QtMessageBoxTest, IsAnApplicationModalWarningWithOneOkButton) {
  QString title, text;
  // These start at values the checks below reject, so the test also fails if the callback never
  // runs.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::WindowModality modality = Qt::NonModal;
  qsizetype buttons = 0;
  bool has_parent = true;
  AnswerNextModal([&](QWidget* modal) {
    auto* box = static_cast<QMessageBox*>(modal);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    modality = box->windowModality();
    buttons = box->buttons().size();
    has_parent = box->parentWidget() != nullptr;
    box->button(QMessageBox::Ok)->click();
  });
  // The texts go in as GBK and are compared as Unicode, which covers the conversion as well.
  EXPECT_EQ(ShowMessageBox(Gbk("请输入揽收总量"), kMbIconExclamation, Gbk("提示")), 0);
  EXPECT_EQ(title, U("提示"));
  EXPECT_EQ(text, U("请输入揽收总量"));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(buttons, 1);
  EXPECT_FALSE(has_parent);
}

}  // namespace
}  // namespace lorvane
