// GBK texts of the program to and from the strings Qt shows.
#include "platform/widgets/text_conversion.h"

#include <gtest/gtest.h>

#include "gui_support.h"
#include "platform/gbk.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(TextConversionTest, GbkTextsReachQtAndComeBack) {
  EXPECT_EQ(ToQString(Gbk("中文")), U("中文"));
  EXPECT_EQ(FromQString(U("系数×")), Gbk("系数×"));
}

}  // namespace
}  // namespace lorvane
