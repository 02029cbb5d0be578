// The spinner component: a vertical pair of arrows that reports presses, nothing more.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace lorvane {

class Spin : public QWidget {
  Q_OBJECT

 public:
  // Never takes the focus and keeps no value or range of its own.
  Spin(QWidget* parent, const char* name, const QRect& rect);

  // +1 for the up arrow, -1 for the down arrow: once when the arrow is pressed, then again at
  // the style's repeat rate for as long as it is held down with the pointer over it.
  std::function<void(int)> on_spin;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int ArrowAt(const QPoint& position) const;  // +1 upper half, -1 lower half, 0 outside
  QRect ArrowRect(int arrow) const;
  void Raise(int arrow);
  void Repeat();
  void Stop();

  int held_ = 0;            // the arrow held down, 0 when none
  bool over_held_ = false;  // the pointer is over the held arrow: it looks pressed and repeats
  QTimer repeat_;
};

}  // namespace lorvane
