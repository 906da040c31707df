/*
 * Pins down how a measurement row gets its array code and how rows are grouped by receiver length.
 * The array code tests lay out a few electrodes, pass rows through ClassifyArray and compare
 * codes, including ties, exact floating-point equality and bad indices. The receiver length tests
 * run ClassifyMNLengths beside ReferenceClassifyMNLengths, a slow literal version, and demand
 * equal rows and equal ranks. Two results belong together there: a row stores a class index, and
 * the separate classes list turns that index into a rank by length.
 */
#include "model/classify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/survey_fixtures.h"
#include "model/geometry.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

using testing::At;
using testing::Line;
using testing::ProfileAt;
using testing::ProfileFrom;
using testing::Quad;

constexpr double M = MissingValue;

// Wraps the row in a one-row table, so the row index handed to ClassifyArray is 0.
int Classify(const elecarray& e, const arpr& profiles, const MeasurementRow& row) {
  const MeasurementTable rows = {row};
  return ClassifyArray(0, rows, e, profiles);
}

// ---------------------------------------------------------------- array codes

TEST(ClassifyArray, StraightLineArrays) {
  // The rows sit on both sides of the rule limits: AB = 8 and MN = 2 spacings (ratio 4) is still
  // Gradient, while AB = 6 and MN = 2 (ratio 3) is Other.
  struct Case {
    const char* name;
    elecarray electrodes;
    MeasurementRow row;  // profile 0 starts at x = 0
    int code;
  } cases[] = {
      {"dipole-dipole right", Line(8, 5), Quad(0, 1, 2, 3), array_code::DipoleDipoleRight},
      {"dipole-dipole left", Line(8, 5), Quad(2, 3, 0, 1), array_code::DipoleDipoleLeft},
      {"dipole-dipole n=2", Line(8, 5), Quad(0, 1, 3, 4), array_code::DipoleDipoleRight},
      {"AB = 2 MN", Line(8, 5), Quad(0, 2, 3, 4), array_code::Other},
      {"gradient", Line(21, 5), Quad(0, 20, 9, 10), array_code::Gradient},
      {"Schlumberger L = 10 l", Line(41, 1), Quad(0, 20, 9, 11), array_code::Gradient},
      {"Schlumberger L = 4 l", Line(41, 1), Quad(6, 14, 9, 11), array_code::Gradient},
      {"Schlumberger L = 3 l", Line(41, 1), Quad(7, 13, 9, 11), array_code::Other},
      {"Wenner", Line(8, 5), Quad(0, 3, 1, 2), array_code::Other},
      {"pole-dipole right", Line(8, 5), Quad(-1, 0, 1, 2), array_code::PoleDipoleRight},
      {"pole-dipole left", Line(8, 5), Quad(-1, 2, 0, 1), array_code::PoleDipoleLeft},
      {"pole-dipole astride", Line(8, 5), Quad(-1, 2, 1, 3), array_code::PoleDipoleLeft},
      {"pole-pole right", Line(8, 5), Quad(-1, 3, -1, 1), array_code::PolePoleRight},
      {"pole-pole left", Line(8, 5), Quad(-1, 1, -1, 3), array_code::PolePoleLeft},
      {"A without M", Line(8, 5), Quad(0, 3, -1, 2), array_code::Other},
      // Short current pair far from the receivers, the two equality patterns.
      {"AM = MN = BN", At({{3, 4}, {2, 4}, {0, 0}, {5, 0}}), Quad(0, 1, 2, 3),
       array_code::WennerSounding},
      {"AM = BM = BN", At({{-1, 0}, {1, 0}, {0, 10}, {2, -10}}), Quad(0, 1, 2, 3),
       array_code::WennerSounding},
  };
  for (const auto& c : cases) {
    const arpr profiles = {ProfileAt(0)};
    EXPECT_EQ(Classify(c.electrodes, profiles, c.row), c.code) << c.name;
  }
}

TEST(ClassifyArray, PositionsAreDistancesFromTheOrigin) {
  const elecarray e = Line(8, 5);
  const arpr profiles = {ProfileFrom(e, 2)};  // origin x = 10
  // Electrodes 0 and 4 are both 10 m from the origin.
  EXPECT_EQ(Classify(e, profiles, Quad(-1, 0, 4, 5)), array_code::Other);  // equal positions
  // B at x = 15 and N at x = 5 are both 5 m from the origin; a pole-pole tie counts as left,
  // whereas the pole-dipole tie above gives no array.
  EXPECT_EQ(Classify(e, profiles, Quad(-1, 3, -1, 1)), array_code::PolePoleLeft);  // 5 and 5
  // Electrode 0 on profile 0 has its true position 10, beyond N at 5.
  EXPECT_EQ(Classify(e, profiles, Quad(-1, 0, -1, 1)), array_code::PolePoleRight);
}

TEST(ClassifyArray, ExactComparisons) {
  // AB = MN decides the dipole-dipole rule; 0.1 + 0.2 is not 0.3.
  const elecarray equal = At({{0, 0}, {0.3, 0}, {0.45, 0}, {0.75, 0}});
  // The sum is one rounding step above 0.3, enough to break AB = MN; a tolerance in the classifier
  // would make the last expectation fail.
  const elecarray unequal = At({{0, 0}, {0.1 + 0.2, 0}, {0.45, 0}, {0.75, 0}});
  // Checks the premise first: the coordinate subtractions themselves must give equal or unequal
  // lengths, or the codes below would prove nothing.
  ASSERT_EQ(ElectrodeDistance(0, 1, equal), ElectrodeDistance(2, 3, equal));
  ASSERT_NE(ElectrodeDistance(0, 1, unequal), ElectrodeDistance(2, 3, unequal));
  const arpr profiles = {ProfileAt(0)};
  EXPECT_EQ(Classify(equal, profiles, Quad(0, 1, 2, 3)), array_code::DipoleDipoleRight);
  EXPECT_EQ(Classify(unequal, profiles, Quad(0, 1, 2, 3)), array_code::Other);
}

TEST(ClassifyArray, ProfilesAndIndices) {
  const elecarray e = Line(21, 5);
  const arpr profiles = {ProfileAt(0)};
  // Profile -1: every position is 1e50; rules on distances alone still apply.
  EXPECT_EQ(Classify(e, profiles, Quad(-1, 3, -1, 1, -1)), array_code::PolePoleLeft);
  // AB = 100 m and MN = 5 m decide this code, so it survives positions that are all alike; the
  // dipole-dipole row below needs positions and does not.
  EXPECT_EQ(Classify(e, profiles, Quad(0, 20, 9, 10, -1)), array_code::Gradient);
  EXPECT_EQ(Classify(e, profiles, Quad(0, 1, 2, 3, -1)), array_code::Other);
  // A profile that does not exist is a range error.
  for (double p : {1.0, -2.0, M, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(Classify(e, profiles, Quad(0, 1, 2, 3, p)), std::out_of_range) << p;
  }
  // An electrode that does not exist: no array.
  EXPECT_EQ(Classify(e, profiles, Quad(0, 1, 2, 21)), array_code::Other);
  EXPECT_EQ(Classify(e, profiles, Quad(-1, 1, M, 3)), array_code::Other);
  // One row, so row index 1 is the first past the end.
  const MeasurementTable rows(1);
  EXPECT_THROW(ClassifyArray(1, rows, e, profiles), std::out_of_range);
}

TEST(ClassifyArray, AgreesWithRowGeometryOnPolePoleSides) {
  // Rows and classification share one position routine, so code 8 is exactly
  // "source position beyond receiver position" in the row's own columns.
  const elecarray e = Line(12, 5);
  // Origins at the fourth, first and last electrode: positions fold around the origin, grow along
  // the line, or shrink along it.
  const arpr profiles = {ProfileFrom(e, 3), ProfileFrom(e, 0), ProfileFrom(e, 11)};
  const arofdoubleM currents = {0.01};
  MeasurementTable rows;
  for (int p = 0; p < 3; ++p) {
    for (int b = 0; b < 12; ++b) {
      // B and N run over all 12 x 12 pairs on each profile, 432 rows, including B = N, where both
      // positions are equal.
      for (int n = 0; n < 12; ++n) rows.push_back(Quad(-1, b, -1, n, p));
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ComputeRowGeometry(i, rows, e, profiles, currents);
    // The strict comparison sends equal positions to the left code, matching the tie in
    // PositionsAreDistancesFromTheOrigin.
    const int expected = rows[i][col::SourceX] > rows[i][col::ReceiverX]
                             ? array_code::PolePoleRight
                             : array_code::PolePoleLeft;
    EXPECT_EQ(ClassifyArray(i, rows, e, profiles), expected) << i;
  }
}

TEST(ClassifyArray, ModelOverload) {
  SurveyModel model;
  model.Electrodes = Line(4, 5);
  model.Profiles = {ProfileAt(0)};
  model.Measurements = {Quad(0, 1, 2, 3)};
  EXPECT_EQ(ClassifyArray(0, model), array_code::DipoleDipoleRight);
}

// ---------------------------------------------------------------- receiver classes

// The receiver classes taken literally: full passes until at most nine classes.
void ReferenceClassifyMNLengths(MeasurementTable& rows, const elecarray& e,
                                arofdoubleM& classes) {
  // Gives the receiver length, or 1e50 when an index is neither -1 nor an electrode; the range
  // check comes first so that no bad index reaches the electrode list.
  auto length = [&](const MeasurementRow& r) {
    const int m = r.Int(col::M), n = r.Int(col::N);
    const int count = static_cast<int>(e.size());
    const bool known = (m == -1 || (m >= 0 && m < count)) && (n == -1 || (n >= 0 && n < count));
    return known ? ElectrodeDistance(m, n, e) : 1e50;
  };
  // The tolerance runs 0.1, 0.2, 0.4 and so on. For lengths that are not negative the relative
  // difference is at most 1, so by 1.6 everything falls into one class and the loop ends.
  double t = 0.1;
  do {
    // Each pass starts afresh, because a wider tolerance changes which rows found a class and
    // hence the indices of all later ones.
    classes.clear();
    for (auto& r : rows) {
      const double d = length(r);
      int found = -1;
      // A class is represented by its first member's length, never an average, and the earliest
      // class within the tolerance wins even if a later one is nearer.
      for (std::size_t k = 0; k < classes.size() && found == -1; ++k) {
        const double q = std::fabs(classes[k] - d) / std::max(std::fabs(classes[k]), std::fabs(d));
        // Two zero lengths give 0 / 0, which is NaN; without the second test every zero-length row
        // would open its own class.
        if (q < t || std::isnan(q)) found = static_cast<int>(k);
      }
      if (found == -1) {
        classes.push_back(d);
        found = static_cast<int>(classes.size()) - 1;
      }
      r[col::MnClass] = found;
    }
    t = 2 * t;
  } while (classes.size() > 9);
  // Looks for the smallest nonzero class length. Zero is left out because it becomes the divisor;
  // if no class qualifies, 1e19 stays and the division is still defined.
  double m = 1e19;
  for (double c : classes) {
    if (c != 0 && c < m) m = c;
  }
  for (double& c : classes) c = RoundHalfEven(c / m);
  // Ranks by repeated selection of the smallest value left, the first on ties.
  std::vector<bool> taken(classes.size(), false);
  arofdoubleM ranks(classes.size());
  for (std::size_t rank = 1; rank <= classes.size(); ++rank) {
    std::size_t best = classes.size();
    for (std::size_t j = 0; j < classes.size(); ++j) {
      if (taken[j]) continue;
      // The strict comparison keeps the earlier class on a tie, so two classes rounded to the same
      // multiple still get different ranks.
      if (best == classes.size() || classes[j] < classes[best]) best = j;
    }
    taken[best] = true;
    ranks[best] = static_cast<double>(rank);
  }
  // The lengths are gone from here on: classes[k] now holds the rank of class k, while the rows
  // keep k itself.
  classes = ranks;
}

class MnClasses : public ::testing::Test {
 protected:
  // x = 0.5 * index, so receiver lengths are in half metres.
  elecarray electrodes = Line(200, 0.5);
  MeasurementTable rows;

  // Takes lengths in metres and turns them into electrode indices: 5 m becomes M = 10, N = 20. A
  // length of 0 puts M and N on one electrode, and lengths above 94.5 would run off the 200
  // electrodes.
  void AddLengths(std::initializer_list<double> lengths) {
    for (double l : lengths) {
      if (l < 0) {
        rows.push_back(Quad(-1, 199, -1, 10));  // pole-pole: no receiver dipole
      } else {
        rows.push_back(Quad(-1, 199, 10, 10 + 2 * l));
      }
    }
  }
  // Class indices as written to the rows, numbered by first appearance, not by length.
  std::vector<double> ClassOfRows() const {
    std::vector<double> c;
    for (const auto& r : rows) c.push_back(r[col::MnClass]);
    return c;
  }
  // Follows each row's class index into the ranks; at() makes an index outside the list throw
  // instead of reading past it.
  std::vector<double> RankOfRows(const arofdoubleM& classes) const {
    std::vector<double> rank;
    for (const auto& r : rows) rank.push_back(classes.at(static_cast<std::size_t>(r.Int(col::MnClass))));
    return rank;
  }
};

TEST_F(MnClasses, RanksByLength) {
  AddLengths({20, 5, 15, 10});
  // Stale contents of another size must be replaced, not appended to.
  arofdoubleM classes = {42, 42};
  ClassifyMNLengths(rows, electrodes, classes);
  EXPECT_EQ(ClassOfRows(), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(classes, (arofdoubleM{4, 1, 3, 2}));
  EXPECT_EQ(RankOfRows(classes), (std::vector<double>{4, 1, 3, 2}));
}

TEST_F(MnClasses, CasesAgainstTheLiteralRule) {
  // In "near lengths", 11 m differs from 10 m by 1 / 11 = 0.091, under 0.1, so it joins the first
  // class although 11.5 m is nearer.
  struct Case {
    const char* name;
    std::initializer_list<double> lengths;
    std::vector<double> rank;  // rank of each row's class
  } cases[] = {
      // Within 10 % of the first member share its class; the first match wins.
      {"near lengths", {10, 10.5, 11.5, 11}, {1, 1, 2, 1}},
      {"pole rows last", {5, -1, 10, -1}, {1, 3, 2, 3}},
      {"zero length first", {5, 0, 10}, {2, 1, 3}},
      {"only poles", {-1, -1}, {1, 1}},
      // 6 / 5 rounds to 1 like 5 / 5: the tie goes to the class met first.
      {"rounding tie", {6, 5}, {1, 2}},
      // Twelve distinct lengths at 0.1; 0.2 leaves eight classes.
      {"doubling", {1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 9}, {}},
  };
  for (const auto& c : cases) {
    rows.clear();
    AddLengths(c.lengths);
    // Copied before either classifier writes, so both start from identical rows.
    MeasurementTable expectedRows = rows;
    arofdoubleM expected;
    ReferenceClassifyMNLengths(expectedRows, electrodes, expected);
    arofdoubleM classes;
    ClassifyMNLengths(rows, electrodes, classes);
    EXPECT_EQ(classes, expected) << c.name;
    EXPECT_EQ(rows, expectedRows) << c.name;
    // An empty rank list means the case is compared with the reference only.
    if (!c.rank.empty()) {
      EXPECT_EQ(RankOfRows(classes), c.rank) << c.name;
    }
    EXPECT_LE(classes.size(), 9u) << c.name;
  }
}

TEST_F(MnClasses, ManyLengthsMatchTheLiteralRule) {
  std::mt19937 rng(7);
  // The last trial draws up to 158, still below the 200 electrodes; a draw of 0 gives a zero
  // length and -1 a pole row.
  for (int trial = 0; trial < 40; ++trial) {
    // From a handful of distinct lengths to nearly every length distinct.
    std::uniform_int_distribution<int> len(-1, 2 + trial * 4);
    rows.clear();
    for (int r = 0; r < 300; ++r) {
      const int l = len(rng);
      rows.push_back(l < 0 ? Quad(-1, 199, -1, 0) : Quad(-1, 199, 0, l));
    }
    MeasurementTable expectedRows = rows;
    arofdoubleM expected;
    ReferenceClassifyMNLengths(expectedRows, electrodes, expected);
    arofdoubleM classes;
    ClassifyMNLengths(rows, electrodes, classes);
    ASSERT_EQ(classes, expected) << trial;
    ASSERT_EQ(rows, expectedRows) << trial;
    // Ranks are 1..k.
    arofdoubleM sorted = classes;
    // Sorted ranks must read 1, 2, 3 and on, so a gap or a rank shared by two classes fails.
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k) ASSERT_EQ(sorted[k], k + 1.0) << trial;
  }
}

TEST_F(MnClasses, OnlyColumn32Changes) {
  AddLengths({5, 10});
  rows[0][col::U] = 3;
  MeasurementTable before = rows;
  arofdoubleM classes;
  ClassifyMNLengths(rows, electrodes, classes);
  // Puts the expected classes into the untouched copy, 5 m in class 0 and 10 m in class 1, so
  // comparing whole rows catches a write to any other column.
  for (auto& r : before) r[col::MnClass] = 0;
  before[1][col::MnClass] = 1;
  EXPECT_EQ(rows, before);
}

TEST_F(MnClasses, EmptyTableAndUnknownElectrodes) {
  arofdoubleM classes = {1, 2, 3};
  ClassifyMNLengths(rows, electrodes, classes);
  EXPECT_TRUE(classes.empty());

  // An M or N that is no electrode has no receiver length, like a pole row.
  rows = {Quad(-1, 199, 10, 20), Quad(-1, 199, 10, 200), Quad(-1, 199, -1, 20),
          Quad(-1, 199, M, 20)};
  // N = 200 is one past the last electrode; it shares class 1 with the pole row and the missing M.
  ClassifyMNLengths(rows, electrodes, classes);
  EXPECT_EQ(ClassOfRows(), (std::vector<double>{0, 1, 1, 1}));
  EXPECT_EQ(classes, (arofdoubleM{1, 2}));
}

TEST_F(MnClasses, ModelOverload) {
  SurveyModel model;
  model.Electrodes = electrodes;
  AddLengths({10, 5});
  model.Measurements = rows;
  ClassifyMNLengths(model);
  EXPECT_EQ(model.MnClasses, (arofdoubleM{2, 1}));
  EXPECT_EQ(model.Measurements[1][col::MnClass], 1);
}

}  // namespace
}  // namespace tarv
