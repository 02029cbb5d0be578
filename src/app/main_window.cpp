/*
 * Builds the start-up window and turns a month and a typed total into one row of a report grid.
 * Construction creates the components and then binds their events; OnMainWindowCreated next fills
 * the period boxes, starts the grid layout on another thread and loads the coefficients.
 * Generating computes state_.report_row and copies it into report_grid_, which the view is built
 * on and the export reads. The window keeps only a reference to ProgramState, so that object must
 * outlive it.
 */
#include "app/main_window.h"

#include <QPointer>
#include <QRect>
#include <optional>

#include "app/report_period.h"
#include "app/total_input.h"
#include "export/export_grid.h"
#include "grid/report_grid_layout.h"
#include "look/window_assets.h"
#include "look/window_head.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/fonts.h"
#include "settings/coefficient_window.h"

namespace lorvane {
namespace {

// The window's geometry, in one place: outer size, and each component's rectangle within
// the client area (the title over the banner within the banner).
constexpr QSize kOuterSize(749, 335);
constexpr WindowHeadLayout kHeadLayout = {
    .banner_name = "图片框1",
    .banner = QRect(0, 0, 744, 66),
    .title_name = "透明标签3",
    .title = QRect(255, 17, 440, 30),
    .title_pixel_height = 24,
    .title_alignment = Qt::AlignLeft,
    .title_word_wrap = false,
    .strip_name = "标签3",
    .strip = QRect(-1, 58, 744, 16),
};
constexpr QRect kYearBoxRect(11, 85, 57, 22);
// The spinner sits inside its box, x 47 to 66 within 11 to 67, so it stays visible only because
// CreateComponents raises it after both exist.
constexpr QRect kYearSpinRect(47, 86, 20, 20);
constexpr QRect kYearCaptionRect(67, 91, 16, 16);
constexpr QRect kMonthBoxRect(88, 85, 50, 22);
constexpr QRect kMonthSpinRect(116, 86, 20, 20);
constexpr QRect kMonthCaptionRect(139, 91, 32, 16);
constexpr QRect kTotalCaptionRect(181, 93, 46, 14);
constexpr QRect kTotalBoxRect(232, 87, 104, 20);
constexpr QRect kTotalUnitRect(339, 93, 16, 14);
constexpr QRect kGenerateRect(355, 84, 88, 23);
constexpr QRect kExportRect(453, 84, 80, 23);
constexpr QRect kFormulaRect(538, 84, 88, 23);
constexpr QRect kGridRect(10, 114, 720, 153);
constexpr QRect kStatusRect(0, 283, 743, 20);
constexpr int kStatusPaneEdges[] = {300, 600, 800};

constexpr int kFormulaButtonFontHeight = 12;
constexpr int kPeriodTypingLimit = 4;

}  // namespace

MainWindow::MainWindow(ProgramState& state)
    : FormWindow(Gbk("Lorvane"), kOuterSize, /*minimise_box=*/true),
      state_(state),
      report_grid_(std::make_shared<EGrid>(kGridRect.width())) {
  // This order is fixed: CreateComponents hands report_grid_.get() to the view, so the grid must
  // already exist, and BindEvents dereferences component pointers that are null until
  // CreateComponents has run.
  CreateComponents();
  BindEvents();
}

void MainWindow::CreateComponents() {
  SetIcon(WindowIcon());

  const WindowHead head = CreateWindowHead(this, kHeadLayout, Gbk(kReportFormTitle));
  banner_ = head.banner;
  title_label_ = head.title;
  strip_label_ = head.strip;

  year_box_ = new EditBox(this, "编辑框_年", kYearBoxRect);
  year_box_->SetReadOnly(true);
  year_box_->SetTypingLimit(kPeriodTypingLimit);
  year_box_->SetEnabled(false);
  year_spin_ = new Spin(this, "调节器1", kYearSpinRect);
  year_caption_ = new Label(this, "标签1", kYearCaptionRect);
  year_caption_->SetText(Gbk("年"));

  month_box_ = new EditBox(this, "编辑框_月", kMonthBoxRect);
  month_box_->SetReadOnly(true);
  month_box_->SetTypingLimit(kPeriodTypingLimit);
  month_box_->SetEnabled(false);
  month_spin_ = new Spin(this, "调节器2", kMonthSpinRect);
  month_caption_ = new Label(this, "标签2", kMonthCaptionRect);
  month_caption_->SetText(Gbk("月份"));

  total_caption_ = new TransLabel(this, "透明标签1", kTotalCaptionRect);
  total_caption_->SetText(Gbk("揽收总量"));
  total_box_ = new EditBox(this, "编辑框_揽收", kTotalBoxRect);
  // The filter judges one character at a time and so lets "12-3" through; OnTotalBoxFocusOut later
  // reduces such a text to "12".
  total_box_->SetTypingFilter(AcceptTypedTotalCharacter);
  total_unit_ = new TransLabel(this, "透明标签2", kTotalUnitRect);
  total_unit_->SetText(Gbk("件"));

  generate_button_ = new Button(this, "按钮3", kGenerateRect);
  generate_button_->SetCaption(Gbk("生成高仿数据"));
  export_button_ = new Button(this, "按钮2", kExportRect);
  export_button_->SetCaption(Gbk("导出到EXCEL"));
  formula_button_ = new Button(this, "按钮1", kFormulaRect);
  formula_button_->SetCaption(Gbk("设置计算公式"));
  formula_button_->SetFont(SongFont(kFormulaButtonFontHeight));
  SetDefaultButton(formula_button_);

  // The view gets a bare pointer; ownership stays with report_grid_ and the layout task's copy of
  // it.
  grid_view_ = new EGridView(this, "高级表格1", kGridRect, report_grid_.get());

  status_bar_ = new StatusBar(this, "状态条1", kStatusRect);
  status_bar_->SetPanes({kStatusPaneEdges[0], kStatusPaneEdges[1], kStatusPaneEdges[2]},
                        {Gbk("欢迎使用 Lorvane：物流寄递统计月报的数据助手"),
                         Gbk("输入月揽收总量后点击“生成高仿数据”"), Gbk("系数见“设置计算公式”")});

  // The banner lies over the strip beneath it; the spinners over the right ends of their boxes.
  banner_->raise();
  year_spin_->raise();
  month_spin_->raise();
}

void MainWindow::BindEvents() {
  generate_button_->on_clicked = [this] { OnGenerateClicked(); };
  export_button_->on_clicked = [this] { OnExportClicked(); };
  formula_button_->on_clicked = [this] { OnFormulaSettingsClicked(); };
  year_spin_->on_spin = [this](int step) { OnYearSpin(step); };
  month_spin_->on_spin = [this](int step) { OnMonthSpin(step); };
  // The box's own rule when the focus leaves it, part of the component, not a handler.
  total_box_->on_focus_out = [this] { OnTotalBoxFocusOut(); };
}

void MainWindow::OnMainWindowCreated() {
  const PeriodTexts period = PreviousMonthPeriod(GetCurrentDateTime());
  year_box_->SetText(period.year);
  month_box_->SetText(period.month);

  // The task holds the grid itself, so it may outlive the window; nothing waits for it. The
  // whole layout runs on the UI thread in one hand-over, and the window, if still there, is
  // told once it has been applied.
  StartThread([grid = report_grid_, window = QPointer<MainWindow>(this)] {
    // The inner lambda captures by reference, so the task's own grid and window pointers must stay
    // alive until it has run.
    RunOnUiThread([&] {
      SetupReportGrid(*grid);
      // QPointer turns null when the window is destroyed. Testing it on the UI thread, where
      // widgets are destroyed, keeps the window from vanishing between the test and the call.
      if (window) window->OnGridLaidOut();
    });
  });

  WriteDefaultSetIniIfMissing();
  LoadCoefficients(state_.coefficients);
}

void MainWindow::OnGridLaidOut() {
  // Set before the signal, so that a slot asking IsGridLaidOut already gets true.
  grid_laid_out_ = true;
  emit GridLaidOut();
}

void MainWindow::OnTotalBoxFocusOut() {
  const std::string text = total_box_->Text();
  const std::string rewritten = WholeNumberText(text);
  if (rewritten == text) return;
  // Read before SetText, which may move the caret. What is restored is the index from the start,
  // not the place beside the same digit, so dropping leading zeros shifts the digits under it.
  const int caret = total_box_->CursorPosition();
  total_box_->SetText(rewritten);
  total_box_->SetCursorPosition(caret);
}

void MainWindow::OnGenerateClicked() {
  const std::string text = total_box_->Text();
  // Tested before parsing, because an empty text reads as the number 0 and would pass as a total.
  // A typed "0" also ends here once the focus-out rule has emptied the box.
  if (text.empty()) {
    ShowMessageBox(Gbk("请输入月揽收总量！"), kMbIconExclamation | kMbOk);
    return;
  }
  // The focus-out rule keeps 64-bit values, so "3000000000" can stand in the box and is refused
  // only here, before the stored row is touched.
  const std::optional<int32_t> total = TotalFromText(text);
  if (!total) {
    ShowMessageBox(Gbk("月揽收总量超出范围，请输入 -2147483648 至 2147483647 之间的整数！"),
                   kMbIconExclamation | kMbOk);
    return;
  }
  ComputeReport(*total, state_.coefficients, state_.report_row);

  EGrid& grid = *report_grid_;
  grid.SetCellData(1, 1, EGrid::kTextCell, PeriodText(year_box_->Text(), month_box_->Text()));
  const int32_t columns = grid.ColumnCount();
  // Column 0 holds the row number and column 1 the period, so figures[0] goes to column 2,
  // figures[1] to column 3 and so on. The count of figures bounds the array index; the grid's
  // column count also limits the loop if the grid has fewer columns.
  for (int32_t i = 1; i <= columns && i <= static_cast<int32_t>(kReportFigureCount); ++i) {
    grid.SetCellData(1, i + 1, EGrid::kTextCell,
                     state_.report_row.figures[static_cast<size_t>(i - 1)]);
  }
}

void MainWindow::OnExportClicked() {
  ExportGridToExcel(*report_grid_, excel_app_, excel_workbooks_, save_dialog_);
}

void MainWindow::OnFormulaSettingsClicked() { OpenCoefficientWindow(state_.coefficients); }

void MainWindow::OnYearSpin(int32_t step) {
  year_box_->SetText(SteppedYearText(year_box_->Text(), step));
}

void MainWindow::OnMonthSpin(int32_t step) {
  const std::string text = month_box_->Text();
  const std::string stepped = SteppedMonthText(text, step);
  // At a limit the stepped text equals the old one, as for "12" and +1, and the box is not
  // written.
  if (stepped != text) month_box_->SetText(stepped);
}

MainWindow* LoadMainWindow(ProgramState& state) {
  auto* window = new MainWindow(state);
  // Runs before the window is shown, so the period boxes are filled when it first appears; the
  // grid layout may arrive later from its thread.
  window->OnMainWindowCreated();
  window->ShowCentred();
  return window;
}

}  // namespace lorvane
