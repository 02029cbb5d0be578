/*
 * Turns mouse presses on the two halves of a widget into calls of on_spin and repeats them from a
 * timer while the button stays down. A press records the arrow in held_ and starts the timer;
 * moves only update over_held_, which pauses the repeats and the sunken look without ending the
 * hold. Release, disabling and hiding all go through Stop, which ends the timer and the hold
 * together.
 */
#include "platform/widgets/spin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/widgets/services.h"

namespace lorvane {

Spin::Spin(QWidget* parent, const char* name, const QRect& rect) : QWidget(parent) {
  PlaceComponent(this, name, rect);
  setFocusPolicy(Qt::NoFocus);
  connect(&repeat_, &QTimer::timeout, this, &Spin::Repeat);
}

// With a height of 21 the half is 10: y 0 to 9 gives 1 and y 10 to 20 gives -1. ArrowRect splits
// at the same row, so what is drawn and what is hit agree.
int Spin::ArrowAt(const QPoint& position) const {
  if (!rect().contains(position)) return 0;
  return position.y() < height() / 2 ? 1 : -1;
}

QRect Spin::ArrowRect(int arrow) const {
  const int half = height() / 2;
  return arrow > 0 ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
}

void Spin::Raise(int arrow) {
  if (on_spin) on_spin(arrow);
}

void Spin::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || held_ != 0) {
    event->ignore();
    return;
  }
  const int arrow = ArrowAt(event->position().toPoint());
  if (arrow == 0) return;
  held_ = arrow;
  over_held_ = true;
  update();
  // The delay before the first repeat and the rate after it are the style's, as for spin boxes.
  repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
  // Comes last because the handler may disable or hide this widget: Stop then finds the timer and
  // held_ already set and clears both.
  Raise(arrow);
}

void Spin::Repeat() {
  repeat_.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
  if (held_ != 0 && over_held_) Raise(held_);
}

void Spin::mouseMoveEvent(QMouseEvent* event) {
  if (held_ == 0) return;
  const bool over = ArrowAt(event->position().toPoint()) == held_;
  if (over != over_held_) {
    over_held_ = over;
    update();
  }
}

void Spin::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Stop();
}

void Spin::Stop() {
  repeat_.stop();
  if (held_ != 0) {
    held_ = 0;
    over_held_ = false;
    update();
  }
}

void Spin::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) Stop();
  QWidget::changeEvent(event);
}

void Spin::hideEvent(QHideEvent* event) {
  Stop();
  QWidget::hideEvent(event);
}

void Spin::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int arrow : {1, -1}) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = ArrowRect(arrow);
    option.state |= (held_ == arrow && over_held_) ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    QStyleOption indicator = option;
    indicator.rect = option.rect.adjusted(3, 2, -3, -2);
    style()->drawPrimitive(arrow > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &indicator, &painter, this);
  }
}

}  // namespace lorvane
