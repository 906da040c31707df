#include "display/decay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarv {
namespace {

constexpr double M = MissingValue;

MeasurementRow RowWithWindows(std::initializer_list<double> values) {
  MeasurementRow r;
  int k = 1;
  for (double v : values) r[col::IPWindow(k++)] = v;
  return r;
}

TEST(DecayChargeability, WeightedMeanPerLogTime) {
  const arofcomplexM windows = {{0.01, 0.01}, {0.02, 0.04}};
  struct Case {
    const char* what;
    arofcomplexM windows;
    MeasurementRow row;
    double expected;
  } cases[] = {
      // ln 3 + ln(5/3) = ln 5; 4 * 1 + 2 * 0.5 = 5.
      {"two windows", windows, RowWithWindows({4, 2}), 5 / std::log(5.0)},
      {"no window defined", {}, RowWithWindows({4, 2}), 0},
      {"windows defined, none present", windows, RowWithWindows({M, M}), M},
      {"one present", windows, RowWithWindows({M, 2}), 1 / std::log(5.0 / 3)},
      {"values summing to zero", windows, RowWithWindows({1, -2}), M},
      // A window reaching back to t <= 0 has no log time: left out.
      {"window starting at 0",
       {{0.02, 0.01}, {0.01, 0.01}, {0.02, 0.04}},
       RowWithWindows({50, 4, 2}),
       5 / std::log(5.0)},
      {"window centred before 0",
       {{0.01, -0.01}, {0.01, 0.01}, {0.02, 0.04}},
       RowWithWindows({50, 4, 2}),
       5 / std::log(5.0)},
      {"only windows before 0", {{0.02, 0.01}, {0.04, 0.01}}, RowWithWindows({4, 2}), M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double v = DecayChargeability(c.row, c.windows);
    if (c.expected == M || c.expected == 0) {
      EXPECT_EQ(v, c.expected);
    } else {
      EXPECT_DOUBLE_EQ(v, c.expected);
    }
  }
  EXPECT_NEAR(DecayChargeability(RowWithWindows({4, 2}), windows), 3.107, 0.0005);
}

TEST(DecayChargeability, OnlyTheThirtyWindowColumnsCount) {
  arofcomplexM windows;
  MeasurementRow r;
  for (int k = 1; k <= 31; ++k) windows.push_back({0.001, 0.001 * k + 0.001});
  for (int k = 1; k <= 30; ++k) r[col::IPWindow(k)] = 0;
  r[col::IPWindow(30)] = 1;  // the last column; a 31st list entry has none
  // The zeros still count their log time.
  double slog = 0;
  for (int k = 1; k <= 30; ++k) {
    const double c = 0.001 * k + 0.001;
    slog += std::fabs(std::log(c - 0.0005) - std::log(c + 0.0005));
  }
  EXPECT_DOUBLE_EQ(DecayChargeability(r, windows), 1 * 0.001 / 0.031 / slog);
}

// Ten windows doubling from 2 ms, each half as wide as its centre.
arofcomplexM DoublingWindows() {
  arofcomplexM w;
  for (int k = 0; k < 10; ++k) {
    const double c = 0.002 * std::pow(2.0, k);
    w.push_back({c * 0.5, c});
  }
  return w;
}

// A power-law decay amplitude * (t / 2 ms)^-p plus a constant offset.
MeasurementRow DecayRow(double amplitude, double power, double offset, double eta) {
  const arofcomplexM w = DoublingWindows();
  MeasurementRow r;
  r[col::UI] = 2.0;
  r[col::Eta] = eta;
  for (int k = 1; k <= 10; ++k) {
    r[col::IPWindow(k)] = amplitude * std::pow(w[k - 1].im / 0.002, -power) + offset;
  }
  return r;
}

TEST(CorrectIPDecay, ZeroUIChangesNothing) {
  const arofcomplexM w = DoublingWindows();
  MeasurementRow r = DecayRow(8, 0.5, 2, 1.0);
  r[col::UI] = 0;
  const MeasurementRow before = r;
  EXPECT_FALSE(CorrectIPDecay(r, w));
  EXPECT_EQ(r, before);
  // Windows without values: nothing to fit, and the chargeability the row was read
  // with stays (a row of another timing keeps the instrument's).
  MeasurementRow empty;
  empty[col::UI] = 2;
  empty[col::Eta] = 7;
  EXPECT_TRUE(CorrectIPDecay(empty, w));
  EXPECT_EQ(empty[col::Eta], 7);
}

TEST(CorrectIPDecay, TheScaleOfUIDoesNotMatterAndAMissingOneIsNoReasonToStop) {
  const arofcomplexM w = DoublingWindows();
  MeasurementRow unit = DecayRow(8, 0.5, 2, 0);
  unit[col::UI] = 1;
  ASSERT_TRUE(CorrectIPDecay(unit, w));
  for (double ui : {M, 2.0, 1e-3, 1e6}) {
    SCOPED_TRACE(ui);
    MeasurementRow r = DecayRow(8, 0.5, 2, 0);
    r[col::UI] = ui;
    const MeasurementRow before = r;
    EXPECT_TRUE(CorrectIPDecay(r, w));
    EXPECT_EQ(r[col::UI], ui);
    EXPECT_EQ(r[col::Eta], DecayChargeability(r, w));
    EXPECT_LT(r[col::Eta], DecayChargeability(before, w)) << "the row is corrected";
    for (int k = 1; k <= 10; ++k)
      EXPECT_NEAR(r[col::IPWindow(k)], unit[col::IPWindow(k)], 1e-9) << k;
  }
}

TEST(CorrectIPDecay, RemovesTheLateLevel) {
  const arofcomplexM w = DoublingWindows();
  MeasurementRow r = DecayRow(8, 0.5, 2, 0);
  const MeasurementRow before = r;
  EXPECT_TRUE(CorrectIPDecay(r, w));
  // Every window moves down by the same amount: the late level of the fit.
  const double shift = before[col::IPWindow(1)] - r[col::IPWindow(1)];
  EXPECT_GT(shift, 0.5);
  EXPECT_LT(shift, 2.5);
  for (int k = 2; k <= 10; ++k) {
    EXPECT_NEAR(before[col::IPWindow(k)] - r[col::IPWindow(k)], shift, 1e-9) << k;
  }
  EXPECT_EQ(r[col::Eta], DecayChargeability(r, w));
  EXPECT_LT(r[col::Eta], DecayChargeability(before, w));
  EXPECT_EQ(r[col::UI], 2.0);
}

TEST(CorrectIPDecay, ImplausibleResultsAreUndone) {
  const arofcomplexM w = DoublingWindows();
  struct Case {
    const char* what;
    MeasurementRow row;
  } cases[] = {
      // The same decay as above, which would be corrected: without a chargeability
      // the row is never left corrected.
      {"no chargeability", DecayRow(8, 0.5, 2, M)},
      // A chargeability that stays above 20.
      {"chargeability above 20", DecayRow(60, 0.3, 10, 99)},
      // A decay already near zero: its late level is below 0.001 U/I.
      {"decay near zero", DecayRow(1e-7, 0.5, 0, 5)},
      // The same with the chargeability of its windows.
      {"decay near zero, its own chargeability", DecayRow(1e-7, 0.5, 0, M)},
  };
  cases[3].row[col::Eta] = DecayChargeability(cases[3].row, w);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeasurementRow r = c.row;
    EXPECT_TRUE(CorrectIPDecay(r, w));
    // Windows as they were leave the chargeability as it was, whatever it means:
    // "N" on a decay it does not change changes no number.
    EXPECT_EQ(r, c.row);
  }
}

TEST(CorrectIPDecay, WindowsBeforeTimeZeroAreLeftAlone) {
  arofcomplexM w = DoublingWindows();
  w[9] = {0.5, 0.2};  // reaches back before 0
  MeasurementRow r = DecayRow(8, 0.5, 2, 0);
  const double early = r[col::IPWindow(10)];
  EXPECT_TRUE(CorrectIPDecay(r, w));
  EXPECT_EQ(r[col::IPWindow(10)], early);
  EXPECT_NE(r[col::IPWindow(1)], DecayRow(8, 0.5, 2, 0)[col::IPWindow(1)]);
}

}  // namespace
}  // namespace tarv
