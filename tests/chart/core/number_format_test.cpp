/*
 * Checks the text that numbers get from patterns and from the default fifteen-digit form, and the
 * conversion of patterns between neutral and local separators. FormatFloat, FloatToText and the
 * two pattern converters depend on one engine-wide locale. The fixture therefore sets a default
 * NumberLocale before each test and puts the earlier one back afterwards, so a test that installs
 * its own separators does not affect the next.
 */
#include "chart/core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarv::chart {
namespace {

class NumberFormat : public ::testing::Test {
 protected:
  // The locale is saved before it is replaced; in the other order TearDown would restore the
  // default instead of the earlier one.
  void SetUp() override { saved_ = EngineNumberLocale(); SetEngineNumberLocale(NumberLocale{}); }
  void TearDown() override { SetEngineNumberLocale(saved_); }
  NumberLocale saved_;
};

// Quoted text is copied as it stands, so 100 in the first row is the digit 1, a literal 0 and the
// exponent 2. A percent sign does not scale the value. Semicolons part the positive, negative and
// zero sections: 0.2 rounds to 0 and takes the third, while -5 with an empty second section falls
// back to the first with a minus sign. Halves round away from zero, as 2.5 and -2.5 show.
TEST_F(NumberFormat, PatternsOfTheEngine) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {
      {"0\"0\"e-0", 100, "10e2"},
      {"0\"0\"e-0", 0.001, "10e-3"},
      {"##0.## %", 17.3611, "17.36 %"},
      {"##0.## %", 0.5, "0.5 %"},
      {"##0.## %", 100, "100 %"},
      {"#,##0.###", 1234567.891, "1,234,567.891"},
      {"#,##0.###", 1234.5, "1,234.5"},
      {"#,##0.###", 12, "12"},
      {"#,##0.###", 0, "0"},
      {"#,##0.###", -1234.0004, "-1,234"},
      {"#,##0.###", 0.0004, "0"},
      {"#,##0.###", -0.0004, "0"},
      {"#,##0.###", 0.9996, "1"},
      {"#,##0.###", 999.9996, "1,000"},
      {"#.0 \"x10\" E+0", 12345, "1.2 x10 E+4"},
      {"#.0 \"x10\" E+0", 0.012, "1.2 x10 E-2"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"00.0", 3.14159, "03.1"},
      {"#.##", 0.25, ".25"},
      {"0.00", 2.5, "2.50"},
      {"0.00", 1e20, "100000000000000000000.00"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0;(0);zero", -5, "(5)"},
      {"0;(0);zero", 0, "zero"},
      {"0;(0);zero", 0.2, "zero"},
      {"0;;zero", -5, "-5"},
      {"0.0;(0.0)", 5, "5.0"},
      {"'#'0", 7, "#7"},
      {"0%", 45, "45%"},
      {"00-00", 1234, "12-34"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST_F(NumberFormat, LocaleCharactersAreShownButPatternsStayNeutral) {
  NumberLocale ru;
  ru.decimalSeparator = ",";
  ru.thousandSeparator = "\u00a0";
  SetEngineNumberLocale(ru);
  EXPECT_EQ(FormatFloat("#,##0.###", 1234567.5), "1\u00a0234\u00a0567,5");
  EXPECT_EQ(FloatToText(2.5), "2,5");
  EXPECT_EQ(LocalizeNumberFormat("#,##0.00"), "#\u00a0##0,00");
  EXPECT_EQ(NeutralizeNumberFormat("#\u00a0##0,00"), "#,##0.00");
  // With equal separators #,##0.00 would turn into #.##0.00, which could not be told apart on the
  // way back, so both converters leave the pattern alone.
  NumberLocale same;
  same.decimalSeparator = ".";
  same.thousandSeparator = ".";
  SetEngineNumberLocale(same);
  EXPECT_EQ(LocalizeNumberFormat("#,##0.00"), "#,##0.00");
  EXPECT_EQ(NeutralizeNumberFormat("#,##0.00"), "#,##0.00");
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored slightly above 0.3 but shows
// as 0.3. The exponent form starts at 1E15 and is used again for 0.00001, while 0.0001 is still
// written out.
TEST_F(NumberFormat, DefaultTextHasFifteenDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},        {1, "1"},         {-2.5, "-2.5"},      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},     {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},         {1e16, "1E16"},      {0.0001, "0.0001"},
      {0.00001, "1E-5"}, {-1.5e-7, "-1.5E-7"}, {2.0 / 3e20, "6.66666666666667E-21"},
      {inf, "INF"},     {-inf, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
  EXPECT_EQ(FormatFloat("", 0.25), "0.25");
  EXPECT_EQ(FormatFloat("0.0", std::nan("")), "NAN");
}

}  // namespace
}  // namespace tarv::chart
