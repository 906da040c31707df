/*
 * Checks the value class lookups against plain linear scans that must give the same answers. Each
 * random trial feeds one stream of values to both sides and compares the returned indexes and the
 * stored values. A last test pins down by hand that the first value of a class stays its
 * representative.
 */
#include "processing/value_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "model/value_lists.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::SameBits;

// Values that crowd the tolerances, with the odd special value.
double Draw(std::mt19937& rng, double scale) {
  std::uniform_int_distribution<int> pick(0, 199), grid(-400, 400);
  switch (pick(rng)) {
    case 0:
      return std::numeric_limits<double>::quiet_NaN();
    case 1:
      return std::numeric_limits<double>::infinity();
    case 2:
      return -std::numeric_limits<double>::infinity();
    case 3:
      return MissingValue;
    case 4:
      return -0.0;
    default:
      return grid(rng) * scale;
  }
}

TEST(AbsoluteValueClasses, AnswersLikeTheLinearScan) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 400; ++trial) {
    // With tolerance 0.01, steps of 0.0037 put two neighbours on each side in reach, 0.0101 just
    // misses the next one, and 1e-7 crowds the whole grid into one class.
    const double scale = trial % 3 == 0 ? 0.0037 : trial % 3 == 1 ? 0.0101 : 1e-7;
    AbsoluteValueClasses fast(0.01);
    arofdoubleM slow;
    const bool special = trial % 4 == 0;
    for (int k = 0; k < 200; ++k) {
      double v = Draw(rng, scale);
      if (!special && !std::isfinite(v)) v = 0.5;
      ASSERT_EQ(fast.FindOrAppend(v), IndexOfValueAbs(slow, v, 0.01)) << trial << ": " << v;
    }
    ASSERT_TRUE(SameBits(fast.values(), slow)) << trial;
  }
}

TEST(RelativeValueClasses, AnswersLikeTheLinearScan) {
  std::mt19937 rng(37);
  for (int trial = 0; trial < 400; ++trial) {
    // At 1 a step of 0.0013 exceeds the relative tolerance 0.001, but near 1.52 it is only 0.00086
    // of the value.
    const double scale = trial % 3 == 0 ? 0.0013 : trial % 3 == 1 ? 7.3 : 1e-14;
    RelativeValueClasses fast(0.001);
    arofdoubleM slow;
    const bool special = trial % 4 == 0;
    for (int k = 0; k < 200; ++k) {
      double v = 1 + Draw(rng, scale);
      if (!special && !std::isfinite(v)) v = 2;
      if (k % 3 == 0) v = Draw(rng, scale);  // near and across zero
      if (!special && !std::isfinite(v)) v = 0;
      ASSERT_EQ(fast.IndexOf(v), IndexOfValueRel(slow, v, 0.001)) << trial << ": " << v;
      fast.AddUnique(v);
      AddUniqueValueRel(slow, v, 0.001);
      ASSERT_TRUE(SameBits(fast.values(), slow)) << trial;
    }
  }
}

TEST(RelativeValueClasses, FirstValueRepresentsItsClass) {
  RelativeValueClasses c(0.001);
  for (double v : {10.0, 10.005, 20.0, 9.995, MissingValue}) c.AddUnique(v);
  EXPECT_EQ(c.values(), (arofdoubleM{10, 20}));
  EXPECT_EQ(c.IndexOf(10.009), 0);
  // Within 0.01 of 10.005, but that value joined the class of 10 and does not stand for it.
  EXPECT_EQ(c.IndexOf(10.011), -1);
  EXPECT_EQ(c.IndexOf(MissingValue), -1);
}

}  // namespace
}  // namespace tarv
