/*
 * Checks what a click on an error bar leads to: the row behind the bar, and the markers for that
 * row and the rows it was compared with. Markers follow the bar's row list place by place, and the
 * place decides a partner's colour. Indices that do not fit the table are dropped or give an empty
 * result.
 */
#include "processing/error_markers.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

// Three rows by measurement; row 0 was compared with rows 1 and 2.
ErrorDistribution ByMeasurement() {
  ErrorDistribution d;
  d.groupBy = ErrorGrouping::Measurement;
  d.bars = {{1, 0.01, 0}, {2, 0.03, 0}, {3, 0, 0}};
  d.rowLists = {{0, 1, 0, 2}, {0, 1}, {}};
  return d;
}

TEST(ErrorMarkers, OwnRowIsLimeAndPartnersTakeTheColourOfTheirPlace) {
  const std::vector<BarMarker> m = BarClickMarkers(ByMeasurement(), 0, 3);
  // The list {0, 1, 0, 2} gives one marker per place, so the repeated row 0 is marked twice.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].row, 0);
  EXPECT_TRUE(m[0].own);
  EXPECT_EQ(m[0].colour, kOwnRowMarkerColour);
  EXPECT_EQ(m[1].row, 1);
  EXPECT_FALSE(m[1].own);
  EXPECT_EQ(m[1].colour, 0x00FFFF);  // place 1: yellow
  EXPECT_EQ(m[3].row, 2);
  EXPECT_EQ(m[3].colour, 0xC0C0C0);  // place 3: silver
  EXPECT_EQ(m[3].bar, std::optional<std::size_t>(2));
}

TEST(ErrorMarkers, LongListsCycleTheColourTable) {
  ErrorDistribution d = ByMeasurement();
  d.rowLists[2] = {};
  // Row 2 is absent from its own list, so no place takes the own-row colour and the cycle shows
  // plainly: places 8 and 9 reuse colours 0 and 1.
  for (int p = 0; p < 10; ++p) d.rowLists[2].push_back(p % 2);  // rows 0 and 1 only
  const std::vector<BarMarker> m = BarClickMarkers(d, 2, 3);
  ASSERT_EQ(m.size(), 10u);
  EXPECT_EQ(m[8].colour, kCompareMarkerColours[0]);
  EXPECT_EQ(m[9].colour, kCompareMarkerColours[1]);
}

TEST(ErrorMarkers, RowsOutsideTheTableAreLeftOut) {
  ErrorDistribution d = ByMeasurement();
  d.rowLists[0] = {0, 7, -1, 1};
  const std::vector<BarMarker> m = BarClickMarkers(d, 0, 3);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].row, 1);
  EXPECT_TRUE(BarClickMarkers(d, 5, 3).empty());
}

TEST(ErrorMarkers, ClickedBarRowChecksGroupingIndexAndTable) {
  const ErrorDistribution d = ByMeasurement();
  struct Case {
    int bar;
    std::size_t rows;
    std::optional<int> row;
  } cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, std::nullopt}, {-1, 3, std::nullopt}, {2, 2, std::nullopt}};
  // In the last case bar 2 exists, but a table of two rows has no row 2.
  for (const Case& c : cases)
    EXPECT_EQ(ClickedBarRow(d, c.bar, c.rows), c.row) << "bar " << c.bar << " rows " << c.rows;
  ErrorDistribution byElectrode = d;
  byElectrode.groupBy = ErrorGrouping::Electrode;
  EXPECT_EQ(ClickedBarRow(byElectrode, 0, 3), std::nullopt);
}

}  // namespace
}  // namespace tarv
