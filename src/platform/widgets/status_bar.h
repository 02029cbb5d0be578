// The status bar component: a row of sunken panes with fixed texts, no size grip.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;

namespace lorvane {

class StatusBar : public QWidget {
  Q_OBJECT

 public:
  // The rectangle is where the bar is docked, along the bottom of its window.
  StatusBar(QWidget* parent, const char* name, const QRect& rect);

  // One pane, a label, for each right edge: it runs from the previous pane's right edge to its
  // own; an edge beyond the bar (or -1) ends it at the bar's right edge. Texts (GBK) beyond
  // those given are empty; a text wider than its pane ends in an ellipsis.
  void SetPanes(const std::vector<int>& right_edges, const std::vector<std::string>& texts = {});

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect PaneRect(size_t pane) const;  // in the bar's coordinates
  void PlacePanes();

  std::vector<int> right_edges_;
  std::vector<QString> texts_;
  std::vector<QLabel*> panes_;
};

}  // namespace lorvane
