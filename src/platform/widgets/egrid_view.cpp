/*
 * Draws a grid model inside a scroll area and keeps the scroll bars in step with its sizes. No
 * sizes are cached: painting, CellRect and the scroll ranges each call ReadLayout afresh, and the
 * first two turn sizes into positions with Edges, so CellRect agrees with what is painted. A new
 * model, or a change the model reports, goes through ModelChanged, which recomputes the ranges and
 * asks for a repaint. Scroll offsets are in pixels and are held by the scroll bars alone.
 */
#include "platform/widgets/egrid_view.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <numeric>

#include "platform/egrid.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

constexpr int kTextPadding = 3;
constexpr int kScrollStep = 20;
const QColor kGridLineColour(192, 192, 192);

// Adds the half-open range [from, to). It needs from <= to <= sizes.size(), which is why
// ReadLayout caps the fixed counts.
int Sum(const std::vector<int>& sizes, size_t from, size_t to) {
  return std::accumulate(sizes.begin() + static_cast<std::ptrdiff_t>(from),
                         sizes.begin() + static_cast<std::ptrdiff_t>(to), 0);
}

}  // namespace

EGridView::EGridView(QWidget* parent, const char* name, const QRect& rect, EGrid* model)
    : QAbstractScrollArea(parent) {
  PlaceComponent(this, name, rect);
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Cells are painted on the viewport, so the white base goes into its palette; paintEvent takes
  // the text and panel colours from the view's own palette.
  QPalette colours = viewport()->palette();
  colours.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(colours);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setFont(MessageFont());
  if (model) SetModel(model);
}

void EGridView::SetModel(EGrid* model) {
  model_ = model;
  if (model_) {
    // The width goes in before this listener is installed, so a change that SetWidth causes does
    // not come back through it; the call to ModelChanged at the end covers it.
    model_->SetWidth(width());
    // The model keeps the listener and may outlive the view; the guarded pointer turns null with
    // the view's destruction, and a late report then does nothing.
    QPointer<EGridView> view(this);
    model_->SetChangeListener([view] {
      if (view) view->ModelChanged();
    });
  }
  // Runs for a null model too: the layout is then empty, the ranges fall to 0 and the old cells
  // are wiped.
  ModelChanged();
}

// Narrower ranges make Qt clamp the scroll values, so the repaint, which comes later from the
// event loop, uses offsets that fit the new sizes.
void EGridView::ModelChanged() {
  UpdateScrollBars();
  viewport()->update();
}

EGridView::Layout EGridView::ReadLayout() const {
  Layout layout;
  if (!model_) return layout;
  const int rows = model_->RowCount();
  const int columns = model_->ColumnCount();
  for (int column = 0; column < columns; ++column)
    layout.column_widths.push_back(model_->ColumnWidth(column));
  for (int row = 0; row < rows; ++row) layout.row_heights.push_back(model_->RowHeight(row));
  // With 1 row and 2 fixed rows asked for, this gives 1. The sums and the painted bands index the
  // size vectors up to these counts.
  layout.fixed_rows = std::min(model_->FixedRowCount(), rows);
  layout.fixed_columns = std::min(model_->FixedColumnCount(), columns);
  return layout;
}

// The offset is subtracted once, at the first scrolling index, and reaches the later ones through
// the running position. Sizes {50, 30, 30} with fixed 1 and scrolled_by 20 give {0, 30, 60}: the
// second edge falls inside the fixed band, which paintEvent hides by clipping.
std::vector<int> EGridView::Edges(const std::vector<int>& sizes, int fixed, int scrolled_by) {
  std::vector<int> edges;
  int position = 0;
  for (size_t index = 0; index < sizes.size(); ++index) {
    if (static_cast<int>(index) == fixed) position -= scrolled_by;
    edges.push_back(position);
    position += sizes[index];
  }
  return edges;
}

void EGridView::UpdateScrollBars() {
  const Layout layout = ReadLayout();
  const QSize view = viewport()->size();
  const auto fixed_columns = static_cast<size_t>(layout.fixed_columns);
  const auto fixed_rows = static_cast<size_t>(layout.fixed_rows);
  const int fixed_width = Sum(layout.column_widths, 0, fixed_columns);
  const int fixed_height = Sum(layout.row_heights, 0, fixed_rows);
  const int scrolled_width = Sum(layout.column_widths, fixed_columns, layout.column_widths.size());
  const int scrolled_height = Sum(layout.row_heights, fixed_rows, layout.row_heights.size());
  // The room left beside the fixed columns, 0 when they fill the view. In a view 100 wide with 50
  // fixed and 90 scrolled, the page is 50 and the range 0 to 40; at 40 the last column ends at 50
  // - 40 + 90 = 100, the view's right edge.
  const int page_width = std::max(0, view.width() - fixed_width);
  const int page_height = std::max(0, view.height() - fixed_height);
  horizontalScrollBar()->setRange(0, std::max(0, scrolled_width - page_width));
  horizontalScrollBar()->setPageStep(std::max(1, page_width));
  horizontalScrollBar()->setSingleStep(kScrollStep);
  verticalScrollBar()->setRange(0, std::max(0, scrolled_height - page_height));
  verticalScrollBar()->setPageStep(std::max(1, page_height));
  verticalScrollBar()->setSingleStep(kScrollStep);
}

// The result is not clipped: a scrolled cell's rectangle may lie under the fixed bands or outside
// the viewport.
QRect EGridView::CellRect(int row, int column) const {
  const Layout layout = ReadLayout();
  if (row < 0 || column < 0 || row >= static_cast<int>(layout.row_heights.size()) ||
      column >= static_cast<int>(layout.column_widths.size())) {
    return QRect();
  }
  const std::vector<int> lefts =
      Edges(layout.column_widths, layout.fixed_columns, horizontalScrollBar()->value());
  const std::vector<int> tops =
      Edges(layout.row_heights, layout.fixed_rows, verticalScrollBar()->value());
  return QRect(lefts[static_cast<size_t>(column)], tops[static_cast<size_t>(row)],
               layout.column_widths[static_cast<size_t>(column)],
               layout.row_heights[static_cast<size_t>(row)]);
}

void EGridView::paintEvent(QPaintEvent*) {
  if (!model_) return;
  const Layout layout = ReadLayout();
  const std::vector<int> lefts =
      Edges(layout.column_widths, layout.fixed_columns, horizontalScrollBar()->value());
  const std::vector<int> tops =
      Edges(layout.row_heights, layout.fixed_rows, verticalScrollBar()->value());
  const int fixed_width = Sum(layout.column_widths, 0, static_cast<size_t>(layout.fixed_columns));
  const int fixed_height = Sum(layout.row_heights, 0, static_cast<size_t>(layout.fixed_rows));
  const QRect view = viewport()->rect();

  QPainter painter(viewport());
  painter.setFont(MessageFont());
  // Scrolled cells first, then the fixed bands over them, so a band hides what scrolls under it.
  const auto draw_cell = [&](size_t row, size_t column) {
    const QRect cell(lefts[column], tops[row], layout.column_widths[column],
                     layout.row_heights[row]);
    // A row or column of size 0 draws nothing. Leaving before GetCellData also spares fetching
    // text for cells outside the viewport.
    if (cell.isEmpty() || !cell.intersects(view)) return;
    const bool fixed = static_cast<int>(row) < layout.fixed_rows ||
                       static_cast<int>(column) < layout.fixed_columns;
    if (fixed) {
      qDrawShadePanel(&painter, cell, palette(), /*sunken=*/false, 1,
                      &palette().brush(QPalette::Button));
    } else {
      // Each cell draws its right and bottom lines only; its neighbours supply the other two, so
      // the lines stay one pixel wide.
      painter.setPen(kGridLineColour);
      painter.drawLine(cell.topRight(), cell.bottomRight());
      painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    }
    painter.setPen(palette().color(QPalette::Text));
    const QString text =
        ToQString(model_->GetCellData(static_cast<int>(row), static_cast<int>(column)));
    painter.drawText(cell.adjusted(kTextPadding, 0, -kTextPadding, 0),
                     (fixed ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
  };
  const size_t rows = layout.row_heights.size();
  const size_t columns = layout.column_widths.size();
  const auto fixed_rows = static_cast<size_t>(layout.fixed_rows);
  const auto fixed_columns = static_cast<size_t>(layout.fixed_columns);
  const auto draw_band = [&](size_t row_from, size_t row_to, size_t column_from, size_t column_to,
                             const QRect& clip) {
    // The saved state brings back the unclipped painter after each band, which the focus frame
    // below relies on.
    painter.save();
    painter.setClipRect(clip);
    for (size_t row = row_from; row < row_to; ++row) {
      for (size_t column = column_from; column < column_to; ++column) draw_cell(row, column);
    }
    painter.restore();
  };
  // These also serve as clip widths and heights, so a clip may run past the view; the viewport's
  // own bounds cut it off.
  const int right = view.width();
  const int bottom = view.height();
  draw_band(fixed_rows, rows, fixed_columns, columns,
            QRect(fixed_width, fixed_height, right, bottom));
  draw_band(0, fixed_rows, fixed_columns, columns, QRect(fixed_width, 0, right, fixed_height));
  draw_band(fixed_rows, rows, 0, fixed_columns, QRect(0, fixed_height, fixed_width, bottom));
  draw_band(0, fixed_rows, 0, fixed_columns, QRect(0, 0, fixed_width, fixed_height));

  // The frame marks the first cell beyond the fixed ones, since the view keeps no current cell.
  // For a cell 80 wide at x 50 it spans 51 to 127, clear of the grid line at 129.
  if (hasFocus() && fixed_rows < rows && fixed_columns < columns) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = QRect(lefts[fixed_columns], tops[fixed_rows], layout.column_widths[fixed_columns],
                       layout.row_heights[fixed_rows])
                     .adjusted(1, 1, -2, -2);
    focus.backgroundColor = Qt::white;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void EGridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (model_) model_->SetWidth(event->size().width());
  // Showing or hiding one scroll bar resizes the viewport and leads here again, so the other bar's
  // range follows the changed room.
  UpdateScrollBars();
}

// The fixed bands must stay in place, so a scroll repaints everything instead of shifting the
// pixels.
void EGridView::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace lorvane
