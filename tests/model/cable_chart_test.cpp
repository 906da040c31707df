/*
 * Checks PlanCableChart, which turns a list of electrodes into chart points, axis ranges and a
 * marked electrode without drawing anything. The Cable helper builds the electrodes and computes
 * their chainage first, because the plan for survey type 0 plots against it. The tests then vary
 * the survey type, the view argument, the grid row and the shown flag.
 */
#include "model/cable_chart.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

elecarray Cable(std::initializer_list<std::array<double, 3>> xyElevation) {
  elecarray e;
  int label = 1;
  for (const auto& [x, y, elevation] : xyElevation) {
    elecrec r;
    r.x = x;
    r.y = y;
    r.elevation = elevation;
    // The depth is half of y, so a test can tell which of the two was plotted: y = 8 gives a depth
    // of 4.
    r.SetDepth(y / 2);
    r.label = label++;
    r.inProfile = 1;
    e.push_back(r);
  }
  ComputeChainage(e, {});
  return e;
}

TEST(CableChartPlan, PlotsChainageAndElevationOnASurfaceCable) {
  const elecarray e = Cable({{0, 0, 0}, {5, 0, 3}, {10, 0, 3}});
  const CableChartPlan plan = PlanCableChart(e, 0, -1, 1, true);
  ASSERT_EQ(plan.points.size(), 3u);
  EXPECT_EQ(plan.points[0].x, 0);
  // Between the first two electrodes x grows by 5 and the elevation by 3, so the horizontal step
  // is sqrt(25 - 9) = 4. The level step after it adds 5, which gives 9.
  EXPECT_EQ(plan.points[1].x, 4);
  EXPECT_EQ(plan.points[2].x, 9);
  EXPECT_EQ(plan.points[2].y, 3);
  EXPECT_TRUE(plan.visibleRangeOnly);
  EXPECT_FALSE(plan.leftInverted);
  EXPECT_EQ(plan.bottomMin, 0);
  EXPECT_EQ(plan.bottomMax, 9);
  // Elevations 0..3 widened by 9 / 20 on each side.
  ASSERT_TRUE(plan.left.has_value());
  EXPECT_DOUBLE_EQ(plan.left->minimum, -0.45);
  EXPECT_DOUBLE_EQ(plan.left->maximum, 3.45);
}

TEST(CableChartPlan, AxesAndCoordinatesBySurveyType) {
  // The first electrode has y = 8, depth 4 and elevation 1, so the expected y0 shows the source:
  // elevation for type 0, depth for type 2, y for the others.
  const elecarray e = Cable({{0, 8, 1}, {5, 2, 2}});
  struct Case {
    int type;
    double y0;
    bool inverted;
    bool fixedLeft;
  } cases[] = {{0, 1, false, true}, {1, 8, true, false}, {2, 4, true, false}, {3, 8, true, false},
               {4, 8, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CableChartPlan plan = PlanCableChart(e, c.type, -1, 1, true);
    EXPECT_EQ(plan.points[0].y, c.y0);
    EXPECT_EQ(plan.leftInverted, c.inverted);
    EXPECT_EQ(plan.visibleRangeOnly, c.type == 0);
    EXPECT_EQ(plan.left.has_value(), c.fixedLeft);
  }
}

TEST(CableChartPlan, MarksTheCurrentRowsElectrodeOnlyInTheFirstViewState) {
  elecarray e = Cable({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}});
  e[2].inProfile = 0;
  e[3].remote = 1;
  // With argument -1 the mark follows the grid row, less one for the header: row 2 marks index 1.
  // With argument 0 index 0 is marked although the row is 3.
  struct Case {
    int argument;
    int gridRow;
    bool shown;
    std::array<CablePointColour, 4> colours;
    int marked;
  } cases[] = {
      {-1, 2, true, {CablePointColour::Blue, CablePointColour::Red, CablePointColour::Black, CablePointColour::Blue}, 1},
      {0, 3, true, {CablePointColour::Red, CablePointColour::Blue, CablePointColour::Black, CablePointColour::Blue}, 0},
      {-1, 2, false, {CablePointColour::Blue, CablePointColour::Blue, CablePointColour::Black, CablePointColour::Blue}, -1},
      // The header row marks nothing.
      {-1, 0, true, {CablePointColour::Blue, CablePointColour::Blue, CablePointColour::Black, CablePointColour::Blue}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument * 10 + c.gridRow);
    const CableChartPlan plan = PlanCableChart(e, 0, c.argument, c.gridRow, c.shown);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plan.points[i].colour, c.colours[i]) << i;
    EXPECT_EQ(plan.marked, c.marked);
    EXPECT_EQ(plan.points[2].shape, CablePointShape::Cross);
    EXPECT_EQ(plan.points[3].shape, CablePointShape::DownTriangle);
    EXPECT_EQ(plan.points[0].shape, CablePointShape::Circle);
  }
}

TEST(CableChartPlan, NoElectrodesDrawNothing) {
  // Type 0 otherwise fixes the left axis, but without electrodes there is no range to take it
  // from.
  const CableChartPlan plan = PlanCableChart({}, 0, -1, 1, true);
  EXPECT_TRUE(plan.points.empty());
  EXPECT_FALSE(plan.left.has_value());
  EXPECT_EQ(plan.marked, -1);
}

}  // namespace
}  // namespace tarv
