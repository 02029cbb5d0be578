// The common dialog component, shown with Qt's own save-file dialog.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/common_dlg.h"

class QFileDialog;

namespace lorvane {

class QtCommonDlg : public CommonDlg {
 public:
  // With an owner the dialog blocks that window alone, as a Windows save dialog blocks its
  // owner; without one it blocks the whole program.
  explicit QtCommonDlg(QWidget* owner = nullptr) : owner_(owner) {}

  // dialog_type 1 shows a save dialog: one entry per "label|pattern" pair of the filter, shown as
  // its label alone and matched in any letter case, the first selected; default_extension
  // added to a name typed without one; confirmation before an existing file is replaced; an
  // existing folder required; no title or starting folder of its own; file_name proposed.
  // Any other dialog_type shows nothing and returns false.
  bool ShowCommonDialog() override;

  // Called with the dialog once it is on screen, inside its modal loop, so a test can fill it
  // in and accept or reject it. An empty function removes the hook.
  static void SetDialogOpenedHookForTesting(std::function<void(QFileDialog*)> hook);

 private:
  QPointer<QWidget> owner_;
};

}  // namespace lorvane
