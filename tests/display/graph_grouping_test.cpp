#include "display/graph_grouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "grouping_reference.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::SameBits;

constexpr double M = MissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Electrodes 0..20 at x = 0..20 on one profile from x = 0 to 20 (centre 10).
SurveyModel LineSurvey() {
  SurveyModel s;
  for (int k = 0; k <= 20; ++k) {
    elecrec e;
    e.x = k;
    s.Electrodes.push_back(e);
  }
  apr p;
  p.endX = 20;
  p.endPos = 20;
  s.Profiles.push_back(p);
  return s;
}

MeasurementRow Row(double a, double b, double m, double n) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::Profile] = 0;
  r[col::K] = 1;
  r[col::MnClass] = 1;
  return r;
}

MeasurementRow Keyed(double k, double mnClass) {
  MeasurementRow r = Row(-1, 1, 2, 3);
  r[col::K] = k;
  r[col::MnClass] = mnClass;
  return r;
}

arofdoubleM Column(const SurveyModel& s, int c) {
  arofdoubleM v;
  for (const MeasurementRow& r : s.Measurements) v.push_back(r[c]);
  return v;
}

TEST(GroupRowsForGraphs, SpacingGroups) {
  SurveyModel s = LineSurvey();
  s.RegroupPending = false;
  s.Measurements = {
      Keyed(10, 1),
      Keyed(100, 0),
      Keyed(-10, 1),              // same |K| and class: same group
      Keyed(10, 0),               // same |K|, another class: next to it, in order of appearance
      Keyed(10 * (1 + 5e-8), 1),  // within the tolerance of the first key
      Keyed(10 * (1 + 2e-7), 1),  // beyond it
  };
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  EXPECT_EQ(s.Spacings, (arofdoubleM{std::log(10.0), std::log(10.0), std::log(10 * (1 + 2e-7)), std::log(100.0)}));
  EXPECT_EQ(Column(s, col::SpacingGroup), (arofdoubleM{0, 3, 0, 1, 0, 2}));
}

TEST(GroupRowsForGraphs, SourceAndReceiverPairs) {
  SurveyModel s = LineSurvey();
  s.RegroupPending = false;
  // (A, B) sort by the lower electrode when both are there, else by the one there;
  // equal keys keep their order of first appearance.
  s.Measurements = {Row(3, 4, -1, 9), Row(5, 8, 6, 7),  Row(-1, 5, 6, 7), Row(-1, 2, -1, 1),
                    Row(6, 7, 2, 3),  Row(3, 4, 0, 4),  Row(-1, -1, 6, 7), Row(2, 9, 6, 7)};
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  EXPECT_EQ(s.AbPairs, (std::vector<IndexPair>{{-1, -1}, {-1, 2}, {2, 9}, {3, 4}, {5, 8}, {-1, 5}, {6, 7}}));
  EXPECT_EQ(Column(s, col::AbGroup), (arofdoubleM{3, 4, 5, 1, 6, 3, 0, 2}));
  EXPECT_EQ(s.MnPairs, (std::vector<IndexPair>{{0, 4}, {-1, 1}, {2, 3}, {6, 7}, {-1, 9}}));
  EXPECT_EQ(Column(s, col::MnGroup), (arofdoubleM{4, 3, 3, 1, 2, 0, 3, 3}));
}

TEST(GroupRowsForGraphs, FractionalElectrodeValuesJoinTheirRoundedPair) {
  SurveyModel s = LineSurvey();
  s.RegroupPending = false;
  s.Measurements = {Row(2, 4, 1, 3), Row(2.5, 4, 1, 3), Row(1.9999, 4.0001, 1, 3)};
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  EXPECT_EQ(s.AbPairs, (std::vector<IndexPair>{{2, 4}}));
  EXPECT_EQ(Column(s, col::AbGroup), (arofdoubleM{0, 0, 0}));
}

// Three curves whose U/I at four shared positions are 1, 2 and 4 times one common
// curve. Grouping 2 builds them from pole-dipole sources B = 2, 3, 4 and grouping 4
// from pole-dipole receivers N = 2, 3, 4; the position of a row relative to the
// curve's midpoint is 10..13.
SurveyModel ThreeCurves(int g) {
  SurveyModel s = LineSurvey();
  s.GraphGrouping = g;
  const double scale[3] = {1, 2, 4};
  for (int k = 0; k < 3; ++k) {
    const int e = 2 + k;
    for (int pos = 10; pos <= 13; ++pos) {
      MeasurementRow r = g == grouping::JointIsoSource ? Row(-1, e, 15, 16) : Row(15, 16, -1, e);
      const double x = e + pos - 10.0;  // abscissa - (midpoint - centre) = pos
      r[g == grouping::JointIsoSource ? col::ReceiverX : col::SourceX] = x;
      r[col::UI] = (1 + pos) * scale[k];
      s.Measurements.push_back(r);
    }
  }
  return s;
}

TEST(NormaliseGraphCurves, FactorsLineTheCurvesUp) {
  for (int g : {grouping::JointIsoSource, grouping::JointIsoReceiver}) {
    SurveyModel s = ThreeCurves(g);
    arofdoubleM factors;
    GroupRowsForGraphs(s, {}, factors);
    ASSERT_EQ(factors.size(), 3u) << g;
    EXPECT_NEAR(factors[0], 2.0, 1e-12) << g;
    EXPECT_NEAR(factors[1], 1.0, 1e-12) << g;
    EXPECT_NEAR(factors[2], 0.5, 1e-12) << g;
    // The curves' rows share four position classes, numbered in order of appearance.
    arofdoubleM classes = Column(s, col::PositionClass);
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], static_cast<double>(i % 4)) << g;
  }
}

TEST(NormaliseGraphCurves, ClassOfASingleCurveBorrowsTheNearestReference) {
  SurveyModel s = ThreeCurves(grouping::JointIsoSource);
  // A fourth source measured only at positions 14 and 16, where no other curve is:
  // both take the reference of position 13 (the middle curve, 2 * 14).
  for (auto [pos, ratio] : {std::pair{14, 3.0}, std::pair{16, 5.0}}) {
    MeasurementRow r = Row(-1, 5, 15, 16);
    r[col::ReceiverX] = 5 + pos - 10.0;
    r[col::UI] = 28 * ratio;
    s.Measurements.push_back(r);
  }
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  ASSERT_EQ(factors.size(), 4u);
  // The ratios 3 and 5: the median of two is the upper one.
  EXPECT_NEAR(factors[3], 0.2, 1e-12);
  EXPECT_NEAR(factors[1], 1.0, 1e-12);
}

TEST(NormaliseGraphCurves, NoReferenceGivesFactorOne) {
  struct Case {
    const char* name;
    std::vector<double> ui;  // one curve's U/I at positions 10, 11, ...
  } cases[] = {
      {"one curve only: every class has a single pair", {1, 2, 3}},
      {"no U/I at all", {M, M}},
      {"zero U/I everywhere", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SurveyModel s = LineSurvey();
    s.GraphGrouping = grouping::JointIsoSource;
    for (std::size_t k = 0; k < c.ui.size(); ++k) {
      MeasurementRow r = Row(-1, 3, 15, 16);
      r[col::ReceiverX] = 3.0 + static_cast<double>(k);
      r[col::UI] = c.ui[k];
      s.Measurements.push_back(r);
    }
    s.Measurements.push_back(Row(-1, 7, 15, 16));  // a second pair without data
    s.Measurements.back()[col::ReceiverX] = 7;
    arofdoubleM factors;
    GroupRowsForGraphs(s, {}, factors);
    EXPECT_EQ(factors, (arofdoubleM{1, 1})) << c.name;
  }
}

TEST(NormaliseGraphCurves, ZeroMedianGivesFactorOne) {
  // Two curves whose U/I are 0 at both shared positions: the reference is 0, the
  // ratios 0/0; no curve gets an infinite or NaN factor.
  SurveyModel s = LineSurvey();
  s.GraphGrouping = grouping::JointIsoSource;
  for (int e : {2, 3}) {
    for (int pos : {10, 11}) {
      MeasurementRow r = Row(-1, e, 15, 16);
      r[col::ReceiverX] = e + pos - 10.0;
      r[col::UI] = 0;
      s.Measurements.push_back(r);
    }
  }
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  EXPECT_EQ(factors, (arofdoubleM{1, 1}));
}

TEST(NormaliseGraphCurves, RunsOnlyForJointGroupingsWithNormalisationOn) {
  struct Case {
    const char* name;
    int grouping;
    bool normalise;
    bool pending;
    bool runs;
  } cases[] = {
      {"joint sources", 2, true, true, true},
      {"joint receivers", 4, true, true, true},
      {"normalisation off", 2, false, true, false},
      {"iso-spacing", 0, true, true, false},
      {"iso-source", 1, true, true, false},
      {"iso-receiver", 3, true, true, false},
      {"regrouping not pending", 2, true, false, false},
  };
  for (const Case& c : cases) {
    SurveyModel s = ThreeCurves(c.grouping == grouping::JointIsoReceiver ? grouping::JointIsoReceiver
                                                                         : grouping::JointIsoSource);
    s.GraphGrouping = c.grouping;
    s.RegroupPending = c.pending;
    arofdoubleM factors = {7, 7};
    GroupRowsForGraphs(s, {c.normalise, 0}, factors);
    if (c.runs) {
      EXPECT_EQ(factors.size(), 3u) << c.name;
      EXPECT_EQ(s.Measurements[5][col::PositionClass], 1) << c.name;
    } else {
      // The factors keep their last values, column 31 is not touched.
      EXPECT_EQ(factors, (arofdoubleM{7, 7})) << c.name;
      EXPECT_EQ(s.Measurements[5][col::PositionClass], M) << c.name;
    }
    EXPECT_FALSE(s.AbPairs.empty() || s.MnPairs.empty()) << c.name;  // regrouped in every case
  }
}

TEST(NormaliseGraphCurves, BadIndicesThrowBeforeAnythingChanges) {
  struct Case {
    const char* name;
    int activeProfile;
    int row;
    int column;
    double value;
  } cases[] = {
      {"active profile past the list", 1, 0, col::UI, 1},
      {"no active profile", -1, 0, col::UI, 1},
      {"row profile past the list", 0, 4, col::Profile, 3},
      {"row electrode past the list", 0, 4, col::B, 21},
  };
  for (const Case& c : cases) {
    SurveyModel s = ThreeCurves(grouping::JointIsoSource);
    s.Measurements[static_cast<std::size_t>(c.row)][c.column] = c.value;
    arofdoubleM factors = {7};
    EXPECT_THROW(GroupRowsForGraphs(s, {true, c.activeProfile}, factors), std::out_of_range) << c.name;
    EXPECT_EQ(factors, (arofdoubleM{7})) << c.name;
    EXPECT_EQ(Column(s, col::PositionClass), arofdoubleM(12, M)) << c.name;
    EXPECT_FALSE(s.AbPairs.empty()) << c.name << ": the groups are done before the factors";
  }
  // A stale pair column (the rows were not grouped since) is refused as well.
  SurveyModel s = ThreeCurves(grouping::JointIsoSource);
  arofdoubleM factors;
  GroupRowsForGraphs(s, {}, factors);
  s.Measurements[3][col::AbGroup] = 3;
  EXPECT_THROW(NormaliseGraphCurves(s, {}, factors), std::out_of_range);
}

TEST(NormaliseGraphCurves, EmptyTableNeedsNoActiveProfile) {
  SurveyModel s;
  s.GraphGrouping = grouping::JointIsoReceiver;
  arofdoubleM factors = {5};
  GroupRowsForGraphs(s, {true, -1}, factors);
  EXPECT_TRUE(factors.empty());
  EXPECT_TRUE(s.Spacings.empty() && s.AbPairs.empty() && s.MnPairs.empty());
}

TEST(Midpoints, DistancesFromTheProfileOrigin) {
  SurveyModel s;
  const double xyz[3][3] = {{3, 4, 0}, {0, 0, 12}, {6, 8, 0}};
  for (const auto& p : xyz) {
    elecrec e;
    e.x = p[0];
    e.y = p[1];
    e.SetDepth(p[2]);
    s.Electrodes.push_back(e);
  }
  apr origin;  // at (0, 0, 0)
  apr shifted;
  shifted.originZ = 12;
  s.Profiles = {origin, shifted};
  struct Case {
    const char* name;
    MeasurementRow row;
    double source, receiver;
  } cases[] = {
      {"both present", Row(0, 2, 0, 1), 7.5, 8.5},
      {"one absent", Row(-1, 2, -1, 1), 10, 12},
      {"both absent", Row(-1, -1, -1, -1), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceMidpoint(c.row, s.Electrodes, s.Profiles), c.source) << c.name;
    EXPECT_EQ(ReceiverMidpoint(c.row, s.Electrodes, s.Profiles), c.receiver) << c.name;
  }
  MeasurementRow other = Row(-1, 1, -1, -1);
  other[col::Profile] = 1;
  EXPECT_EQ(SourceMidpoint(other, s.Electrodes, s.Profiles), 0);
}

// A remote electrode placed off the line (none of its profile's electrodes) counts
// as absent, as for the row's placement; a remote electrode of the profile counts.
// The joint groupings then class and line up the rows as those of remote electrodes
// at infinity.
TEST(Midpoints, ARemoteElectrodePlacedOffTheLineCountsAsAbsent) {
  SurveyModel s = LineSurvey();
  for (int k = 0; k <= 20; ++k) s.Profiles[0].electrodes.push_back(k);
  s.Electrodes[5].remote = 1;  // one of the line
  for (double x : {-25.0, 60.0}) {
    elecrec e;
    e.x = x;
    e.remote = 1;
    s.Electrodes.push_back(e);
  }
  struct Case {
    const char* name;
    MeasurementRow row;
    double source, receiver;
  } cases[] = {
      {"C2 and P2 placed off the line", Row(2, 21, 4, 22), 2, 4},
      {"the same at infinity", Row(-1, 2, -1, 4), 2, 4},
      {"P2 alone placed off the line", Row(2, 3, 4, 22), 2.5, 4},
      {"C2 placed off the line first", Row(21, 2, 4, 6), 2, 5},
      {"a remote electrode of the line", Row(5, 21, 6, 7), 5, 6.5},
      {"pole-dipole, C2 off the line", Row(2, 21, 3, 4), 2, 3.5},
      {"four electrodes of the line", Row(0, 1, 3, 4), 0.5, 3.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceMidpoint(c.row, s.Electrodes, s.Profiles), c.source) << c.name;
    EXPECT_EQ(ReceiverMidpoint(c.row, s.Electrodes, s.Profiles), c.receiver) << c.name;
  }

  SurveyModel placed = s, infinity = s;
  for (int c = 0; c <= 5; ++c) {
    for (int m = c + 1; m <= c + 3; ++m) {
      MeasurementRow far = Row(c, 21, m, 22), free = Row(-1, c, -1, m);
      for (MeasurementRow* r : {&far, &free}) {
        (*r)[col::ReceiverX] = m;
        (*r)[col::UI] = 1 + 0.1 * c + 0.01 * m * m;
      }
      placed.Measurements.push_back(far);
      infinity.Measurements.push_back(free);
    }
  }
  arofdoubleM placedFactors, infinityFactors;
  for (auto [survey, factors] : {std::pair{&placed, &placedFactors}, std::pair{&infinity, &infinityFactors}}) {
    survey->GraphGrouping = grouping::JointIsoSource;
    survey->RegroupPending = true;
    GroupRowsForGraphs(*survey, {true, 0}, *factors);
  }
  EXPECT_EQ(placedFactors, infinityFactors);
  for (std::size_t i = 0; i < placed.Measurements.size(); ++i) {
    EXPECT_EQ(placed.Measurements[i][col::PositionClass], infinity.Measurements[i][col::PositionClass]) << "row " << i;
  }
}

// Random tables built so that the tolerances decide: spacing keys a fraction of
// 1e-7 apart, positions a fraction of 0.01 apart, repeated pairs, missing and zero
// values, and (in some tables) NaN factors.
SurveyModel RandomSurvey(unsigned seed, int rows, int g) {
  std::mt19937 rng(seed);
  SurveyModel s;
  for (int k = 0; k < 30; ++k) {
    elecrec e;
    e.x = k * 2.0;
    e.y = (k % 5) * 0.5;
    e.SetDepth(k % 7 == 0 ? 1.0 : 0.0);
    s.Electrodes.push_back(e);
  }
  for (int p = 0; p < 2; ++p) {
    apr pr;
    pr.originX = p * 20.0;
    pr.startPos = 0;
    pr.endPos = 40 + p * 3.0;
    s.Profiles.push_back(pr);
  }
  s.GraphGrouping = g;
  std::uniform_int_distribution<int> electrode(-1, 12);
  std::uniform_int_distribution<int> pick(0, 19);
  std::uniform_int_distribution<int> step(0, 60);
  std::uniform_real_distribution<double> level(-3, 3);
  const bool nanKeys = seed % 4 == 0;
  for (int i = 0; i < rows; ++i) {
    MeasurementRow r;
    r[col::A] = electrode(rng);
    r[col::B] = electrode(rng);
    r[col::M] = electrode(rng);
    r[col::N] = electrode(rng);
    r[col::Profile] = pick(rng) % 2;
    const int kind = pick(rng);
    r[col::K] = kind == 0 ? M : kind == 1 && nanKeys ? kNaN : kind == 2 ? 0.0
              : (kind % 2 ? -1 : 1) * std::pow(10.0, kind % 4) * (1 + step(rng) % 5 * 4e-8);
    r[col::MnClass] = pick(rng) == 0 ? M : pick(rng) % 3;
    r[col::ReceiverX] = pick(rng) == 0 ? M : step(rng) * 0.004 + (step(rng) % 3) * 0.5;
    r[col::SourceX] = step(rng) * 0.0045;
    const int u = pick(rng);
    r[col::UI] = u < 3 ? M : u == 3 ? 0.0 : u == 4 ? -std::exp(level(rng)) : std::exp(level(rng));
    s.Measurements.push_back(r);
  }
  return s;
}

// Sources whose electrodes all stand at the profile origin, receivers on a 0.5 m
// grid: few positions, many measured by a single source, so that the gaps are
// filled from classes that are often equally near on both sides.
SurveyModel RandomGapSurvey(unsigned seed, int rows) {
  std::mt19937 rng(seed);
  SurveyModel s;
  s.Electrodes.resize(6);
  s.Profiles.resize(1);
  s.Profiles[0].endPos = 10;
  s.GraphGrouping = grouping::JointIsoSource;
  std::uniform_int_distribution<int> source(0, 5);
  std::uniform_int_distribution<int> position(0, 20);
  std::uniform_real_distribution<double> level(-2, 2);
  for (int i = 0; i < rows; ++i) {
    MeasurementRow r;
    r[col::A] = -1;
    r[col::B] = source(rng);
    r[col::M] = 1;
    r[col::N] = 2;
    r[col::Profile] = 0;
    r[col::K] = 1;
    r[col::MnClass] = 1;
    r[col::ReceiverX] = position(rng) * 0.5;
    r[col::UI] = std::exp(level(rng));
    s.Measurements.push_back(r);
  }
  return s;
}

void ExpectSameGrouping(SurveyModel fast, const GraphControls& controls, const std::string& what) {
  SurveyModel slow = fast;
  arofdoubleM fastFactors, slowFactors;
  GroupRowsForGraphs(fast, controls, fastFactors);
  reference::GroupRowsForGraphs(slow, controls, slowFactors);
  ASSERT_TRUE(SameBits(fast.Spacings, slow.Spacings)) << what;
  ASSERT_EQ(fast.AbPairs, slow.AbPairs) << what;
  ASSERT_EQ(fast.MnPairs, slow.MnPairs) << what;
  ASSERT_TRUE(SameBits(fastFactors, slowFactors)) << what;
  for (std::size_t i = 0; i < fast.Measurements.size(); ++i) {
    ASSERT_TRUE(fast.Measurements[i] == slow.Measurements[i]) << what << " row " << i;
  }
}

TEST(GroupRowsForGraphs, GapsFilledAsTheLiteralGrouping) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    ExpectSameGrouping(RandomGapSurvey(seed, 10 + static_cast<int>(seed % 40)), {},
                       "seed " + std::to_string(seed));
  }
}

TEST(GroupRowsForGraphs, AgreesWithTheLiteralGrouping) {
  for (int g : {0, 2, 4}) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      const int rows = static_cast<int>(seed * 7 % 300);
      ExpectSameGrouping(RandomSurvey(seed, rows, g), {true, static_cast<int>(seed % 2)},
                         "grouping " + std::to_string(g) + " seed " + std::to_string(seed));
    }
  }
}

}  // namespace
}  // namespace tarv
