#include "platform/widgets/status_bar.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "platform/widgets/fonts.h"
#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

constexpr int kPaneGap = 2;      // between two panes, as the bar draws them
constexpr int kTextPadding = 3;  // inside a pane's edge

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
  right_edges_ = right_edges;
  texts_.assign(right_edges.size(), QString());
  for (size_t pane = 0; pane < texts.size() && pane < texts_.size(); ++pane)
    texts_[pane] = ToQString(texts[pane]);
  update();
}

void StatusBar::SetPaneText(int pane, const std::string& gbk) {
  if (pane < 0 || pane >= PaneCount()) return;
  texts_[static_cast<size_t>(pane)] = ToQString(gbk);
  update();
}

std::string StatusBar::PaneText(int pane) const {
  if (pane < 0 || pane >= PaneCount()) return std::string();
  return FromQString(texts_[static_cast<size_t>(pane)]);
}

QRect StatusBar::PaneRect(int pane) const {
  if (pane < 0 || pane >= PaneCount()) return QRect();
  const auto edge = [this](int index) {
    const int right = right_edges_[static_cast<size_t>(index)];
    return right < 0 ? width() : std::min(right, width());
  };
  const int left = pane == 0 ? 0 : std::min(edge(pane - 1) + kPaneGap, width());
  const int right = std::max(left, edge(pane));
  return QRect(left, 0, right - left, height());
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  for (int pane = 0; pane < PaneCount(); ++pane) {
    const QRect area = PaneRect(pane);
    if (area.isEmpty()) continue;
    qDrawShadePanel(&painter, area, palette(), /*sunken=*/true, 1);
    const QRect text_area = area.adjusted(kTextPadding, 0, -kTextPadding, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(texts_[static_cast<size_t>(pane)],
                                                      Qt::ElideRight, text_area.width()));
  }
}

}  // namespace lorvane
