#include "platform/long_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarv {
namespace {

TEST(LongReal, FixedWidthForm) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1.5, " 1.50000000000000E+0000"},     {-0.0025, "-2.50000000000000E-0003"},
      {0.0, " 0.00000000000000E+0000"},     {123456789.0, " 1.23456789000000E+0008"},
      {15.0, " 1.50000000000000E+0001"},    {-12.25, "-1.22500000000000E+0001"},
      {1e-300, " 1.00000000000000E-0300"},  {-1.7976931348623157e308, "-1.79769313486232E+0308"},
      {2.0 / 3.0, " 6.66666666666667E-0001"}, {-0.0, " 0.00000000000000E+0000"},
  };
  for (const auto& c : cases) {
    std::string s = FormatLongReal(c.v);
    EXPECT_EQ(s, c.text) << c.v;
    EXPECT_EQ(s.size(), static_cast<std::size_t>(kLongRealWidth));
  }
}

TEST(LongReal, NonFiniteIsWrittenAsAbsent) {
  EXPECT_EQ(FormatLongReal(std::numeric_limits<double>::infinity()), "*");
  EXPECT_EQ(FormatLongReal(-std::numeric_limits<double>::infinity()), "*");
  EXPECT_EQ(FormatLongReal(std::nan("")), "*");
}

}  // namespace
}  // namespace tarv
