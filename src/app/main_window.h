// MainWindow: the start-up window, on which all the work of the report is done.
#pragma once

#include <memory>

#include "app/program_state.h"
#include "platform/egrid.h"
#include "platform/excel.h"
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/egrid_view.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/label.h"
#include "platform/widgets/pic_box.h"
#include "platform/widgets/qt_common_dlg.h"
#include "platform/widgets/spin.h"
#include "platform/widgets/status_bar.h"
#include "platform/widgets/trans_label.h"

namespace lorvane {

class MainWindow : public FormWindow {
  Q_OBJECT

 public:
  explicit MainWindow(ProgramState& state);

  // True once the start-up layout task's layout has been applied to the report grid.
  bool IsGridLaidOut() const { return grid_laid_out_; }

  // Event handlers, bound in the constructor.
  void OnMainWindowCreated();
  void OnGenerateClicked();
  void OnExportClicked();
  void OnFormulaSettingsClicked();
  void OnYearSpin(int32_t step);
  void OnMonthSpin(int32_t step);

  // The components, by their names.
  PicBox* banner() const { return banner_; }                      // 图片框1
  EditBox* year_box() const { return year_box_; }                 // 编辑框_年
  EditBox* month_box() const { return month_box_; }               // 编辑框_月
  EditBox* total_box() const { return total_box_; }               // 编辑框_揽收
  Spin* year_spin() const { return year_spin_; }                  // 调节器1
  Spin* month_spin() const { return month_spin_; }                // 调节器2
  Button* generate_button() const { return generate_button_; }    // 按钮3
  Button* export_button() const { return export_button_; }        // 按钮2
  Button* formula_button() const { return formula_button_; }      // 按钮1
  EGridView* grid_view() const { return grid_view_; }             // 高级表格1
  EGrid& report_grid() const { return *report_grid_; }            // ReportGrid
  QtCommonDlg& save_dialog() { return save_dialog_; }             // 通用对话框1
  ExcelApp& excel_app() { return excel_app_; }                    // Excel程序1
  ExcelWorkbooks& excel_workbooks() { return excel_workbooks_; }  // Excel工作簿1

 signals:
  // Raised on the UI thread once, right after the start-up layout has been applied.
  void GridLaidOut();

 private:
  void CreateComponents();
  void BindEvents();
  void OnTotalBoxFocusOut();
  void OnGridLaidOut();

  ProgramState& state_;
  // Shared with the start-up layout task, which may still run when the window is gone.
  std::shared_ptr<EGrid> report_grid_;
  bool grid_laid_out_ = false;
  PicBox* banner_ = nullptr;
  TransLabel* title_label_ = nullptr;
  Label* strip_label_ = nullptr;
  EditBox* year_box_ = nullptr;
  Spin* year_spin_ = nullptr;
  Label* year_caption_ = nullptr;
  EditBox* month_box_ = nullptr;
  Spin* month_spin_ = nullptr;
  Label* month_caption_ = nullptr;
  TransLabel* total_caption_ = nullptr;
  EditBox* total_box_ = nullptr;
  TransLabel* total_unit_ = nullptr;
  Button* generate_button_ = nullptr;
  Button* export_button_ = nullptr;
  Button* formula_button_ = nullptr;
  EGridView* grid_view_ = nullptr;
  StatusBar* status_bar_ = nullptr;
  QtCommonDlg save_dialog_;
  ExcelApp excel_app_;
  ExcelWorkbooks excel_workbooks_;
};

// Builds MainWindow hidden, runs OnMainWindowCreated, then shows it centred and active.
MainWindow* LoadMainWindow(ProgramState& state);

}  // namespace lorvane
