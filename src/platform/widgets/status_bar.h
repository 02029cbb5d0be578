// The status bar component: a row of panes with fixed texts, no size grip.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace lorvane {

class StatusBar : public QWidget {
  Q_OBJECT

 public:
  // The rectangle is where the bar is docked, along the bottom of its window.
  StatusBar(QWidget* parent, const char* name, const QRect& rect);

  // Each pane runs from the previous pane's right edge to its own; an edge beyond the bar (or
  // -1) ends the pane at the bar's right edge. Texts (GBK) beyond those given are empty.
  void SetPanes(const std::vector<int>& right_edges, const std::vector<std::string>& texts = {});
  void SetPaneText(int pane, const std::string& gbk);
  std::string PaneText(int pane) const;  // GBK; empty for a pane that does not exist
  int PaneCount() const { return static_cast<int>(right_edges_.size()); }
  QRect PaneRect(int pane) const;  // in the bar's coordinates; empty for a pane that does not exist

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int> right_edges_;
  std::vector<QString> texts_;
};

}  // namespace lorvane
