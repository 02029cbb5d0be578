// The fonts the components use, as the installed faces resolve them.
#include "platform/widgets/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include "gui_support.h"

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
  // Small Song text is drawn in solid strokes; the large titles stay anti-aliased.
  for (int height : {12, 16})
    EXPECT_TRUE(SongFont(height).styleStrategy() & QFont::NoAntialias) << height;
  for (int height : {19, 24})
    EXPECT_FALSE(SongFont(height).styleStrategy() & QFont::NoAntialias) << height;
}

}  // namespace
}  // namespace lorvane
