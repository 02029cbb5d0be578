/*
 * Builds the settings window for the coefficients and moves their texts between its boxes and
 * Set.ini. The table kCoefficientRows ties each row's caption, box and spinner to a key and a
 * step, and building, loading, saving and spinning all draw on it. Texts are read as numbers only
 * for a spin. Opening constructs the window, fills the boxes from the file and then shows it.
 * Changes stay in the boxes until a save, and only restoring the defaults reloads the caller's
 * CoefficientSet here.
 */
#include "settings/coefficient_window.h"

#include <QPointer>
#include <QRect>
#include <vector>

#include "look/window_head.h"
#include "platform/gbk.h"
#include "platform/text.h"
#include "platform/widgets/fonts.h"
#include "report/report.h"

namespace lorvane {
namespace {

constexpr double kCoarseStep = 0.01;
constexpr double kFineStep = 0.00001;

// The window's geometry, in one place.
constexpr QSize kOuterSize(468, 401);
constexpr WindowHeadLayout kHeadLayout = {
    .banner_name = "图片框1",
    .banner = QRect(-7, 0, 744, 66),
    .title_name = "透明标签10",
    .title = QRect(232, 17, 223, 39),
    .title_pixel_height = 19,
    .title_alignment = Qt::AlignCenter,
    .title_word_wrap = true,
    .strip_name = "标签3",
    .strip = QRect(-8, 58, 537, 16),
};
constexpr QRect kNoteRect(11, 234, 440, 122);
constexpr QRect kRestoreRect(328, 205, 64, 24);
constexpr QRect kSaveRect(248, 205, 64, 24);
constexpr QSize kCaptionSize(80, 24);
constexpr QSize kValueBoxSize(67, 22);
constexpr QSize kSpinnerSize(20, 20);
struct RowPlacement {
  QPoint caption, box, spinner;
};
// Indexed by row like kCoefficientRows, so both tables must keep the same order: rows 0 to 4 form
// the left column, 5 to 8 the right.
constexpr RowPlacement kRowPlacements[kCoefficientCount] = {
    {{40, 93}, {128, 92}, {174, 93}},     {{40, 121}, {128, 120}, {174, 121}},
    {{40, 150}, {128, 149}, {174, 150}},  {{40, 177}, {128, 176}, {174, 177}},
    {{40, 205}, {128, 204}, {174, 205}},  {{249, 95}, {330, 92}, {376, 93}},
    {{249, 119}, {330, 120}, {376, 121}}, {{249, 148}, {330, 149}, {376, 150}},
    {{249, 175}, {330, 177}, {376, 178}},
};
const QColor kNoteColor(255, 80, 128);

QPointer<CoefficientWindow>& OpenWindow() {
  // QPointer turns null by itself when the widget is destroyed, so a deleted window is not reached
  // through it and the next open builds a new one.
  static QPointer<CoefficientWindow> window;
  return window;
}

}  // namespace

// One row a line, as the window lists them.
using K = CoefficientKey;
// clang-format off
const std::array<CoefficientRow, kCoefficientCount> kCoefficientRows = {{
    {"透明标签1", "同城总量系数", "编辑框_同城量系数", "调节器1", K::kSameCityVolume, kCoarseStep},
    {"透明标签2", "同城信件系数", "编辑框_同城信件系数", "调节器2", K::kSameCityLetters, kCoarseStep},
    {"透明标签3", "异地信件系数", "编辑框_异地信件系数", "调节器3", K::kInterCityLetters, kCoarseStep},
    {"透明标签4", "同城收入系数", "编辑框_同城收入系数", "调节器4", K::kSameCityIncome, kFineStep},
    {"透明标签5", "同信件费系数", "编辑框_同信件费系数", "调节器5", K::kSameCityLetterFee, kFineStep},
    {"透明标签6", "异地费用系数", "编辑框_异地费用系数", "调节器6", K::kInterCityIncome, kFineStep},
    {"透明标签7", "异信件费系数", "编辑框_异信件费系数", "调节器7", K::kInterCityLetterFee, kFineStep},
    {"透明标签9", "电商同城系数", "编辑框_电商同城系数", "调节器8", K::kSameCityECommerce, kCoarseStep},
    {"透明标签8", "电商异地系数", "编辑框_电商异地系数", "调节器9", K::kInterCityECommerce, kCoarseStep},
}};
// clang-format on

const std::string& CoefficientNoteText() {
  static const std::string note =
      Gbk("系数关系备注：\r\n"
          "总揽件量×同城量系数=同城总量\r\n"
          "同城总量×同城信件系数=同城信件量\r\n"
          "异地总量×异地信件系数=异地信件量\r\n"
          "同城总量×同城收入系数=同城总收入（万元）\r\n"
          "同城信件量×同信件费系数=同城信件收入（万元）\r\n"
          "异地总量×异地收入系数=异地总收入（万元）\r\n"
          "异地信件量×异信件费系数=异地信件收入（万元）\r\n"
          "同城总量×电商同城系数=电子商务同城数量\r\n"
          "异地总量×电商异地系数=电子商务异地数量");
  return note;
}

CoefficientWindow::CoefficientWindow(CoefficientSet& coefficients)
    : FormWindow(Gbk("系数关系设置"), kOuterSize, /*minimise_box=*/false),
      coefficients_(coefficients) {
  SetMovable(false);
  CreateComponents();
  save_button_->on_clicked = [this] { OnSaveCoefficientsClicked(); };
  restore_button_->on_clicked = [this] { OnRestoreDefaultsClicked(); };
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    // The box pointer and the step are copied into the handler, because row is gone by the time a
    // press arrives. The sign of press gives the direction.
    spinners_[row]->on_spin = [box = value_boxes_[row], step = kCoefficientRows[row].step](
                                  int press) { OnCoefficientSpin(*box, step, press); };
  }
}

void CoefficientWindow::CreateComponents() {
  // Built in the order of the stacking list, then raised from its end, so that where two
  // components overlap the one listed first lies on top.
  std::vector<QWidget*> stacking;

  const WindowHead head = CreateWindowHead(this, kHeadLayout, Gbk(kReportFormTitle));
  stacking.push_back(head.banner);
  stacking.push_back(head.strip);

  note_box_ = new EditBox(this, "编辑框1", kNoteRect, EditBox::kMultiLine);
  note_box_->SetText(CoefficientNoteText());
  note_box_->SetReadOnly(true);
  note_box_->SetTextColor(kNoteColor);
  note_box_->SetBackgroundColor(ButtonFaceColor());
  stacking.push_back(note_box_);

  restore_button_ = new Button(this, "按钮2", kRestoreRect);
  restore_button_->SetCaption(Gbk("恢复默认"));
  stacking.push_back(restore_button_);
  save_button_ = new Button(this, "按钮_保存系数", kSaveRect);
  save_button_->SetCaption(Gbk("保存更改"));
  stacking.push_back(save_button_);

  // Captions in the list's order: 透明标签1 to 透明标签7, then 9, then 8.
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    const CoefficientRow& r = kCoefficientRows[row];
    auto* caption =
        new TransLabel(this, r.caption_label, QRect(kRowPlacements[row].caption, kCaptionSize));
    caption->SetText(Gbk(r.caption));
    stacking.push_back(caption);
  }
  // Spinners 调节器9 down to 调节器1, then the value boxes of rows 9 down to 1.
  for (size_t row = kCoefficientCount; row-- > 0;) {
    spinners_[row] = new Spin(this, kCoefficientRows[row].spinner,
                              QRect(kRowPlacements[row].spinner, kSpinnerSize));
    stacking.push_back(spinners_[row]);
  }
  for (size_t row = kCoefficientCount; row-- > 0;) {
    value_boxes_[row] = new EditBox(this, kCoefficientRows[row].value_box,
                                    QRect(kRowPlacements[row].box, kValueBoxSize));
    // The box is disabled, so its text changes through the spinner and the code here, not by
    // typing.
    value_boxes_[row]->SetText(" ");
    value_boxes_[row]->SetTextColor(Qt::black);
    value_boxes_[row]->SetBackgroundColor(Qt::white);
    value_boxes_[row]->SetEnabled(false);
    stacking.push_back(value_boxes_[row]);
  }
  // raise() puts a widget above its siblings, so the last one raised, the first entry of stacking,
  // ends on top. The banner therefore covers the strip where they overlap, at y 58 to 65.
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) (*it)->raise();
}

void CoefficientWindow::OnCoefficientWindowCreated() { LoadCoefficientBoxes(); }

void CoefficientWindow::LoadCoefficientBoxes() {
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    value_boxes_[row]->SetText(ReadCoefficientText(kCoefficientRows[row].key));
  }
}

void CoefficientWindow::SaveCoefficientBoxes() {
  CoefficientTexts texts;
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    // Filed by key rather than by row, so saving does not depend on the order in which the window
    // lists its rows.
    texts[Index(kCoefficientRows[row].key)] = value_boxes_[row]->Text();
  }
  SaveCoefficientTexts(texts);
}

void CoefficientWindow::FillDefaultCoefficientBoxes() {
  for (size_t row = 0; row < kCoefficientCount; ++row) {
    value_boxes_[row]->SetText(CoefficientDefaultText(kCoefficientRows[row].key));
  }
}

// The CoefficientSet keeps its old values here; ComputeReport picks up the saved ones, since it
// reloads the file first.
void CoefficientWindow::OnSaveCoefficientsClicked() { SaveCoefficientBoxes(); }

void CoefficientWindow::OnRestoreDefaultsClicked() {
  FillDefaultCoefficientBoxes();
  // The save must come before the reload, which reads the file and not the boxes. If the save is
  // refused, the boxes show the defaults while coefficients_ takes what the file still yields.
  SaveCoefficientBoxes();
  LoadCoefficients(coefficients_);
}

void OnCoefficientSpin(EditBox& box, double step, int32_t press) {
  // Text that holds no number counts as 0, so an empty box pressed up by 0.01 shows 0.01.
  const double value = ToNumber(box.Text());
  const double delta = static_cast<double>(press) * step;
  const double sum = value + delta;
  // Going back to text at each press drops the binary error: 0.28 + 0.01 is 0.29000000000000004 as
  // a double but is written as 0.29, and the next press starts from that.
  box.SetText(ToText(sum));
}

void OpenCoefficientWindow(CoefficientSet& coefficients) {
  QPointer<CoefficientWindow>& window = OpenWindow();
  if (window) {
    window->BringToFront();
    return;
  }
  window = new CoefficientWindow(coefficients);
  // Filling comes after construction and before showing, so the blank placeholders are not seen.
  // An open window returns above without it, which keeps its unsaved texts.
  window->OnCoefficientWindowCreated();
  window->ShowCentred();
}

CoefficientWindow* OpenedCoefficientWindow() { return OpenWindow().data(); }

}  // namespace lorvane
