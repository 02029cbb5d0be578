// StatusBar: its panes and their texts.
#include "platform/widgets/status_bar.h"

#include <gtest/gtest.h>

#include <QRect>

#include "gui_support.h"
#include "platform/gbk.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(StatusBarTest, PanesEndAtTheirEdgesAndTheLastAtTheBar) {
  Form form;
  auto* bar = new StatusBar(form.window, "状态条1", QRect(0, 283, 743, 20));
  bar->SetPanes({300, 600, 800}, {Gbk("欢迎使用 Lorvane"), "second"});
  bar->SetPaneText(3, "ignored");
  EXPECT_EQ(bar->PaneRect(0), QRect(0, 0, 300, 20));
  EXPECT_EQ(bar->PaneRect(1).right(), 599);
  EXPECT_EQ(bar->PaneRect(2).right(), 742);
  EXPECT_EQ(bar->PaneText(0), Gbk("欢迎使用 Lorvane"));
  EXPECT_EQ(bar->PaneText(1), "second");
  EXPECT_EQ(bar->PaneText(2), "");
  EXPECT_EQ(bar->PaneText(3), "");
}

}  // namespace
}  // namespace lorvane
