/*
 * Writes series points to a binary block, reads them back and compares both the bytes and the
 * values. A block is a byte of flags, a four byte count and then the points, each with only the
 * parts the flags name. The writer decides the flags by scanning the points, and the reader fills
 * in defaults for parts left out.
 */
#include "chart/core/series_data.h"

#include <gtest/gtest.h>

#include "chart/core/chart_exception.h"

namespace tarv::chart {
namespace {

StoredSeriesPoints Points(std::vector<double> x, std::vector<double> y) {
  StoredSeriesPoints p;
  p.x = std::move(x);
  p.y = std::move(y);
  return p;
}

TEST(SeriesDataBlock, PlainPointsStoreOnlyTheirValues) {
  const StoredSeriesPoints p = Points({0, 1, 2}, {5, -1.5, 7});
  // X equals the index here, so it isn't stored: 1 flag byte, 4 count bytes and 3 * 8 for Y make
  // 29. Reading rebuilds X from the index.
  const std::string block = WriteSeriesData(p, true, clRed);
  ASSERT_EQ(block.size(), 1u + 4 + 3 * 8);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block.substr(1, 4), std::string("\x03\x00\x00\x00", 4));
  // 5.0 little-endian
  EXPECT_EQ(block.substr(5, 8), std::string("\x00\x00\x00\x00\x00\x00\x14\x40", 8));
  const StoredSeriesPoints back = ReadSeriesData(block, 0);
  EXPECT_EQ(back.x, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(back.y, p.y);
  EXPECT_EQ(back.colors, (std::vector<TColor>(3, clDefault)));
  EXPECT_EQ(back.labels, (std::vector<std::string>(3)));
}

TEST(SeriesDataBlock, OptionalPartsRoundTrip) {
  StoredSeriesPoints p = Points({0.5, 1, 4}, {1, 2, 3});
  p.colors = {clDefault, 0x123456, clRed};
  p.labels = {"a", "", "ccc"};
  p.extra = {{7, 8, 9}};
  StoredMarkPosition m;
  m.arrowStart = {1, 2};
  m.arrowEnd = {-3, 4};
  m.isCustom = true;
  m.boxHeight = 12;
  m.boxOrigin = {5, 6};
  m.boxWidth = 30;
  p.marks = {std::nullopt, m, std::nullopt};
  const std::string block = WriteSeriesData(p, true, clRed);
  EXPECT_EQ(block[0], 1 | 2 | 4 | 8);
  // Per point: x, y, colour, label byte + chars, one extra, 34 mark bytes.
  EXPECT_EQ(block.size(), 5u + 3 * (8 + 8 + 4 + 1 + 8 + 34) + 1 + 3);
  // The flags cover X, colours, labels and marks but not the extra lists, so the caller must pass
  // how many there are, here 1. Another number would misplace whatever follows them in each point.
  const StoredSeriesPoints back = ReadSeriesData(block, 1);
  EXPECT_EQ(back.x, p.x);
  EXPECT_EQ(back.colors, p.colors);
  EXPECT_EQ(back.labels, p.labels);
  EXPECT_EQ(back.extra, p.extra);
  ASSERT_EQ(back.marks.size(), 3u);
  EXPECT_EQ(*back.marks[1], m);
  // Once one mark is stored, every point gets a mark record, so an absent mark comes back as a
  // present one that isn't custom.
  EXPECT_FALSE(back.marks[0]->isCustom);
}

TEST(SeriesDataBlock, LongLabelsKeep255Characters) {
  StoredSeriesPoints p = Points({0, 1}, {1, 2});
  p.labels = {std::string(300, 'x'), std::string(255, 'y')};
  // The length of a label is stored in one byte, so 255 is the longest that fits and the rest is
  // cut off.
  const StoredSeriesPoints back = ReadSeriesData(WriteSeriesData(p, true, clRed), 0);
  EXPECT_EQ(back.labels[0], std::string(255, 'x'));
  EXPECT_EQ(back.labels[1], p.labels[1]);
}

TEST(SeriesDataBlock, TestsLookAtEveryPoint) {
  // Differences after the 10,001st value and the 101st label still count.
  std::vector<double> x(20000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  EXPECT_FALSE(SeriesHasXValues(true, x));
  x[15000] = 0.5;
  EXPECT_TRUE(SeriesHasXValues(true, x));
  // With false as the first argument the answer is no, even though x[15000] differs from its
  // index.
  EXPECT_FALSE(SeriesHasXValues(false, x));
  EXPECT_FALSE(SeriesHasXValues(true, {}));
  std::vector<TColor> colors(20000, clDefault);
  colors[100] = clRed;  // the series colour is no colour of its own
  EXPECT_FALSE(SeriesHasPointColors(colors, clRed));
  colors[19999] = clBlue;
  EXPECT_TRUE(SeriesHasPointColors(colors, clRed));
  std::vector<std::string> labels(500);
  EXPECT_FALSE(SeriesHasLabels(labels));
  labels[400] = "late";
  EXPECT_TRUE(SeriesHasLabels(labels));

  StoredSeriesPoints p = Points(x, std::vector<double>(x.size(), 1));
  p.colors = colors;
  EXPECT_EQ(SeriesDataKinds(p, true, clRed), 1 | 2);
  const StoredSeriesPoints back = ReadSeriesData(WriteSeriesData(p, true, clRed), 0);
  EXPECT_EQ(back.x[15000], 0.5);
  EXPECT_EQ(back.colors[19999], clBlue);
}

TEST(SeriesDataBlock, CountMustFitTheBytes) {
  const std::string good = WriteSeriesData(Points({0, 1}, {3, 4}), true, clRed);
  struct Case {
    const char* name;
    std::string block;
  } cases[] = {
      {"empty", ""},
      {"count beyond the bytes", std::string("\x00\xFF\xFF\xFF\x7F", 5) + good.substr(5)},
      {"negative count", std::string("\x00\xFF\xFF\xFF\xFF", 5)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"label longer than the rest", std::string("\x04\x01\x00\x00\x00", 5) +
                                         std::string(8, '\0') + "\x09" + "abc"},
  };
  // Sizes read from the block are checked against the bytes left. The last case announces a 9
  // character label with 3 characters remaining. The explicit lengths in the table keep the zero
  // bytes, which would otherwise end the literals.
  for (const Case& c : cases) EXPECT_THROW(ReadSeriesData(c.block, 0), ChartException) << c.name;
  EXPECT_EQ(ReadSeriesData(std::string("\x00\x00\x00\x00\x00", 5), 0).Count(), 0);
}

}  // namespace
}  // namespace tarv::chart
