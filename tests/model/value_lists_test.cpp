#include "model/value_lists.h"
#include "support/survey_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace tarv {
namespace {

using testing::SameBits;

constexpr double M = MissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The exchange sort taken literally: swap neighbours while one is greater than its
// successor.
void ReferenceExchangeSort(arofdoubleM& a) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t k = 0; k + 1 < a.size(); ++k) {
      if (a[k] > a[k + 1]) {
        std::swap(a[k], a[k + 1]);
        swapped = true;
      }
    }
  }
}

TEST(MedianOfValues, Cases) {
  struct Case {
    const char* name;
    arofdoubleM values;
    double median;
    arofdoubleM after;  // the list as the routine leaves it
  } cases[] = {
      {"odd", {5, 1, 3}, 3, {1, 3, 5}},
      {"even takes the upper middle", {4, 1, 3, 2}, 3, {1, 2, 3, 4}},
      {"one value", {7}, M, {7}},
      {"empty", {}, M, {}},
      {"missing cut off", {2, M, 1}, 2, {1, 2}},
      {"only one left after the cut", {M, 4, M}, M, {4}},
      {"ten values drop the two largest", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"nine values drop two", {9, 1, 8, 2, 7, 3, 6, 4, 5}, 4, {1, 2, 3, 4, 5, 6, 7}},
      {"eight values keep all", {8, 1, 7, 2, 6, 3, 5, 4}, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"values above the marker are cut too", {1, 2e9, 3, M}, 3, {1, 3}},
      {"negative values", {-5, -1, -3}, -3, {-5, -3, -1}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(MedianOfValues(c.values), c.median) << c.name;
    EXPECT_EQ(c.values, c.after) << c.name;
  }
}

// By selection the median is the sorted one's for every list without NaN or zero:
// gaps (MissingValue) anywhere, values above the marker, ties, every length round
// the rule's limits of two and nine values.
TEST(MedianOfValues, BySelectionAgreesWithTheSortedMedian) {
  std::mt19937 random(17);
  const double pool[] = {M, M, 2e9, -4, 1.5, 1.5, 3, 7, 7, 11, -0.25, 1e-300};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
  for (std::size_t length = 0; length <= 24; ++length) {
    for (int round = 0; round < 200; ++round) {
      arofdoubleM values(length);
      for (double& v : values) v = pool[pick(random)];
      const bool cut = std::find(values.begin(), values.end(), M) != values.end();
      arofdoubleM sorted = values, selected = values;
      ASSERT_EQ(MedianOfValuesBySelection(selected, cut), MedianOfValues(sorted))
          << "length " << length << " round " << round;
    }
  }
}

TEST(SortValues, MatchesTheExchangeSort) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int trial = 0; trial < 300; ++trial) {
    arofdoubleM a(static_cast<std::size_t>(trial % 40));
    for (double& v : a) {
      switch (pick(rng)) {
        case 0: v = kNaN; break;
        case 1: v = -0.0; break;
        case 2: v = 0.0; break;
        case 3: v = M; break;
        case 4: v = -std::numeric_limits<double>::infinity(); break;
        default: v = pick(rng) - 4.5; break;
      }
    }
    arofdoubleM expected = a;
    ReferenceExchangeSort(expected);
    SortValues(a);
    ASSERT_TRUE(SameBits(a, expected)) << trial;
  }
}

TEST(SortValues, EqualValuesKeepTheirOrder) {
  arofdoubleM a = {0.0, 1, -0.0, -1, 0.0};
  SortValues(a);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0], -1);
  EXPECT_FALSE(std::signbit(a[1]));
  EXPECT_TRUE(std::signbit(a[2]));
  EXPECT_FALSE(std::signbit(a[3]));
  EXPECT_EQ(a[4], 1);
  // A NaN stays in place and nothing crosses it.
  arofdoubleM b = {3, 1, kNaN, 2, 0};
  SortValues(b);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 3);
  EXPECT_TRUE(std::isnan(b[2]));
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[4], 2);
}

TEST(SortInts, Ascending) {
  arofintM a = {5, -3, 5, 0, INT32_MIN, 2, INT32_MAX};
  SortInts(a);
  EXPECT_EQ(a, (arofintM{INT32_MIN, -3, 0, 2, 5, 5, INT32_MAX}));
}

TEST(RelativeLists, AddUniqueValueRel) {
  struct Case {
    const char* name;
    arofdoubleM list;
    double v, t;
    arofdoubleM after;
  } cases[] = {
      {"within 0.1 %", {100}, 100.05, 0.001, {100}},
      {"beyond 0.1 %", {100}, 100.2, 0.001, {100, 100.2}},
      {"0 matches 0", {0}, 0, 0.001, {0}},
      {"floor: 0 matches 1e-16", {0}, 1e-16, 0.001, {0}},
      {"floor: 0 and 1e-9 differ", {0}, 1e-9, 0.001, {0, 1e-9}},
      {"negative", {-50}, -50.01, 0.001, {-50}},
      {"opposite signs differ", {50}, -50, 0.001, {50, -50}},
      {"missing never added", {1}, M, 0.001, {1}},
      {"missing never added to empty", {}, M, 0.5, {}},
      {"empty", {}, 3, 0.1, {3}},
  };
  for (auto& c : cases) {
    AddUniqueValueRel(c.list, c.v, c.t);
    EXPECT_EQ(c.list, c.after) << c.name;
  }
}

TEST(RelativeLists, IndexOfValueRel) {
  const arofdoubleM list = {10, 20, 20.01, M, 0};
  EXPECT_EQ(IndexOfValueRel(list, 20.005, 0.001), 1);  // the first match
  EXPECT_EQ(IndexOfValueRel(list, 10, 0.001), 0);
  EXPECT_EQ(IndexOfValueRel(list, 1e-16, 0.001), 4);
  EXPECT_EQ(IndexOfValueRel(list, 15, 0.001), -1);
  EXPECT_EQ(IndexOfValueRel(list, M, 0.001), -1);  // even though the list holds it
  EXPECT_EQ(IndexOfValueRel({}, 1, 0.5), -1);
  EXPECT_EQ(IndexOfValueRel(list, kNaN, 0.001), 0);  // a NaN test counts as a match
}

TEST(RelativeLists, FindOrAddValue) {
  arofdoubleM list;
  EXPECT_EQ(FindOrAddValue(list, 5, 0.1), 0);
  EXPECT_EQ(list, (arofdoubleM{5}));
  EXPECT_EQ(FindOrAddValue(list, 5.4, 0.1), 0);
  EXPECT_EQ(FindOrAddValue(list, 6, 0.1), 1);
  EXPECT_EQ(FindOrAddValue(list, 5.5, 0.1), 0);  // 5 and 6 both match: the first
  EXPECT_EQ(FindOrAddValue(list, 0, 0.1), 2);
  EXPECT_EQ(FindOrAddValue(list, 0, 0.1), 2);  // 0/0: a match
  // No floor: a tiny value is far from 0.
  EXPECT_EQ(FindOrAddValue(list, 1e-300, 0.1), 3);
  EXPECT_EQ(list, (arofdoubleM{5, 6, 0, 1e-300}));
  // Exactly at the tolerance is not within it.
  arofdoubleM edge = {4};
  EXPECT_EQ(FindOrAddValue(edge, 5, 0.2), 1);
}

TEST(AbsoluteLists, IndexOfValueAbs) {
  arofdoubleM list;
  EXPECT_EQ(IndexOfValueAbs(list, 2.5, 0.01), 0);
  EXPECT_EQ(IndexOfValueAbs(list, 2.505, 0.01), 0);
  EXPECT_EQ(IndexOfValueAbs(list, 2.515, 0.01), 1);
  EXPECT_EQ(IndexOfValueAbs(list, -2.5, 0.01), 2);
  EXPECT_EQ(IndexOfValueAbs(list, 2.508, 0.01), 0);  // within 2.5 and 2.515: the first
  EXPECT_EQ(list, (arofdoubleM{2.5, 2.515, -2.5}));
}

TEST(IntLists, AddUniqueInt) {
  arofintM list;
  for (std::int32_t v : {3, 1, 3, -1, 1, 0}) AddUniqueInt(list, v);
  EXPECT_EQ(list, (arofintM{3, 1, -1, 0}));
}

TEST(PointLists, AddAndFind) {
  arofcomplexM list;
  EXPECT_EQ(IndexOfPoint(list, {0, 0}, 1e-7), -1);
  AddUniquePoint(list, {1.5, 2}, 1e-7);
  AddUniquePoint(list, {1.5 + 5e-8, 2 + 4e-8}, 1e-7);  // |dx| + |dy| < t
  AddUniquePoint(list, {1.5 + 6e-8, 2 + 6e-8}, 1e-7);  // the sum is not
  AddUniquePoint(list, {2, 1.5}, 1e-7);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (ComplexValue{1.5, 2}));
  EXPECT_EQ(list[2], (ComplexValue{2, 1.5}));
  EXPECT_EQ(IndexOfPoint(list, {2, 1.5}, 1e-7), 2);
  EXPECT_EQ(IndexOfPoint(list, {1.5, 2 + 7e-8}, 1e-7), 0);  // first of two matches
  EXPECT_EQ(IndexOfPoint(list, {2, 2}, 1e-7), -1);
  EXPECT_EQ(IndexOfPoint(list, {kNaN, 0}, 1e-7), 0);  // a NaN test counts as a match
}

// The filed list finds what the scan of the whole list finds, first match first:
// points in clusters closer than the tolerance, on its edge, far out, and not
// finite.
TEST(PointList, FindsWhatTheScanFinds) {
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> spread(-50, 50);
  for (double t : {0.01, 0.5, 1e-9}) {
    PointList list(t);
    arofcomplexM plain;
    for (int i = 0; i < 4000; ++i) {
      ComplexValue p{spread(rng), spread(rng) / 100};
      switch (rng() % 8) {
        case 0:  // near a point already listed, about the tolerance away
          if (!plain.empty()) {
            const ComplexValue& q = plain[rng() % plain.size()];
            p = {q.re + t * (0.5 + 0.001 * static_cast<double>(rng() % 1000)) * (rng() % 2 ? 1 : -1),
                 q.im};
          }
          break;
        case 1:
          p.re = std::round(p.re);
          p.im = 0;
          break;
        case 2:
          if (i == 3000) p.re = std::nan("");
          if (i == 3500) p.re = 1e300;
          break;
        default:
          break;
      }
      const int want = IndexOfPoint(plain, p, t);
      ASSERT_EQ(list.IndexOf(p), want) << i;
      if (want == -1) plain.push_back(p);
      ASSERT_EQ(list.FindOrAdd(p), want == -1 ? static_cast<int>(plain.size()) - 1 : want);
    }
    ASSERT_EQ(list.points().size(), plain.size());
  }
}

}  // namespace
}  // namespace tarv
