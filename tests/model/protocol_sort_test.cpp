#include "model/protocol_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "protocol_reference.h"

namespace tarv {
namespace {

MeasurementRow Row(double a, double b, double m, double n, double k = MissingValue,
                   double code = 0) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::K] = k;
  r[col::ArrayCode] = code;
  return r;
}

// Electrodes whose numbers are their indices unless given.
elecarray Numbered(int count) {
  elecarray e(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) e[static_cast<std::size_t>(i)].label = i;
  return e;
}

std::vector<double> Column(const MeasurementTable& rows, int c) {
  std::vector<double> v;
  for (const auto& r : rows) v.push_back(r[c]);
  return v;
}

// Tags rows through the unused column 0, which the sort never reads.
void Tag(MeasurementTable& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i][col::Unused0] = static_cast<double>(i);
}
std::vector<double> Tags(const MeasurementTable& rows) { return Column(rows, col::Unused0); }

TEST(SortProtocol, EmptyAndSingleRowOnlyNormalise) {
  MeasurementTable empty;
  EXPECT_FALSE(SortProtocol(empty, {}).reordered);
  EXPECT_TRUE(empty.empty());

  MeasurementTable one{Row(7, 3, 12, 10, 5.0, 3)};
  const SortOutcome outcome = SortProtocol(one, {});
  EXPECT_TRUE(outcome.normalised);
  EXPECT_FALSE(outcome.reordered);
  EXPECT_EQ(one[0], Row(3, 7, 10, 12, 5.0, 3));
}

TEST(SortProtocol, NormalisationPutsAbsentElectrodesInAAndM) {
  // Both dipoles turned keep K; one turned turns its sign.
  struct Case {
    double in[4];
    double out[4];
    double k = 42.0;
  } cases[] = {
      {{7, 3, 12, 10}, {3, 7, 10, 12}},
      {{4, -1, 8, 6}, {-1, 4, 6, 8}},
      {{-1, 4, -1, 9}, {-1, 4, -1, 9}},
      {{5, -1, 9, 7}, {-1, 5, 7, 9}},
      {{2, 3, 9, -1}, {2, 3, -1, 9}, -42.0},
  };
  for (const auto& c : cases) {
    MeasurementTable t{Row(c.in[0], c.in[1], c.in[2], c.in[3], 42.0, 1)};
    t[0][col::U] = 17;
    SortProtocol(t, Numbered(20));
    const MeasurementRow want = [&] {
      MeasurementRow r = Row(c.out[0], c.out[1], c.out[2], c.out[3], c.k, 1);
      r[col::U] = 17;
      return r;
    }();
    EXPECT_EQ(t[0], want) << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
  }
}

// K after the normalisation is the K of the normalised row: whichever path
// computed it last (the geometry before a sort, or the geometry of the page shown
// again), a row shows one sign. |1/K| and rho_a stay as they were.
TEST(SortProtocol, KFollowsTheRowAsNormalised) {
  SurveyModel m;
  m.Electrodes = elecarray(12);
  for (int i = 0; i < 12; ++i) {
    m.Electrodes[static_cast<std::size_t>(i)].x = 5.0 * i;
    m.Electrodes[static_cast<std::size_t>(i)].label = i + 1;
  }
  apr p;
  p.endPos = 55;
  m.Profiles = {p};
  const double in[][4] = {{0, 1, 5, 4}, {1, 0, 4, 5}, {1, 0, 5, 4}, {-1, 2, 9, 7}, {2, -1, 7, 9},
                          {3, 4, 8, -1}, {MissingValue, 4, 8, 9}};
  for (const auto& e : in) {
    MeasurementRow r = Row(e[0], e[1], e[2], e[3]);
    r[col::Profile] = 0;
    r[col::UI] = 2.5;
    m.Measurements.push_back(r);
  }
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, {});
  m.Measurements.back()[col::K] = MissingValue;  // no factor to turn
  const MeasurementTable before = m.Measurements;
  SortProtocol(m.Measurements, m.Electrodes);
  ASSERT_EQ(m.Measurements.size(), before.size());
  for (std::size_t i = 0; i + 1 < m.Measurements.size(); ++i) {
    MeasurementRow& r = m.Measurements[i];
    const double k = r[col::K], invK = r[col::InvK], rho = r[col::Rho];
    ComputeRowGeometry(i, m, {});
    EXPECT_DOUBLE_EQ(k, r[col::K]) << i;
    EXPECT_EQ(invK, r[col::InvK]) << i;
    EXPECT_DOUBLE_EQ(rho, r[col::Rho]) << i;
  }
  EXPECT_EQ(m.Measurements.back()[col::K], MissingValue);
}

TEST(SortProtocol, RowsWithoutAStayInPlace) {
  // A = 5, A = -1, A = 3: the pole row holds both in place.
  MeasurementTable t{Row(5, 9, 1, 2), Row(-1, 4, 1, 2), Row(3, 9, 1, 2)};
  Tag(t);
  SortProtocol(t, Numbered(10));
  EXPECT_EQ(Tags(t), (std::vector<double>{0, 1, 2}));

  MeasurementTable u{Row(5, 9, 1, 2), Row(3, 9, 1, 2)};
  Tag(u);
  SortProtocol(u, Numbered(10));
  EXPECT_EQ(Tags(u), (std::vector<double>{1, 0}));
}

TEST(SortProtocol, PurePoleDipoleTableIsOrderedByB) {
  MeasurementTable t{Row(-1, 7, 1, 2), Row(-1, 3, 4, 5), Row(-1, 5, 1, 2), Row(-1, 3, 1, 2)};
  SortProtocol(t, Numbered(10));
  EXPECT_EQ(Column(t, col::B), (std::vector<double>{3, 3, 5, 7}));
  // Within B = 3 by receiver centre.
  EXPECT_EQ(t[0][col::M], 1);
  EXPECT_EQ(t[1][col::M], 4);
}

TEST(SortProtocol, EqualCentresOrderedByGeometricFactorBySide) {
  struct Case {
    const char* what;
    double b;          // source end
    double m1, n1, k1;  // first row
    double m2, n2, k2;  // second row
    std::vector<double> order;
  } cases[] = {
      // Receivers after the source: larger |K| first.
      {"after, small first", 2, 5, 7, 10, 4, 8, 20, {1, 0}},
      {"after, large first", 2, 5, 7, -20, 4, 8, 10, {0, 1}},
      // Receivers before the source: smaller |K| first.
      {"before, large first", 20, 5, 7, 20, 4, 8, 10, {1, 0}},
      {"before, small first", 20, 5, 7, 10, 4, 8, -20, {0, 1}},
      // Equal |K|: nothing to do.
      {"equal K", 2, 5, 7, 10, 4, 8, -10, {0, 1}},
  };
  for (const auto& c : cases) {
    MeasurementTable t{Row(0, c.b, c.m1, c.n1, c.k1), Row(0, c.b, c.m2, c.n2, c.k2)};
    Tag(t);
    SortProtocol(t, Numbered(30));
    EXPECT_EQ(Tags(t), c.order) << c.what;
  }
}

TEST(SortProtocol, OscillatingPairStopsAtThePassCap) {
  // Same centre 6, B = 4; the first has M below B and the larger |K|, the second M above:
  // they exchange in every pass, 2n - 1 passes in all.
  for (int extra = 0; extra <= 3; ++extra) {
    MeasurementTable t{Row(-1, 4, 3, 9, 20), Row(-1, 4, 7, 5, 10)};
    for (int e = 0; e < extra; ++e) t.push_back(Row(-1, 10 + e, 1, 2));  // other sources
    Tag(t);
    MeasurementTable want = t;
    reference::SortProtocol(want, Numbered(30));
    SortProtocol(t, Numbered(30));
    EXPECT_EQ(t, want) << extra;
    // An odd number of exchanges: the pair ends reversed.
    EXPECT_EQ(t[0][col::Unused0], 1) << extra;
  }
  // With the two |K| values exchanged no pass exchanges anything.
  MeasurementTable calm{Row(-1, 4, 3, 9, 10), Row(-1, 4, 5, 7, 20)};
  Tag(calm);
  SortProtocol(calm, Numbered(30));
  EXPECT_EQ(Tags(calm), (std::vector<double>{0, 1}));
}

TEST(SortProtocol, OscillationParityDependsOnWhenThePairMeets) {
  // A row with a larger centre between the pair delays their first meeting; the
  // number of exchanges left before the cap then decides their order.
  for (int fill = 0; fill < 5; ++fill) {
    MeasurementTable t{Row(-1, 4, 3, 9, 20)};
    for (int f = 0; f < fill; ++f) t.push_back(Row(-1, 4, 10, 12, 1));
    t.push_back(Row(-1, 4, 5, 7, 10));
    for (int f = 0; f < fill; ++f) t.push_back(Row(-1, 30, 1, 2));  // stretch the cap
    Tag(t);
    MeasurementTable want = t;
    reference::SortProtocol(want, Numbered(40));
    SortProtocol(t, Numbered(40));
    EXPECT_EQ(Tags(t), Tags(want)) << fill;
  }
}

TEST(SortProtocol, EqualCentresMeetOnlyOnceTheRowsBetweenThemHaveMoved) {
  // Centre 6 with B = 4: (3, 9) and (2, 10) have M below B, (5, 7) above it. The
  // row of centre 11 keeps the third from meeting the first two in the first pass.
  const std::vector<MeasurementTable> tables = {
      {Row(-1, 4, 3, 9, 20), Row(-1, 4, 5, 7, 10), Row(-1, 4, 10, 12, 1), Row(-1, 4, 2, 10, 5)},
      {Row(-1, 4, 3, 9, 20), Row(-1, 4, 10, 12, 1), Row(-1, 4, 5, 7, 10), Row(-1, 4, 2, 10, 5)},
      {Row(-1, 4, 10, 12, 1), Row(-1, 4, 11, 13, 1), Row(-1, 4, 3, 9, 20), Row(-1, 4, 5, 7, 10),
       Row(-1, 4, 9, 15, 2), Row(-1, 4, 2, 10, 5), Row(-1, 4, 5, 7, 30)},
      // A pair of centre 6 must not be tested while a row of centre 8 still stands
      // between its rows, even right after its neighbour pair exchanged.
      {Row(-1, 4, 2, 8, 4), Row(-1, 4, 3, 9, 4), Row(-1, 4, 6, 8, 3), Row(-1, 4, 5, 7, 1),
       Row(-1, 4, 6, 10, 2), Row(-1, 4, 6, 8, 2), Row(-1, 4, 2, 10, 4)},
  };
  for (std::size_t k = 0; k < tables.size(); ++k) {
    for (int others = 0; others < 4; ++others) {
      MeasurementTable t(tables[k].begin(), tables[k].end());
      for (int e = 0; e < others; ++e) t.push_back(Row(-1, 20 + e, 1, 2));
      Tag(t);
      MeasurementTable want = t;
      reference::SortProtocol(want, Numbered(30));
      SortProtocol(t, Numbered(30));
      EXPECT_EQ(Tags(t), Tags(want)) << k << " " << others;
    }
  }
}

TEST(SortProtocol, AgreesWhereLargerCentresDelayTheTieBreak) {
  // Two or three centres only, one source: rows of the small centre on both sides
  // of B with various |K|, held apart by rows of larger centres for a while.
  const double pairs[][2] = {{3, 9}, {5, 7}, {2, 10}, {1, 11}, {4.0, 8.0}};
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    MeasurementTable t;
    const int rows = 3 + static_cast<int>(rng() % 14);
    for (int r = 0; r < rows; ++r) {
      const unsigned pick = rng() % 8;
      MeasurementRow row;
      if (pick < 5) {
        row = Row(-1, 4, pairs[pick][0], pairs[pick][1], 5.0 * (1 + rng() % 4));
      } else {
        const double c = pick == 5 ? 11 : 13;
        row = Row(-1, 4, c - 1, c + 1, 1);
      }
      t.push_back(row);
    }
    for (int e = 0; e < static_cast<int>(rng() % 6); ++e) t.push_back(Row(-1, 30 + e, 1, 2));
    Tag(t);
    MeasurementTable want = t;
    reference::SortProtocol(want, Numbered(40));
    SortProtocol(t, Numbered(40));
    ASSERT_EQ(Tags(t), Tags(want)) << "seed " << seed;
  }
}

TEST(SortProtocol, PoleReceiversAmongRowsOfEqualCentre) {
  // B = 4 throughout. A pole receiver (-1, N) has centre (N - 1) / 2; it passes
  // smaller centres like any row, but the |K| tie-break never moves it, even where it
  // would move a dipole row.
  struct Case {
    const char* what;
    MeasurementTable rows;
    std::vector<double> order;
  } cases[] = {
      {"pole of the same centre with the larger |K| stays first",
       {Row(-1, 4, -1, 13, 20), Row(-1, 4, 3, 9, 10)},
       {0, 1}},
      {"dipole before B with the larger |K| moves past the pole",
       {Row(-1, 4, 3, 9, 20), Row(-1, 4, -1, 13, 10)},
       {1, 0}},
      {"a pole of larger centre does not keep two rows of one centre apart",
       {Row(-1, 4, 5, 7, 10), Row(-1, 4, -1, 17, 1), Row(-1, 4, 5, 7, 20)},
       {2, 0, 1}},
      {"without the pole they meet",
       {Row(-1, 4, 5, 7, 10), Row(-1, 4, 10, 14, 1), Row(-1, 4, 5, 7, 20)},
       {2, 0, 1}},
      {"a pole of smaller centre is passed over",
       {Row(-1, 4, 5, 7, 10), Row(-1, 4, -1, 5, 1), Row(-1, 4, 5, 7, 20)},
       {1, 2, 0}},
      {"a pole above one class, below another: both classes by |K|",
       {Row(-1, 4, 5, 7, 10), Row(-1, 4, 9, 11, 1), Row(-1, 4, -1, 17, 1), Row(-1, 4, 9, 11, 5),
        Row(-1, 4, 5, 7, 20)},
       {4, 0, 2, 3, 1}},
  };
  for (const auto& c : cases) {
    MeasurementTable t(c.rows.begin(), c.rows.end());
    Tag(t);
    MeasurementTable want = t;
    reference::SortProtocol(want, Numbered(30));
    ASSERT_EQ(Tags(want), c.order) << c.what;
    SortProtocol(t, Numbered(30));
    EXPECT_EQ(Tags(t), c.order) << c.what;
  }
}

TEST(SortProtocol, AgreesWherePoleReceiversStandAboveOrBelowExchangingRows) {
  // One source, a few receiver centres on both sides of B and on one side only,
  // with pole receivers whose centres lie below, among and above them.
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    const int rows = 2 + static_cast<int>(rng() % 120);
    const int centres = 1 + static_cast<int>(rng() % 5);
    const unsigned poleEvery = 2 + rng() % 12;
    const bool oneSide = rng() % 3 == 0;
    MeasurementTable t;
    for (int r = 0; r < rows; ++r) {
      const int twice = 2 * (8 + static_cast<int>(rng() % centres));  // M + N
      const int half = oneSide ? static_cast<int>(rng() % 3) : static_cast<int>(rng() % 8);
      MeasurementRow row = Row(-1, 6, (twice - 2 * half - 1) / 2, 0, 1.0 + rng() % 4);
      row[col::N] = twice - row[col::M];
      if (rng() % poleEvery == 0) {
        row[col::M] = -1;
        row[col::N] = 3 + static_cast<double>(rng() % (2 * centres + 24));
      }
      t.push_back(row);
    }
    for (int e = 0; e < static_cast<int>(rng() % 20); ++e) t.push_back(Row(-1, 30 + e, 1, 2));
    Tag(t);
    MeasurementTable want = t;
    reference::SortProtocol(want, Numbered(40));
    SortProtocol(t, Numbered(40));
    ASSERT_EQ(Tags(t), Tags(want)) << "seed " << seed;
  }
}

TEST(SortProtocol, PoleReceiversNoLongerHoldBackSmallerCentres) {
  // The one rule that differs from the passes taken literally: there a pole
  // receiver of larger centre stays where it stands in the receiver-centre step and
  // keeps the two rows of centre 6 from meeting; the |K| tie-break (receivers after
  // the source: the larger |K| first) then never sees them.
  MeasurementTable t{Row(-1, 4, 5, 7, 10), Row(-1, 4, -1, 17, 1), Row(-1, 4, 5, 7, 20)};
  Tag(t);
  MeasurementTable literal = t;
  reference::SortProtocol(literal, Numbered(30), true);
  EXPECT_EQ(Tags(literal), (std::vector<double>{0, 2, 1}));
  SortProtocol(t, Numbered(30));
  EXPECT_EQ(Tags(t), (std::vector<double>{2, 0, 1}));
}

// Whether some run of one source holds a pole receiver whose centre exceeds that of
// two rows of one centre with different |K|: the only tables on which the order may
// differ from the passes taken literally.
bool PoleAboveTieBreak(const MeasurementTable& rows) {
  for (const auto& p : rows) {
    if (std::min(p[col::M], p[col::N]) != -1) continue;
    const double pc = (p[col::M] + p[col::N]) / 2;
    for (const auto& x : rows) {
      for (const auto& y : rows) {
        const bool sameSource = x[col::A] == p[col::A] && x[col::B] == p[col::B] &&
                                y[col::A] == p[col::A] && y[col::B] == p[col::B];
        const double cx = (x[col::M] + x[col::N]) / 2, cy = (y[col::M] + y[col::N]) / 2;
        if (sameSource && &x != &y && cx == cy && cx < pc &&
            std::fabs(x[col::K]) != std::fabs(y[col::K]))
          return true;
      }
    }
  }
  return false;
}

TEST(SortProtocol, DiffersFromTheLiteralPassesOnlyBelowAPoleReceiver) {
  int differing = 0, same = 0;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    std::mt19937 rng(seed);
    const int rows = 2 + static_cast<int>(rng() % 40);
    const bool poles = seed % 4 != 0;
    MeasurementTable t;
    for (int r = 0; r < rows; ++r) {
      const int twice = 2 * (8 + static_cast<int>(rng() % 4));
      const int half = static_cast<int>(rng() % 6);
      MeasurementRow row = Row(-1, 4 + static_cast<double>(rng() % 2), (twice - 2 * half - 1) / 2,
                               0, 1.0 + rng() % 4);
      row[col::N] = twice - row[col::M];
      if (poles && rng() % 5 == 0) {
        row[col::M] = -1;
        row[col::N] = 3 + static_cast<double>(rng() % 30);
      }
      t.push_back(row);
    }
    Tag(t);
    MeasurementTable literal = t;
    reference::SortProtocol(literal, Numbered(40), true);
    SortProtocol(t, Numbered(40));
    if (Tags(t) == Tags(literal)) {
      ++same;
      continue;
    }
    ++differing;
    EXPECT_TRUE(PoleAboveTieBreak(t)) << "seed " << seed;
    // The centres still ascend within each source; only rows of one centre differ.
    MeasurementTable byCentre = t, literalByCentre = literal;
    for (auto* table : {&byCentre, &literalByCentre}) {
      std::stable_sort(table->begin(), table->end(), [](const auto& x, const auto& y) {
        return x[col::Unused0] < y[col::Unused0];
      });
    }
    EXPECT_EQ(byCentre, literalByCentre) << "the same rows, seed " << seed;
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i][col::B], literal[i][col::B]) << "seed " << seed << " row " << i;
      EXPECT_EQ(t[i][col::M] + t[i][col::N], literal[i][col::M] + literal[i][col::N])
          << "seed " << seed << " row " << i;
    }
  }
  EXPECT_GT(differing, 10);
  EXPECT_GT(same, 300);
}

TEST(SortProtocol, ReceiverLengthOrderOfLeftAndRightArrays) {
  // One source, receivers of lengths 1, 3, 2 (electrode numbers).
  for (double code : {2.0, 1.0, 4.0, 3.0}) {
    MeasurementTable t{Row(-1, 20, 4, 5, MissingValue, code), Row(-1, 20, 3, 6, MissingValue, code),
                       Row(-1, 20, 3, 5, MissingValue, code)};
    SortProtocol(t, Numbered(30));
    std::vector<double> lengths;
    for (const auto& r : t) lengths.push_back(r[col::N] - r[col::M]);
    const std::vector<double> want = (code == 2 || code == 4) ? std::vector<double>{3, 2, 1}
                                                              : std::vector<double>{1, 2, 3};
    EXPECT_EQ(lengths, want) << code;
  }
}

TEST(SortProtocol, ReceiverLengthUsesElectrodeNumbersAndTheirCentre) {
  // Numbers with a gap: indices 5 and 6 are numbers 9 and 10.
  elecarray e = Numbered(10);
  e[5].label = 9;
  e[6].label = 10;
  MeasurementTable t{Row(-1, 0, 4, 5, MissingValue, 1), Row(-1, 0, 3, 7, MissingValue, 1),
                     Row(-1, 0, 5, 6, MissingValue, 1)};
  SortProtocol(t, e);
  // Number lengths: (4,5) |4-9| = 5; (3,7) |3-7| = 4; (5,6) |9-10| = 1.
  EXPECT_EQ(Column(t, col::M), (std::vector<double>{5, 3, 4}));

  // Equal number lengths go by number centre, whatever the index centre says.
  elecarray f = Numbered(10);
  f[1].label = 20;
  f[2].label = 21;
  MeasurementTable u{Row(-1, 0, 6, 7, MissingValue, 3), Row(-1, 0, 1, 2, MissingValue, 3)};
  SortProtocol(u, f);
  EXPECT_EQ(Column(u, col::M), (std::vector<double>{6, 1}));
}

TEST(SortProtocol, AlternatingCodesAreNotReorderedByLength) {
  MeasurementTable t{Row(-1, 20, 4, 7, MissingValue, 1), Row(-1, 20, 5, 6, MissingValue, 2),
                     Row(-1, 20, 2, 9, MissingValue, 1)};
  Tag(t);
  SortProtocol(t, Numbered(30));
  EXPECT_EQ(Tags(t), (std::vector<double>{0, 1, 2}));
}

TEST(SortProtocol, GeneratedRowsKeepTheirOrderAmongEqualCentres) {
  // K still MissingValue: the tie-break never fires.
  MeasurementTable t{Row(-1, 0, 4, 6), Row(-1, 0, 3, 7), Row(-1, 0, 2, 8), Row(-1, 0, 1, 3)};
  Tag(t);
  SortProtocol(t, Numbered(10));
  EXPECT_EQ(Tags(t), (std::vector<double>{3, 0, 1, 2}));
}

TEST(SortProtocol, BadElectrodeIndexThrowsAndLeavesTheTable) {
  MeasurementTable t{Row(-1, 5, 8, 7, MissingValue, 1), Row(-1, 5, 1, 2, MissingValue, 1),
                     Row(-1, 5, 40, 41, MissingValue, 1)};
  const MeasurementTable before = t;
  EXPECT_THROW(SortProtocol(t, Numbered(10)), std::out_of_range);
  EXPECT_EQ(t, before);
  // A lone row of its code is never looked up.
  MeasurementTable lone{Row(-1, 5, 40, 41, MissingValue, 1), Row(-1, 5, 1, 2, MissingValue, 2)};
  EXPECT_NO_THROW(SortProtocol(lone, Numbered(10)));
}

// Random tables built to hit every branch of the passes: few distinct electrodes
// (many ties), absent electrodes, pole receivers among dipoles, equal centres on
// both sides of B, negative and missing K, fractional indices, NaN here and there.
struct RandomShape {
  const char* name;
  int indexRange;        // electrodes 0..indexRange-1
  double absentChance;   // -1 in a column
  double fractionChance; // an index off the integer grid
  double nanChance;
  bool oneSource;        // all rows share A = -1 and a few B
};

MeasurementTable RandomTable(std::mt19937& rng, const RandomShape& s, int rows) {
  std::uniform_int_distribution<int> idx(0, s.indexRange - 1);
  std::uniform_real_distribution<double> u(0, 1);
  const double ks[] = {MissingValue, 10, -10, 20, 5, -20, 7.5};
  std::uniform_int_distribution<int> kpick(0, 6);
  std::uniform_int_distribution<int> code(0, 6);
  auto value = [&] {
    if (u(rng) < s.absentChance) return -1.0;
    if (u(rng) < s.nanChance) return std::nan("");
    double v = idx(rng);
    if (u(rng) < s.fractionChance) v += (u(rng) < 0.5 ? 0.05 : 0.5);
    return v;
  };
  MeasurementTable t;
  for (int r = 0; r < rows; ++r) {
    MeasurementRow row;
    if (s.oneSource) {
      row[col::A] = -1;
      row[col::B] = 3 + idx(rng) % 2;
    } else {
      row[col::A] = value();
      row[col::B] = value();
    }
    row[col::M] = value();
    row[col::N] = value();
    row[col::K] = ks[kpick(rng)];
    const int c = code(rng);
    row[col::ArrayCode] = c <= 4 ? c : (c == 5 ? 2 : 1);
    // Arrays 1 to 4 always have both receiver electrodes.
    const bool receiver = row[col::M] != -1 && row[col::N] != -1 && !std::isnan(row[col::M]) &&
                          !std::isnan(row[col::N]);
    if (!receiver) row[col::ArrayCode] = 0;
    row[col::Unused0] = r;
    t.push_back(row);
  }
  return t;
}

TEST(SortProtocol, AgreesWithTheLiteralPassesOnRandomTables) {
  const RandomShape shapes[] = {
      {"tiny range", 4, 0.15, 0.0, 0.0, false},
      {"small range", 7, 0.1, 0.0, 0.0, false},
      {"one source", 9, 0.05, 0.0, 0.0, true},
      {"one source, pole receivers", 9, 0.25, 0.0, 0.0, true},
      {"fractional", 6, 0.1, 0.3, 0.0, false},
      {"fractional one source", 6, 0.1, 0.3, 0.0, true},
      {"no absent", 8, 0.0, 0.0, 0.0, true},
      {"nan", 6, 0.1, 0.0, 0.05, false},
  };
  for (const auto& shape : shapes) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
      std::mt19937 rng(seed);
      const int rows = static_cast<int>(rng() % 40);
      MeasurementTable fast = RandomTable(rng, shape, rows);
      // Electrode numbers with gaps and repeats.
      elecarray e = Numbered(shape.indexRange + 1);
      for (std::size_t i = 0; i < e.size(); ++i) e[i].label = static_cast<double>((i * 7) % 5) + i;
      MeasurementTable slow = fast;
      try {
        reference::SortProtocol(slow, e);
      } catch (const std::exception&) {
        continue;  // tables the literal passes cannot look up (NaN indices)
      }
      SortProtocol(fast, e);
      ASSERT_EQ(Tags(fast), Tags(slow)) << shape.name << " seed " << seed;
      ASSERT_EQ(fast, slow) << shape.name << " seed " << seed;
    }
  }
}

TEST(SortProtocol, AgreesOnLongOscillatingRuns) {
  // Long runs of one source with many equal centres on both sides of B, with and
  // without pole receivers among them, in random and in nearly sorted order: the
  // simulated paths with their pass schedules and cycle detection, against the
  // literal passes.
  for (int variant = 0; variant < 4; ++variant) {
    const bool poles = variant % 2 == 1;
    const bool nearlySorted = variant >= 2;
    for (unsigned seed = 1; seed <= 60; ++seed) {
      std::mt19937 rng(seed);
      std::uniform_int_distribution<int> m(0, 12);
      std::uniform_int_distribution<int> k(1, 4);
      MeasurementTable t;
      const int rows = 20 + static_cast<int>(rng() % 80);
      for (int r = 0; r < rows; ++r) {
        int a = m(rng), b = m(rng);
        if (a == b) ++b;
        MeasurementRow row = Row(-1, 6, a, b, 5.0 * k(rng));
        if (poles && r % 9 == 0) row[col::M] = -1;
        row[col::Unused0] = r;
        t.push_back(row);
      }
      if (nearlySorted) {
        std::stable_sort(t.begin(), t.end(), [](const MeasurementRow& x, const MeasurementRow& y) {
          return std::min(x[col::M], x[col::N]) + std::max(x[col::M], x[col::N]) <
                 std::min(y[col::M], y[col::N]) + std::max(y[col::M], y[col::N]);
        });
        for (int swaps = 0; swaps < 5; ++swaps) {
          const std::size_t i = rng() % (t.size() - 1);
          std::swap(t[i], t[i + 1]);
        }
      }
      // Other sources after it lengthen the cap.
      for (int r = 0; r < static_cast<int>(rng() % 30); ++r) t.push_back(Row(-1, 40 + r, 1, 2));
      MeasurementTable slow = t;
      reference::SortProtocol(slow, Numbered(50));
      SortProtocol(t, Numbered(50));
      ASSERT_EQ(t, slow) << "variant " << variant << " seed " << seed;
    }
  }
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

// The rows of a field line as the program generates them, in any order: dipole-
// dipole, Wenner, pole-dipole on both sides and gradient-like rows of one source,
// with the geometric factor and array code a computation gives (K of the indices;
// only its size and sign matter to the order).
MeasurementTable FieldRows(std::mt19937& rng, int electrodes) {
  MeasurementTable t;
  auto add = [&](double a, double b, double m, double n, double code) {
    const double k = 1.0 / (1.0 + std::fabs(m - a)) + 1.0 / (1.0 + std::fabs(n - b)) - 1.0 / (1.0 + std::fabs(m - b));
    t.push_back(Row(a, b, m, n, 100 * k, code));
  };
  for (int a = 1; a <= 3; ++a) {
    for (int n = 1; n <= 4; ++n) {
      for (int s = 0; s + a * (n + 2) < electrodes; ++s) {
        add(s, s + a, s + a * (n + 1), s + a * (n + 2), 3);
        add(-1, s, s + a * n, s + a * (n + 1), 2);
        add(-1, s + a * (n + 2), s + a, s + 2 * a, 4);
      }
    }
    for (int s = 0; s + 3 * a < electrodes; ++s) add(s, s + 3 * a, s + a, s + 2 * a, 1);
  }
  for (int m = 1; m + 1 < electrodes - 1; ++m) add(0, electrodes - 1, m, m + 1, 0);
  std::shuffle(t.begin(), t.end(), rng);
  Tag(t);
  return t;
}

// Tables in order already, as the program writes them and reads them back (whose
// steps find every range in order and leave it), and tables one step away from
// order (two neighbours exchanged, a dipole turned, another |K| or array code):
// the sort gives what the literal passes give.
TEST(SortProtocol, TablesInOrderAndNearlySoAgreeWithTheLiteralPasses) {
  const RandomShape shapes[] = {
      {"tiny range", 4, 0.15, 0.0, 0.0, false}, {"one source, pole receivers", 9, 0.25, 0.0, 0.0, true},
      {"fractional", 6, 0.1, 0.3, 0.0, false},  {"nan", 6, 0.1, 0.0, 0.05, false},
      {"no absent", 8, 0.0, 0.0, 0.0, true},
  };
  int unchanged = 0;
  for (int shape = -1; shape < static_cast<int>(std::size(shapes)); ++shape) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      std::mt19937 rng(seed);
      const bool field = shape < 0;
      MeasurementTable sorted =
          field ? FieldRows(rng, 12 + static_cast<int>(rng() % 20))
                : RandomTable(rng, shapes[shape], static_cast<int>(rng() % 40));
      const elecarray e = Numbered(50);
      try {
        reference::SortProtocol(sorted, e);
      } catch (const std::exception&) {
        continue;  // tables the literal passes cannot look up (NaN indices)
      }
      std::vector<MeasurementTable> tables{sorted};
      if (sorted.size() >= 2) {
        std::uniform_int_distribution<std::size_t> at(0, sorted.size() - 2);
        const std::size_t i = at(rng);
        MeasurementTable swapped = sorted;
        std::swap(swapped[i], swapped[i + 1]);
        MeasurementTable turned = sorted;
        std::swap(turned[i][col::M], turned[i][col::N]);
        MeasurementTable otherK = sorted;
        otherK[i][col::K] = -otherK[i][col::K] * 3;
        MeasurementTable otherCode = sorted;
        otherCode[i + 1][col::ArrayCode] = otherCode[i][col::ArrayCode] == 2 ? 4 : 2;
        tables.insert(tables.end(), {swapped, turned, otherK, otherCode});
      }
      for (std::size_t v = 0; v < tables.size(); ++v) {
        SCOPED_TRACE(std::string(field ? "field rows" : shapes[shape].name) + " seed " + std::to_string(seed) +
                     " variant " + std::to_string(v));
        MeasurementTable slow = tables[v];
        MeasurementTable fast = tables[v];
        try {
          reference::SortProtocol(slow, e);
        } catch (const std::exception&) {
          continue;
        }
        const SortOutcome outcome = SortProtocol(fast, e);
        ASSERT_EQ(Tags(fast), Tags(slow));
        ASSERT_EQ(fast, slow);
        const bool same = fast == tables[v];
        EXPECT_EQ(outcome.reordered || outcome.normalised, !same);
        unchanged += same ? 1 : 0;
      }
    }
  }
  EXPECT_GT(unchanged, 300) << "tables in order left as they were";
}

}  // namespace
}  // namespace tarv
