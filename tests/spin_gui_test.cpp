// Spin: presses, and the repeats of an arrow held down.
#include "platform/widgets/spin.h"

#include <gtest/gtest.h>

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
  ShowActive(form.window);
  const QPoint down(10, 16);
  Press(form.spin, down);
  ASSERT_EQ(presses, std::vector<int>{-1});  // at once, on the press
  ASSERT_TRUE(WaitFor([&] { return presses.size() >= 4; }));
  MoveHeld(form.spin, QPoint(10, 4));  // onto the other arrow: no repeats
  Wait(50);
  const size_t paused = presses.size();
  Wait(700);
  EXPECT_EQ(presses.size(), paused);
  MoveHeld(form.spin, down);
  ASSERT_TRUE(WaitFor([&] { return presses.size() > paused + 1; }));
  Release(form.spin, down);
  const size_t released = presses.size();
  Wait(700);
  EXPECT_EQ(presses.size(), released);
  EXPECT_EQ(presses, std::vector<int>(presses.size(), -1));
}

}  // namespace
}  // namespace lorvane
