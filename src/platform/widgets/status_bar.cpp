/*
 * Lays out a row of sunken labels from a list of right edges and refits them whenever the bar
 * changes size. SetPanes replaces the labels and keeps the full texts in texts_; PlacePanes works
 * out each label's rectangle and shortened text from there, so a text cut short in a narrow bar
 * comes back when the bar widens. right_edges_, texts_ and panes_ share one index.
 */
#include "platform/widgets/status_bar.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

#include "platform/widgets/fonts.h"
#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

constexpr int kPaneGap = 2;  // between two panes, as the bar draws them
// From a pane's edge to its text: the 1-pixel sunken frame, then this.
constexpr int kTextIndent = 2;

}  // namespace

StatusBar::StatusBar(QWidget* parent, const char* name, const QRect& rect) : QWidget(parent) {
  PlaceComponent(this, name, rect);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ButtonFaceColor());
  setPalette(colours);
  setAutoFillBackground(true);
}

void StatusBar::SetPanes(const std::vector<int>& right_edges,
                         const std::vector<std::string>& texts) {
  for (QLabel* pane : panes_) delete pane;
  panes_.clear();
  right_edges_ = right_edges;
  texts_.assign(right_edges.size(), QString());
  // Texts without a pane are dropped; panes without a text keep the empty string from assign.
  for (size_t pane = 0; pane < texts.size() && pane < texts_.size(); ++pane)
    texts_[pane] = ToQString(texts[pane]);
  for (size_t pane = 0; pane < right_edges_.size(); ++pane) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setIndent(kTextIndent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    panes_.push_back(label);
  }
  PlacePanes();
}

// In a bar 300 wide with edges 100 and -1, pane 0 covers x 0 to 99, and pane 1 starts at 102 and
// is 198 wide. An edge left of the pane's start gives width 0, and PlacePanes hides that pane.
QRect StatusBar::PaneRect(size_t pane) const {
  const auto edge = [this](size_t index) {
    const int right = right_edges_[index];
    return right < 0 ? width() : std::min(right, width());
  };
  const int left = pane == 0 ? 0 : std::min(edge(pane - 1) + kPaneGap, width());
  const int right = std::max(left, edge(pane));
  return QRect(left, 0, right - left, height());
}

void StatusBar::PlacePanes() {
  for (size_t pane = 0; pane < panes_.size(); ++pane) {
    QLabel* label = panes_[pane];
    const QRect area = PaneRect(pane);
    label->setGeometry(area);
    label->setVisible(!area.isEmpty());
    const int room = label->contentsRect().width() - 2 * kTextIndent;
    label->setText(label->fontMetrics().elidedText(texts_[pane], Qt::ElideRight, room));
  }
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlacePanes();
}

}  // namespace lorvane
