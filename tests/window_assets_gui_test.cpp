// The pictures stored with the program: the window icon and its decoding.
#include "look/window_assets.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <cstdint>
#include <cstring>
#include <vector>

#include "look/assets.h"
#include "platform/ico.h"

namespace lorvane {
namespace {

TEST(WindowIconTest, DecodesEverySizeOnceForTheWholeProcess) {
  const QIcon icon = WindowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int n : {16, 32, 48, 64, 72, 128}) EXPECT_TRUE(sizes.contains(QSize(n, n))) << n << " px";
  // A second window shares the decoded images instead of decoding them again.
  EXPECT_EQ(WindowIcon().cacheKey(), icon.cacheKey());
}

// The program's own decoding gives what Qt's ico plugin gives, pixel for pixel.
TEST(WindowIconTest, DecodesAsQtsIcoReaderDoes) {
  const std::vector<RgbaImage> ours = DecodeIcoImages(kWindowIcon, kWindowIconSize);
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(kWindowIcon),
                                             static_cast<qsizetype>(kWindowIconSize));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  ASSERT_EQ(reader.imageCount(), 11);
  ASSERT_EQ(ours.size(), 11u);
  for (int i = 0; i < reader.imageCount(); ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage theirs = reader.read().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(theirs.width(), ours[i].width) << "image " << i;
    ASSERT_EQ(theirs.height(), ours[i].height) << "image " << i;
    int differing = 0;
    for (int y = 0; y < theirs.height(); ++y) {
      const uchar* line = theirs.constScanLine(y);
      for (int x = 0; x < theirs.width(); ++x) {
        const uchar* want = line + 4 * x;
        const uint8_t* got = &ours[i].rgba[(static_cast<size_t>(y) * ours[i].width + x) * 4];
        // A transparent pixel has no colour to compare.
        const bool same = want[3] == got[3] && (want[3] == 0 || std::memcmp(want, got, 3) == 0);
        if (!same) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "image " << i << " (" << ours[i].width << " px)";
  }
}

}  // namespace
}  // namespace lorvane
