// Spin: presses, and the repeats of an arrow held down.
#include "platform/widgets/spin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QRect>
#include <vector>

#include "gui_support.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(SpinTest, EachClickRaisesOnePressWithoutTakingTheFocus) {
  Form form;
  std::vector<int> presses;
  form.spin->on_spin = [&](int v) { presses.push_back(v); };
  ShowActive(form.window);
  form.box->setFocus();
  Click(form.spin, QPoint(10, 4));
  Click(form.spin, QPoint(10, 4));
  Click(form.spin, QPoint(10, 16));
  EXPECT_EQ(presses, (std::vector<int>{1, 1, -1}));
  EXPECT_TRUE(form.box->hasFocus());
}

TEST(SpinTest, HoldingAnArrowRepeatsUntilReleasedAndPausesOffTheArrow) {
  Form form;
  std::vector<int> presses;
  form.spin->on_spin = [&](int v) { presses.push_back(v); };
  // A second spinner, held down throughout, keeps time: while it repeats, a spinner that had not
  // stopped would repeat too, at the same rate.
  auto* metronome = new Spin(form.window, "调节器2", QRect(116, 86, 20, 20));
  int beats = 0;
  metronome->on_spin = [&](int) { ++beats; };
  const auto beats_pass = [&](int count) {
    const int until = beats + count;
    return WaitFor([&] { return beats >= until; });
  };
  ShowActive(form.window);
  const QPointF up_arrow(10, 4);
  QMouseEvent hold(QEvent::MouseButtonPress, up_arrow, metronome->mapToGlobal(up_arrow),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(metronome, &hold);
  ASSERT_EQ(beats, 1);

  const QPoint down(10, 16);
  Press(form.spin, down);
  ASSERT_EQ(presses, std::vector<int>{-1});  // at once, on the press
  ASSERT_TRUE(WaitFor([&] { return presses.size() >= 4; }));
  MoveHeld(form.spin, QPoint(10, 4));  // onto the other arrow: no repeats
  const size_t paused = presses.size();
  ASSERT_TRUE(beats_pass(3));
  EXPECT_EQ(presses.size(), paused);
  MoveHeld(form.spin, down);
  ASSERT_TRUE(WaitFor([&] { return presses.size() > paused + 1; }));
  Release(form.spin, down);
  const size_t released = presses.size();
  ASSERT_TRUE(beats_pass(3));
  EXPECT_EQ(presses.size(), released);
  EXPECT_EQ(presses, std::vector<int>(presses.size(), -1));
}

}  // namespace
}  // namespace lorvane
