// The fonts the components use, as the installed faces resolve them.
#include "platform/widgets/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QWindow>

#include "gui_support.h"
#include "platform/widgets/trans_label.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(FontsTest, ResolveToTheInstalledCjkFacesAtTheirPixelHeights) {
  EXPECT_EQ(QApplication::font(), DefaultGuiFont());
  EXPECT_EQ(QFontInfo(DefaultGuiFont()).family(), U("WenQuanYi Micro Hei"));
  EXPECT_EQ(QFontInfo(DefaultGuiFont()).pixelSize(), 12);
  EXPECT_EQ(QFontInfo(MessageFont()).pixelSize(), 12);
  const QFontInfo song(SongFont(24));
  EXPECT_EQ(song.family(), U("AR PL UMing CN"));
  EXPECT_EQ(song.pixelSize(), 24);
  EXPECT_EQ(QFontInfo(QFont(U("宋体"))).family(), U("AR PL UMing CN"));
}

bool Solid(const QFont& font) { return font.styleStrategy() & QFont::NoAntialias; }

// Small Song text is drawn in solid strokes, larger text anti-aliased, by its height in device
// pixels: a window moved from a screen of ratio 1 to one of ratio 2 smooths its small captions.
// ctest runs this file with two such screens (fixtures/screens/ratio_1_and_2.json).
TEST(FontsTest, SongTextIsSolidUpTo16DevicePixelsAtTheWindowsRatio) {
  const struct {
    int height;
    qreal ratio;
    bool solid;
  } rows[] = {{12, 1, true}, {16, 1, true}, {19, 1, false}, {24, 1, false},
              {8, 2, true},  {9, 2, false}, {12, 2, false}, {24, 2, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(Solid(AtDevicePixelRatio(SongFont(row.height), row.ratio)), row.solid)
        << row.height << " px at " << row.ratio;
  }
  EXPECT_EQ(Solid(SongFont(12)), true);  // as drawn at ratio 1
  QFont gui = DefaultGuiFont();
  EXPECT_EQ(AtDevicePixelRatio(gui, 1), gui);
  gui.setStyleStrategy(QFont::NoAntialias);
  EXPECT_EQ(AtDevicePixelRatio(gui, 2), gui);  // only the Song face follows the rule

  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "run with -platform offscreen:configfile=" LORVANE_SOURCE_DIR
                                  "/tests/fixtures/screens/ratio_1_and_2.json";
  ASSERT_EQ(screens[0]->devicePixelRatio(), 1);
  ASSERT_EQ(screens[1]->devicePixelRatio(), 2);
  Form form;
  auto* title = new TransLabel(form.window, "透明标签3", QRect(255, 17, 440, 30));
  title->SetFont(SongFont(24));
  form.default_button->SetFont(SongFont(12));
  ShowActive(form.window);
  ASSERT_EQ(form.window->screen(), screens[0]);
  EXPECT_TRUE(Solid(form.default_button->font()));
  EXPECT_FALSE(Solid(title->font()));
  form.window->windowHandle()->setScreen(screens[1]);
  ASSERT_EQ(form.window->devicePixelRatioF(), 2);
  EXPECT_FALSE(Solid(form.default_button->font()));
  EXPECT_FALSE(Solid(title->font()));
  EXPECT_EQ(QFontInfo(form.default_button->font()).pixelSize(), 12);  // in the window's pixels
  form.window->windowHandle()->setScreen(screens[0]);
  EXPECT_TRUE(Solid(form.default_button->font()));
}

}  // namespace
}  // namespace lorvane
