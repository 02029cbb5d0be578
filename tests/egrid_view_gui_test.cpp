// EGridView: what it draws of its model, its repaints and scrolling, and a model that outlives it.
#include "platform/widgets/egrid_view.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QScrollBar>
#include <string>

#include "gui_support.h"
#include "platform/egrid.h"
#include "platform/gbk.h"
#include "platform/widgets/fonts.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// Counts the pixels darker than grey 100. QRect's bottom and right are the last row and column
// inside it, hence the <= in both loops.
int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  return dark;
}

TEST(EGridViewTest, TellsTheModelItsWidthAndDrawsFixedAndPlainCells) {
  Form form;
  // The model is told its width by the view it is attached to.
  EXPECT_EQ(form.grid.Width(), 720);
  ShowActive(form.window);
  const QImage image = form.grid_view->viewport()->grab().toImage();
  // The cells are empty, so the pixel at the centre shows the background: the button face in the
  // fixed row and column, white elsewhere.
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(0, 1).center())), ButtonFaceColor());
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(1, 0).center())), ButtonFaceColor());
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(1, 1).center())), QColor(Qt::white));
  EXPECT_EQ(form.grid_view->CellRect(2, 3), QRect(180, 48, 60, 24));  // default widths and heights
}

TEST(EGridViewTest, RepaintsWithTheNewTextWhenTheModelChanges) {
  Form form;
  ShowActive(form.window);
  int paints = 0;
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*count;
      // False passes the event on, so the viewport still paints.
      return false;
    }
  } counter(&paints);
  form.grid_view->viewport()->installEventFilter(&counter);
  const QRect cell = form.grid_view->CellRect(1, 1);
  // The cell is taken in by one pixel at the top and left and two at the bottom and right, which
  // keeps its borders out of the count. An empty cell then has no dark pixel at all.
  EXPECT_EQ(DarkPixels(form.grid_view->viewport()->grab().toImage(), cell.adjusted(1, 1, -2, -2)),
            0);

  form.grid.SetCellData(1, 1, EGrid::kTextCell, Gbk("统计"));
  EXPECT_TRUE(WaitFor([&] { return paints > 0; }));
  EXPECT_GT(DarkPixels(form.grid_view->viewport()->grab().toImage(), cell.adjusted(1, 1, -2, -2)),
            10);
}

TEST(EGridViewTest, ScrollsHorizontallyWhenColumnsAreWiderKeepingTheFixedColumn) {
  Form form;
  ShowActive(form.window);
  EXPECT_FALSE(form.grid_view->horizontalScrollBar()->isVisible());  // 5 x 60 fits in 720

  form.grid.SetColumnCount(15);
  // The widths come after the count, because SetColumnCount puts columns back to the default
  // width.
  for (int column = 1; column < 15; ++column) form.grid.SetColumnWidth(column, 93);
  form.grid.SetColumnWidth(0, 50);
  // The view follows the model through the event loop, so the bar may appear only after a wait;
  // the checks below need it.
  ASSERT_TRUE(WaitFor([&] { return form.grid_view->horizontalScrollBar()->isVisible(); }));
  QScrollBar* bar = form.grid_view->horizontalScrollBar();
  // The columns take 50 + 14 * 93 = 1352 pixels. The bar ends where the last column touches the
  // right edge of the viewport, whose width is asked for here and not assumed to be 720.
  EXPECT_EQ(bar->maximum(), 50 + 14 * 93 - form.grid_view->viewport()->width());
  const int before = form.grid_view->CellRect(0, 2).left();
  // Column 2 starts at 50 + 93 = 143 and moves to 83, while the fixed column stays at 0.
  bar->setValue(60);
  EXPECT_EQ(form.grid_view->CellRect(0, 0).left(), 0);
  EXPECT_EQ(form.grid_view->CellRect(0, 2).left(), before - 60);
}

TEST(EGridViewTest, OutlivingModelIgnoresChangesOnceTheViewIsGone) {
  // Declared outside the block, so the model is still alive when the view is destroyed at the
  // closing brace. The view has to detach itself there, or the next change would call into freed
  // memory.
  EGrid grid;
  {
    EGridView view(nullptr, "高级表格1", QRect(0, 0, 200, 100));
    view.SetModel(&grid);
  }
  EXPECT_TRUE(
      grid.SetCellData(1, 1, EGrid::kTextCell, std::string("x")));  // must not reach the dead view
}

}  // namespace
}  // namespace lorvane
