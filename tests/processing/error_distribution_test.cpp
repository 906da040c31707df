/*
 * Pins down how reciprocal measurements are paired, how their errors are averaged into bars, how
 * the title is built, and how rows behind bars above a line are selected. The expected values rest
 * on one error measure, the squared difference of the natural logarithms of two readings. Small
 * hand-written tables come first, with results that can be checked on paper. After them a plain
 * quadratic reference computes the same result for random surveys, and the two must agree exactly,
 * including the spacing classes left in the model and the prompt messages. Electrode values in
 * rows are zero-based indices with -1 for an absent pole, while bar positions for electrodes and
 * measurements count from 1.
 */
#include "processing/error_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fixtures.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/value_lists.h"

namespace tarv {
namespace {

using testing::LineSurvey;
using testing::Row;
using testing::With;

// Stands for the missing marker in the tables below. It is unrelated to col::M, which is a column
// index.
constexpr double M = MissingValue;
// Error of the pair 10 against 11: ln 10 - ln 11 is about -0.0953, and its square is about
// 0.009084. Many tests compare against it with EXPECT_EQ, so it must keep the same form and
// operand order as the computation, or the last bits may differ.
const double kE = std::pow(std::log(10.0) - std::log(11.0), 2);

std::vector<double> Heights(const ErrorDistribution& d) {
  std::vector<double> h;
  for (const ErrorBar& b : d.bars) h.push_back(b.height);
  return h;
}

std::vector<double> Positions(const ErrorDistribution& d) {
  std::vector<double> p;
  for (const ErrorBar& b : d.bars) p.push_back(b.position);
  return p;
}

TEST(ShowMeanErrors, ReciprocalPairByMeasurement) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 10), Row(5, 6, 1, 2, 11), Row(2, 3, 5, 6, 4)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_NEAR(d->bars[0].height, 0.00908, 1e-5) << "the error of U/I 10 against 11";
  EXPECT_EQ(d->pairCount, 1);
  // Row 2 has no reciprocal, yet it keeps a bar of height 0, so that bar i stays the bar of row i.
  EXPECT_EQ(Heights(*d), (std::vector<double>{kE, kE, 0}));
  EXPECT_EQ(Positions(*d), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(d->rowLists, (ararofintM{{0, 1}, {0, 1}, {}}));
  // The zero bar of row 2 is left out of the mean. Counting it would give two thirds of kE.
  EXPECT_EQ(d->overallMean, kE);
  EXPECT_EQ(d->titlePrefix, Message(67) + "1" + WithCounts(Message(68), {"1"}, MessageLanguage()));
  EXPECT_EQ(d->groupBy, ErrorGrouping::Measurement);
}

TEST(ShowMeanErrors, DerivedDipoleFromTwoPoleRows) {
  // (-1,3,5,6) 30 and (-1,4,5,6) 20 give the entry (4,3,5,6) with 10, which pairs
  // with the check row (5,6,3,4) 10 without error.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(-1, 3, 5, 6, 30), Row(-1, 4, 5, 6, 20), Row(5, 6, 3, 4, 10)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pairCount, 1);
  EXPECT_EQ(Heights(*d), (std::vector<double>{0, 0, 0}));
  // The order follows the entries: measured rows come before derived ones, so check row 2 leads.
  // The derived entry then names the row of its larger pole first (row 1, pole 4) and that of its
  // smaller pole second (row 0, pole 3).
  EXPECT_EQ(d->rowLists, (ararofintM{{2, 1, 0}, {2, 1, 0}, {2, 1, 0}}))
      << "all three rows are credited";
  EXPECT_EQ(d->overallMean, 0);
}

TEST(ShowMeanErrors, TwoDerivedEntriesPairWithEachOther) {
  // Poles 3 and 4 on receiver (5, 6), poles 5 and 6 on receiver (3, 4): a
  // pole-dipole survey read both ways, without any dipole row. The pole-pole row
  // lifts the distance limit and pairs with nothing.
  SurveyModel m = LineSurvey(10);
  // The derived values are |20 - 30| = 10 for (4,3,5,6) and |39 - 50| = 11 for (6,5,3,4), which
  // again gives the error kE. No measured row takes part directly, but all four source rows are
  // credited.
  m.Measurements = {Row(-1, 3, 5, 6, 30), Row(-1, 4, 5, 6, 20), Row(-1, 5, 3, 4, 50),
                    Row(-1, 6, 3, 4, 39), Row(-1, 8, -1, 9, 1)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pairCount, 1);
  EXPECT_EQ(Heights(*d), (std::vector<double>{kE, kE, kE, kE, 0}));
  const arofintM list{1, 0, 3, 2};
  EXPECT_EQ(d->rowLists, (ararofintM{list, list, list, list, {}}));
}

TEST(ShowMeanErrors, DerivedEntriesNeedTwoPoleRowsOnOneReceiver) {
  // The row that checks a derived entry has the two poles as its receiver, so the
  // distance limit (1.1 times the longest receiver) never keeps such a pair apart.
  struct Case {
    const char* name;
    MeasurementTable rows;
    bool paired;
  } cases[] = {
      {"poles 1 apart", {Row(-1, 4, 5, 6, 30), Row(-1, 3, 5, 6, 20), Row(5, 6, 3, 4, 10)}, true},
      {"poles 9 apart", {Row(-1, 0, 5, 6, 30), Row(-1, 9, 5, 6, 20), Row(5, 6, 0, 9, 10)}, true},
      {"different receivers",
       {Row(-1, 3, 5, 6, 30), Row(-1, 4, 5, 7, 20), Row(5, 6, 3, 4, 10)},
       false},
      {"one dipole row", {Row(2, 3, 5, 6, 30), Row(-1, 4, 5, 6, 20), Row(5, 6, 3, 4, 10)}, false},
      {"the same pole twice",
       {Row(-1, 3, 5, 6, 30), Row(-1, 3, 5, 6, 20), Row(5, 6, 3, 3, 10)},
       false},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(10);
    m.Measurements = c.rows;
    ScriptedPrompt prompt;
    EXPECT_EQ(ShowMeanErrors(m, ErrorGrouping::Measurement, prompt).has_value(), c.paired)
        << c.name;
    EXPECT_EQ(prompt.Messages().size(), c.paired ? 0u : 1u) << c.name;
  }
}

// The logarithm of 0 is not finite, so zeros get fixed errors: 0 against 5 counts as 1, and 0
// against 0 counts as 0. Both are still pairs, hence a pair count of 2.
TEST(ShowMeanErrors, ZeroValues) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 0), Row(5, 6, 1, 2, 5), Row(1, 3, 5, 7, 0), Row(5, 7, 1, 3, 0)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  EXPECT_EQ(Heights(*d), (std::vector<double>{1, 1, 0, 0}));
  EXPECT_EQ(d->overallMean, 1) << "the pair of zeros does not lower the mean";
  EXPECT_EQ(d->pairCount, 2);
}

TEST(ShowMeanErrors, NegativeValuesStayOutLikeMissingOnes) {
  // One sign-flipped reciprocal pair beside a good one: it must spoil no bar, no
  // mean and no title.
  struct Case {
    const char* name;
    double x0, x1;
  } cases[] = {
      {"second negative", 10, -11},
      {"first negative", -10, 11},
      {"both negative", -10, -11},
      {"negative and zero", -10, 0},
  };
  for (ErrorGrouping g : {ErrorGrouping::Spacing, ErrorGrouping::Electrode, ErrorGrouping::Measurement}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + ", grouping " + std::to_string(static_cast<int>(g));
      SurveyModel m = LineSurvey(8);
      m.Measurements = {Row(1, 2, 5, 6, 10), Row(5, 6, 1, 2, 11), Row(2, 3, 6, 7, c.x0),
                        Row(6, 7, 2, 3, c.x1)};
      // A common depth puts all four rows into one spacing class, so the same table serves the
      // three groupings.
      for (std::size_t i = 0; i < m.Measurements.size(); ++i) m.Measurements[i][col::Depth] = 1;
      ScriptedPrompt prompt;
      const auto d = ShowMeanErrors(m, g, prompt);
      ASSERT_TRUE(d) << name;
      EXPECT_EQ(d->pairCount, 1) << name;
      for (const ErrorBar& b : d->bars) EXPECT_FALSE(std::isnan(b.height)) << name;
      // The good pair is the sole contributor in each grouping. Its bars are all kE and the
      // remaining ones are 0, so the mean over nonzero bars is kE itself.
      EXPECT_EQ(d->overallMean, kE) << name;
      EXPECT_EQ(ErrorDistributionTitle(*d, d->overallMean, 4).find('*'), std::string::npos) << name;
    }
  }
  // Alone, a sign-flipped pair is no pair.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(2, 3, 6, 7, 10), Row(6, 7, 2, 3, -11)};
  ScriptedPrompt prompt;
  EXPECT_FALSE(ShowMeanErrors(m, ErrorGrouping::Measurement, prompt));
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(69)});
}

TEST(ShowMeanErrors, ByElectrodeCreditsThePresentElectrodesOfTheFirstEntry) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(-1, 3, 5, 6, 10), Row(5, 6, -1, 3, 11)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Electrode, prompt);
  ASSERT_TRUE(d);
  // The first entry is (-1,3,5,6). The absent pole is skipped, and indices 3, 5 and 6 get the
  // error, shown at electrode numbers 4, 6 and 7.
  EXPECT_EQ(Heights(*d), (std::vector<double>{0, 0, 0, kE, 0, kE, kE, 0}));
  EXPECT_EQ(Positions(*d), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8})) << "electrode numbers";
  for (const ErrorBar& b : d->bars) EXPECT_EQ(b.colour, bar_colour::Red);
  // Row lists are filled just for the grouping by measurement.
  EXPECT_TRUE(d->rowLists.empty());
  EXPECT_TRUE(m.SpacingClasses.empty());
}

TEST(ShowMeanErrors, BySpacingClassesWithinATenthOfAPercent) {
  SurveyModel m = LineSurvey(8);
  // A leftover class, which the command must replace rather than extend.
  m.SpacingClasses = {99};
  m.Measurements = {With(Row(1, 2, 5, 6, 10), col::Depth, 10),
                    With(Row(5, 6, 1, 2, 11), col::Depth, 10.005),
                    With(Row(2, 3, 5, 6, 4), col::Depth, 20)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Spacing, prompt);
  ASSERT_TRUE(d);
  // 10.005 differs from 10 by 0.05 percent, within the tolerance of 0.1 percent, so it joins the
  // class opened by 10. The depth 20 opens a second class, whose bar stays at 0 because its row
  // has no partner.
  EXPECT_EQ(m.SpacingClasses, (arofdoubleM{10, 20}));
  EXPECT_EQ(Positions(*d), (std::vector<double>{10, 20})) << "the class sits at the first depth";
  EXPECT_EQ(Heights(*d), (std::vector<double>{kE, 0}));
  for (const ErrorBar& b : d->bars) EXPECT_EQ(b.colour, bar_colour::Blue);
}

TEST(ShowMeanErrors, MeasurementBarsAreColouredByWeight) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {With(Row(1, 2, 5, 6, 10), col::Weight, 0),
                    With(Row(5, 6, 1, 2, 11), col::Weight, 1), Row(2, 3, 5, 6, 4),
                    With(Row(2, 4, 5, 6, 4), col::Weight, 0.5)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  arofintM ramp;
  const std::int32_t anchors[] = {bar_colour::Red, bar_colour::Yellow, bar_colour::Green,
                                  bar_colour::Blue};
  // The ramp holds 200 colours running from red at weight 0 to blue at weight 1, so weight 0.5
  // lands on entry 100. Rows without a pair are coloured by weight as well.
  ColorRamp(200, anchors, ramp);
  EXPECT_EQ(d->bars[0].colour, bar_colour::Red);
  EXPECT_EQ(d->bars[1].colour, bar_colour::Blue);
  EXPECT_EQ(d->bars[2].colour, bar_colour::Blue) << "no weight";
  EXPECT_EQ(d->bars[3].colour, ramp[100]);
}

TEST(ShowMeanErrors, NoPairShowsMessage69) {
  struct Case {
    const char* name;
    MeasurementTable rows;
  } cases[] = {
      {"no reciprocal rows", {Row(1, 2, 5, 6, 10), Row(1, 2, 6, 7, 11)}},
      {"reciprocals without U/I", {Row(1, 2, 5, 6, M), Row(5, 6, 1, 2, M)}},
      {"a pole row without U/I derives nothing",
       {Row(-1, 3, 5, 6, M), Row(-1, 4, 5, 6, 20), Row(5, 6, 3, 4, 10)}},
      {"empty table", {}},
  };
  // Each table must end in an empty result and exactly one message, so that the user learns why no
  // chart appears.
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(8);
    m.Measurements = c.rows;
    ScriptedPrompt prompt;
    EXPECT_FALSE(ShowMeanErrors(m, ErrorGrouping::Spacing, prompt)) << c.name;
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(69)}) << c.name;
  }
}

TEST(ShowMeanErrors, ElectrodeOutsideTheCableThrows) {
  SurveyModel m = LineSurvey(4);
  m.SpacingClasses = {5};
  // Four electrodes have the indices 0 to 3, so index 9 has no electrode.
  m.Measurements = {Row(1, 2, 3, 9, 10)};
  ScriptedPrompt prompt;
  EXPECT_THROW(ShowMeanErrors(m, ErrorGrouping::Spacing, prompt), std::out_of_range);
  // The exception must come before the model is touched: the old classes survive a failed run.
  EXPECT_EQ(m.SpacingClasses, arofdoubleM{5});
}

TEST(ShowElectrodeDispersion, MeanOfWeightDispersionPerElectrode) {
  SurveyModel m = LineSurvey(6);
  m.Measurements = {With(Row(0, 1, 2, 3), col::Weight, 0.8), Row(-1, 1, 4, 5),
                    With(Row(0, 1, 2, 3), col::Weight, 0.5)};
  // Each row contributes (1 - weight) * 100 to the electrodes it uses, here 20 and 50, and the row
  // without a weight contributes 0. Absent poles are skipped.
  const ErrorDistribution d = ShowElectrodeDispersion(m);
  EXPECT_EQ(d.groupBy, ErrorGrouping::Electrode);
  EXPECT_EQ(d.titlePrefix, Message(66));
  const double e0 = ((1 - 0.8) * 100 + (1 - 0.5) * 100) / 2;
  // Electrode index 1 is used by all three rows, so the unweighted row enters as a 0 that still
  // counts in the divisor: 70 / 3 instead of 70 / 2. The sum keeps the row order because the
  // comparison is exact.
  const double e1 = ((1 - 0.8) * 100 + 0 + (1 - 0.5) * 100) / 3;
  EXPECT_EQ(Heights(d), (std::vector<double>{e0, e1, e0, e0, 0, 0}));
  EXPECT_EQ(Positions(d), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // The two electrodes with height 0 are left out, so the divisor is 4 and not 6.
  EXPECT_EQ(d.overallMean, (e0 + e1 + e0 + e0) / 4);
}

// Builds a distribution by hand from position and height pairs. It leaves overallMean unset, so
// tests using it show what is worked out from the bars alone.
ErrorDistribution Bars(ErrorGrouping g, std::vector<std::pair<double, double>> bars) {
  ErrorDistribution d;
  d.groupBy = g;
  d.titlePrefix = "P";
  for (auto [p, h] : bars) d.bars.push_back({p, h, 0});
  return d;
}

TEST(ErrorDistributionTitle, CountsBarsAboveTheLine) {
  // The shown mean is that of the nonzero bars, (0.01 + 0.03) / 2 = 0.02, whatever the line is.
  // The 7 after the slash is the argument passed in, not the number of bars. A line of -1 also
  // counts the zero bar, giving 3.
  const ErrorDistribution d = Bars(ErrorGrouping::Measurement, {{1, 0.01}, {2, 0.03}, {3, 0}});
  struct Case {
    double line;
    const char* title;
  } cases[] = {
      {0.02, "P 0.02000, 1/7"},
      {0.03, "P 0.02000, 0/7"},  // a bar at the line is not above it
      {-1, "P 0.02000, 3/7"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorDistributionTitle(d, c.line, 7), c.title) << c.line;
  EXPECT_EQ(CountBarsAbove(d, 0.005), 2);
}

TEST(ErrorDistributionTitle, MeanErrorCommandTitle) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 10), Row(5, 6, 1, 2, 11), Row(2, 3, 5, 6, 4)};
  ScriptedPrompt prompt;
  const auto d = ShowMeanErrors(m, ErrorGrouping::Measurement, prompt);
  ASSERT_TRUE(d);
  // Both nonzero bars equal the mean, and a bar at the line is not above it, so the count is 0 of
  // 3.
  EXPECT_EQ(ErrorDistributionTitle(*d, d->overallMean, 3),
            Message(67) + "1" + WithCounts(Message(68), {"1"}, MessageLanguage()) + " 0.009084, 0/3");
}

TEST(SelectRowsAboveLine, SelectsTheRowsBehindTheBars) {
  // Electrode numbers are index + 1; the last row was selected before.
  SurveyModel m = LineSurvey(8);
  // Row 1 alone uses index 4, which is electrode number 5. Taking the number 5 for an index would
  // select rows 1 and 2. The depths 2.5 and 2.5000001 differ far less than the class tolerance,
  // which shows that selection by spacing compares exactly.
  m.Measurements = {With(Row(0, 1, 2, 3), col::Depth, 1.5), With(Row(-1, 4, 5, 6), col::Depth, 2.5),
                    With(Row(-1, 5, 6, 7), col::Depth, 2.5000001),
                    With(Row(1, 2, 3, 4), col::Depth, 9)};
  for (std::size_t i = 0; i < 4; ++i) m.Measurements[i][col::Selected] = i == 3 ? 1 : 0;
  struct Case {
    const char* name;
    ErrorDistribution d;
    std::vector<double> selected;
  } cases[] = {
      {"by electrode number", Bars(ErrorGrouping::Electrode, {{5, 0.5}, {1, 0.1}}), {0, 1, 0, 1}},
      {"a bar at the line selects nothing",
       Bars(ErrorGrouping::Electrode, {{5, 0.2}}),
       {0, 0, 0, 1}},
      {"by exact pseudo-depth",
       Bars(ErrorGrouping::Spacing, {{2.5, 0.5}, {1.5, 0.1}}),
       {0, 1, 0, 1}},
      {"by measurement",
       Bars(ErrorGrouping::Measurement, {{1, 0.1}, {2, 0.3}, {3, 0.5}}),
       {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // Selection writes into the table, so each case works on its own copy.
    SurveyModel t = m;
    const ModelChanges changes = SelectRowsAboveLine(t, c.d, 0.2);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(t.Measurements[i][col::Selected], c.selected[i]) << c.name << ", row " << i;
    }
    // Row 3 is selected from the start and must stay so. More than one selected row therefore
    // means that the call added something, and just then is a change reported.
    const bool any = std::count(c.selected.begin(), c.selected.end(), 1.0) > 1;
    EXPECT_EQ(changes, any ? ModelChanges(Change::RowValues) : ModelChanges()) << c.name;
  }
}

TEST(SelectRowsAboveLine, BarWithoutRowThrowsBeforeChanging) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(0, 1, 2, 3), Row(0, 1, 2, 4)};
  const MeasurementTable before = m.Measurements;
  // Position 3 has no row in a table of two. Position 1 is valid and comes first, so selecting
  // while still checking would leave row 0 changed.
  EXPECT_THROW(SelectRowsAboveLine(m, Bars(ErrorGrouping::Measurement, {{1, 1}, {3, 1}}), 0.5),
               std::out_of_range);
  EXPECT_TRUE(testing::SameRows(m.Measurements, before));
}

// The mean-error command taken literally: every row against every other row for the
// derived entries, every entry against every later entry for the pairs; entries
// without U/I take no part.
bool SameDipole(double a, double b, double c, double d) {
  // Compares two electrode pairs regardless of their order, so swapped polarity still counts as
  // the same dipole.
  return std::min(a, b) == std::min(c, d) && std::max(a, b) == std::max(c, d);
}

// Electrode indices are stored as doubles, so they are rounded rather than truncated. An absent
// pole stays -1.
int Index(double v) { return static_cast<int>(std::lround(v)); }

// One candidate for pairing. A measured row has its own index in s1 and -1 in s2. A derived entry
// names its two source rows, the larger pole's row in s1.
struct RefEntry {
  double a, b, m, n, x, depth;
  int s1, s2;
};

std::optional<ErrorDistribution> ReferenceMeanErrors(SurveyModel& model, ErrorGrouping grouping,
                                                     Prompt& prompt) {
  // Works in three passes: collect measured and derived entries, pair each with the later ones,
  // then average the errors by group. The order of entries matters, because it decides which entry
  // of a pair is credited, the order of the row lists and the order of the floating-point sums.
  const MeasurementTable& rows = model.Measurements;
  const auto& el = model.Electrodes;
  double longest = 0;
  for (const MeasurementRow& r : rows) {
    longest = std::max(longest, ElectrodeDistance(Index(r[col::M]), Index(r[col::N]), el));
  }
  const double limit = 1.1 * longest;
  arofdoubleM classes;
  std::vector<RefEntry> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& r = rows[i];
    entries.push_back({r[col::A], r[col::B], r[col::M], r[col::N], r[col::UI], r[col::Depth],
                       static_cast<int>(i), -1});
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const MeasurementRow& rk = rows[k];
    // Classes are collected before rows without U/I are skipped, so such a row still opens its
    // class and gets a bar.
    if (grouping == ErrorGrouping::Spacing) AddUniqueValueRel(classes, rk[col::Depth], 0.001);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const MeasurementRow& rj = rows[j];
      if (j == k || rk[col::UI] == M || rj[col::UI] == M) continue;
      if (!SameDipole(rj[col::M], rj[col::N], rk[col::M], rk[col::N])) continue;
      if (std::min(rj[col::A], rj[col::B]) != -1 || std::min(rk[col::A], rk[col::B]) != -1)
        continue;
      const double pj = std::max(rj[col::A], rj[col::B]), pk = std::max(rk[col::A], rk[col::B]);
      // The strict comparison takes each pair of rows once, from the side of the larger pole, and
      // rules out two rows with the same pole.
      if (ElectrodeDistance(Index(pj), Index(pk), el) <= limit && pj < pk) {
        // The difference is taken between magnitudes and made positive, so 30 and 20 give 10, and
        // so do -30 and 20. Derived values are thus never negative, unlike measured ones.
        entries.push_back({pk, pj, rk[col::M], rk[col::N],
                           std::fabs(std::fabs(rk[col::UI]) - std::fabs(rj[col::UI])), 0,
                           static_cast<int>(k), static_cast<int>(j)});
      }
    }
  }
  const std::size_t count = grouping == ErrorGrouping::Spacing     ? classes.size()
                            : grouping == ErrorGrouping::Electrode ? el.size()
                                                                   : rows.size();
  ararofdoubleM groups(count);
  ararofintM lists(grouping == ErrorGrouping::Measurement ? rows.size() : 0);
  int pairs = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    for (std::size_t j = k + 1; j < entries.size(); ++j) {
      const RefEntry &ek = entries[k], &ej = entries[j];
      // Negative values stay out of the logarithms, like missing ones.
      if (ek.x == M || ej.x == M || ek.x < 0 || ej.x < 0) continue;
      // Reciprocity means that the current dipole of one entry is the receiver of the other, and
      // the reverse.
      if (!SameDipole(ej.a, ej.b, ek.m, ek.n) || !SameDipole(ej.m, ej.n, ek.a, ek.b)) continue;
      double e;
      if (ek.x == 0 && ej.x == 0) {
        e = 0;
      } else if (ek.x == 0 || ej.x == 0) {
        e = 1;
      } else {
        e = std::pow(std::log(ek.x) - std::log(ej.x), 2);
      }
      ++pairs;
      if (grouping == ErrorGrouping::Measurement) {
        arofintM sources;
        for (int s : {ek.s1, ek.s2, ej.s1, ej.s2}) {
          if (s != -1) sources.push_back(s);
        }
        // Each source row gets the error and the full list, itself included. A row in several
        // pairs collects several lists, so indices can repeat, as in {0, 1, 0, 2}.
        for (int s : sources) {
          groups[static_cast<std::size_t>(s)].push_back(e);
          lists[static_cast<std::size_t>(s)].insert(lists[static_cast<std::size_t>(s)].end(),
                                                    sources.begin(), sources.end());
        }
      } else if (grouping == ErrorGrouping::Spacing) {
        // Just the first entry of the pair is credited here, through the depths of its source
        // rows. A derived entry whose two rows share a class adds its error twice, which gives it
        // double weight in that class mean.
        for (int s : {ek.s1, ek.s2}) {
          if (s == -1) continue;
          const int c =
              IndexOfValueRel(classes, rows[static_cast<std::size_t>(s)][col::Depth], 0.001);
          if (c >= 0) groups[static_cast<std::size_t>(c)].push_back(e);
        }
      } else {
        for (double v : {ek.a, ek.b, ek.m, ek.n}) {
          if (v != -1) groups[static_cast<std::size_t>(Index(v))].push_back(e);
        }
      }
    }
  }
  // This comes before the early return, so the classes are replaced or cleared even when no pair
  // is found.
  model.SpacingClasses = grouping == ErrorGrouping::Spacing ? classes : arofdoubleM{};
  if (pairs == 0) {
    prompt.Message(Message(69));
    return std::nullopt;
  }
  ErrorDistribution d;
  d.groupBy = grouping;
  d.pairCount = pairs;
  arofdoubleM means;
  // A group without errors becomes a bar of height 0, which MeanNonZero then ignores.
  for (const arofdoubleM& g : groups) means.push_back(g.empty() ? 0 : MeanValid(g));
  d.overallMean = MeanNonZero(means);
  for (std::size_t g = 0; g < count; ++g) {
    const double position = grouping == ErrorGrouping::Spacing     ? classes[g]
                            : grouping == ErrorGrouping::Electrode ? el[g].label
                                                                   : static_cast<double>(g) + 1;
    d.bars.push_back({position, means[g], 0});
  }
  d.rowLists = lists;
  return d;
}

// Random electrodes off a straight line, so that distances are 3-D and irregular.
SurveyModel ScatteredSurvey(std::mt19937& rng, int count) {
  // Irregular distances make the 1.1 limit accept some pole pairs and reject others in ways that
  // even spacing would not.
  SurveyModel m = LineSurvey(count);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  for (elecrec& e : m.Electrodes) {
    e.x += jitter(rng);
    e.y = jitter(rng);
    e.SetDepth(std::fabs(jitter(rng)));
  }
  return m;
}

// Pole-dipole rows on short receivers with reciprocal dipole-dipole checks, and
// some rows of anything.
MeasurementTable RandomSurveyRows(std::mt19937& rng, int rowCount, int electrodes,
                                  bool shortReceivers) {
  // The upper bound leaves room for the neighbour at +1. Without short receivers the range begins
  // at -1, so absent poles turn up in any position.
  std::uniform_int_distribution<int> e(shortReceivers ? 0 : -1, electrodes - 2), pick(0, 9);
  std::uniform_real_distribution<double> value(1, 20);
  // 1 and 1.0004 fall within 0.1 percent of each other, as do 2 and 2.0019, so classes merge near
  // the edge of the tolerance. One depth is missing.
  const double depths[] = {1, 1.0004, 2, 2.0019, 3, M};
  MeasurementTable t;
  for (int k = 0; k < rowCount; ++k) {
    const int a = e(rng), b = e(rng);
    MeasurementRow r;
    switch (pick(rng)) {
      case 0:
      case 1:
      case 2:
      case 3:
        r = Row(-1, a, b, b + 1);
        break;  // pole-dipole
      case 4:
      case 5:
        r = Row(b, b + 1, a, a + 1);
        break;  // dipole check
      default:
        r = shortReceivers ? Row(a, a + 1, b, b + 1) : Row(e(rng), a, e(rng), b);
        break;
    }
    // Rounding to whole numbers from 1 to 20 makes equal readings common, and zeros and missing
    // values are mixed in.
    r[col::UI] = pick(rng) == 0 ? M : pick(rng) == 1 ? 0 : std::round(value(rng));
    // The missing marker must not be negated, since it would then pass for a reading.
    if (pick(rng) == 0 && r[col::UI] != M) r[col::UI] = -r[col::UI];
    r[col::Depth] = depths[pick(rng) % 6];
    if (pick(rng) < 5) r[col::Weight] = pick(rng) / 9.0;
    t.push_back(r);
  }
  return t;
}

void ExpectSameDistribution(const std::optional<ErrorDistribution>& got,
                            const std::optional<ErrorDistribution>& want,
                            const std::string& where) {
  // A fatal assertion leaves just this helper, so the caller goes on with its next checks. Colours
  // and title prefix are not compared, because the reference does not fill them.
  ASSERT_EQ(got.has_value(), want.has_value()) << where;
  if (!got) return;
  EXPECT_EQ(got->pairCount, want->pairCount) << where;
  EXPECT_EQ(got->overallMean, want->overallMean) << where;
  EXPECT_EQ(Heights(*got), Heights(*want)) << where;
  EXPECT_EQ(Positions(*got), Positions(*want)) << where;
  EXPECT_EQ(got->rowLists, want->rowLists) << where;
}

TEST(ShowMeanErrors, HashedSearchesMatchTheLiteralScans) {
  // The fixed seed repeats the same surveys on each run, so the trial number in a failure message
  // is enough to find the case again.
  std::mt19937 rng(17);
  int paired = 0;
  for (int trial = 0; trial < 240; ++trial) {
    const bool shortReceivers = trial % 2 == 0;
    const int electrodes = shortReceivers ? (trial % 4 == 0 ? 24 : 8) : 6;
    SurveyModel fast = ScatteredSurvey(rng, electrodes);
    // Table sizes run from 0 to 89 rows, so empty and tiny tables are covered too.
    fast.Measurements = RandomSurveyRows(rng, trial % 90, electrodes, shortReceivers);
    for (ErrorGrouping g :
         {ErrorGrouping::Spacing, ErrorGrouping::Electrode, ErrorGrouping::Measurement}) {
      // The copy is taken inside the loop, so both sides start with the classes left by the
      // previous grouping, and a failure to clear them would show.
      SurveyModel slow = fast;
      ScriptedPrompt p1, p2;
      const auto got = ShowMeanErrors(fast, g, p1);
      const auto want = ReferenceMeanErrors(slow, g, p2);
      const std::string where =
          "trial " + std::to_string(trial) + ", grouping " + std::to_string(static_cast<int>(g));
      ExpectSameDistribution(got, want, where);
      EXPECT_EQ(fast.SpacingClasses, slow.SpacingClasses) << where;
      EXPECT_EQ(p1.Messages(), p2.Messages()) << where;
      paired += got ? got->pairCount : 0;
    }
  }
  // Guards against an empty success: if the generator hardly produced pairs, the comparisons above
  // would agree without proving much.
  EXPECT_GT(paired, 1000);
}

}  // namespace
}  // namespace tarv
