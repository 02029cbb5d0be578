// The view of the grid component: draws an EGrid model, read-only.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <vector>

namespace lorvane {

class EGrid;

class EGridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A Tab stop with a sunken frame, showing `model` (see SetModel) when one is given.
  EGridView(QWidget* parent, const char* name, const QRect& rect, EGrid* model = nullptr);

  // The view does not own the model. It tells the model its outer width and repaints whenever
  // the model reports a change. The model must stay alive while the view is shown; after the
  // view is gone, the model's reports reach nothing.
  void SetModel(EGrid* model);

  // Where a cell is drawn, in the viewport's coordinates, after scrolling; empty outside the
  // grid. Fixed rows and columns stay in place while the rest scrolls.
  QRect CellRect(int row, int column) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The model's sizes, read once per use.
  struct Layout {
    std::vector<int> column_widths;
    std::vector<int> row_heights;
    int fixed_rows = 0;
    int fixed_columns = 0;
  };
  Layout ReadLayout() const;
  // Left edges of the columns (or tops of the rows) in viewport coordinates.
  static std::vector<int> Edges(const std::vector<int>& sizes, int fixed, int scrolled_by);
  void ModelChanged();
  void UpdateScrollBars();

  EGrid* model_ = nullptr;
};

}  // namespace lorvane
