/*
 * Checks the code that turns one measurement row into a decay curve and acts on it: drawn points,
 * time range, status line, deletion of windows, selection and wheel targets, correction of a whole
 * table, and the self-potential plot. Rows come from Row(), which fills the window columns from 1,
 * and are read against a list of windows that gives each column its place in time. Deletion
 * changes the row in place, so the tests compare the whole row afterwards and not just the
 * returned result. The table correction is measured against a row-by-row reference run on a copy
 * made beforehand.
 */
#include "display/decay_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/decay.h"
#include "model/messages.h"

namespace tarv {
namespace {

constexpr double M = MissingValue;

// Each pair is width, then centre, in seconds. The centres 0.02, 0.05, 0.1 and 0.2 are the x
// values of the drawn points, and the rectangles further down are chosen around them.
const arofcomplexM kWindows = {{0.01, 0.02}, {0.02, 0.05}, {0.04, 0.1}, {0.08, 0.2}};

// A missing value in the list leaves its window empty without moving the later ones to another
// column. The current is absent unless given, and that decides whether a volt plot is in mV or in
// ohm.
MeasurementRow Row(std::initializer_list<double> values, double ui = 2, double current = M) {
  MeasurementRow r;
  int k = 1;
  for (double v : values) r[col::IPWindow(k++)] = v;
  r[col::UI] = ui;
  r[col::CurrentRead] = current;
  return r;
}

TEST(DecayPoints, ValuesPerUnitAtWindowCentres) {
  struct Case {
    const char* what;
    MeasurementRow row;
    DecayUnit unit;
    std::vector<double> ys;
  } cases[] = {
      {"percent as read", Row({10, M, 6}), DecayUnit::Percent, {10, 6}},
      {"volt with current: mV", Row({10, M, 6}, 2, 100), DecayUnit::Volt, {20, 12}},
      {"volt without current: ohm", Row({10, M, 6}, 2), DecayUnit::Volt, {0.2, 0.12}},
      {"no value", Row({M, M}), DecayUnit::Volt, {}},
  };
  // With U/I 2 and current 100 the voltage is 200 mV, so a window of 10 % is drawn at 20. Without
  // a current the same 10 % is taken of U/I itself and gives 0.2 ohm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pts = DecayPoints(c.row, kWindows, c.unit);
    // The sizes must agree before the loop indexes the expected values by the position of the
    // point.
    ASSERT_EQ(pts.size(), c.ys.size());
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_DOUBLE_EQ(pts[i].y, c.ys[i]);
  }
  const auto pts = DecayPoints(Row({10, M, 6}), kWindows, DecayUnit::Percent);
  EXPECT_EQ(pts[0].window, 1);
  // The empty second window yields no point, yet the next point still carries window number 3.
  // Deletion and labelling therefore cannot take a point's position for its window.
  EXPECT_EQ(pts[1].window, 3);
  EXPECT_DOUBLE_EQ(pts[1].x, 0.1);
  // Values beyond the defined windows are not drawn.
  EXPECT_EQ(DecayPoints(Row({1, 2, 3, 4, 5}), kWindows, DecayUnit::Percent).size(), 4u);
  EXPECT_TRUE(DecayPoints(Row({1, 2}), {}, DecayUnit::Percent).empty());
}

TEST(DecayTimeRange, FirstToLastCentreOrNoneWithoutWindows) {
  const auto r = DecayTimeRange(kWindows);
  ASSERT_TRUE(r.has_value());
  // The range runs between centres and leaves the widths out: the first window starts at 0.015,
  // but the range starts at 0.02.
  EXPECT_EQ(r->first, 0.02);
  EXPECT_EQ(r->second, 0.2);
  EXPECT_FALSE(DecayTimeRange({}).has_value());
}

// The windows 10, 8 and 6 have mean 8 and slope 50/3 percent, printed as 16.7. When there is no
// slope, as with values 1 and -1 whose mean is zero, the line shows * in place of the number. The
// first field depends on the current: 100 times U/I 2 gives dU= 200, and without a current U/I is
// shown as R.
TEST(DecayStatus, SlopeAndStatusLine) {
  const std::string ru = Message(96, kLanguageRussian);
  struct Case {
    const char* what;
    MeasurementRow row;
    arofcomplexM windows;
    std::string text;
  } cases[] = {
      {"with current", Row({10, 8, 6}, 2, 100), kWindows, "I= 100  dU= 200  Крут.спада= 16.7%"},
      {"without current", Row({10, 8, 6}, 2), kWindows, "R= 2  Крут.спада= 16.7%"},
      {"no window value", Row({M, M}, 2), kWindows, "R= 2  Крут.спада= *%"},
      {"no windows defined", Row({10, 8}, 2), {}, "R= 2  Крут.спада= *%"},
      {"mean of zero", Row({1, -1}, 2), kWindows, "R= 2  Крут.спада= *%"},
      {"equal windows", Row({5, 5}, 0.5), kWindows, "R= 0.5  Крут.спада= 0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecayStatusText(c.row, c.windows, ru), c.text);
  }
  // The slope itself is checked unrounded, since the status text keeps just one decimal.
  EXPECT_NEAR(DecaySlope(Row({10, 8, 6}), kWindows), 50.0 / 3, 1e-12);
  EXPECT_EQ(DecayStatusText(Row({10, 8, 6}, 2), kWindows, Message(96, kLanguageEnglish)),
            "R= 2  Decay slope= 16.7%");
}

// The number n counts from 0 over the windows that hold a value, in column order. In the row with
// windows 2, 3 and 4 filled, n = 2 is window 4, while n = 3 and n = -1 name no point and must
// leave the row as it was.
TEST(DecayDeletion, NthPresentWindow) {
  struct Case {
    const char* what;
    int n;
    bool deleted;
    MeasurementRow after;
  } cases[] = {
      // The third point when window 1 is empty is window 4.
      {"third point", 2, true, Row({M, 8, 6, M})},
      {"first point", 0, true, Row({M, M, 6, 4})},
      {"past the points", 3, false, Row({M, 8, 6, 4})},
      {"negative", -1, false, Row({M, 8, 6, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeasurementRow r = Row({M, 8, 6, 4});
    EXPECT_EQ(DeletePresentWindow(r, kWindows, c.n), c.deleted);
    EXPECT_EQ(r, c.after);
  }
  // The second window empty: the third point is the fourth window.
  MeasurementRow r = Row({10, M, 6, 4});
  EXPECT_TRUE(DeletePresentWindow(r, kWindows, 2));
  EXPECT_EQ(r, Row({10, M, 6, M}));
}

// The points lie at x 0.02, 0.05, 0.1 and 0.2 with 10, 8, 6 and 4 percent. The rectangle from x
// 0.04 to 0.15 and y 5 to 9 holds the middle two. In volts the same row is drawn at 20, 16, 12 and
// 8 mV, so it takes y 10 to 17 to catch those two.
TEST(DecayDeletion, WindowsStrictlyInsideRectangle) {
  struct Case {
    const char* what;
    DecayUnit unit;
    double xa, ya, xb, yb;
    int cleared;
    MeasurementRow after;
  } cases[] = {
      {"two points", DecayUnit::Percent, 0.04, 9, 0.15, 5, 2, Row({10, M, M, 4}, 2, 100)},
      {"corners in any order", DecayUnit::Percent, 0.15, 5, 0.04, 9, 2, Row({10, M, M, 4}, 2, 100)},
      {"edge on a point stays", DecayUnit::Percent, 0.05, 9, 0.15, 5, 1, Row({10, 8, M, 4}, 2, 100)},
      // In volts 8 % is 16 mV: the same percent rectangle misses everything.
      {"volt unit compares drawn values", DecayUnit::Volt, 0.04, 9, 0.15, 5, 0,
       Row({10, 8, 6, 4}, 2, 100)},
      {"volt rectangle", DecayUnit::Volt, 0.04, 10, 0.15, 17, 2, Row({10, M, M, 4}, 2, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh row because the deletion clears cells in place.
    MeasurementRow r = Row({10, 8, 6, 4}, 2, 100);
    EXPECT_EQ(DeleteWindowsInside(r, kWindows, c.unit, c.xa, c.ya, c.xb, c.yb), c.cleared);
    EXPECT_EQ(r, c.after);
  }
}

// A chargeability is recomputed after windows change, but a row that had none does not gain one.
TEST(DecayDeletion, ChargeabilityFollowsOnlyWhenPresent) {
  MeasurementRow with = Row({10, 8, 6});
  with[col::Eta] = 1;
  RefreshChargeability(with, kWindows);
  EXPECT_DOUBLE_EQ(with[col::Eta], DecayChargeability(with, kWindows));
  MeasurementRow without = Row({10, 8, 6});
  RefreshChargeability(without, kWindows);
  EXPECT_EQ(without[col::Eta], M);
}

// A selection of 0.9 counts as 1 and goes to 0, a missing one becomes 1, and 2 becomes 3. Wheel
// targets stay between 1 and rows - 1, so row 4 of 5 stays put going down; a table of one row or
// none has no target and gives -1.
TEST(DecayNavigation, SelectionToggleAndWheelTargets) {
  struct Toggle {
    double before, after;
  } toggles[] = {{0, 1}, {1, 0}, {0.9, 0}, {M, 1}, {2, 3}};
  for (const Toggle& t : toggles) {
    MeasurementRow r;
    r[col::Selected] = t.before;
    ToggleSelection(r);
    EXPECT_EQ(r[col::Selected], t.after) << t.before;
  }
  struct Wheel {
    int current, rows;
    bool down;
    int target;
  } wheels[] = {{1, 5, true, 2}, {4, 5, true, 4}, {1, 5, false, 1}, {3, 5, false, 2},
                {0, 1, true, -1}, {0, 1, false, -1}, {0, 0, true, -1}};
  for (const Wheel& w : wheels) {
    EXPECT_EQ(WheelTargetRow(w.current, w.rows, w.down), w.target)
        << w.current << " of " << w.rows << (w.down ? " down" : " up");
  }
}

// The reference: each row through the single-row correction; how many changed.
int CorrectOneByOne(MeasurementTable& rows, const arofcomplexM& windows) {
  int changed = 0;
  for (auto& r : rows) {
    // The row is compared with a copy because the result of CorrectIPDecay does not tell whether
    // it changed: it is also true for a row whose correction was undone.
    const MeasurementRow b = r;
    CorrectIPDecay(r, windows);
    if (!(r == b)) ++changed;
  }
  return changed;
}

TEST(DecayCorrection, EveryRowCorrectedOnce) {
  const arofcomplexM windows = {{0.01, 0.02}, {0.02, 0.04}, {0.04, 0.08}, {0.08, 0.16}};
  MeasurementTable rows(3);
  rows[0] = Row({10, 8, 7, 6.5});
  rows[0][col::Eta] = 5;
  rows[1] = Row({10, 8, 7, 6.5}, 0);  // U/I 0: unchanged
  rows[1][col::Eta] = 5;
  rows[2] = rows[0];
  // The copy has to be taken before CorrectAllDecays, which overwrites the rows in place.
  MeasurementTable expected = rows;
  const int changed = CorrectOneByOne(expected, windows);
  EXPECT_EQ(CorrectAllDecays(rows, windows), changed);
  EXPECT_EQ(rows[0], expected[0]);
  EXPECT_EQ(rows[2], expected[2]);
  EXPECT_EQ(rows[1][col::IPWindow(1)], 10);
  EXPECT_EQ(rows[1][col::Eta], 5);
}

// The row contents depend on the index modulo 2, 3, 5, 7 and 13. These repeat together after 2730
// rows, so 10007 rows hold each combination at least three times.
TEST(DecayCorrection, LargeTablesGiveTheRowByRowResult) {
  // Ten windows doubling from 2 ms, each half as wide as its centre.
  arofcomplexM windows;
  for (int k = 0; k < 10; ++k) windows.push_back({0.001 * std::pow(2.0, k), 0.002 * std::pow(2.0, k)});
  MeasurementTable rows(10007);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double o = 0.01 * static_cast<double>(i % 13);
    MeasurementRow& r = rows[i];
    // Every other row a power-law decay over a level that the correction takes off,
    // the others one it leaves.
    for (int k = 1; k <= 10; ++k) {
      // The centres double from window to window, so the factor 2^(-0.5 (k - 1)) is a power law
      // with exponent -0.5 in time. With o = 0 window 1 is 10 and window 3 is 6; the odd rows are
      // flat.
      r[col::IPWindow(k)] = i % 2 == 0 ? 8 * std::pow(2.0, -0.5 * (k - 1)) + 2 + o : 6.5 + o;
    }
    // A U/I of 0 in every fifth row and a missing chargeability in every seventh mix rows that
    // must come back unchanged among those that are corrected.
    r[col::UI] = i % 5 == 0 ? 0 : 1 + static_cast<double>(i % 3);
    r[col::Eta] = i % 7 == 0 ? M : 5;
  }
  MeasurementTable expected = rows;
  const int changed = CorrectOneByOne(expected, windows);
  // Without a changed row the comparison below would also hold for a correction that does nothing.
  EXPECT_GT(changed, 0);
  EXPECT_EQ(CorrectAllDecays(rows, windows), changed);
  for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]) << i;
}

// Six electrodes stand 10 apart from x 0 and are named by index from 0. A point is placed at the
// middle of its M and N electrodes, so indices 2 and 3 give x 25 in either order.
SurveyModel SpSurvey() {
  SurveyModel s;
  for (int i = 0; i < 6; ++i) {
    elecrec e;
    e.x = 10.0 * i;
    s.Electrodes.push_back(e);
  }
  apr p;
  p.originX = 0;
  s.Profiles.push_back(p);
  auto add = [&](double m, double n, double sp, double profile = 0) {
    MeasurementRow r;
    r[col::M] = m;
    r[col::N] = n;
    r[col::Profile] = profile;
    r[col::SelfPotential] = sp;
    s.Measurements.push_back(r);
  };
  add(2, 3, 5);    // x 25
  add(0, 1, 1);    // x 5
  add(2, 3, 7);    // x 25
  add(1, 2, M);    // no SP: left out
  add(3, 2, 100);  // x 25, an outlier
  add(-1, 2, 4);   // no M: left out
  add(4, 9, 4);    // N outside the electrodes: left out
  add(4, 5, 4, 3); // profile outside: left out
  return s;
}

TEST(SelfPotentialPlot, PointsPerRowAndRobustMeanLine) {
  const SelfPotentialPlot plot = BuildSelfPotentialPlot(SpSurvey());
  const std::vector<PlotPoint> points = {{25, 5}, {5, 1}, {25, 7}, {25, 100}};
  // The points keep the order of the rows, while the line has one point for each x, in ascending
  // order.
  EXPECT_EQ(plot.points, points);
  ASSERT_EQ(plot.line.size(), 2u);
  EXPECT_EQ(plot.line[0], (PlotPoint{5, 1}));
  EXPECT_EQ(plot.line[1].x, 25);
  const std::vector<double> at25 = {5, 7, 100};
  EXPECT_DOUBLE_EQ(plot.line[1].y, RobustMean(at25));
  EXPECT_LT(plot.line[1].y, 50);  // the outlier does not pull the line
  EXPECT_TRUE(BuildSelfPotentialPlot(SurveyModel()).points.empty());
}

}  // namespace
}  // namespace tarv
