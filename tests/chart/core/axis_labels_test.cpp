#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/core/axis_math.h"
#include "chart/core/chart_axis.h"
#include "chart/core/chart_utility.h"
#include "chart/core/number_format.h"
#include "support/axis_fakes.h"

namespace tarv::chart {
namespace {

using testing::DepthAxisCore;
using testing::FakeAxisChart;
using testing::FakeAxisSeries;

std::vector<std::string> Texts(const std::vector<AxisLabel>& labels) {
  std::vector<std::string> out;
  for (const AxisLabel& l : labels) out.push_back(l.text);
  return out;
}

std::vector<int> Pixels(const std::vector<AxisLabel>& labels) {
  std::vector<int> out;
  for (const AxisLabel& l : labels) out.push_back(l.pixel);
  return out;
}

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// A horizontal value axis over [lo, hi] on a chart rectangle `width` pixels wide.
struct ValueAxis {
  FakeAxisChart chart;
  TChartAxisCore axis{&chart};
  explicit ValueAxis(double lo, double hi, int width = 400, int charWidth = 7) : chart(charWidth) {
    chart.rect = {0, 0, width, 300};
    axis.SetHorizontal(true);
    axis.SetLabelStyle(talValue);
    Limits(lo, hi);
  }
  void Limits(double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  // A date-time series on the axis; the labels in `format`.
  FakeAxisSeries dates;
  void Dates(const char* format) {
    dates.axes = {&axis};
    dates.xDateTime = true;
    chart.series = {&dates};
    axis.SetDateTimeFormat(format);
  }
};

using testing::NeutralLocale;

using AxisLabels = NeutralLocale;
using AxisStep = NeutralLocale;
using AxisRoom = NeutralLocale;

// ---- Value labels.

TEST_F(AxisLabels, StepClimbsUntilTheLabelsFit) {
  // "10" is 14 pixels, plus round(1.4) = 1 of separation: 60 pixels hold 4 labels.
  ValueAxis t(0, 10, 60);
  EXPECT_EQ(t.axis.AutoIncrement(), 5);  // 10 / 5 = 2 gives 5 labels; the ladder gives 5
  const std::vector<AxisLabel> labels = t.axis.CalcLabels();
  EXPECT_EQ(Texts(labels), (Strings{"10", "5", "0"}));
  EXPECT_EQ(Pixels(labels), (Ints{60, 30, 0}));
  EXPECT_EQ(t.axis.TickPositions(), (Ints{60, 30, 0}));
}

TEST_F(AxisLabels, FirstLabelRoundedToTheStep) {
  ValueAxis t(0.3, 9.7);
  t.axis.SetIncrement(2);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"8", "6", "4", "2"}));  // 0 lies below
  t.axis.SetRoundFirstLabel(false);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"9.7", "7.7", "5.7", "3.7", "1.7"}));
}

TEST_F(AxisLabels, LabelsOnTheAxisEndsAndTheirTicks) {
  ValueAxis t(0, 10, 100);
  t.axis.SetIncrement(5);
  EXPECT_EQ(Pixels(t.axis.CalcLabels()), (Ints{100, 50, 0}));
  t.axis.SetLabelsOnAxis(false);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"5"}));
  EXPECT_EQ(t.axis.TickPositions(), (Ints{50}));
  t.axis.SetTickOnLabelsOnly(false);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.TickPositions(), (Ints{50}));
  // Hidden labels: ticks only unless they follow the labels.
  t.axis.SetLabelsOnAxis(true);
  t.axis.SetLabels(false);
  EXPECT_TRUE(t.axis.CalcLabels().empty());
  EXPECT_EQ(t.axis.TickPositions(), (Ints{100, 50, 0}));
  t.axis.SetTickOnLabelsOnly(true);
  t.axis.CalcLabels();
  EXPECT_TRUE(t.axis.TickPositions().empty());
}

TEST_F(AxisLabels, TooManyLabelsDrawNone) {
  ValueAxis t(0, 100);
  t.axis.SetLabelsSeparation(0);  // the increment stays as it is
  t.axis.SetIncrement(0.01);      // exactly 10000 steps
  EXPECT_TRUE(t.axis.CalcLabels().empty());
  EXPECT_TRUE(t.axis.TickPositions().empty());
  t.axis.SetIncrement(0.0101);
  EXPECT_EQ(t.axis.CalcLabels().size(), 9901u);
}

TEST_F(AxisLabels, EqualLimitsAndStepsBelowThePrintingPrecision) {
  ValueAxis t(5, 5);  // 5 .. 5 + 1e-10
  t.axis.SetIncrement(1);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"5"}));
  // A step below the 15 digits of the default text: one label.
  t.Limits(1e6, 1e6 + 1e-6);
  t.axis.SetLabelsSeparation(0);
  t.axis.SetIncrement(1e-9);
  t.axis.SetAxisValuesFormat("");
  EXPECT_EQ(t.axis.CalcLabels().size(), 1u);
}

// No two neighbouring labels read alike: where the format's decimals cannot tell
// one step from the next, the labels take the decimals the step needs; the axis's
// own format stays as it was.
TEST_F(AxisLabels, NeighbouringLabelsNeverReadAlike) {
  struct Case {
    const char* name;
    bool horizontal;
    double lo, hi;
    const char* format;
    const char* shown;  // one label expected among the texts
  } cases[] = {
      {"mean errors near 4e-5, vertical", false, 0, 6e-5, "#,##0.###", "0.00004"},
      {"mean errors near 4e-5, horizontal", true, 0, 6e-5, "#,##0.###", "0.00004"},
      {"tenths in a whole-number format", true, 0, 0.9, "0", "0.4"},
      {"fixed decimals stay fixed", false, 1, 1.002, "0.00", "1.0010"},
      {"a format the decimals cannot fix", true, 0, 3, "0\" m\"", "3 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueAxis t(c.lo, c.hi);
    t.axis.SetHorizontal(c.horizontal);
    t.axis.SetAxisValuesFormat(c.format);
    t.axis.SetIncrement(0);
    t.Limits(c.lo, c.hi);
    const Strings texts = Texts(t.axis.CalcLabels());
    ASSERT_GE(texts.size(), 2u);
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << i;
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(t.axis.AxisValuesFormat(), c.format);
  }
  // Where the format tells the steps apart it is used as it is.
  ValueAxis plain(0, 10, 60);
  EXPECT_EQ(Texts(plain.axis.CalcLabels()), (Strings{"10", "5", "0"}));
}

TEST_F(AxisLabels, ASingleValueGetsOneLabel) {
  struct Case {
    const char* name;
    double lo, hi;
  } cases[] = {
      {"equal limits, widened", 605, 605},
      {"a billionth apart", 605, 605 + 605e-10},
      {"around zero", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueAxis t(c.lo, c.hi);
    t.axis.SetHorizontal(false);
    t.Limits(c.lo, c.hi);
    EXPECT_EQ(t.axis.CalcLabels().size(), 1u);
  }
}

TEST_F(AxisLabels, NegativeRangesAndTheMinimumLabel) {
  ValueAxis t(-10, -0.5);
  t.axis.SetIncrement(2.5);
  // trunc(-0.5 / 2.5) * 2.5 = 0 lies above: one step down first.
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"-2.5", "-5", "-7.5", "-10"}));
  t.Limits(0.3, 0.9);
  t.axis.SetIncrement(0.3);
  // 0.9 - 0.3 - 0.3 lands a hair below 0.3 and still counts as the minimum.
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"0.9", "0.6", "0.3"}));
}

// The powers of the base; decades with room for them show their doubles and halves
// too, all of them or none.
TEST_F(AxisLabels, LogarithmicLabelsArePowersOfTheBaseWithTheirMultiplesWhereDecadesHaveRoom) {
  ValueAxis t(1, 1000);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1000);
  const std::vector<AxisLabel> labels = t.axis.CalcLabels();
  EXPECT_EQ(Texts(labels), (Strings{"1", "2", "5", "10", "20", "50", "100", "200", "500", "1,000"}));
  EXPECT_EQ(Pixels(labels), (Ints{0, 40, 93, 133, 173, 227, 267, 307, 360, 400}));
  t.axis.SetLogarithmic(false);
  t.axis.SetLinLog(true);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1000);
  EXPECT_EQ(Texts(t.axis.CalcLabels()),
            (Strings{"10e0", "2", "5", "10e1", "20", "50", "10e2", "200", "500", "10e3"}));
  // Twelve decades along the same axis: the powers alone.
  t.Limits(1, 1e12);
  for (const AxisLabel& l : t.axis.CalcLabels()) {
    const double decade = std::log10(l.value);
    EXPECT_NEAR(decade, std::round(decade), 1e-9) << l.text;
  }
}

TEST_F(AxisLabels, PlainLogarithmicRangeWithFewPowersShowsTheirMultiples) {
  struct Case {
    double lo, hi;
    Strings texts;
  };
  const Case cases[] = {
      {200, 800, {"200", "300", "400", "500", "600", "700", "800"}},  // no power inside
      {37, 81, {"40", "50", "60", "70", "80"}},
      {10, 100, {"10", "20", "50", "100"}},
      {1, 8, {"1", "2", "5"}},
      // "0.008" would cover "0.007" and "0.009", 31 pixels apart.
      {0.002, 0.009, {"0.002", "0.003", "0.004", "0.005", "0.006", "0.007", "0.009"}},
      {41, 44, {"41", "42", "43", "44"}},  // no multiple of a power: a step of its own
      {1000, 1005, {"1,000", "1,002", "1,004"}},
  };
  for (const Case& c : cases) {
    ValueAxis t(c.lo, c.hi);
    t.axis.SetLogarithmic(true);
    t.Limits(c.lo, c.hi);
    const std::vector<AxisLabel> labels = t.axis.CalcLabels();
    EXPECT_EQ(Texts(labels), c.texts) << c.lo << " .. " << c.hi;
    for (const AxisLabel& l : labels) EXPECT_EQ(l.pixel, t.axis.ValueToPixel(l.value)) << l.text;
  }
}

// A decade the range reaches into at its ends gets labels of its own where they
// stay clear of the others: a decay's times from 0.04 to 1.84 s are read past 1 s,
// and the start of a range that begins late in a decade is labelled too.
TEST_F(AxisLabels, TheDecadesAtTheEndsOfALogarithmicRangeGetLabels) {
  struct Case {
    double lo, hi;
    int width, separation;
    Strings texts;
  };
  const Case cases[] = {
      // The decay window's axis: 1 .. 1.84 s was left without a label.
      {0.04, 1.84, 314, 30, {"0.05", "0.1", "0.2", "0.5", "1", "1.5"}},
      // No room past 1: nothing squeezed in.
      {0.04, 1.05, 314, 30, {"0.05", "0.1", "0.2", "0.5", "1"}},
      {0.06, 25, 400, 10, {"0.06", "0.1", "0.2", "0.5", "1", "2", "5", "10", "20"}},
      {3, 4000, 400, 10, {"5", "10", "100", "1,000", "4,000"}},
      // Within one decade the labels were there already.
      {0.002, 0.0093, 314, 30, {"0.002", "0.003", "0.005", "0.007", "0.009"}},
      // A maximum a rounding above a power: no decade to fill.
      {5, 1000 * (1 + 1e-15), 400, 10, {"5", "10", "20", "50", "100", "200", "500", "1,000"}},
  };
  for (const Case& c : cases) {
    ValueAxis t(c.lo, c.hi, c.width);
    t.axis.SetLabelsSeparation(c.separation);
    t.axis.SetLogarithmic(true);
    t.Limits(c.lo, c.hi);
    const std::vector<AxisLabel> labels = t.axis.CalcLabels();
    EXPECT_EQ(Texts(labels), c.texts) << c.lo << " .. " << c.hi;
  }
}

// A logarithmic axis whose labels take the exponent form (LinLog) writes it only
// for the powers of ten: over generated ranges and axis lengths, every label reads
// as its tick's value, "10e2" as ten squared, "20" as twenty.
TEST_F(AxisLabels, ExponentFormOnlyForPowersOfTenEveryLabelReadsItsValue) {
  std::vector<std::pair<double, double>> ranges = {{0.2, 20}, {37, 63}, {50, 200}, {1, 1000}, {0.002, 0.009}};
  for (double lo : {1e-4, 0.03, 1.0, 7.0, 450.0, 2e4})
    for (double factor : {1.2, 2.5, 9.0, 40.0, 1e4}) ranges.emplace_back(lo, lo * factor);
  for (bool horizontal : {true, false}) {
    for (int length : {150, 400}) {
      for (const auto& [lo, hi] : ranges) {
        ValueAxis t(lo, hi, length);
        t.chart.rect = {0, 0, length, length};
        t.axis.SetHorizontal(horizontal);
        t.axis.SetLinLog(true);
        t.axis.SetLogarithmic(true);
        t.Limits(lo, hi);
        const std::string where = std::to_string(lo) + " .. " + std::to_string(hi) + (horizontal ? " across " : " up ") +
                                  std::to_string(length);
        const std::vector<AxisLabel> labels = t.axis.CalcLabels();
        EXPECT_FALSE(labels.empty()) << where;
        for (const AxisLabel& l : labels) {
          EXPECT_NEAR(AxisLabelReading(l.text, true), l.value, 1e-9 * l.value) << where << ": " << l.text;
          const double decade = std::log10(l.value);
          const bool power = std::fabs(decade - std::round(decade)) < 1e-9;
          EXPECT_EQ(l.text.find('e') != std::string::npos, power) << where << ": " << l.text;
        }
      }
    }
  }
  // The ranges of the report: plain numbers between the powers.
  ValueAxis t(0.2, 20);
  t.axis.SetLinLog(true);
  t.axis.SetLogarithmic(true);
  t.Limits(0.2, 20);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"0.2", "0.5", "10e0", "2", "5", "10e1", "20"}));
  t.Limits(37, 63);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"40", "50", "60"}));
}

TEST_F(AxisLabels, ReadingTheNumberADrawnLabelShows) {
  struct Case {
    const char* text;
    bool exponentForm;
    double value;  // NaN: no number
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"10e2", true, 100},        {"10e-3", true, 0.001},        {"20e1", true, 20},
      {"20e-1", true, 0.05},      {"1,000", false, 1000},        {"10\xC2\xA0" "000", false, 10000},
      {"10 000", false, 10000},   {"-2.5", false, -2.5},         {"0.25", false, 0.25},
      {"1.5E3", false, 1500},     {"2.0 x10E+3", true, none},    {"abc", false, none},
      {"", false, none},          {"Jan", false, none},
  };
  for (const Case& c : cases) {
    const double read = AxisLabelReading(c.text, c.exponentForm);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(read)) << c.text;
    } else {
      EXPECT_NEAR(read, c.value, 1e-12 * std::fabs(c.value)) << c.text;
    }
  }
}

// Logarithmic labels are spaced by their logarithms, crowded at the top of each
// decade: on short axes over generated ranges no two labels cover each other, and
// the powers of ten are the ones kept.
TEST_F(AxisLabels, LogarithmicLabelsNeverCoverEachOther) {
  for (bool horizontal : {false, true}) {
    for (int length : {90, 160, 260}) {
      for (double lo : {0.01, 3.0, 37.0, 800.0}) {
        for (double factor : {1.7, 3.0, 12.0, 300.0, 1e5}) {
          const double hi = lo * factor;
          ValueAxis t(lo, hi, length);
          t.chart.rect = {0, 0, length, length};
          t.axis.SetHorizontal(horizontal);
          t.axis.SetLogarithmic(true);
          t.Limits(lo, hi);
          const std::string where = std::to_string(lo) + " .. " + std::to_string(hi) +
                                    (horizontal ? " across " : " up ") + std::to_string(length);
          std::vector<AxisLabel> labels = t.axis.CalcLabels();
          EXPECT_FALSE(labels.empty()) << where;
          std::sort(labels.begin(), labels.end(), [](const AxisLabel& a, const AxisLabel& b) { return a.pixel < b.pixel; });
          for (std::size_t i = 1; i < labels.size(); ++i) {
            const int a = horizontal ? 7 * static_cast<int>(labels[i - 1].text.size()) : 13;
            const int b = horizontal ? 7 * static_cast<int>(labels[i].text.size()) : 13;
            EXPECT_GE(std::abs(labels[i].pixel - labels[i - 1].pixel) * 2, a + b)
                << where << ": " << labels[i - 1].text << " and " << labels[i].text;
          }
        }
      }
    }
  }
  // 1 .. 1e6 up 60 pixels: room for four labels, every other power.
  ValueAxis t(1, 1e6, 60);
  t.chart.rect = {0, 0, 60, 60};
  t.axis.SetHorizontal(false);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1e6);
  for (const AxisLabel& l : t.axis.CalcLabels()) {
    const double decade = std::log10(l.value);
    EXPECT_NEAR(decade, std::round(decade), 1e-9) << l.text;
  }
}

// Over generated ranges of every size, on axes with room for three labels or more,
// linear and logarithmic axes show at least three distinct labels, in order.
TEST_F(AxisLabels, EveryRangeWithRoomShowsAtLeastThreeLabels) {
  for (bool logarithmic : {false, true}) {
    for (int width : {60, 120, 400}) {
      for (double scale : {1e-5, 1e-3, 0.1, 1.0, 37.0, 1000.0, 1e5}) {
        for (double span : {0.01, 0.05, 0.2, 0.6, 1.0, 1.3, 2.2, 9.0, 100.0}) {
          const double lo = scale;
          const double hi = scale * (1 + span);
          for (bool roundFirst : {true, false}) {
            ValueAxis t(lo, hi, width);
            t.axis.SetLogarithmic(logarithmic);
            t.axis.SetRoundFirstLabel(roundFirst);
            t.Limits(lo, hi);
            const std::string label = (logarithmic ? "log " : "linear ") + std::to_string(lo) + " .. " +
                                      std::to_string(hi) + " in " + std::to_string(width) + " px";
            const std::vector<AxisLabel> labels = t.axis.CalcLabels();
            // Room for three labels as wide as the limits' own texts, with their
            // separation of 10 %.
            int widest = 0;
            for (double v : {lo, hi, (lo + hi) / 2})
              widest = std::max(widest, 7 * static_cast<int>(t.axis.LabelValueText(v).size()));
            if (3 * (widest + (widest + 5) / 10) > width) continue;
            std::vector<std::string> texts = Texts(labels);
            std::sort(texts.begin(), texts.end());
            EXPECT_GE(std::unique(texts.begin(), texts.end()) - texts.begin(), 3)
                << label << ": " << ::testing::PrintToString(Texts(labels));
            for (const AxisLabel& l : labels) {
              EXPECT_GE(l.value, lo * (1 - 1e-9)) << label;
              EXPECT_LE(l.value, hi * (1 + 1e-9)) << label;
            }
          }
        }
      }
    }
  }
}

// The labels' band is as wide as the widest label drawn, not only the two ends:
// "0.8" between "0" and "1", "81.345" under a fixed minimum.
TEST_F(AxisLabels, LabelBandHoldsTheWidestLabelDrawn) {
  struct Case {
    double lo, hi;
    bool roundFirst;
  };
  for (const Case& c : {Case{0, 1, true}, Case{80, 81.345, false}, Case{0, 81.345, false}, Case{-0.5, 1, true}}) {
    ValueAxis t(c.lo, c.hi);
    t.axis.SetHorizontal(false);
    t.axis.SetRoundFirstLabel(c.roundFirst);
    t.Limits(c.lo, c.hi);
    const int band = t.axis.MaxLabelsWidth();
    const std::vector<AxisLabel> labels = t.axis.CalcLabels();
    ASSERT_GE(labels.size(), 3u) << c.lo << " .. " << c.hi;
    for (const AxisLabel& l : labels) EXPECT_GE(band, 7 * static_cast<int>(l.text.size())) << l.text;
  }
}

TEST_F(AxisLabels, SignedLogarithmicLabelsRunThroughZero) {
  ValueAxis t(0, 0);
  t.axis.SetLogarithmic(true);
  t.chart.extentMin = -1000;
  t.chart.extentMax = 1000;
  t.axis.SetAutomatic(true);
  t.axis.ComputeLimits();
  t.axis.PlaceOnChart();
  ASSERT_TRUE(t.axis.SignedLogActive());
  EXPECT_EQ(Texts(t.axis.CalcLabels()),
            (Strings{"-1,000", "-100", "-10", "-1", "0", "1", "10", "100", "1,000"}));
  EXPECT_EQ(t.axis.ValueToPixel(0), 200);
}

TEST_F(AxisLabels, LogarithmicBaseBelowOneDrawsNothingAndEnds) {
  ValueAxis t(1, 1000);
  t.axis.SetLogarithmicBase(0.5);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1000);
  EXPECT_GT(t.axis.AutoIncrement(), 0);
  EXPECT_TRUE(t.axis.CalcLabels().empty());
  // A base just above 1 would pass 69,000 powers: none, as for too many linear labels.
  t.axis.SetLogarithmicBase(1.0001);
  EXPECT_TRUE(t.axis.CalcLabels().empty());
  t.axis.SetLogarithmicBase(1.01);  // 694 powers
  EXPECT_EQ(t.axis.CalcLabels().size(), 695u);
}

TEST_F(AxisLabels, MinorGridStartsBelowTheFirstLogarithmicLabel) {
  ValueAxis t(2, 500);
  t.axis.SetLogarithmic(true);
  t.Limits(2, 500);
  t.axis.MinorGrid().SetVisible(true);
  const std::vector<AxisLabel> labels = t.axis.CalcLabels();
  // Two powers only: their 1-2-5 multiples join them.
  EXPECT_EQ(Texts(labels), (Strings{"2", "5", "10", "20", "50", "100", "200", "500"}));
  // The power nearest to 2 is 1, below the minimum: a tick for the minor grid.
  ASSERT_EQ(t.axis.TickPositions().size(), 9u);
  EXPECT_EQ(t.axis.TickPositions()[0], t.axis.ValueToPixel(1));
  EXPECT_LT(t.axis.TickPositions()[0], 0);
  t.axis.MinorGrid().SetVisible(false);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.TickPositions().size(), 8u);
  // The minor ticks still fill each decade from its power.
  t.axis.SetMinorTickCount(8);
  const std::vector<int> minor = t.axis.MinorTickPositions();
  EXPECT_NE(std::find(minor.begin(), minor.end(), t.axis.ValueToPixel(30)), minor.end());
  EXPECT_EQ(std::find(minor.begin(), minor.end(), t.axis.ValueToPixel(40)) == minor.end(), false);
}

TEST_F(AxisLabels, CalendarStepsLabelTheFirstOfEachMonth) {
  ValueAxis t(0, 0, 1000);
  t.Dates("dd.mm");
  t.axis.SetIncrement(30);
  t.Limits(EncodeDate(2005, 1, 1), EncodeDate(2005, 6, 10));
  t.axis.SetIsDateTime(t.axis.IsDateTimeAxis());
  ASSERT_TRUE(t.axis.IsDateTime());
  EXPECT_EQ(Texts(t.axis.CalcLabels()),
            (Strings{"01.06", "01.05", "01.04", "01.03", "01.02", "01.01"}));
}

TEST_F(AxisLabels, EventSuppliesTheLabelValues) {
  ValueAxis t(0, 10000);
  t.axis.SetIncrement(2500);
  t.chart.onGetNextAxisLabel = [](TChartAxisCore&, int, double&, bool&) {};  // never clears Stop
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"10,000", "7,500", "5,000", "2,500", "0"}));
  int calls = 0;
  t.chart.onGetNextAxisLabel = [&](TChartAxisCore&, int index, double& value, bool& stop) {
    ++calls;
    value = index;
    stop = false;
  };
  EXPECT_EQ(t.axis.CalcLabels().size(), 2001u);  // indices 0 to 2000
  EXPECT_EQ(calls, 2001);
  t.chart.onGetNextAxisLabel = [](TChartAxisCore&, int index, double& value, bool& stop) {
    value = index * 6000.0;  // the third lies outside
    stop = false;
  };
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"0", "6,000"}));
  t.chart.onGetNextAxisLabel = [](TChartAxisCore&, int index, double& value, bool& stop) {
    value = index;
    stop = index == 3;
  };
  EXPECT_EQ(t.axis.CalcLabels().size(), 3u);
}

TEST_F(AxisLabels, TextsGoThroughTheLabelEvent) {
  ValueAxis t(0, 10);
  t.axis.SetIncrement(5);
  t.chart.onGetAxisLabel = [](TChartAxisCore&, AxisSeries* s, int index, std::string& text) {
    if (!s && index == -1) text = "<" + text + " x>";
  };
  t.axis.SetLabelsMultiLine(true);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"<10\rx>", "<5\rx>", "<0\rx>"}));
}

// ---- Labels from series, depth names and custom items.

struct PointLabels {
  FakeAxisChart chart{10};  // 10 pixels a character: four characters are 40 wide
  TChartAxisCore axis{&chart};
  FakeAxisSeries series;
  PointLabels() {
    chart.rect = {0, 0, 400, 300};
    axis.SetHorizontal(true);
    axis.SetMinMax(0, 400);  // value = pixel
    axis.ComputeLimits();
    axis.PlaceOnChart();
    series.axes = {&axis};
    series.x = {100, 110, 200};
    series.y = {1, 2, 3};
    series.labels = {"aaaa", "bbbb", "cccc"};
    chart.series = {&series};
  }
};

TEST(AxisSeriesLabels, OverlappingLabelsAreSkipped) {
  PointLabels t;
  EXPECT_EQ(t.axis.CalcLabelStyle(), talText);
  // Half sizes: 20 for the first, (40 + 8) div 2 = 24 after; 110 - 24 < 100 + 20.
  std::vector<AxisLabel> labels = t.axis.CalcLabels();
  EXPECT_EQ(Texts(labels), (Strings{"aaaa", "cccc"}));
  EXPECT_EQ(labels[1].series, &t.series);
  EXPECT_EQ(labels[1].valueIndex, 2);
  EXPECT_EQ(t.axis.TickPositions(), (Ints{100, 200}));
  t.axis.SetTickOnLabelsOnly(false);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.TickPositions(), (Ints{100, 110, 200}));
  t.axis.SetLabelsSeparation(0);
  EXPECT_EQ(t.axis.CalcLabels().size(), 3u);
}

TEST(AxisSeriesLabels, FirstNonEmptyTextOfTheSeriesInOrder) {
  PointLabels t;
  FakeAxisSeries second;
  second.axes = {&t.axis};
  second.x = {300, 310, 320, 330};
  second.labels = {"", "", "", "dddd"};
  second.marks = {"m0", "m1", "m2", "m3"};
  t.series.labels = {"aaaa", "", "cccc"};
  t.series.marks = {"", "", ""};
  t.chart.series = {&t.series, &second};
  t.axis.SetLabelsSeparation(0);
  // Index 1: the first series has no text there, the second has none either.
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"aaaa", "cccc", "dddd"}));
  EXPECT_EQ(Pixels(t.axis.CalcLabels()), (Ints{100, 200, 330}));
  t.axis.SetLabelStyle(talMark);
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"m0", "m1", "m2", "m3"}));
  // The label event may change the text of a point.
  t.chart.onGetAxisLabel = [](TChartAxisCore&, AxisSeries*, int index, std::string& text) {
    if (index == 1) text.clear();
  };
  EXPECT_EQ(Texts(t.axis.CalcLabels()), (Strings{"m0", "m2", "m3"}));
}

TEST(AxisSeriesLabels, DepthAxisNamesTheActiveSeries) {
  FakeAxisChart chart;
  chart.depth = 30;
  DepthAxisCore depth(&chart);
  FakeAxisSeries a, b, hidden, c;
  a.name = "A";
  b.name = "B";
  hidden.name = "H";
  hidden.active = false;
  c.name = "C";
  chart.series = {&a, &b, &hidden, &c};
  EXPECT_EQ(depth.CalcLabelStyle(), talText);
  depth.SetMinMax(-0.5, 2.5);
  depth.ComputeLimits();
  depth.PlaceOnChart();
  std::vector<int> indices;
  chart.onGetAxisLabel = [&](TChartAxisCore&, AxisSeries* s, int index, std::string&) {
    EXPECT_EQ(s, nullptr);
    if (index >= 0) indices.push_back(index);  // -1: value texts measured for the step
  };
  const std::vector<AxisLabel> labels = depth.CalcLabels();
  EXPECT_EQ(Texts(labels), (Strings{"A", "B", "C"}));
  EXPECT_EQ(Pixels(labels), (Ints{25, 15, 5}));
  EXPECT_EQ(indices, (Ints{0, 1, 2}));
  c.maxZ = 1;  // a series with a depth range of its own: values
  EXPECT_EQ(depth.CalcLabelStyle(), talValue);
}

TEST_F(AxisLabels, CustomItemsReplaceTheAutomaticLabels) {
  ValueAxis t(0, 10, 100);
  t.axis.Items().AddValue(2);
  t.axis.Items().AddLabel(5, "five").SetVisible(false);
  t.axis.Items().AddLabel(12, "out");
  t.axis.Items().AddLabel(7, "seven");
  std::vector<AxisLabel> labels = t.axis.CalcLabels();
  EXPECT_EQ(Texts(labels), (Strings{"2", "seven"}));
  EXPECT_EQ(labels[1].item, 3);
  EXPECT_EQ(t.axis.TickPositions(), (Ints{20, 70}));
  t.axis.SetTickOnLabelsOnly(false);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.TickPositions(), (Ints{20, 50, 70}));
}

// ---- Minor ticks.

TEST_F(AxisLabels, MinorTicksBetweenAndBeyondTheTicks) {
  ValueAxis t(0, 400, 400);
  t.axis.Items().AddValue(100);
  t.axis.Items().AddValue(140);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.MinorTickPositions(), (Ints{90, 80, 70, 150, 160, 170, 130, 120, 110}));
  // Only strictly inside the axis.
  t.axis.Items().Clear();
  t.axis.Items().AddValue(0);
  t.axis.Items().AddValue(20);
  t.axis.CalcLabels();
  EXPECT_EQ(t.axis.MinorTickPositions(), (Ints{25, 30, 35, 15, 10, 5}));
  // One tick alone gives no spacing to continue with.
  t.axis.Items().Clear();
  t.axis.Items().AddValue(200);
  t.axis.CalcLabels();
  EXPECT_TRUE(t.axis.MinorTickPositions().empty());
  t.axis.SetMinorTickCount(0);
  EXPECT_TRUE(t.axis.MinorTickPositions().empty());
}

TEST_F(AxisLabels, LogarithmicMinorTicksFillEachDecade) {
  ValueAxis t(1, 1000);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1000);
  t.axis.SetMinorTickCount(8);
  t.axis.CalcLabels();
  const std::vector<int> minor = t.axis.MinorTickPositions();
  std::vector<int> want;
  for (double decade : {1.0, 10.0, 100.0}) {
    for (int j = 2; j <= 9; ++j) want.push_back(t.axis.ValueToPixel(decade * j));
  }
  EXPECT_EQ(minor, want);
}

// ---- Step.

TEST_F(AxisStep, SmallestStepsAndAlternateRows) {
  ValueAxis t(0, 10, 5);  // room for no label
  EXPECT_EQ(t.axis.AutoIncrement(), 1e-12);
  t.axis.SetLabelsAlternate(true);
  EXPECT_EQ(t.axis.AutoIncrement(), 5e-13);
  t.chart.rect = {0, 0, 60, 300};
  t.axis.PlaceOnChart();
  EXPECT_EQ(t.axis.AutoIncrement(), 2.5);  // 5 halved
}

TEST_F(AxisStep, FewPointsAlongTheAxisKeepWholeSteps) {
  ValueAxis t(0, 3, 400);
  t.axis.SetLabelsSeparation(0);
  EXPECT_NEAR(t.axis.AutoIncrement(), 0.15, 1e-12);  // "1.5" is 21 wide: 19 labels fit
  FakeAxisSeries s;
  s.axes = {&t.axis};
  s.x = {0, 1, 2, 3};
  t.chart.series = {&s};
  EXPECT_EQ(t.axis.AutoIncrement(), 1);
  s.yMandatory = false;  // a horizontal series: its X values do not run along this axis
  EXPECT_NEAR(t.axis.AutoIncrement(), 0.15, 1e-12);
}

TEST_F(AxisStep, DateTimeStepsClimbTheTable) {
  // "dd.mm.yyyy" is 70 pixels, plus 7 of separation: 308 pixels hold 4 labels.
  ValueAxis t(0, 0, 308);
  t.Dates("dd.mm.yyyy");
  t.Limits(EncodeDate(2005, 1, 1), EncodeDate(2005, 1, 11));
  t.axis.SetIsDateTime(t.axis.IsDateTimeAxis());
  EXPECT_EQ(t.axis.AutoIncrement(), 3);  // 2 days give 5 labels, 3 days 3
  t.chart.rect = {0, 0, 10, 300};
  t.axis.PlaceOnChart();
  EXPECT_EQ(t.axis.AutoIncrement(), DateTimeSteps[0]);
}

TEST_F(AxisStep, LogarithmicStepsArePowers) {
  ValueAxis t(1, 1e6, 400);
  t.axis.SetLogarithmic(true);
  t.Limits(1, 1e6);
  const double step = t.axis.AutoIncrement();
  EXPECT_EQ(step, std::pow(10, std::round(std::log10(step))));
}

// ---- Texts, styles and room.

TEST_F(AxisRoom, ValueTexts) {
  ValueAxis t(0, 10);
  EXPECT_EQ(t.axis.LabelValueText(1234.5678), "1,234.568");
  t.axis.SetIsDateTime(true);
  EXPECT_EQ(t.axis.LabelValueText(-1), "");
  EXPECT_EQ(t.axis.LabelValueText(EncodeDate(2005, 3, 20)), "20.03.2005");  // range above a day
  t.Limits(0, 0.5);
  EXPECT_EQ(t.axis.LabelValueText(EncodeDate(2005, 3, 20) + 0.25), "06:00:00");
  t.axis.SetDateTimeFormat("mmm yy");
  EXPECT_EQ(t.axis.LabelValueText(EncodeDate(2005, 3, 20)), "Mar 05");
}

TEST(AxisLabelStyle, ChosenFromTheSeries) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart), left(&chart);
  bottom.SetHorizontal(true);
  EXPECT_EQ(bottom.CalcLabelStyle(), talNone);
  FakeAxisSeries s;
  s.axes = {&bottom, &left};
  s.x = {1, 2};
  chart.series = {&s};
  EXPECT_EQ(bottom.CalcLabelStyle(), talValue);
  s.labels = {"", "x"};
  EXPECT_EQ(bottom.CalcLabelStyle(), talText);
  EXPECT_EQ(left.CalcLabelStyle(), talValue);  // the labels run along the bottom axis
  EXPECT_EQ(left.EffectiveLabelStyle(), talValue);
  left.SetLabelStyle(talMark);
  EXPECT_EQ(left.EffectiveLabelStyle(), talMark);
  s.active = false;
  EXPECT_EQ(bottom.CalcLabelStyle(), talNone);
}

TEST_F(AxisRoom, TicksSize) {
  struct Case {
    bool line, ticks, minor;
    int want;
  } cases[] = {{true, true, true, 7},    // 2 + 1 + 4
               {false, true, true, 4},   {true, false, true, 3},
               {false, false, true, 2},  // the minor tick length at least
               {false, false, false, 0}};
  for (const Case& c : cases) {
    ValueAxis t(0, 1);
    t.axis.Axis().SetVisible(c.line);
    t.axis.Ticks().SetVisible(c.ticks);
    t.axis.MinorTicks().SetVisible(c.minor);
    EXPECT_EQ(t.axis.TicksSize(), c.want) << c.line << c.ticks << c.minor;
  }
}

TEST_F(AxisRoom, TextSizesAcrossAndAlongTheBand) {
  ValueAxis t(0, 100);
  t.axis.SetIncrement(50);
  const std::string text = "abc\rdefgh";
  EXPECT_EQ(t.axis.TextSizeFor(t.axis.LabelsFont(), 0, 17, &text), 17);
  EXPECT_EQ(t.axis.TextSizeFor(t.axis.LabelsFont(), 0, 0, &text), 13);   // across: font height
  EXPECT_EQ(t.axis.TextSizeFor(t.axis.LabelsFont(), 90, 0, &text), 35);  // widest line
  EXPECT_EQ(t.axis.LabelsBandSize(), 13);
  t.axis.SetLabelsAlternate(true);
  EXPECT_EQ(t.axis.LabelsBandSize(), 26);
  t.axis.SetLabelsAlternate(false);
  t.axis.SetHorizontal(false);
  // "100" and "0" (texts of the limits truncated to the step) plus a blank.
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 21 + 7);
  EXPECT_EQ(t.axis.LabelsBandSize(), 28);
  EXPECT_EQ(t.axis.TextSizeFor(t.axis.LabelsFont(), 90, 0, nullptr), 13);
}

TEST_F(AxisRoom, WidestValueLabel) {
  ValueAxis t(0, 1234.5);
  t.axis.SetHorizontal(false);
  t.axis.SetIncrement(100);
  t.chart.onGetAxisLabel = [](TChartAxisCore&, AxisSeries*, int, std::string& text) {
    text = "a much longer text";
  };
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 35 + 7);  // "1,200": the event is not asked
  t.axis.SetRoundFirstLabel(false);
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 49 + 7);  // "1,234.5"
  t.chart.onGetAxisLabel = nullptr;
  t.axis.Items().AddLabel(1, "wide item text");
  t.axis.Items().AddValue(2);
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 98);
  t.axis.Items().Clear();
  t.axis.SetLabelStyle(talText);
  t.chart.maxLabelTextWidth = 77;
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 77);
  t.axis.SetLabelStyle(talMark);
  t.chart.maxMarkWidth = 66;
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 66);
  t.axis.SetLabelStyle(talNone);
  EXPECT_EQ(t.axis.MaxLabelsWidth(), 0);
}

TEST_F(AxisRoom, ReserveSpaceTakesTitleLabelsAndTicks) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart), left(&chart), right(&chart);
  SetupStandardAxis(bottom, StandardAxis::Bottom);
  SetupStandardAxis(left, StandardAxis::Left);
  SetupStandardAxis(right, StandardAxis::Right);
  for (TChartAxisCore* a : {&bottom, &left, &right}) {
    a->SetLabelStyle(talValue);
    a->SetMinMax(0, 100);
    a->SetIncrement(50);
    a->ComputeLimits();
    a->PlaceOnChart();
  }
  TRect r{0, 0, 400, 300};
  bottom.ReserveSpace(r, false);
  EXPECT_EQ(bottom.AxisLinePos(), 300);
  EXPECT_EQ(bottom.LabelsPos(), 307);  // below the line by the ticks
  EXPECT_EQ(bottom.TitlePos(), 320);   // then by the labels' height
  EXPECT_EQ(r, (TRect{0, 0, 400, 300}));

  bottom.Title().SetCaption("Depth");
  left.Title().SetCaption("Rho");
  bottom.ReserveSpace(r, true);
  EXPECT_EQ(r.Bottom, 300 - 13 - 13 - 7);
  EXPECT_EQ(bottom.TitlePos(), 287);
  EXPECT_EQ(bottom.LabelsPos(), 274);
  left.ReserveSpace(r, true);
  EXPECT_EQ(r.Left, 13 + 28 + 7);  // title across (90 degrees), labels "100" + blank, ticks
  EXPECT_EQ(left.TitlePos(), 13);
  EXPECT_EQ(left.LabelsPos(), 41);
  chart.wallSize = 3;
  right.ReserveSpace(r, true);
  EXPECT_EQ(r.Right, 400 - 28 - 10);  // no title; labels, then wall and ticks
  EXPECT_EQ(right.TitlePos(), 400);
  EXPECT_EQ(right.LabelsPos(), 372);
}

TEST_F(AxisRoom, ReservedPositionsDoNotDrift) {
  FakeAxisChart chart;
  TChartAxisCore bottom(&chart);
  SetupStandardAxis(bottom, StandardAxis::Bottom);
  bottom.SetPositionUnits(muPixels);
  bottom.SetPositionPercent(10);
  bottom.SetLabels(false);
  for (int pass = 0; pass < 3; ++pass) {
    TRect r{0, 0, 400, 300};
    bottom.ReserveSpace(r, true);
    EXPECT_EQ(r.Bottom, 293);
    EXPECT_EQ(bottom.TitlePos(), 290);  // the edge before the (hidden) parts, moved 10 up
    EXPECT_EQ(bottom.LabelsPos(), 290);
  }
  DepthAxisCore depth(&chart);
  TRect r{5, 0, 400, 300};
  depth.ReserveSpace(r, true);
  EXPECT_EQ(depth.TitlePos(), 5);
  depth.SetOtherSide(true);
  depth.ReserveSpace(r, true);
  EXPECT_EQ(depth.TitlePos(), 400);
  EXPECT_EQ(r, (TRect{5, 0, 400, 300}));
}

// A fixed labels band too narrow for its labels grows until they stay inside the
// panel: "10,000" beside a 25-pixel margin.
TEST_F(AxisRoom, FixedBandGrowsToKeepItsLabelsInsideThePanel) {
  struct Case {
    double hi;
    int margin;
  };
  for (const Case c : {Case{10000, 25}, Case{100, 25}, Case{1e6, 10}, Case{10000, 80}}) {
    FakeAxisChart chart;
    chart.canvas.SetBounds({0, 0, 400, 300});
    TChartAxisCore left(&chart);
    SetupStandardAxis(left, StandardAxis::Left);
    left.SetLabelStyle(talValue);
    left.SetLabelsSize(1);
    left.SetMinMax(0, c.hi);
    chart.rect = {c.margin, 0, 400, 300};
    left.PlaceOnChart();
    TRect r{c.margin, 0, 400, 300};
    left.ReserveSpace(r, true);
    chart.rect = r;
    left.PlaceOnChart();
    int widest = 0;
    for (const AxisLabel& l : left.CalcLabels()) widest = std::max(widest, 7 * static_cast<int>(l.text.size()));
    const std::string where = std::to_string(c.hi) + " beside " + std::to_string(c.margin);
    EXPECT_GE(left.LabelsPos() - widest, 0) << where;
    // Labels that fit keep the band as it was set.
    if (widest + 1 <= c.margin) {
      EXPECT_EQ(left.LabelsPos(), c.margin + 1) << where;
    }
  }
}

TEST_F(AxisRoom, LabelsSizeHookAndFixedSizes) {
  struct HookChart : FakeAxisChart {
    int AdjustLabelsSize(const TChartAxisCore&, int size) override { return size + 100; }
  } chart;
  TChartAxisCore bottom(&chart);
  SetupStandardAxis(bottom, StandardAxis::Bottom);
  bottom.SetLabelsSize(20);
  bottom.SetTitleSize(9);
  bottom.Title().SetCaption("x");
  TRect r{0, 0, 400, 300};
  bottom.ReserveSpace(r, true);
  EXPECT_EQ(r.Bottom, 300 - 9 - 120 - 7);
}

}  // namespace
}  // namespace tarv::chart
