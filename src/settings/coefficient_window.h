// CoefficientWindow "系数关系设置": the nine coefficients of Set.ini as texts, each with a
// spinner, saved back or restored to the defaults.
#pragma once

#include <array>
#include <string>

#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/label.h"
#include "platform/widgets/pic_box.h"
#include "platform/widgets/spin.h"
#include "platform/widgets/trans_label.h"
#include "report/coefficients.h"

namespace lorvane {

// One row of the window: its caption, value box and spinner, the key its text is saved under
// and the spinner's step.
struct CoefficientRow {
  const char* caption_label;  // component names and caption, UTF-8
  const char* caption;
  const char* value_box;
  const char* spinner;
  CoefficientKey key;
  double step;
};
extern const std::array<CoefficientRow, kCoefficientCount> kCoefficientRows;

// The note of the formulas: ten lines joined by CR LF (GBK, 377 bytes).
const std::string& CoefficientNoteText();

class CoefficientWindow : public FormWindow {
 public:
  explicit CoefficientWindow(CoefficientSet& coefficients);

  void OnCoefficientWindowCreated();
  void OnSaveCoefficientsClicked();
  void OnRestoreDefaultsClicked();

  void LoadCoefficientBoxes();
  void SaveCoefficientBoxes();
  void FillDefaultCoefficientBoxes();

  EditBox* value_box(size_t row) const { return value_boxes_[row]; }
  Spin* spinner(size_t row) const { return spinners_[row]; }
  Button* save_button() const { return save_button_; }        // 按钮_保存系数
  Button* restore_button() const { return restore_button_; }  // 按钮2
  EditBox* note_box() const { return note_box_; }             // 编辑框1

 private:
  void CreateComponents();

  CoefficientSet& coefficients_;  // the program's, reloaded by "恢复默认"
  std::array<EditBox*, kCoefficientCount> value_boxes_{};
  std::array<Spin*, kCoefficientCount> spinners_{};
  Button* save_button_ = nullptr;
  Button* restore_button_ = nullptr;
  EditBox* note_box_ = nullptr;
};

// A press on a coefficient spinner: the box's text read as a number, press x step added, the
// sum written back as text. Nothing else changes.
void OnCoefficientSpin(EditBox& box, double step, int32_t press);

// Opens the window, or brings it to the front when it is open already (no second window, no
// second Created, unsaved texts kept).
void OpenCoefficientWindow(CoefficientSet& coefficients);
// The open window, or null.
CoefficientWindow* OpenedCoefficientWindow();

}  // namespace lorvane
