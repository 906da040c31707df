#include "platform/long_real.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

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
      {1e-300, " 1.00000000000000E-0300"},  {-1.79769313486231e308, "-1.79769313486231E+0308"},
      {2.0 / 3.0, " 6.66666666666667E-0001"}, {-0.0, " 0.00000000000000E+0000"},
  };
  for (const auto& c : cases) {
    std::string s = FormatLongReal(c.v);
    EXPECT_EQ(s, c.text) << c.v;
    EXPECT_EQ(s.size(), static_cast<std::size_t>(kLongRealWidth));
  }
}

// Every finite double is written as a number that reads back: within half a unit
// of its fifteenth digit, or as itself where fifteen digits would pass the largest
// double. Generated at the ends of the range, the subnormals and the values whose
// fifteenth digit rounds up into one more place.
double Decimal(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);  // subnormals too, unlike stod
  return v;
}

TEST(LongReal, EveryValueReadsBack) {
  using limits = std::numeric_limits<double>;
  std::vector<double> values = {limits::max(), limits::min(), limits::denorm_min(), 1.797693134862315e308,
                                1.79769313486231e308, 1e308, 2.2250738585072009e-308, 1e-320, 0.5};
  for (double v = limits::max(), k = 0; k < 8; ++k) values.push_back(v = std::nextafter(v, 0.0));
  for (double v = limits::denorm_min(), k = 0; k < 4; ++k) values.push_back(v *= 3);
  for (int e = -320; e <= 308; e += 7) {
    // 9.99999999999995 * 10^e: the rounding edge into the next power of ten.
    const double edge = Decimal("9.99999999999995e" + std::to_string(e));
    values.insert(values.end(), {edge, std::nextafter(edge, 0.0), std::nextafter(edge, limits::infinity()),
                                 Decimal("1.000000000000005e" + std::to_string(e))});
  }
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  for (const double v : values) {
    if (!std::isfinite(v)) continue;  // 9.99...e308 itself is beyond the range
    const std::string s = FormatLongReal(v);
    double back = 0;
    const auto r = std::from_chars(s.data() + 1, s.data() + s.size(), back);
    ASSERT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << s << " of " << v;
    back = s[0] == '-' ? -back : back;
    EXPECT_EQ(s[0], v < 0 ? '-' : ' ') << s;
    EXPECT_EQ(s.substr(2, 1), ".") << s;
    const std::size_t e = s.find('E');
    ASSERT_NE(e, std::string::npos) << s;
    EXPECT_EQ(s.size() - e, 6u) << "four exponent digits: " << s;
    if (s.size() == static_cast<std::size_t>(kLongRealWidth)) {
      const double unit = std::pow(10.0, std::stoi(s.substr(e + 1)) - 14);
      // The doubles on either side differ from the decimals by their own rounding.
      const double ulp = std::fabs(std::nextafter(v, 0.0) - v);
      EXPECT_LE(std::fabs(back - v), unit / 2 * (1 + 1e-15) + 2 * ulp) << s << " of " << v;
    } else {
      EXPECT_GT(std::fabs(v), 1.797693134862315e308) << "only the largest doubles take more digits: " << s;
      EXPECT_EQ(back, v) << s;
    }
  }
}

TEST(LongReal, NonFiniteIsWrittenAsAbsent) {
  EXPECT_EQ(FormatLongReal(std::numeric_limits<double>::infinity()), "*");
  EXPECT_EQ(FormatLongReal(-std::numeric_limits<double>::infinity()), "*");
  EXPECT_EQ(FormatLongReal(std::nan("")), "*");
}

}  // namespace
}  // namespace tarv
