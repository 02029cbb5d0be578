// PicBox: its picture and fill, seen through a transparent label on it.
#include "platform/widgets/pic_box.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <vector>

#include "gui_support.h"
#include "platform/gbk.h"
#include "platform/jpeg.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/trans_label.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(PicBoxTest, DrawsTheImageTopLeftAndTheFillBehindATransparentLabel) {
  Form form;
  auto* banner = new PicBox(form.window, "图片框1", QRect(0, 0, 744, 66));
  RgbImage red{4, 3, std::vector<uint8_t>(4 * 3 * 3, 0)};
  for (size_t pixel = 0; pixel < 12; ++pixel) red.rgb[pixel * 3] = 255;
  banner->SetPicture(red);
  banner->SetFillColor(QColor(0, 128, 0));
  auto* title = new TransLabel(banner, "透明标签3", QRect(255, 17, 440, 30));
  title->SetText(Gbk("物流寄递企业统计月报表"));
  title->SetFont(SongFont(24));
  title->SetTextColor(Qt::white);
  ShowActive(form.window);
  const QImage image = banner->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(3, 2)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(0, 128, 0));
  EXPECT_EQ(QColor(image.pixel(690, 18)), QColor(0, 128, 0));  // inside the label, no text there
  int whitish = 0;  // the title's strokes; the fill has no red at all
  for (int y = 17; y < 47; ++y) {
    for (int x = 255; x < 695; ++x) whitish += qRed(image.pixel(x, y)) > 160;
  }
  EXPECT_GT(whitish, 200);
}

}  // namespace
}  // namespace lorvane
