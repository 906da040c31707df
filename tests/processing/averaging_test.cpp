/*
 * Checks the averaging of rows that measure one quadrupole twice: reciprocals, where source and
 * receiver dipoles change places, and repeats, where both stay. A test fills a small line survey,
 * runs the averaging with a prompt that records messages, and compares counts, change flags, rows
 * and message with worked figures. Reciprocals keep both rows with the mean in each, while repeats
 * lose the later row. The last test sets the searches against a plain scan over random tables; the
 * scan calls AveragePair itself, so it checks pair choice and order, not arithmetic.
 */
#include "processing/averaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fixtures.h"
#include "model/geometry.h"
#include "model/messages.h"

namespace tarv {
namespace {

using testing::Currents;
using testing::LineSurvey;
using testing::Row;
using testing::With;
using testing::WithVoltage;

constexpr double M = MissingValue;

// Works through logarithms instead of sqrt(a * b) because several checks use EXPECT_EQ, and the
// two ways can differ in the last bit. Both arguments must be positive.
double GeometricMean(double a, double b) { return std::exp((std::log(a) + std::log(b)) / 2); }

// Geometry of every row, as after loading.
void Settle(SurveyModel& m) {
  // With the derived columns filled before a copy is taken, averaging is the only cause of a later
  // difference.
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, Currents());
}

TEST(AverageReciprocals, PairTakesTheGeometricMeanAndReportsTheDifference) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 100), Row(3, 4, 5, 6, 7), Row(5, 6, 1, 2, 121)};
  ScriptedPrompt prompt;
  // Rows 0 and 2 swap the pairs (1, 2) and (5, 6), so they are partners: sqrt(100 * 121) = 110.
  // Row 1 shares only the receiver pair with row 0.
  const AveragingResult r = AverageReciprocals(m, Currents(), prompt);
  EXPECT_EQ(r.pairs, 1);
  EXPECT_EQ(r.changes, ModelChanges(Change::RowValues));
  for (std::size_t i : {0u, 2u}) {
    EXPECT_DOUBLE_EQ(m.Measurements[i][col::UI], 110) << i;
    EXPECT_EQ(m.Measurements[i][col::UI], GeometricMean(100, 121)) << i;
    // The mean must reach the dependent column too: Rho is the absolute value of U/I times the
    // row's own K.
    EXPECT_EQ(m.Measurements[i][col::Rho],
              std::fabs(m.Measurements[i][col::UI] * m.Measurements[i][col::K]));
    EXPECT_EQ(m.Measurements[i][col::U], M) << "rows without a voltage get none";
  }
  EXPECT_EQ(m.Measurements[1][col::UI], 7) << "a row without partner is untouched";
  // The figure fits 21 / 121 = 17.4 percent, the gap between the values relative to the larger
  // one.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(66) + "17.4"});

  ScriptedPrompt again;
  AverageReciprocals(m, Currents(), again);
  EXPECT_EQ(again.Messages(), std::vector<std::string>{Message(66) + "0"})
      << "the pair is still there, now with equal values";
}

// The ends of a dipole may come in either order: {3, 7} must match {7, 3}. An absent electrode,
// -1, is matched like an electrode number. Both cases expect sqrt(4 * 9) = 6 in both rows.
TEST(AverageReciprocals, DipolesAreComparedOrderFree) {
  struct Case {
    const char* name;
    MeasurementRow first, second;
  } cases[] = {
      {"swapped electrodes in both dipoles", Row(3, 7, 8, 9, 4), Row(9, 8, 7, 3, 9)},
      {"pole-dipole", Row(-1, 5, 6, 7, 4), Row(6, 7, -1, 5, 9)},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(12);
    m.Measurements = {c.first, c.second};
    ScriptedPrompt prompt;
    EXPECT_EQ(AverageReciprocals(m, Currents(), prompt).pairs, 1) << c.name;
    EXPECT_EQ(m.Measurements[0][col::UI], 6) << c.name;
    EXPECT_EQ(m.Measurements[1][col::UI], 6) << c.name;
  }
}

TEST(AverageReciprocals, RowIsNeverItsOwnPartner) {
  // Source and receiver are one dipole, so the row is its own reciprocal.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 1, 2, 5)};
  const MeasurementTable before = m.Measurements;
  ScriptedPrompt prompt;
  const AveragingResult r = AverageReciprocals(m, Currents(), prompt);
  EXPECT_EQ(r.pairs, 0);
  EXPECT_EQ(r.changes, ModelChanges());
  EXPECT_TRUE(testing::SameRows(m.Measurements, before));
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Нет взаимных измерений"});
}

// A voltage is derived anew from the common U/I and the current of its own row. A row without a
// voltage stays without one, and where no current is known the voltages get their own geometric
// mean. The last number given to WithVoltage picks the current: 1 is 10 mA, 2 is 20 mA, 9 is
// unknown.
TEST(AverageReciprocals, VoltagesFollowTheMeanAtEachRowsOwnCurrent) {
  struct Case {
    const char* name;
    MeasurementRow first, second;
    double g;       // U/I of both rows afterwards
    double u0, u1;  // voltages afterwards
  } cases[] = {
      // 10 mV at 10 mA and 40 mV at 20 mA: U/I 1 and 2. Averaging the voltages
      // would give 20 mV in both rows and U/I 2 and 1.
      {"different currents", WithVoltage(Row(1, 2, 5, 6, 1), 10, 1),
       WithVoltage(Row(5, 6, 1, 2, 2), 40, 2), GeometricMean(1, 2), GeometricMean(1, 2) * 10,
       GeometricMean(1, 2) * 20},
      {"only one row holds a voltage", WithVoltage(Row(1, 2, 5, 6, 1), 10, 1), Row(5, 6, 1, 2, 4),
       GeometricMean(1, 4), GeometricMean(1, 4) * 10, M},
      {"unknown currents keep the mean voltage", WithVoltage(Row(1, 2, 5, 6, 1), 10, 9),
       WithVoltage(Row(5, 6, 1, 2, 4), 40, 9), GeometricMean(1, 4), GeometricMean(10, 40),
       GeometricMean(10, 40)},
      // 3 mV at the 3 mA read with the row, whose list entry is 10 mA: its voltage
      // follows the current it was measured with, not the list's.
      {"a current read with the row", With(WithVoltage(Row(1, 2, 5, 6, 1), 3, 1), col::CurrentRead, 3),
       WithVoltage(Row(5, 6, 1, 2, 4), 40, 1), 2, 6, 20},
  };
  // First case traced: U/I becomes sqrt(1 * 2) = 1.414, which gives 14.14 mV at 10 mA and 28.28 mV
  // at 20 mA. In the last case U/I is sqrt(1 * 4) = 2, giving 2 * 3 = 6 mV and 2 * 10 = 20 mV.
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(8);
    m.Measurements = {c.first, c.second};
    ScriptedPrompt prompt;
    ASSERT_EQ(AverageReciprocals(m, Currents(), prompt).pairs, 1) << c.name;
    const MeasurementTable& t = m.Measurements;
    EXPECT_EQ(t[0][col::UI], c.g) << c.name;
    EXPECT_EQ(t[1][col::UI], c.g) << c.name;
    EXPECT_DOUBLE_EQ(t[0][col::U], c.u0) << c.name;
    if (c.u1 == M) {
      EXPECT_EQ(t[1][col::U], M) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(t[1][col::U], c.u1) << c.name;
    }
    for (const MeasurementRow& row : t)
      EXPECT_EQ(row[col::Rho], std::fabs(c.g * row[col::K])) << c.name;
  }
}

// A geometric mean needs two values of one sign, so zeros and mixed signs leave both rows alone
// and count in leftAsMeasured instead of pairs. Two negatives are averaged by size and keep the
// sign: -100 and -121 give -110.
TEST(Averaging, PairsWithoutACommonSignStayAsMeasured) {
  struct Case {
    const char* name;
    double x0, x1;
    double g;  // U/I of both rows afterwards; NaN: both rows unchanged
    const char* mean;  // the closing message's figure, "" for no averaged pair
  } cases[] = {
      {"positive and negative", 10, -11, NAN, ""},
      {"negative and positive", -121, 100, NAN, ""},
      {"zero and positive", 0, 5, NAN, ""},
      {"negative and zero", -5, 0, NAN, ""},
      {"two zeros", 0, 0, NAN, ""},
      {"two negatives keep their sign", -100, -121, -110, "17.4"},
  };
  for (bool repeats : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (repeats ? " (repeats)" : "");
      SurveyModel m = LineSurvey(8);
      m.Measurements = {Row(1, 2, 5, 6, c.x0),
                        repeats ? Row(2, 1, 6, 5, c.x1) : Row(5, 6, 1, 2, c.x1)};
      Settle(m);
      const MeasurementTable before = m.Measurements;
      ScriptedPrompt prompt;
      const AveragingResult r =
          repeats ? AverageRepeats(m, Currents(), prompt) : AverageReciprocals(m, Currents(), prompt);
      // The logarithm of a negative value would give NaN. It is looked for first, because in the
      // comparisons below it would only show as an unexplained mismatch.
      for (const MeasurementRow& row : m.Measurements) {
        for (double v : row.values()) ASSERT_FALSE(std::isnan(v)) << name;
      }
      if (std::isnan(c.g)) {
        EXPECT_EQ(r.pairs, 0) << name;
        EXPECT_EQ(r.leftAsMeasured, 1) << name;
        EXPECT_EQ(r.changes, ModelChanges()) << name;
        EXPECT_TRUE(testing::SameRows(m.Measurements, before)) << name;
        EXPECT_EQ(prompt.Messages(), std::vector<std::string>{repeats ? "Нет повторных измерений"
                                                                      : "Нет взаимных измерений"})
            << name;
        continue;
      }
      EXPECT_EQ(r.pairs, 1) << name;
      EXPECT_EQ(r.leftAsMeasured, 0) << name;
      ASSERT_EQ(m.Measurements.size(), repeats ? 1u : 2u) << name;
      for (const MeasurementRow& row : m.Measurements) {
        EXPECT_DOUBLE_EQ(row[col::UI], c.g) << name;
        EXPECT_EQ(row[col::Rho], std::fabs(row[col::UI] * row[col::K])) << name;
      }
      EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(66) + c.mean}) << name;
    }
  }
}

TEST(AverageReciprocals, MeanErrorCountsOnlyAveragedPairs) {
  // The second pair changes sign: it is left as it is and does not lower the mean.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 100), Row(5, 6, 1, 2, 121), Row(2, 3, 6, 7, 10),
                    Row(6, 7, 2, 3, -11)};
  Settle(m);
  ScriptedPrompt prompt;
  const AveragingResult r = AverageReciprocals(m, Currents(), prompt);
  EXPECT_EQ(r.pairs, 1);
  EXPECT_EQ(r.leftAsMeasured, 1);
  EXPECT_EQ(m.Measurements[2][col::UI], 10);
  EXPECT_EQ(m.Measurements[3][col::UI], -11);
  // Counting the second pair with a difference of zero would halve the figure to about 8.7.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(66) + "17.4"});
}

TEST(AverageReciprocals, VoltagesWithoutACommonSignAreKept) {
  // Unknown currents (index 9): the voltages would be averaged, but they differ in sign.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {WithVoltage(Row(1, 2, 5, 6, 1), 10, 9), WithVoltage(Row(5, 6, 1, 2, 4), -40, 9)};
  ScriptedPrompt prompt;
  // U/I 1 and 4 do share a sign, so the pair is averaged to 2 and counted. Only the voltages 10
  // and -40 have no geometric mean, and they stay as they were.
  ASSERT_EQ(AverageReciprocals(m, Currents(), prompt).pairs, 1);
  EXPECT_EQ(m.Measurements[0][col::UI], GeometricMean(1, 4));
  EXPECT_EQ(m.Measurements[0][col::U], 10);
  EXPECT_EQ(m.Measurements[1][col::U], -40);
}

TEST(AverageReciprocals, RowsWithoutUIAreIgnored) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, M), Row(5, 6, 1, 2, 10)};
  ScriptedPrompt prompt;
  EXPECT_EQ(AverageReciprocals(m, Currents(), prompt).pairs, 0);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Нет взаимных измерений"});
  EXPECT_EQ(m.Measurements[1][col::UI], 10);
}

TEST(AverageReciprocals, EmptyTableShowsNothing) {
  SurveyModel m = LineSurvey(8);
  ScriptedPrompt prompt;
  EXPECT_EQ(AverageReciprocals(m, Currents(), prompt).changes, ModelChanges());
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(AverageRepeats(m, Currents(), prompt).changes, ModelChanges());
  EXPECT_TRUE(prompt.asked().empty());
}

TEST(Averaging, GeometryFailureLeavesTheTableAlone) {
  // The failing pair comes last, after a pair that would average cleanly.
  for (bool repeats : {false, true}) {
    SurveyModel m = LineSurvey(8);
    m.Measurements = {
        Row(1, 2, 5, 6, 100),
        Row(repeats ? 1 : 5, repeats ? 2 : 6, repeats ? 5 : 1, repeats ? 6 : 2, 121),
        Row(2, 3, 6, 7, 4),
        With(Row(repeats ? 2 : 6, repeats ? 3 : 7, repeats ? 6 : 2, repeats ? 7 : 3, 5),
             col::Profile, 4)};
    // The last row names profile 4, which makes the averaging throw. Writing pair by pair would by
    // then have put 110 into the first two rows; comparing with this copy demands that a failure
    // anywhere leaves the whole table as it was.
    const MeasurementTable before = m.Measurements;
    ScriptedPrompt prompt;
    EXPECT_THROW(
        repeats ? AverageRepeats(m, Currents(), prompt) : AverageReciprocals(m, Currents(), prompt),
        std::out_of_range);
    EXPECT_TRUE(testing::SameRows(m.Measurements, before)) << repeats;
    EXPECT_TRUE(prompt.asked().empty());
  }
}

TEST(AverageRepeats, KeepsOneRowPerPair) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 100), Row(2, 3, 5, 6, 7), Row(2, 1, 6, 5, 121)};
  ScriptedPrompt prompt;
  const AveragingResult r = AverageRepeats(m, Currents(), prompt);
  EXPECT_EQ(r.changes, ModelChanges(Change::RowSet));
  ASSERT_EQ(m.Measurements.size(), 2u);
  EXPECT_EQ(m.Measurements[0][col::UI], GeometricMean(100, 121));
  EXPECT_EQ(m.Measurements[1][col::UI], 7);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(66) + "17.4"});
}

TEST(AverageRepeats, ThreeRepeatsAverageInChain) {
  // r1 takes the mean of r1 and r2; r2 and r3 are then averaged with each other
  // and both removed.
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 1), Row(1, 2, 5, 6, 4), Row(1, 2, 5, 6, 16)};
  ScriptedPrompt prompt;
  // Traced: 1 and 4 give 2 in the first two rows, then 2 and 16 give 5.66 in the last two. The
  // surviving row holds 2, not 4, the geometric mean of all three, and three rows count as two
  // pairs.
  EXPECT_EQ(AverageRepeats(m, Currents(), prompt).pairs, 2);
  ASSERT_EQ(m.Measurements.size(), 1u);
  EXPECT_EQ(m.Measurements[0][col::UI], GeometricMean(1, 4));
}

TEST(AverageRepeats, NoPairMessage) {
  SurveyModel m = LineSurvey(8);
  m.Measurements = {Row(1, 2, 5, 6, 1), Row(1, 2, 5, 6, M), Row(5, 6, 1, 2, 3)};
  ScriptedPrompt prompt;
  EXPECT_EQ(AverageRepeats(m, Currents(), prompt).changes, ModelChanges());
  EXPECT_EQ(m.Measurements.size(), 3u);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Нет повторных измерений"});
}

// The searches taken literally: every row against every later row, first partner
// wins (the partner search starting after the row itself).
bool SameDipole(double a, double b, double c, double d) {
  // Ordering the ends makes (5, 6) equal to (6, 5). The absent electrode -1 needs no case of its
  // own.
  return std::min(a, b) == std::min(c, d) && std::max(a, b) == std::max(c, d);
}

// Rows change while the scan goes on: a row averaged as the partner of an earlier one enters its
// own search with the new value. The expected chains depend on this order.
AveragingResult ReferenceAverage(SurveyModel& m, bool repeats) {
  AveragingResult r;
  MeasurementTable& t = m.Measurements;
  // Marks later partners only. A marked row still looks for a partner of its own, which is how
  // three repeats make two pairs.
  std::vector<bool> removed(t.size(), false);
  for (std::size_t i = 0; i < t.size(); ++i) {
    for (std::size_t j = i + 1; j < t.size(); ++j) {
      const MeasurementRow &x = t[i], &y = t[j];
      if (x[col::UI] == M || y[col::UI] == M) continue;
      const bool partner = repeats ? SameDipole(x[col::A], x[col::B], y[col::A], y[col::B]) &&
                                         SameDipole(x[col::M], x[col::N], y[col::M], y[col::N])
                                   : SameDipole(x[col::A], x[col::B], y[col::M], y[col::N]) &&
                                         SameDipole(x[col::M], x[col::N], y[col::A], y[col::B]);
      if (!partner) continue;
      const std::optional<double> d = AveragePair(t, i, j, m.Electrodes, m.Profiles, Currents());
      if (d) {
        r.sumOfDifferences += *d;
        ++r.pairs;
        removed[j] = true;
      } else {
        ++r.leftAsMeasured;
      }
      // The first partner ends the search even when the pair was left as measured; no later one is
      // tried.
      break;
    }
  }
  // Removal waits until the scan is over, so indices stay valid and marked rows can still be
  // averaged.
  if (repeats) {
    MeasurementTable kept;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (!removed[i]) kept.push_back(t[i]);
    }
    t = kept;
  }
  return r;
}

// Electrodes come from a short range, -1 included, so that partners turn up often. Zeros may also
// replace missing values, and the sign flip has its own draw. C++ leaves open the order in which
// the arguments of Row are evaluated, so one seed can give different tables with another compiler.
MeasurementTable RandomTable(std::mt19937& rng, int rows, int electrodes) {
  std::uniform_int_distribution<int> e(-1, electrodes - 1), pick(0, 9), current(0, 6);
  std::uniform_real_distribution<double> value(0.5, 50);
  MeasurementTable t;
  for (int k = 0; k < rows; ++k) {
    MeasurementRow r = Row(e(rng), e(rng), e(rng), e(rng), pick(rng) < 2 ? M : value(rng));
    if (pick(rng) < 4) r = WithVoltage(r, value(rng), current(rng));
    if (pick(rng) == 0) r[col::UI] = 0;
    if (pick(rng) == 1 && r[col::UI] != M) r[col::UI] = -r[col::UI];
    t.push_back(r);
  }
  return t;
}

TEST(Averaging, HashedSearchesMatchTheLiteralScan) {
  std::mt19937 rng(11);
  int pairs[2] = {0, 0};
  for (int trial = 0; trial < 300; ++trial) {
    for (bool repeats : {false, true}) {
      SurveyModel fast = LineSurvey(5);
      // Tables hold 0 to 69 rows. Even trials draw from electrodes -1 to 2, which crowds the
      // partners, odd ones from -1 to 4.
      fast.Measurements = RandomTable(rng, trial % 70, trial % 2 == 0 ? 3 : 5);
      Settle(fast);
      SurveyModel slow = fast;
      ScriptedPrompt prompt;
      const AveragingResult got = repeats ? AverageRepeats(fast, Currents(), prompt)
                                          : AverageReciprocals(fast, Currents(), prompt);
      const AveragingResult want = ReferenceAverage(slow, repeats);
      ASSERT_EQ(got.pairs, want.pairs) << trial;
      ASSERT_EQ(got.leftAsMeasured, want.leftAsMeasured) << trial;
      pairs[repeats] += got.pairs;
      // Floating-point sums depend on their order, so exact equality also tests that the pairs are
      // met in the same sequence.
      ASSERT_EQ(got.sumOfDifferences, want.sumOfDifferences) << trial;
      ASSERT_EQ(testing::FirstDifference(fast.Measurements, slow.Measurements), -1)
          << "trial " << trial << (repeats ? " repeats" : " reciprocals");
    }
  }
  // The tables are dense enough to hold many pairs of both kinds.
  EXPECT_GT(pairs[0], 500);
  EXPECT_GT(pairs[1], 500);
}

}  // namespace
}  // namespace tarv
