/*
 * Checks how a chart axis turns data into limits and limits into pixels, and how its settings,
 * parts and list behave. Most tests put a real axis on a fake chart, whose public fields stand in
 * for the data range, the rectangle and the zoom and loading states. The usual path is to set the
 * fields, call ComputeLimits for the scale and PlaceOnChart for the start and end pixels, and then
 * compare ValueToPixel and PixelToValue with numbers worked out by hand. Both calls matter, since
 * changing a field of the fake recomputes nothing. Tables of cases carry the edge values, and
 * counters in the fakes show which changes are reported.
 */
#include "chart/core/chart_axis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "chart/core/axis_math.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "support/axis_fakes.h"

namespace tarv::chart {
namespace {

using testing::DepthAxisCore;
using testing::FakeAxisChart;
using testing::FakeAxisSeries;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A vertical axis on a 400-pixel-high chart rectangle (top 0).
struct AxisOnChart {
  // Declared before the axis, because the axis takes its address on construction and has to be
  // destroyed first, while the chart it belongs to still exists.
  FakeAxisChart chart;
  TChartAxisCore axis{&chart};
  // The axis is placed once here, so a test that keeps this rectangle needs only ComputeLimits
  // before it maps values.
  AxisOnChart() {
    chart.rect = {0, 0, 300, 400};
    axis.PlaceOnChart();
  }
  // Sets just the range that the fake reports. The axis sees it at the next computation of its
  // limits.
  void Data(double lo, double hi) {
    chart.extentMin = lo;
    chart.extentMax = hi;
  }
};

// ---- Limits.

TEST(AxisLimits, LogarithmicAxisSwitchesToTheSignedScaleForDataNotAllPositive) {
  AxisOnChart t;
  t.axis.SetLogarithmic(true);
  t.Data(-500, 2000);
  t.axis.ComputeLimits();
  EXPECT_TRUE(t.axis.SignedLogActive());
  // M = 2000: e = round(3.301) - 3 = 0, c = 1/9.
  EXPECT_DOUBLE_EQ(t.axis.SignedLogConstant(), 1.0 / 9);
  // 0 lies at AxisSignedLog(0) = 0 on the scale: EndPixel - round((0 - LogMin) * PPLU).
  const double logMin = -std::log10(500 * 9 + 1.0);
  const double logMax = std::log10(2000 * 9 + 1.0);
  // Worked through: log10(4501) = 3.653 below zero and log10(18001) = 4.255 above it, 7.909 units
  // over 400 pixels. Zero therefore lies 184.8, rounded 185, pixels above the bottom, at pixel
  // 215.
  const int want = 400 - static_cast<int>(std::lround(-logMin * 400 / (logMax - logMin)));
  EXPECT_EQ(t.axis.ValueToPixel(0), want);
  // The way back starts from a whole pixel, while zero really lies about 0.2 pixel beside it, so
  // the value comes out close to 0 and not equal to it.
  EXPECT_NEAR(t.axis.PixelToValue(want), 0, 0.1);

  // Positive data: the plain scale again.
  t.Data(5, 2000);
  t.axis.ComputeLimits();
  EXPECT_FALSE(t.axis.SignedLogActive());
  // Vertical pixels grow downwards, so the maximum sits at the top, 0, and the minimum at the
  // bottom, 400.
  EXPECT_EQ(t.axis.ValueToPixel(2000), 0);
  EXPECT_EQ(t.axis.ValueToPixel(5), 400);
}

TEST(AxisLimits, SignedLogConstantFollowsTheDataMagnitude) {
  struct Case {
    double lo, hi;
    bool minDecFixed;
    double minDec;
    double c;
  } cases[] = {
      {-2000, -5, false, 0.01, 0.0001 / 9},  // all negative: round(log10(5e-5)) = -4
      {-500, 2000, false, 0.01, 1.0 / 9},
      {0, 0, false, 0.01, 1.0},               // M = 0
      {-500, 2000, true, 0.01, 0.01 / 9},     // e = round(log10 MinDec)
      {-500, 2000, true, 0, 10.0 / 9},        // MinDec 0 becomes M / 100 = 20: e = 1
      {-500, 2000, true, 5000, 1000.0 / 9},   // MinDec above M: e = floor(log10 M) = 3
  };
  // Each case first computes a constant for -7..70000, which has another magnitude. A second
  // ComputeLimits that kept the old constant would then fail the comparison.
  for (const Case& c : cases) {
    AxisOnChart t;
    t.axis.SetLogarithmic(true);
    t.Data(-7, 70000);  // a constant of another magnitude first
    t.axis.ComputeLimits();
    t.axis.SetMinDecFixed(c.minDecFixed);
    t.axis.SetMinDec(c.minDec);
    t.Data(c.lo, c.hi);
    t.axis.ComputeLimits();
    EXPECT_TRUE(t.axis.SignedLogActive());
    EXPECT_DOUBLE_EQ(t.axis.SignedLogConstant(), c.c) << c.lo << ".." << c.hi << " " << c.minDec;
  }
}

// Rounding widens the range outwards. With increment 0.5, 0.26 is 0.52 steps and goes down to 0,
// while 2.2 is 4.4 steps and goes up to 5 steps, 2.5. A logarithmic axis uses powers of ten and
// needs no increment: 20..80 becomes 10..100. On the signed scale a negative minimum moves away
// from zero, -350 to -1000, and a negative maximum towards it, -0.02 to -0.01.
TEST(AxisLimits, RoundedLimits) {
  enum Scale { Linear, Log };
  struct Case {
    Scale scale;
    double increment, lo, hi, wantLo, wantHi;
  } cases[] = {
      {Log, 0, -350, 1200, -1000, 10000},  // signed: outward to signed powers of ten
      {Log, 0, 0, 0.0042, 0, 0.01},
      {Log, 0, -0.3, -0.02, -1, -0.01},
      {Linear, 0.5, 0.26, 2.2, 0, 2.5},
      {Linear, 0.5, 1.0000000000001, 2, 1, 2},  // the tolerance keeps 1
      {Linear, 0, 0.26, 2.2, 0.26, 2.2},         // no increment: unrounded
      {Log, 0, 20, 80, 10, 100},
      {Log, 0, 100, 100, 10, 1000},  // equal powers are spread one decade apart
  };
  for (const Case& c : cases) {
    AxisOnChart t;
    t.axis.SetRoundedLimits(true);
    t.axis.SetIncrement(c.increment);
    t.axis.SetLogarithmic(c.scale == Log);
    t.Data(c.lo, c.hi);
    t.axis.ComputeLimits();
    EXPECT_DOUBLE_EQ(t.axis.ScaleMinimum(), c.wantLo) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(t.axis.ScaleMaximum(), c.wantHi) << c.lo << ".." << c.hi;
    // Written back into the limits.
    EXPECT_EQ(t.axis.Minimum(), t.axis.ScaleMinimum());
    EXPECT_EQ(t.axis.Maximum(), t.axis.ScaleMaximum());
  }
}

// Equal ends are set 1e-10 apart, which leaves a range that is not zero, and reversed ends are
// swapped instead of refused. The call also turns off the automatic flags, which is why later data
// cannot move the limits.
TEST(AxisLimits, SetMinMaxOrdersAndKeepsTheSmallestRange) {
  AxisOnChart t;
  t.axis.SetMinMax(5, 5);
  EXPECT_EQ(t.axis.Minimum(), 5);
  EXPECT_EQ(t.axis.Maximum(), 5 + 1e-10);
  t.axis.SetMinMax(3, 1);
  EXPECT_EQ(t.axis.Minimum(), 1);
  EXPECT_EQ(t.axis.Maximum(), 3);
  EXPECT_FALSE(t.axis.Automatic());
  EXPECT_FALSE(t.axis.AutomaticMinimum());
  EXPECT_FALSE(t.axis.AutomaticMaximum());
  // The next computation keeps them, whatever the data.
  t.Data(-50, 50);
  t.axis.ComputeLimits();
  EXPECT_EQ(t.axis.ScaleMinimum(), 1);
  EXPECT_EQ(t.axis.ScaleMaximum(), 3);
}

TEST(AxisLimits, AutomaticEndsOneByOneAndStoredLimits) {
  AxisOnChart t;
  t.axis.SetMinMax(0, 10);
  // Only the maximum follows the data now: it becomes 40, while the fixed minimum stays at 0
  // although the data starts at -4.
  t.axis.SetAutomaticMaximum(true);
  EXPECT_FALSE(t.axis.Automatic());
  t.Data(-4, 40);
  t.axis.ComputeLimits();
  EXPECT_EQ(t.axis.ScaleMinimum(), 0);
  EXPECT_EQ(t.axis.ScaleMaximum(), 40);
  t.axis.SetAutomaticMinimum(true);
  EXPECT_TRUE(t.axis.Automatic());
  // Stored limits take the place of the data range for automatic ends. The fake still reports
  // -4..40, yet the scale becomes -1..1.
  t.axis.SetUseStoredLimits(true);
  t.axis.SetStoredMinimum(-1);
  t.axis.SetStoredMaximum(1);
  t.axis.ComputeLimits();
  EXPECT_EQ(t.axis.ScaleMinimum(), -1);
  EXPECT_EQ(t.axis.ScaleMaximum(), 1);
}

TEST(AxisLimits, FrozenScaleIgnoresNewData) {
  AxisOnChart t;
  t.Data(0, 10);
  t.axis.ComputeLimits();
  // True because the first computation replaced the initial 0..0 with 0..10. The flag compares one
  // computation with the one before, so the repeated run at the end of this test, on the same
  // data, clears it.
  EXPECT_TRUE(t.axis.LimitsChanged());
  const int pixel = t.axis.ValueToPixel(5);
  t.axis.SetScaleFrozen(true);
  t.Data(-100, 100);
  t.axis.ComputeLimits();
  EXPECT_EQ(t.axis.Minimum(), 0);
  EXPECT_EQ(t.axis.Maximum(), 10);
  EXPECT_EQ(t.axis.ScaleMaximum(), 10);
  EXPECT_TRUE(t.axis.LimitsChanged());  // untouched, not recomputed
  EXPECT_EQ(t.axis.ValueToPixel(5), pixel);
  t.axis.SetScaleFrozen(false);
  t.axis.ComputeLimits();
  EXPECT_EQ(t.axis.ScaleMaximum(), 100);
  t.axis.ComputeLimits();
  EXPECT_FALSE(t.axis.LimitsChanged());
}

TEST(AxisLimits, SavedScalesOfAZoomAreTakenAsTheyAre) {
  AxisOnChart t;
  t.axis.SetLogarithmic(true);
  t.axis.SetRoundedLimits(true);
  t.Data(-500, 2000);
  t.axis.ComputeLimits();
  ASSERT_TRUE(t.axis.SignedLogActive());
  t.chart.scalesNotSaved = false;  // zoomed
  t.axis.SetMinMax(3, 7);
  // Has to follow SetMinMax, which switches the automatic flags off. With them on, an unzoomed
  // chart would go back to the data and round -500..2000 to -1000..10000, so limits of 3..7 show
  // that the zoom rule wins.
  t.axis.SetAutomatic(true);
  t.axis.ComputeLimits();
  EXPECT_TRUE(t.axis.SignedLogActive());  // positive limits, but no switching
  EXPECT_EQ(t.axis.ScaleMinimum(), 3);    // not rounded, not automatic
  EXPECT_EQ(t.axis.ScaleMaximum(), 7);
}

TEST(AxisLimits, RescaleRecomputesReselectsAndAlwaysNotifies) {
  AxisOnChart t;
  int fired = 0;
  t.axis.OnScaleChange = [&](TChartAxisCore&) { ++fired; };
  t.Data(0, 10);
  t.axis.RescaleAndNotify();
  EXPECT_EQ(t.axis.ScaleMaximum(), 10);
  EXPECT_EQ(fired, 1);
  // On 0..10 over 400 pixels one unit is 40 pixels, so 1e12 lies about 4e13 pixels above the
  // rectangle, far outside an int. The clamped routine stops at the pixel limit; the one for fast
  // calculation ends at INT_MIN.
  EXPECT_EQ(t.axis.ValueToPixel(1e12), -AxisPixelLimit());  // clamped
  // The chart switched to fast calculation: the next rescale picks the unclamped routine.
  t.chart.fast = true;
  t.axis.RescaleAndNotify();
  EXPECT_EQ(fired, 2);  // fired even though the limits stayed
  EXPECT_FALSE(t.axis.LimitsChanged());
  EXPECT_EQ(t.axis.ValueToPixel(1e12), INT_MIN);
}

// ---- Writers.

TEST(AxisSetters, LogarithmicOnALinLogAxisRestylesTheLabels) {
  AxisOnChart t;
  int fired = 0;
  t.axis.OnScaleChange = [&](TChartAxisCore&) { ++fired; };
  // With this set, SetLogarithmic also changes the exponent flag, the number format and the minor
  // tick count, and changes them again when the scale goes back to linear.
  t.axis.SetLinLog(true);
  t.Data(1, 1000);
  t.axis.SetLogarithmic(true);
  EXPECT_TRUE(t.axis.LabelsExponent());
  EXPECT_EQ(t.axis.AxisValuesFormat(), "0\"0\"e-0");
  EXPECT_EQ(t.axis.MinorTickCount(), 8);
  EXPECT_EQ(t.axis.ScaleMaximum(), 1000);  // limits computed at once
  EXPECT_EQ(fired, 1);
  // A repeated value fires no event but still undoes a zoom, hence three undone zooms against two
  // events at the end.
  t.axis.SetLogarithmic(true);
  EXPECT_EQ(fired, 1);  // no change, no event
  t.axis.SetLogarithmic(false);
  EXPECT_FALSE(t.axis.LabelsExponent());
  EXPECT_EQ(t.axis.AxisValuesFormat(), "##0.###");
  EXPECT_EQ(t.axis.MinorTickCount(), 1);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(t.chart.undoZooms, 3);  // every call undoes a zoom first
}

TEST(AxisSetters, DateTimeAxisCannotBeLogarithmic) {
  AxisOnChart t;
  FakeAxisSeries s;
  // The axis finds out about dates through the series tied to it. It is vertical, so the flag for
  // the y values is the one that counts.
  s.axes = {&t.axis};
  s.yDateTime = true;
  t.chart.series = {&s};
  try {
    t.axis.SetLogarithmic(true);
    FAIL() << "accepted";
  } catch (const AxisException& e) {
    EXPECT_EQ(std::string(e.what()), "DateTime Axis cannot be Logarithmic");
  }
  EXPECT_FALSE(t.axis.Logarithmic());
  t.axis.SetLogarithmic(false);  // switching off is always allowed
}

TEST(AxisSetters, InvalidValuesRaiseAndKeepTheOldValue) {
  struct Case {
    const char* what;
    std::function<void(TChartAxisCore&)> set;
    // Returning double lets integer and floating-point properties share one table.
    std::function<double(const TChartAxisCore&)> get;
    double kept;
    const char* message;
  } cases[] = {
      {"separation -1", [](TChartAxisCore& a) { a.SetLabelsSeparation(-1); },
       [](const TChartAxisCore& a) { return a.LabelsSeparation(); }, 10,
       "Labels Separation % must be greater than 0"},
      {"base 1", [](TChartAxisCore& a) { a.SetLogarithmicBase(1); },
       [](const TChartAxisCore& a) { return a.LogarithmicBase(); }, 10,
       "Axis Logarithmic Base should be <> 1 and > 0"},
      {"base 0", [](TChartAxisCore& a) { a.SetLogarithmicBase(0); },
       [](const TChartAxisCore& a) { return a.LogarithmicBase(); }, 10,
       "Axis Logarithmic Base should be <> 1 and > 0"},
      {"base -2", [](TChartAxisCore& a) { a.SetLogarithmicBase(-2); },
       [](const TChartAxisCore& a) { return a.LogarithmicBase(); }, 10,
       "Axis Logarithmic Base should be <> 1 and > 0"},
      {"increment", [](TChartAxisCore& a) { a.SetIncrement(-0.5); },
       [](const TChartAxisCore& a) { return a.Increment(); }, 0, "Axis increment must be >= 0"},
      {"minimum", [](TChartAxisCore& a) { a.SetMinimum(11); },
       [](const TChartAxisCore& a) { return a.Minimum(); }, 0, "Axis Minimum Value must be <= Maximum"},
      {"maximum", [](TChartAxisCore& a) { a.SetMaximum(-1); },
       [](const TChartAxisCore& a) { return a.Maximum(); }, 10, "Axis Maximum Value must be >= Minimum"},
  };
  for (const Case& c : cases) {
    AxisOnChart t;
    // Limits of 0..10 give the last two cases something to break: a minimum of 11 exceeds the
    // maximum, and a maximum of -1 falls below the minimum.
    t.axis.SetMinMax(0, 10);
    try {
      c.set(t.axis);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << " accepted";
    } catch (const AxisException& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_EQ(c.get(t.axis), c.kept) << c.what;
  }
  AxisOnChart t;
  // Accepted values next to the refused ones: a separation of exactly 0, and a base between 0 and
  // 1.
  t.axis.SetLabelsSeparation(0);
  EXPECT_EQ(t.axis.LabelsSeparation(), 0);
  t.axis.SetLogarithmicBase(0.5);
  EXPECT_EQ(t.axis.LogarithmicBase(), 0.5);
  // A stored maximum may be read before its minimum.
  t.axis.SetMinMax(0, 10);
  t.chart.loading = true;
  // Lies below the current minimum of 0, which would raise if the chart were not loading. The
  // limits are in order again once the minimum of -8 arrives.
  t.axis.SetMaximum(-5);
  t.axis.SetMinimum(-8);
  EXPECT_EQ(t.axis.Maximum(), -5);
  EXPECT_EQ(t.axis.Minimum(), -8);
}

TEST(AxisSetters, RepaintOnlyOnChange) {
  AxisOnChart t;
  int before = t.chart.changes;
  t.axis.SetTickLength(4);  // the default
  t.axis.SetLabelsAngle(0);
  t.axis.SetLabelsAngle(360);  // kept modulo 360
  t.axis.Grid().SetCentered(false);
  EXPECT_EQ(t.chart.changes, before);
  // Four real changes, in the axis itself, its tick pen, its title and its label font. Each part
  // passes its change on to the chart, and each is counted once.
  t.axis.SetTickLength(5);
  t.axis.Ticks().SetColor(clRed);
  t.axis.Title().SetCaption("Depth");
  t.axis.LabelsFont().SetSize(12);
  EXPECT_EQ(t.chart.changes, before + 4);
}

TEST(AxisSetters, AnglesAndDepthPositionAreNormalised) {
  AxisOnChart t;
  // The remainder keeps the sign, as % does in C++: 400 gives 40, while -30 stays -30 and does not
  // become 330.
  struct Case {
    int set, want;
  } angles[] = {{720, 0}, {400, 40}, {-30, -30}, {270, 270}};
  for (const Case& c : angles) {
    t.axis.SetLabelsAngle(c.set);
    EXPECT_EQ(t.axis.LabelsAngle(), c.want) << c.set;
    t.axis.Title().SetAngle(c.set);
    EXPECT_EQ(t.axis.Title().Angle(), c.want) << c.set;
  }
  // Zero is raised to 0.01, and a position of 0.01 counts as the default here, so it is not
  // reported as stored.
  t.axis.SetZPosition(0);
  EXPECT_EQ(t.axis.ZPosition(), 0.01);
  EXPECT_FALSE(t.axis.IsZPositionStored());
  t.axis.SetZPosition(40);
  EXPECT_TRUE(t.axis.IsZPositionStored());
}

// Outside loading, the common flag is true only while both ends are automatic. Setting it to false
// takes both ends along; setting one end works the common flag out again.
TEST(AxisSetters, AutomaticFlagsFollowEachOther) {
  AxisOnChart t;
  t.axis.SetAutomatic(false);
  EXPECT_FALSE(t.axis.AutomaticMinimum());
  EXPECT_FALSE(t.axis.AutomaticMaximum());
  t.axis.SetAutomaticMinimum(true);
  EXPECT_FALSE(t.axis.Automatic());  // the maximum is still fixed
  t.axis.SetAutomaticMaximum(true);
  EXPECT_TRUE(t.axis.Automatic());
  t.axis.SetAutomaticMinimum(false);
  EXPECT_FALSE(t.axis.Automatic());
  // While the chart is read the three are stored one by one.
  t.chart.loading = true;
  // The minimum flag was left false by the call before. It stays false here, so the order in which
  // stored flags are read cannot overwrite one with another.
  t.axis.SetAutomatic(true);
  EXPECT_TRUE(t.axis.Automatic());
  EXPECT_FALSE(t.axis.AutomaticMinimum());
}

TEST(AxisSetters, AssignCopiesSettingsWithoutRepainting) {
  FakeAxisChart chart;
  TChartAxisCore from(&chart), to(&chart);
  from.SetMinMax(2, 8);
  from.SetLabelsAngle(90);
  from.SetAxisValuesFormat("0.00");
  from.Title().SetCaption("Rho");
  from.Grid().SetCentered(true);
  from.Items().AddLabel(4, "four");
  from.SetLogarithmicBase(2);
  from.SetInverted(true);
  // This setting and the next three, DecShift, RoundedLimits and the event handler, are not part
  // of the copy. The target keeps its own values, such as a DecShift of 3, as the checks below
  // show.
  from.SetLinLog(true);
  from.SetDecShift(5);
  from.SetRoundedLimits(true);
  from.OnScaleChange = [](TChartAxisCore&) {};
  const int before = chart.changes;
  to.Assign(from);
  EXPECT_EQ(chart.changes, before);
  EXPECT_EQ(to.Minimum(), 2);
  EXPECT_EQ(to.Maximum(), 8);
  EXPECT_FALSE(to.Automatic());
  EXPECT_EQ(to.LabelsAngle(), 90);
  EXPECT_EQ(to.AxisValuesFormat(), "0.00");
  EXPECT_EQ(to.Title().Caption(), "Rho");
  EXPECT_TRUE(to.GridCentered());
  // Fatal on purpose: GetItem raises on an index out of range, so the next line needs the item to
  // be there.
  ASSERT_EQ(to.Items().Count(), 1);
  EXPECT_EQ(to.Items().GetItem(0).Text(), "four");
  EXPECT_EQ(to.LogarithmicBase(), 2);
  EXPECT_TRUE(to.Inverted());
  EXPECT_FALSE(to.LinLog());
  EXPECT_EQ(to.DecShift(), 3);
  EXPECT_FALSE(to.RoundedLimits());
  EXPECT_FALSE(static_cast<bool>(to.OnScaleChange));
  // Its parts still repaint the chart afterwards.
  to.Title().SetCaption("Other");
  EXPECT_EQ(chart.changes, before + 1);
}

TEST(AxisSetters, CustomAxesFollowTheirMaster) {
  FakeAxisChart chart;
  TChartAxisCore master(&chart), follower(&chart), other(&chart);
  // Builds a chain of two links, so limits set on the first axis must pass through this one to
  // reach the last.
  follower.SetMasterAxis(&master);
  other.SetMasterAxis(&follower);
  master.SetMinMax(4, 9);
  EXPECT_EQ(follower.Minimum(), 4);
  EXPECT_EQ(follower.Maximum(), 9);
  EXPECT_EQ(other.Maximum(), 9);
  // A circle of masters ends.
  master.SetMasterAxis(&other);
  follower.SetMinMax(1, 2);
  EXPECT_EQ(master.Maximum(), 2);
  EXPECT_EQ(other.Maximum(), 2);
}

TEST(AxisList, AxesJoinAndLeaveTheirChart) {
  FakeAxisChart chart;
  // Holding the axes by pointer keeps their addresses fixed while the vector grows.
  std::vector<std::unique_ptr<TChartAxisCore>> standard;
  for (int i = 0; i < kStandardAxisCount; ++i) {
    standard.push_back(std::make_unique<TChartAxisCore>(&chart));
    EXPECT_FALSE(standard.back()->IsCustomAxis());
  }
  {
    // The first six axes on a chart are the standard ones, so this seventh counts as custom. Its
    // destructor at the end of the block takes it off the chart, and the count falls from 7 to 6.
    TChartAxisCore custom(&chart);
    EXPECT_TRUE(custom.IsCustomAxis());
    EXPECT_TRUE(custom.IsHorizontalStored());
    EXPECT_EQ(chart.AxisCount(), 7);
  }
  EXPECT_EQ(chart.AxisCount(), 6);
  EXPECT_FALSE(standard[0]->IsHorizontalStored());
}

TEST(AxisList, DepthAxesTurnOverTogether) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart);
  DepthAxisCore depth(&chart), depthTop(&chart);
  EXPECT_TRUE(depth.IsDepthAxis());
  EXPECT_FALSE(depth.Visible());
  const int before = chart.changes;
  // The change is carried over to the other depth axis on the same chart, and the ordinary axis
  // beside them stays as it was.
  depth.SetInverted(true);
  EXPECT_TRUE(depthTop.Inverted());
  EXPECT_FALSE(bottom.Inverted());
  EXPECT_EQ(chart.changes, before + 1);  // the other one is not repainted itself
  bottom.SetInverted(true);
  EXPECT_TRUE(bottom.Inverted());
}

// ---- Value to pixel and back.

TEST(AxisMapping, LinearBothWaysAndInverted) {
  // The scale 0..100 gives 4 pixels a unit across 400 pixels and 3 down 300. So 25 lies at 100, or
  // at 400 - 100 = 300 when inverted; on a vertical axis it lies at 300 - 75 = 225, or at 75
  // inverted. Values outside the limits go on past the rectangle: -50 gives -200.
  struct Case {
    bool horizontal, inverted;
    double value;
    int pixel;
  } cases[] = {
      {true, false, 0, 0},     {true, false, 25, 100},  {true, false, 100, 400},
      {true, true, 25, 300},   {false, false, 25, 225}, {false, false, 100, 0},
      {false, true, 25, 75},   {true, false, -50, -200},
  };
  for (const Case& c : cases) {
    FakeAxisChart chart;
    chart.rect = {0, 0, 400, 300};
    TChartAxisCore axis(&chart);
    axis.SetHorizontal(c.horizontal);
    axis.SetInverted(c.inverted);
    axis.SetMinMax(0, 100);
    axis.ComputeLimits();
    axis.PlaceOnChart();
    EXPECT_EQ(axis.ValueToPixel(c.value), c.pixel) << c.horizontal << c.inverted << c.value;
    EXPECT_NEAR(axis.PixelToValue(c.pixel), c.value, 1e-9);
  }
}

// NaN gives pixel 0 in each routine listed. Values too far out stop at the pixel limit in the
// clamped linear routine and at INT_MAX or INT_MIN in the others. A vertical axis turns the sign
// round, because larger values lie higher up, at smaller pixels.
TEST(AxisMapping, ValuesWithoutANumberOrBeyondTheScreenGiveDefinedPixels) {
  enum Kind { Clamped, Unclamped, Log, SignedLog, Depth };
  const int L = AxisPixelLimit();
  struct Case {
    Kind kind;
    bool horizontal;
    double value;
    int pixel;
  } cases[] = {
      {Clamped, true, std::nan(""), 0},     {Clamped, false, std::nan(""), 0},
      {Clamped, true, kInf, L},             {Clamped, true, -kInf, -L},
      {Clamped, false, kInf, -L},           {Clamped, true, 1e300, L},
      {Unclamped, true, std::nan(""), 0},   {Unclamped, true, kInf, INT_MAX},
      {Unclamped, false, kInf, INT_MIN},    {Unclamped, true, 1e300, INT_MAX},
      {Unclamped, true, -1e12, INT_MIN},    {Log, true, std::nan(""), 0},
      {Log, true, kInf, INT_MAX},           {Log, false, kInf, INT_MIN},
      {Log, false, std::nan(""), 0},        {SignedLog, true, std::nan(""), 0},
      {SignedLog, false, std::nan(""), 0},  {SignedLog, true, -kInf, INT_MIN},
      {Depth, true, std::nan(""), 0},       {Depth, true, kInf, INT_MAX},
  };
  for (const Case& c : cases) {
    FakeAxisChart chart;
    chart.rect = {0, 0, 400, 300};
    // A depth axis runs along the depth and not along the rectangle, so without this it would have
    // no length.
    chart.depth = 50;
    // Has to be set before the limits are computed, because a rescale is what picks the mapping
    // routine.
    chart.fast = c.kind == Unclamped;
    std::unique_ptr<TChartAxisCore> axis = c.kind == Depth ? std::make_unique<DepthAxisCore>(&chart)
                                                           : std::make_unique<TChartAxisCore>(&chart);
    axis->SetHorizontal(c.horizontal);
    axis->SetLogarithmic(c.kind == Log || c.kind == SignedLog);
    // The signed scale comes from automatic limits over data on both sides of zero, so this kind
    // leaves its limits automatic. The others get fixed limits of 1..100, which are valid for a
    // plain logarithm too.
    if (c.kind == SignedLog) {
      chart.extentMin = -100;
      chart.extentMax = 100;
    } else {
      axis->SetMinMax(1, 100);
    }
    axis->ComputeLimits();
    axis->PlaceOnChart();
    EXPECT_EQ(axis->ValueToPixel(c.value), c.pixel) << c.kind << " " << c.horizontal << " " << c.value;
  }
}

TEST(AxisMapping, EdgesOfTheLogarithmicScale) {
  FakeAxisChart chart;
  chart.rect = {10, 20, 410, 320};
  TChartAxisCore axis(&chart);
  axis.SetHorizontal(true);
  axis.SetLogarithmic(true);
  // Three decades share 400 pixels, 133.33 each. So 10 lies at 10 + 133 = 143, and the middle
  // pixel 210 stands for 10^1.5 = 31.6, the square root of 1000.
  axis.SetMinMax(1, 1000);
  axis.ComputeLimits();
  axis.PlaceOnChart();
  EXPECT_EQ(axis.ValueToPixel(1), 10);
  EXPECT_EQ(axis.ValueToPixel(10), 10 + 133);
  EXPECT_EQ(axis.ValueToPixel(1000), 410);
  EXPECT_EQ(axis.ValueToPixel(0), 10);   // not positive: the end of the minimum
  EXPECT_EQ(axis.ValueToPixel(-5), 10);
  EXPECT_EQ(axis.PixelToValue(10), 1);  // the ends are exact
  EXPECT_EQ(axis.PixelToValue(410), 1000);
  EXPECT_NEAR(axis.PixelToValue(210), std::sqrt(1000.0), 1e-9);
  EXPECT_EQ(axis.ValueSize(10), 133);
  EXPECT_EQ(axis.ValueSize(-1), 0);
  // Takes effect without computing or placing again. The minimum is now at the right end, and
  // values that have no logarithm follow it there.
  axis.SetInverted(true);
  EXPECT_EQ(axis.ValueToPixel(0), 410);
  EXPECT_EQ(axis.PixelToValue(10), 1000);
  axis.SetHorizontal(false);
  // Needed after the change of direction: the start and end pixels must now come from the top and
  // bottom of the rectangle, 20 and 320, instead of 10 and 410.
  axis.PlaceOnChart();
  EXPECT_EQ(axis.ValueToPixel(0), 20);  // vertical inverted: the minimum is at the top
  axis.SetInverted(false);
  EXPECT_EQ(axis.ValueToPixel(0), 320);
}

TEST(AxisMapping, ZeroRangesMapToTheCentre) {
  FakeAxisChart chart;
  chart.rect = {-3, 0, 0, 300};
  TChartAxisCore axis(&chart);
  axis.SetHorizontal(true);
  axis.PlaceOnChart();  // limits 0..0
  EXPECT_TRUE(axis.ZeroRange());
  EXPECT_EQ(axis.CenterPixel(), -1);  // (-3 + 0) div 2 truncates toward zero
  // There is no range to divide by, so any value falls on the centre, a size is 0 and each pixel
  // reads back as the minimum.
  EXPECT_EQ(axis.ValueToPixel(123), -1);
  EXPECT_EQ(axis.ValueSize(5), 0);
  EXPECT_EQ(axis.PixelToValue(-2), 0);
}

TEST(AxisMapping, SignedLogarithmicVerticalWithAHugeScaleGivesZero) {
  FakeAxisChart chart;
  chart.rect = {0, 0, 400, 300};
  TChartAxisCore axis(&chart);
  axis.SetLogarithmic(true);
  chart.extentMin = -1000;
  chart.extentMax = 1000;
  // Computed before the zoom, since a zoomed chart keeps the kind of scale it has. From the limits
  // 0..1e-9 alone the signed scale could not be entered afterwards.
  axis.ComputeLimits();
  chart.scalesNotSaved = false;  // zoomed deep into the zero
  // The constant from -1000..1000 is 1/9, so this range spans log10(1 + 9e-9), about 3.9e-9 units.
  // Over 300 pixels that makes some 7.7e10 pixels a unit, well beyond the 1e9 asserted below.
  axis.SetMinMax(0, 1e-9);
  axis.ComputeLimits();
  axis.PlaceOnChart();
  ASSERT_TRUE(axis.SignedLogActive());
  ASSERT_GT(axis.PixelsPerLogUnit(), 1e9);
  EXPECT_EQ(axis.ValueToPixel(5e-10), 0);
  EXPECT_EQ(axis.ValueToPixelHorizontal(5e-10), 150);  // no such rule across: mid-way
}

// ---- Placement.

TEST(AxisPlacement, PositionsAlongTheChartRectangle) {
  FakeAxisChart chart;
  chart.rect = {10, 20, 210, 120};
  chart.depth = 40;
  TChartAxisCore axis(&chart);
  axis.SetHorizontal(true);
  // Positions are percentages of the rectangle's side: 25% of 200 from the left edge 10 gives 60,
  // and 75% gives 160.
  axis.SetStartPosition(25);
  axis.SetEndPosition(75);
  axis.PlaceOnChart();
  EXPECT_EQ(axis.StartPixel(), 60);
  EXPECT_EQ(axis.EndPixel(), 160);
  EXPECT_EQ(axis.AxisPixels(), 100);
  EXPECT_EQ(axis.CenterPixel(), 110);
  DepthAxisCore depth(&chart);
  depth.PlaceOnChart();
  EXPECT_EQ(depth.StartPixel(), 0);
  EXPECT_EQ(depth.EndPixel(), 40);
  depth.SetZPosition(50);
  // The depth in pixels is worked out here, not in the setter. The same 50% means 50 of the height
  // of 100 for a depth axis, but 20 of the depth of 40 for an ordinary one.
  depth.RecalcScale();
  EXPECT_EQ(depth.DepthPixels(), 50);  // of the chart height for a depth axis
  axis.SetZPosition(50);
  axis.RecalcScale();
  EXPECT_EQ(axis.DepthPixels(), 20);
}

// The percentage is taken of the side across the axis: the height for a horizontal axis, the width
// for a vertical one. Pixels are used as given. The offset points into the chart, so it is
// subtracted at the bottom and right and added at the top and left.
TEST(AxisPlacement, PositionPercentMovesTheLineIntoTheChart) {
  struct Case {
    bool horizontal, otherSide;
    TVuzUnits units;
    double percent;
    int want;
  } cases[] = {
      {true, false, muPercent, 10, 100 - 10},   // bottom axis moves up by 10% of 100
      {true, true, muPercent, 10, 0 + 10},      // top axis moves down
      {false, false, muPercent, 10, 0 + 20},    // left axis moves right by 10% of 200
      {false, true, muPixels, 7, 200 - 7},      // right axis moves left
      {true, false, muPixels, 0, 100},
  };
  for (const Case& c : cases) {
    FakeAxisChart chart;
    chart.rect = {0, 0, 200, 100};
    TChartAxisCore axis(&chart);
    axis.SetHorizontal(c.horizontal);
    axis.SetOtherSide(c.otherSide);
    axis.SetPositionUnits(c.units);
    axis.SetPositionPercent(c.percent);
    axis.PlaceAxisLine();
    EXPECT_EQ(axis.AxisLinePos(), c.want) << c.horizontal << c.otherSide << c.percent;
  }
}

TEST(AxisPlacement, AdjustToRectKeepsTheValuesOfTheOldEnds) {
  for (bool horizontal : {true, false}) {
    FakeAxisChart chart;
    chart.rect = {0, 0, 400, 400};
    TChartAxisCore axis(&chart);
    axis.SetHorizontal(horizontal);
    axis.SetMinMax(0, 100);
    axis.ComputeLimits();
    axis.PlaceOnChart();
    // The line shrinks from 400 to 360 pixels and its ends keep their values, so a unit drops from
    // 4 pixels to 3.6 and the limits stay 0..100.
    axis.AdjustToRect({20, 20, 380, 380});
    EXPECT_EQ(axis.AxisPixels(), 360);
    EXPECT_DOUBLE_EQ(axis.ScaleMinimum(), 0);
    EXPECT_DOUBLE_EQ(axis.ScaleMaximum(), 100);
    // Pixel 20 is the left end, the minimum, of a horizontal axis, but the top end, the maximum,
    // of a vertical one.
    EXPECT_EQ(axis.ValueToPixel(horizontal ? 0 : 100), 20);
  }
}

TEST(AxisPlacement, ScrollMovesOnlyTowardsDataNotShown) {
  AxisOnChart t;
  t.axis.SetMinMax(0, 10);
  t.Data(-5, 10);
  t.axis.ScrollBy(2, true);  // nothing above 10
  EXPECT_EQ(t.axis.Maximum(), 10);
  // The data reaches down to -5, below the minimum of 0, so both ends move by -2 and the range
  // keeps its width of 10.
  t.axis.ScrollBy(-2, true);
  EXPECT_EQ(t.axis.Minimum(), -2);
  EXPECT_EQ(t.axis.Maximum(), 8);
  t.axis.ScrollBy(0, true);
  EXPECT_EQ(t.axis.Minimum(), -2);
  t.axis.SetAutomatic(true);
  // Without the check the axis moves past the data: 8 + 5 = 13, although the data ends at 10. The
  // old limits are still there because SetAutomatic computes nothing by itself, and scrolling
  // makes them fixed again.
  t.axis.ScrollBy(5, false);
  EXPECT_EQ(t.axis.Maximum(), 13);
  EXPECT_FALSE(t.axis.Automatic());
}

TEST(AxisPlacement, HitTestCoversLabelsToThreePixelsBeyondTheLine) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart), left(&chart);
  bottom.SetHorizontal(true);
  chart.rect = {50, 0, 350, 200};
  bottom.PlaceOnChart();
  left.PlaceOnChart();
  bottom.SetAxisLinePos(200);
  bottom.SetLabelsPos(215);  // below the line
  left.SetAxisLinePos(50);
  left.SetLabelsPos(20);  // left of the line
  EXPECT_FALSE(bottom.HitTest(100, 205));  // not shown
  bottom.SetAxisShown(true);
  left.SetAxisShown(true);
  // The edges count as hits. The bottom axis covers y 197..215, three pixels above its line at 200
  // down to its labels, and x 50..350. The left axis covers x 20..53 and y 0..200.
  struct Case {
    const TChartAxisCore* axis;
    int x, y;
    bool hit;
  } cases[] = {
      {&bottom, 100, 205, true},  {&bottom, 50, 197, true},  {&bottom, 350, 215, true},
      {&bottom, 100, 196, false}, {&bottom, 100, 216, false}, {&bottom, 351, 205, false},
      {&left, 20, 100, true},     {&left, 53, 0, true},       {&left, 54, 100, false},
      {&left, 19, 100, false},    {&left, 30, 201, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.axis->HitTest(c.x, c.y), c.hit) << (c.axis == &bottom ? "bottom " : "left ") << c.x
                                                << "," << c.y;
  }
}

TEST(AxisPlacement, HitTestInThreeDimensionsSeesTheProjectedBand) {
  // A view that shifts everything right by its depth.
  struct DeepChart : FakeAxisChart {
    TRect ProjectRect(const TRect& r, int z) const override {
      return {r.Left + z, r.Top, r.Right + z, r.Bottom};
    }
  } chart;
  chart.rect = {0, 0, 200, 100};
  chart.depth = 30;
  TChartAxisCore right(&chart);
  right.SetOtherSide(true);
  right.PlaceOnChart();
  right.SetAxisLinePos(200);
  right.SetLabelsPos(220);
  right.SetAxisShown(true);
  EXPECT_TRUE(right.HitTest(250, 50));  // at the back: 197 + 30 .. 220 + 30
  // This point lies inside the flat band 197..220, so it would be a hit if the depth were left
  // out. The projected band starts at 227.
  EXPECT_FALSE(right.HitTest(210, 50));
}

TEST(AxisItems, CopyKeepsValuesAndTextsAndChecksIndices) {
  int changes = 0;
  TAxisItems from([&](TPersistent&) { ++changes; });
  TAxisItems to([&](TPersistent&) { ++changes; });
  from.AddLabel(1, "one").Font().SetSize(20);
  from.AddValue(2);
  from.Format().SetTransparent(false);
  // Takes over the values, the texts and the common format, but no item's own font, so the size 20
  // set above must not turn up in the copy.
  to.CopyFrom(from);
  ASSERT_EQ(to.Count(), 2);
  EXPECT_EQ(to.GetItem(0).Text(), "one");
  EXPECT_EQ(to.GetItem(1).Value(), 2);
  EXPECT_NE(to.GetItem(0).Font().Size(), 20);  // the item's own look stays behind
  EXPECT_TRUE(to.GetItem(0).Transparent());
  EXPECT_FALSE(to.Format().Transparent());
  try {
    to.GetItem(2);
    FAIL() << "no error";
  } catch (const ChartException& e) {
    EXPECT_EQ(std::string(e.what()), "Axis item index 2 out of range (count 2)");
  }
  EXPECT_THROW(to.GetItem(-1), ChartException);
  // Filling the list and changing its format were counted too. From here, emptying a list of two
  // items must report one change, not one for each item.
  changes = 0;
  to.Clear();
  EXPECT_EQ(to.Count(), 0);
  EXPECT_EQ(changes, 1);
}

TEST(AxisParts, LinePenAndTitleNotifyAndCopyTheirOwnFields) {
  int changes = 0;
  auto count = [&](TPersistent&) { ++changes; };
  TChartAxisPen pen(count), penCopy(count);
  EXPECT_EQ(pen.Width(), 2);
  EXPECT_EQ(pen.LineMode(), lmLine);
  EXPECT_EQ(changes, 0);  // the default width is no change
  pen.SetLineMode(lmCylinder);
  pen.SetLineMode(lmCylinder);
  EXPECT_EQ(changes, 1);
  pen.SetColor(clRed);
  penCopy.AssignAxisPen(pen);
  EXPECT_EQ(penCopy.LineMode(), lmCylinder);
  EXPECT_EQ(penCopy.Color(), clRed);

  TChartAxisTitle title(count), right(count);
  // Sets the angle together with the default it is compared with, so the title has nothing to
  // store yet.
  right.InitAngle(270);
  EXPECT_FALSE(right.IsAngleStored());
  title.SetCaption("Rho");
  title.SetAngle(45);
  title.SetTransparent(true);
  title.Font().SetSize(14);
  changes = 0;
  right.Assign(title);
  // Copying a title does report changes, but how many is left open here.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(right.Caption(), "Rho");
  EXPECT_EQ(right.Angle(), 45);
  EXPECT_TRUE(right.IsAngleStored());  // against its own default, 270
  EXPECT_TRUE(right.Transparent());
  EXPECT_EQ(right.Font().Size(), 14);
  // 630 is reduced to 270, the title's own default, which Assign left in place when it copied the
  // angle of 45.
  right.SetAngle(270 + 360);
  EXPECT_FALSE(right.IsAngleStored());
}

TEST(AxisFactory, StandardAxesKnowTheirPlaces) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart), top(&chart), left(&chart), right(&chart);
  DepthAxisCore depth(&chart), depthTop(&chart);
  // The set-up gives each axis its own defaults along with its values. A top axis at depth
  // position 100 or a left title at 90 degrees is therefore not reported as stored.
  SetupStandardAxis(bottom, StandardAxis::Bottom);
  SetupStandardAxis(top, StandardAxis::Top);
  SetupStandardAxis(left, StandardAxis::Left);
  SetupStandardAxis(right, StandardAxis::Right);
  SetupStandardAxis(depth, StandardAxis::Depth);
  SetupStandardAxis(depthTop, StandardAxis::DepthTop);
  EXPECT_TRUE(bottom.Horizontal() && !bottom.OtherSide());
  EXPECT_TRUE(top.Horizontal() && top.OtherSide());
  EXPECT_EQ(top.ZPosition(), 100);
  EXPECT_FALSE(top.IsZPositionStored());
  EXPECT_FALSE(top.Grid().IsZPositionStored());
  EXPECT_EQ(top.Grid().ZPosition(), 100);
  EXPECT_EQ(left.Title().Angle(), 90);
  EXPECT_FALSE(left.Title().IsAngleStored());
  EXPECT_EQ(right.Title().Angle(), 270);
  EXPECT_TRUE(right.OtherSide() && !right.Horizontal());
  // The sides are the other way round from Bottom and Top: Depth is on the other side and DepthTop
  // is not.
  EXPECT_TRUE(depth.IsDepthAxis() && depth.OtherSide() && !depth.Visible());
  EXPECT_TRUE(depthTop.IsDepthAxis() && !depthTop.OtherSide() && !depthTop.Visible());
  EXPECT_FALSE(depth.IsZPositionStored());
  EXPECT_TRUE(bottom.Visible());
  EXPECT_EQ(bottom.AxisValuesFormat(), "#,##0.###");
  EXPECT_FALSE(bottom.IsAxisValuesFormatStored());
}

}  // namespace
}  // namespace tarv::chart
