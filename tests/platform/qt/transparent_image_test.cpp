/*
 * Draws a 3 by 2 picture in three pixel formats and checks which pixels come back cleared.
 */
#include "platform/qt/transparent_image.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(BottomLeftTransparent, ClearsEveryPixelOfTheBottomLeftColourOnly) {
  struct Case {
    const char* name;
    QImage::Format format;
  };
  const Case cases[] = {{"opaque RGB", QImage::Format_RGB32}, {"ARGB", QImage::Format_ARGB32},
                        {"indexed", QImage::Format_Indexed8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 1 is the bottom one, so the key is the blue at (0, 1), and the same blue in the top row
    // has to go too.
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    source.setPixelColor(1, 0, QColor(255, 0, 0));
    source.setPixelColor(2, 1, QColor(0, 0, 254));  // near the key, kept
    source = source.convertToFormat(c.format);
    const QImage out = BottomLeftTransparent(source);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(3, 2));
    for (const QPoint p : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 1)}) {
      // The whole ARGB value is 0, so the colour channels are cleared along with alpha.
      EXPECT_EQ(out.pixel(p), 0u) << p.x() << "," << p.y();
    }
    EXPECT_EQ(out.pixelColor(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(2, 1), QColor(0, 0, 254));
  }
}

TEST(BottomLeftTransparent, ANullImageStaysNull) { EXPECT_TRUE(BottomLeftTransparent(QImage()).isNull()); }

}  // namespace
}  // namespace tarv
