/*
 * Checks the indexed lookups and the sparse median against the plain functions they must agree
 * with, using seeded random data and small tables of worked cases. The random lookup tests feed
 * the same awkward values to both sides and compare positions, so it matters which of several
 * matches is returned. The median tests build a full list together with its position and value
 * pairs, then shuffle the pairs.
 */
#include "display/list_indexes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "model/value_lists.h"

namespace tarv {
namespace {

constexpr double M = MissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Compares representations, since == would reject two identical NaNs and accept -0.0 for 0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Values that make the tolerance tests hard: clusters a fraction of the tolerance
// apart, signed zeros, NaN, infinities, values whose difference overflows, values
// where doubles are spaced wider than the tolerance, and the absent marker.
class Awkward {
 public:
  Awkward(unsigned seed, double tolerance, bool special) : rng_(seed), tol_(tolerance), special_(special) {}

  double Next() {
    // Without special values the draw of 0 to 11 folds onto kinds 0 to 5, so 11 becomes 5 and only
    // finite, moderate numbers come out.
    const int kind = special_ ? pick_(rng_) : pick_(rng_) % 6;
    switch (kind) {
      case 0: case 1: case 2: case 3:
        // A fine grid of 0.3 tolerance steps: neighbours match, second neighbours
        // sometimes, with rounding deciding the borderline cases.
        return (small_(rng_) - 20) * 0.3 * tol_;
      case 4: return 1000.0 + (small_(rng_) - 20) * 0.45 * tol_;
      case 5: return small_(rng_) % 2 ? 0.0 : -0.0;
      case 6: return kNaN;
      case 7: return small_(rng_) % 2 ? kInf : -kInf;
      case 8: return small_(rng_) % 2 ? 1.5e308 : -1.5e308;
      // At 2^970 and above, neighbouring doubles lie at least 2^918 apart, so values differing
      // only in the last bit are far outside the tolerance.
      case 9: return std::ldexp(small_(rng_) % 2 ? 1.0 : -1.0, 970 + small_(rng_)) * (1 + (small_(rng_) % 3) * 0x1p-52);
      // About 2^53 tolerances from zero. With tolerance 1, adding 1 rounds back to 2^53; with
      // 1e-7, doubles here are about 1.2e-7 apart.
      case 10: return 0x1p53 * tol_ + (small_(rng_) % 5);
      default: return M;
    }
  }

 private:
  std::mt19937 rng_;
  double tol_;
  bool special_;
  std::uniform_int_distribution<int> pick_{0, 11};
  std::uniform_int_distribution<int> small_{0, 40};
};

TEST(PointListIndex, FindAgreesWithTheLinearSearch) {
  for (double tol : {1e-7, 0.01, 1.0, 0.75}) {
    for (bool special : {false, true}) {
      for (unsigned seed = 1; seed <= 25; ++seed) {
        Awkward gen(seed, tol, special);
        PointListIndex index(tol);
        arofcomplexM list;
        const int count = 1 + static_cast<int>(seed) * 7;
        for (int k = 0; k < count; ++k) {
          const ComplexValue p{gen.Next(), gen.Next()};
          list.push_back(p);
          // Add appends even when an earlier point matches, so Find may later have several
          // candidates to choose from.
          EXPECT_EQ(index.Add(p), k);
        }
        for (int k = 0; k < 200; ++k) {
          const ComplexValue q{gen.Next(), gen.Next()};
          ASSERT_EQ(index.Find(q), IndexOfPoint(list, q, tol))
              << "tol " << tol << " seed " << seed << " query " << q.re << ", " << q.im;
        }
      }
    }
  }
}

TEST(PointListIndex, AddUniqueKeepsTheSameList) {
  for (bool special : {false, true}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      Awkward gen(seed, 1e-7, special);
      PointListIndex index(1e-7);
      arofcomplexM list;
      for (int k = 0; k < 300; ++k) {
        const ComplexValue p{gen.Next(), gen.Next()};
        AddUniquePoint(list, p, 1e-7);
        index.AddUnique(p);
      }
      ASSERT_EQ(index.size(), list.size()) << "seed " << seed;
      for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_TRUE(SameBits(index.points()[k].re, list[k].re) && SameBits(index.points()[k].im, list[k].im))
            << "seed " << seed << " entry " << k;
      }
    }
  }
}

TEST(PointListIndex, FirstMatchNotNearest) {
  // Both entries lie within the tolerance of the query; the older one is found
  // even though the newer one is closer.
  PointListIndex index(1.0);
  index.Add({0.0, 0.0});
  index.Add({0.5, 0.0});
  index.Add({0.9, 0.0});
  EXPECT_EQ(index.Find({0.6, 0.0}), 0);
  // Entry 0 is 1.2 away and drops out. Entries 1 and 2 are 0.7 and 0.3 away, and the older one
  // wins.
  EXPECT_EQ(index.Find({1.2, 0.0}), 1);
  EXPECT_EQ(index.Find({1.0, 0.0}), 1);   // |dx| = 1 is not below the tolerance
  EXPECT_EQ(index.Find({0.5, 0.5}), 1);   // |dx| + |dy| = 0.5 + 0.5 from entry 0
  EXPECT_EQ(index.Find({5.0, 0.0}), -1);
}

// A difference that is NaN counts as a match, an infinite one does not. Equal infinities subtract
// to NaN, so {inf, 7} matches {inf, -3} whatever the y values. Opposite infinities, infinity
// against a finite number, and 1.5e308 minus -1.5e308 give an infinite difference.
TEST(PointListIndex, NonFiniteCoordinates) {
  struct Case {
    const char* name;
    arofcomplexM list;
    ComplexValue query;
    int expected;
  } cases[] = {
      {"empty list", {}, {kNaN, 0}, -1},
      {"a NaN query matches the first entry", {{1, 1}, {2, 2}}, {kNaN, 5}, 0},
      {"a NaN entry matches every query", {{1, 1}, {kNaN, 0}, {3, 3}}, {3, 3}, 1},
      {"same infinity in x", {{1, 1}, {kInf, 7}, {kInf, 1}}, {kInf, -3}, 1},
      {"opposite infinity", {{-kInf, 1}}, {kInf, 1}, -1},
      {"infinity against finite", {{1e308, 1}}, {kInf, 1}, -1},
      {"same infinity in y", {{5, -kInf}, {1, 1}}, {9, -kInf}, 0},
      {"finite query ignores infinite entries", {{kInf, 0}, {0, kInf}}, {0, 0}, -1},
      {"difference overflows", {{-1.5e308, 0}}, {1.5e308, 0}, -1},
      {"signed zeros match", {{-0.0, 0.0}}, {0.0, -0.0}, 0},
  };
  for (const Case& c : cases) {
    PointListIndex index(1e-7);
    for (const ComplexValue& p : c.list) index.Add(p);
    EXPECT_EQ(index.Find(c.query), c.expected) << c.name;
    EXPECT_EQ(IndexOfPoint(c.list, c.query, 1e-7), c.expected) << c.name << " (linear search)";
  }
}

// Being positive and finite is not enough: 1e-7 and 1.0 are accepted in the tests above, while
// 1e-200 and 2.0 are refused.
TEST(PointListIndex, RejectsToleranceOutsideItsRange) {
  for (double tol : {0.0, -1e-7, 2.0, 1e-200, kNaN, kInf}) {
    // Braces build a temporary from tol; with parentheses the statement would declare a new
    // variable named tol.
    EXPECT_THROW(PointListIndex{tol}, std::invalid_argument) << tol;
  }
}

TEST(ValueListIndex, AgreesWithIndexOfValueAbs) {
  for (double tol : {0.01, 1e-7}) {
    for (bool special : {false, true}) {
      for (unsigned seed = 1; seed <= 40; ++seed) {
        Awkward gen(seed, tol, special);
        ValueListIndex index(tol);
        arofdoubleM list;
        for (int k = 0; k < 300; ++k) {
          const double v = gen.Next();
          // Nothing here appends to list, so its entries can only come from the lookups, which is
          // why both lists are compared afterwards.
          ASSERT_EQ(index.IndexOf(v), IndexOfValueAbs(list, v, tol)) << "seed " << seed << " value " << v;
        }
        ASSERT_EQ(index.values().size(), list.size());
        for (std::size_t k = 0; k < list.size(); ++k) EXPECT_TRUE(SameBits(index.values()[k], list[k]));
      }
    }
  }
}

// The results fit element count / 2 of the sorted values, the upper one for an even count: 1 and 3
// give 3. Gaps hold the marker, and 2e9 sorts behind it, so one gap cuts that value off. A single
// value left gives the marker. In 5, NaN, 1, 2 the NaN splits the sort, the order stays as it is,
// and element 2 is 1.
TEST(MedianOfSparseList, Cases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> entries;
    int length;
    double expected;
  } cases[] = {
      {"full list", {{0, 3}, {1, 1}, {2, 2}}, 3, 2},
      {"gaps are the marker", {{0, 3}, {4, 1}, {2, 2}}, 6, 2},
      {"one value", {{3, 7}}, 5, M},
      {"empty", {}, 4, M},
      {"zero length", {}, 0, M},
      {"values above the marker are cut when there is a gap", {{0, 1}, {1, 2e9}, {2, 3}}, 4, 3},
      {"and kept without a gap", {{0, 1}, {1, 2e9}, {2, 3}}, 3, 3},
      {"a NaN stops the sort", {{0, 5}, {1, kNaN}, {2, 1}, {3, 2}}, 4, 1},
  };
  for (Case& c : cases) {
    const double got = MedianOfSparseList(c.entries, c.length);
    EXPECT_TRUE(SameBits(got, c.expected) || (std::isnan(got) && std::isnan(c.expected)))
        << c.name << ": " << got;
  }
}

TEST(MedianOfSparseList, AgreesWithTheFullList) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> kind(0, 12);
  std::uniform_int_distribution<int> small(0, 9);
  for (int trial = 0; trial < 3000; ++trial) {
    const int length = trial % 23;
    arofdoubleM dense(static_cast<std::size_t>(length), M);
    std::vector<std::pair<int, double>> entries;
    const bool withNaN = trial % 3 == 0;
    for (int p = 0; p < length; ++p) {
      double v;
      switch (kind(rng)) {
        // The continue applies to the for loop: the position keeps the marker in dense and gets no
        // entry.
        case 0: case 1: continue;  // gap
        case 2: v = withNaN ? kNaN : 1.5; break;
        case 3: v = M; break;
        case 4: v = 2e9; break;
        case 5: v = -0.0; break;
        case 6: v = 0.0; break;
        case 7: v = -kInf; break;
        default: v = small(rng) - 4.5; break;
      }
      dense[static_cast<std::size_t>(p)] = v;
      entries.emplace_back(p, v);
    }
    // Entries may come in any order, but their positions still matter, because where a NaN sits
    // can change the result.
    std::shuffle(entries.begin(), entries.end(), rng);
    arofdoubleM copy = dense;
    const double expected = MedianOfValues(copy);
    const double got = MedianOfSparseList(entries, length);
    ASSERT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
        << "trial " << trial << ": " << got << " vs " << expected;
  }
}

TEST(MedianOfSparseList, FullListsWithNaNsAgree) {
  // No gaps, so every stretch between NaNs counts.
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int trial = 0; trial < 2000; ++trial) {
    const int length = 1 + trial % 17;
    arofdoubleM dense;
    std::vector<std::pair<int, double>> entries;
    for (int p = 0; p < length; ++p) {
      const int k = kind(rng);
      // Kind 2 is the marker in every fifth trial and -3 otherwise, so four trials in five contain
      // no marker.
      const double v = k == 0 ? kNaN : k == 1 ? 2e9 : k == 2 && trial % 5 == 0 ? M : k - 5.0;
      dense.push_back(v);
      entries.emplace_back(p, v);
    }
    std::shuffle(entries.begin(), entries.end(), rng);
    const double expected = MedianOfValues(dense);
    const double got = MedianOfSparseList(entries, length);
    ASSERT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
        << "trial " << trial << ": " << got << " vs " << expected;
  }
}

}  // namespace
}  // namespace tarv
