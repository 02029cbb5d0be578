// Label: the gradient strip.
#include "platform/widgets/label.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "gui_support.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// Row 8 is the middle of the 16-pixel height, and the 744-pixel width puts the start, the middle
// and the end at columns 0, 372 and 743.
TEST(LabelTest, AGradientRunsFromStartThroughWhiteToEnd) {
  Form form;
  auto* strip = new Label(form.window, "标签3", QRect(0, 58, 744, 16));
  strip->SetGradient(QColor(0, 64, 0), QColor(128, 224, 0));
  ShowActive(form.window);
  const QImage image = strip->grab().toImage();
  // A sampled pixel need not fall exactly on a gradient stop, so each channel may differ by 3.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  EXPECT_TRUE(near(image.pixel(0, 8), QColor(0, 64, 0)));
  EXPECT_TRUE(near(image.pixel(372, 8), Qt::white));
  EXPECT_TRUE(near(image.pixel(743, 8), QColor(128, 224, 0)));
}

}  // namespace
}  // namespace lorvane
