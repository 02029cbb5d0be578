// GBK conversion at the program's edges: UTF-8 source texts to GBK, GBK to the UTF-16 that
// Qt and the workbook take; what GBK cannot hold, and bytes that are no GBK, are replaced.
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvane {
namespace {

TEST(Gbk, TextsGoThereAndBack) {
  const struct {
    const char* utf8;
    const char* gbk;
    std::u16string utf16;
  } cases[] = {
      {"", "", u""},
      {"0.29", "0.29", u"0.29"},
      {"系数", "\xCF\xB5\xCA\xFD", u"系数"},
      {"９", "\xA3\xB9", u"９"},  // a full-width digit: a GBK pair
      {"统计月份|揽收总量(件)",
       "\xCD\xB3\xBC\xC6\xD4\xC2\xB7\xDD|\xC0\xBF\xCA\xD5\xD7\xDC\xC1\xBF(\xBC\xFE)",
       u"统计月份|揽收总量(件)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(GbkToUtf16(c.gbk), c.utf16) << c.utf8;
  }
  EXPECT_TRUE(GbkConversionWorks());
}

// Conversion never fails: each byte of what cannot be converted becomes one replacement, and
// what follows is converted as usual.
TEST(Gbk, WhatCannotBeConvertedIsReplacedByteForByte) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a????b");  // four UTF-8 bytes GBK has no place for
  EXPECT_EQ(Utf8ToGbk("\xFF"
                      "系"),
            "?\xCF\xB5");  // a byte that is no UTF-8
  EXPECT_EQ(GbkToUtf16("\xFF"
                       "a"),
            u"\uFFFDa");                       // a byte that is no GBK
  EXPECT_EQ(GbkToUtf16("a\xCF"), u"a\uFFFD");  // a lead byte without its trail
}

}  // namespace
}  // namespace lorvane
