// StatusBar: its panes and the texts they show.
#include "platform/widgets/status_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <string>

#include "gui_support.h"
#include "platform/gbk.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(StatusBarTest, PanesEndAtTheirEdgesAndTheLastAtTheBar) {
  Form form;
  auto* bar = new StatusBar(form.window, "状态条1", QRect(0, 283, 743, 20));
  bar->SetPanes({300, 600, 800}, {Gbk("欢迎使用 Lorvane"), std::string(60, 'w')});
  ShowActive(form.window);
  const QList<QLabel*> panes = bar->findChildren<QLabel*>();
  ASSERT_EQ(panes.size(), 3);
  EXPECT_EQ(panes[0]->geometry(), QRect(0, 0, 300, 20));
  EXPECT_EQ(panes[1]->geometry(), QRect(302, 0, 298, 20));
  EXPECT_EQ(panes[2]->geometry(), QRect(602, 0, 141, 20));  // cut at the bar's right edge
  for (QLabel* pane : panes) EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(panes[0]->text(), U("欢迎使用 Lorvane"));
  // Too wide for its pane: cut short with an ellipsis inside the pane's frame and indent.
  const QString cut = panes[1]->text();
  EXPECT_TRUE(cut.startsWith(U("www")) && cut.endsWith(QChar(0x2026))) << cut.toStdString();
  EXPECT_LE(panes[1]->fontMetrics().horizontalAdvance(cut), 298 - 6);
  EXPECT_EQ(panes[2]->text(), U(""));  // no text given
}

}  // namespace
}  // namespace lorvane
