/*
 * Checks how a bitmap becomes a window region. The bottom-left pixel gives the transparent colour,
 * the tolerance widens it to a band for each channel, and pixels outside the band are gathered
 * into runs one row high. BitmapToRegion joins these runs, in batches when there are many, and
 * gives no value when no run is left.
 */
#include "widgets/shape_region.h"

#include <gtest/gtest.h>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// A 3 x 1 bitmap of the given pixel and a transparent bottom-left colour after it.
QImage Probe(QRgb pixel, QRgb transparent) {
  QImage img(2, 1, QImage::Format_RGB32);
  // With a single row the top pixel is also the bottom one, so this sets the colour to cut and
  // leaves only pixel (1, 0) under test.
  img.setPixel(0, 0, transparent);  // the bottom-left pixel
  img.setPixel(1, 0, pixel);
  return img;
}

// The transparent pixel falls in its own band, so no runs at all means that the probed pixel was
// cut too.
bool Cut(QRgb pixel, QRgb transparent, TColor tolerance) {
  return OpaqueRuns(Probe(pixel, transparent), tolerance).empty();
}

// 1052688 is 16 * 65536 + 16 * 256 + 16, a tolerance of 16 in each channel. For green 128 the band
// is 112 to 144. For red and blue it begins at 0 instead of -16 but stays 32 wide, so 32 is cut
// and 33 is not.
TEST(ShapeRegion, DefaultToleranceCutsSixteenEitherSideOfEachChannel) {
  const QRgb green = qRgb(0, 128, 0);
  const TColor tol = 1052688;
  struct Case {
    QRgb pixel;
    bool cut;
  };
  const Case cases[] = {
      {qRgb(0, 112, 0), true},   {qRgb(32, 144, 32), true},  {qRgb(0, 111, 0), false},
      {qRgb(0, 145, 0), false},  {qRgb(33, 128, 0), false},  {qRgb(0, 128, 33), false},
      {qRgb(16, 120, 30), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cut(c.pixel, green, tol), c.cut) << std::hex << c.pixel;
  }
  const TColorBand band = ToleranceBand(green, tol);
  EXPECT_EQ((std::vector<int>{band.low[0], band.high[0], band.low[1], band.high[1], band.low[2], band.high[2]}),
            (std::vector<int>{0, 32, 112, 144, 0, 32}));
}

TEST(ShapeRegion, ToleranceGreenIsExactInRedAndBlueAndCutsEveryGreen) {
  const QRgb green = qRgb(0, 128, 0);
  for (int g : {0, 1, 127, 128, 200, 255}) EXPECT_TRUE(Cut(qRgb(0, g, 0), green, clGreen)) << g;
  EXPECT_FALSE(Cut(qRgb(1, 128, 0), green, clGreen));
  EXPECT_FALSE(Cut(qRgb(0, 128, 1), green, clGreen));
  // The band's top is worked out from its clamped bottom: 200 - 100 = 100 to 300 -> 255.
  const TColorBand band = ToleranceBand(qRgb(200, 50, 255), RGBColor(100, 80, 10));
  EXPECT_EQ((std::vector<int>{band.low[0], band.high[0], band.low[1], band.high[1], band.low[2], band.high[2]}),
            (std::vector<int>{100, 255, 0, 160, 245, 255}));
}

TEST(ShapeRegion, RunsGoRowByRowLeftToRightMovedByTheOffset) {
  const QImage img = testing::FromRows({"#..##", ".....", "##.#.", "....."},
                                       {{'#', Qt::black}, {'.', Qt::white}});
  const std::vector<QRect> runs = OpaqueRuns(img, 0, QPoint(10, 20));
  EXPECT_EQ(runs, (std::vector<QRect>{QRect(10, 20, 1, 1), QRect(13, 20, 2, 1), QRect(10, 22, 2, 1),
                                      QRect(13, 22, 1, 1)}));
}

TEST(ShapeRegion, NoBitmapOrNoOpaquePixelGivesNoRegion) {
  EXPECT_FALSE(BitmapToRegion(QImage(), 0).has_value());
  QImage plain(7, 3, QImage::Format_RGB32);
  plain.fill(qRgb(9, 9, 9));
  EXPECT_FALSE(BitmapToRegion(plain, 0).has_value());
  // Any pixel format is read through its 32-bit copy.
  QImage indexed(7, 3, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  indexed.fill(0);
  indexed.setPixel(3, 1, 1);
  const std::optional<QRegion> one = BitmapToRegion(indexed, 0);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->boundingRect(), QRect(3, 1, 1, 1));
}

TEST(ShapeRegion, ManyRunsGiveTheRegionBuiltRunByRun) {
  // Checkerboards of 101 x 61 (3080 runs, a batch and a half) and 201 x 101 (10150
  // runs, six batches: one left over when they are paired).
  for (const QSize size : {QSize(101, 61), QSize(201, 101)}) {
    // No two blue pixels touch along a row, so each is a run of its own: of the 101 * 61 = 6161
    // pixels, 3080 are blue.
    QImage board(size, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y) {
      for (int x = 0; x < board.width(); ++x) {
        board.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255));
      }
    }
    board.setPixel(0, board.height() - 1, qRgb(255, 255, 255));
    const std::vector<QRect> runs = OpaqueRuns(board, 0, QPoint(-3, 4));
    // Without more runs than one batch holds, the joining of batches would go unchecked.
    ASSERT_GT(runs.size(), std::size_t{kRegionBatch});
    QRegion oneByOne;
    for (const QRect& r : runs) oneByOne |= r;
    const std::optional<QRegion> region = BitmapToRegion(board, 0, QPoint(-3, 4));
    ASSERT_TRUE(region.has_value());
    EXPECT_TRUE(region->xored(oneByOne).isEmpty()) << size.width();
    // With the offset taken off this is pixel (1, 0), where x + y is odd and the board is blue.
    // The next point is the white pixel (0, 0), and the last one lies at the right edge, one row
    // above the bottom.
    EXPECT_TRUE(region->contains(QPoint(-2, 4)));
    EXPECT_FALSE(region->contains(QPoint(-3, 4)));
    EXPECT_TRUE(region->contains(QPoint(-3 + size.width() - 1, 4 + size.height() - 2)));
  }
}

}  // namespace
}  // namespace tarv
