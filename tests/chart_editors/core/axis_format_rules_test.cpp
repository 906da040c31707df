/*
 * Checks the rules behind the value format and axis dialogs, with no widget involved.
 * ParseValueFormat turns a format text into a choice and BuildValueFormat turns the choice back
 * into text, both under symbols passed in. The readers turn typed numbers, times and increments
 * into day or number values, or refuse them. AxisIncrementText and AxisFormatItems are given no
 * locale, so their tests set the engine's one first.
 */
#include "chart_editors/core/axis_format_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/core/chart_utility.h"

namespace tarv::chart {
namespace {

// The order is thousands separator, decimal separator, currency sign.
const FormatSymbols kDot{",", ".", "$"};
const FormatSymbols kComma{".", ",", "$"};

// Sets the engine's locale for a test and puts the default one back.
struct EngineLocale {
  explicit EngineLocale(const NumberLocale& locale) { SetEngineNumberLocale(locale); }
  // Runs even when an ASSERT leaves the test early, so the next test does not inherit the locale.
  ~EngineLocale() { SetEngineNumberLocale(NumberLocale{}); }
};

TEST(ValueFormatEditorRules, FormatsOpenAsTheirChoicesAndComeBackUnchanged) {
  const std::vector<std::string> dates = DateFormatItems(NumberLocale{});
  // Every format comes back as it was, except the empty one, which opens as a plain number and is
  // built as "#".
  const struct {
    const char* format;
    FormatKind kind;
    int decimals;
    bool fixedDecimals;
    int fixed;
    bool thousands, percent;
    const char* built;
  } cases[] = {
      {"0.0%", FormatKind::Number, 1, true, 1, false, true, "0.0%"},
      {"#,##0.###", FormatKind::Number, 3, false, 1, true, false, "#,##0.###"},
      {"#.0 \"x10\" E+0", FormatKind::Custom, 1, true, 0, false, false, "#.0 \"x10\" E+0"},
      {"00e-0", FormatKind::Custom, 0, false, 0, false, false, "00e-0"},
      {"mm-yyyy", FormatKind::DateTime, 0, false, 0, false, false, "mm-yyyy"},
      {"ddd mm ss", FormatKind::Geographic, 0, false, 0, false, false, "ddd mm ss"},
      {"", FormatKind::Number, 0, false, 0, false, false, "#"},
      {"$#,##0.00", FormatKind::Number, 2, true, 1, true, false, "$#,##0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ValueFormatChoice choice = ParseValueFormat(c.format, dates, kDot);
    EXPECT_EQ(choice.kind, c.kind);
    // The number settings are compared for number formats only; in the other rows these columns
    // are not checked.
    if (c.kind == FormatKind::Number) {
      EXPECT_EQ(choice.decimals, c.decimals);
      EXPECT_EQ(choice.fixedDecimals, c.fixedDecimals);
      EXPECT_EQ(choice.fixed, c.fixed);
      EXPECT_EQ(choice.thousands, c.thousands);
      EXPECT_EQ(choice.percent, c.percent);
    }
    EXPECT_EQ(BuildValueFormat(choice, kDot), c.built);
  }
}

TEST(ValueFormatEditorRules, NumberSettingsBuildTheirTexts) {
  // The fixed count is the number of zeros forced before the decimal separator: 5 with thousands
  // gives "00,000". With fewer than four, "#" fills up to four places so that the separator has
  // room, as in "#,000" for 3.
  const struct {
    int fixed;
    bool thousands;
    int decimals;
    bool fixedDecimals, percent, currency;
    const char* text;
  } cases[] = {
      {1, true, 2, true, false, false, "#,##0.00"}, {0, true, 0, false, false, false, "#,###"},
      {5, true, 0, false, false, false, "00,000"},  {0, false, 3, false, true, false, "#.###%"},
      {3, true, 0, false, false, false, "#,000"},   {2, false, 1, false, false, true, "$00.#"},
  };
  for (const auto& c : cases) {
    ValueFormatChoice choice;
    choice.fixed = c.fixed;
    choice.thousands = c.thousands;
    choice.decimals = c.decimals;
    choice.fixedDecimals = c.fixedDecimals;
    choice.percent = c.percent;
    choice.currency = c.currency;
    EXPECT_EQ(BuildNumberFormat(choice, kDot), c.text);
  }
}

TEST(ValueFormatEditorRules, CommaDecimalsRoundTripAndEmptySymbolsAreNeverContained) {
  const ValueFormatChoice comma = ParseValueFormat("#.##0,###", {}, kComma);
  EXPECT_TRUE(comma.thousands);
  EXPECT_EQ(comma.decimals, 3);
  EXPECT_EQ(BuildValueFormat(comma, kComma), "#.##0,###");

  const ValueFormatChoice bare = ParseValueFormat("#0.0", {}, FormatSymbols{"", ".", ""});
  EXPECT_FALSE(bare.thousands);
  EXPECT_FALSE(bare.currency);
  // One fixed digit and no thousands need no leading "#", so "#0.0" is built as "0.0".
  EXPECT_EQ(BuildValueFormat(bare, FormatSymbols{"", ".", ""}), "0.0");
}

TEST(ValueFormatEditorRules, TheLocalesDateFormatsJoinTheDateListOnce) {
  NumberLocale locale;
  locale.shortDateFormat = "dd.mm.yyyy";
  // A format the date list already has, so it must not join a second time; only the short date is
  // new.
  locale.shortTimeFormat = "mm-yyyy";
  const auto items = DateFormatItems(locale);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items.back(), "dd.mm.yyyy");
}

TEST(AxisDialogTexts, NumbersTimesAndIncrementsAreReadOrRefused) {
  NumberLocale comma;
  comma.decimalSeparator = ",";
  const NumberLocale dot;
  EXPECT_EQ(ReadNumber(" 0.5 ", dot), 0.5);
  EXPECT_EQ(ReadNumber("0,5", comma), 0.5);
  EXPECT_EQ(ReadNumber("-1e3", dot), -1000.0);
  // "nan" and "inf" are refused as well, although the C library's number parsing takes them.
  for (const char* bad : {"", "-", "1e", "abc", "1.2.3", "nan", "inf"}) {
    EXPECT_FALSE(ReadNumber(bad, dot)) << bad;
  }
  // The day count and the time add up in days: 2 + 6/24 = 2.25.
  EXPECT_DOUBLE_EQ(*ReadIncrementText("2 06:00:00", dot), 2.25);
  EXPECT_DOUBLE_EQ(*ReadIncrementText("3", dot), 3.0);
  EXPECT_DOUBLE_EQ(*ReadIncrementText("12:00", dot), 0.5);
  for (const char* bad : {"abc", "2 25:00:00", "x 01:00:00", "1:2:3:4"}) {
    EXPECT_FALSE(ReadIncrementText(bad, dot)) << bad;
  }
  // Day 0 is 30.12.1899, so this date is day 1 and noon adds 0.5. With the flag false, as next,
  // the time counts alone: 6/24 = 0.25.
  EXPECT_DOUBLE_EQ(*ReadDateTimeLimit("31.12.1899", "12:00:00", true, dot), 1.5);
  EXPECT_DOUBLE_EQ(*ReadDateTimeLimit("", "06:00:00", false, dot), 0.25);
  EXPECT_FALSE(ReadDateTimeLimit("31.02.2020", "00:00:00", true, dot));
}

TEST(AxisDialogTexts, TheIncrementLabelFollowsTheAxisKind) {
  EngineLocale locale{NumberLocale{}};
  // With exact set, a step that has a name shows it, while 0.3 of a day has none and shows as 7.2
  // hours, 07:12:00. A zero step shows as one second. 0.0001 would vanish under three decimals, so
  // it is written out in full.
  const struct {
    bool dateTime, exact;
    const char* format;
    double increment;
    const char* text;
  } cases[] = {
      {true, false, "", 1.0, "1"},
      {true, false, "", 1.5, "1 12:00:00"},
      {true, true, "", 1.0 / 24, "One Hour"},
      {true, false, "", 1.0 / 24, "01:00:00"},
      {true, true, "", 0.3, "07:12:00"},
      {true, false, "", 0, "00:00:01"},
      {false, false, "#,##0.###", 0.5, "0.5"},
      {false, false, "#,##0.###", 0.0001, "0.0001"},
      {false, false, "0.00", 2, "2.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AxisIncrementText(c.dateTime, c.exact, c.format, c.increment), c.text)
        << c.increment;
  }
}

TEST(AxisScaleRules, BasesMinDecValuesAndPositions) {
  for (double base : {1.0, 0.0, -2.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(LogBaseAccepted(base)) << base;
  EXPECT_TRUE(LogBaseAccepted(2));
  EXPECT_TRUE(LogBaseAccepted(0.5));
  EXPECT_TRUE(MinDecAccepted(0.5, -50, 200));
  // The value must be above zero and below the larger magnitude of the two limits, here 200, which
  // is itself refused. Below, 100 passes although the maximum is 20, because the minimum reaches
  // -150.
  for (double v : {200.0, 0.0, -1.0, 250.0}) EXPECT_FALSE(MinDecAccepted(v, -50, 200)) << v;
  EXPECT_TRUE(MinDecAccepted(100, -150, 20));
  // Start and end must differ: equal positions are refused from either side.
  EXPECT_FALSE(StartPositionAccepted(40, 40));
  EXPECT_TRUE(StartPositionAccepted(39, 40));
  EXPECT_FALSE(EndPositionAccepted(40, 40));
}

TEST(AxisScaleRules, TheFormatListFollowsTheRangeAndTheLocale) {
  NumberLocale comma;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  EngineLocale locale{comma};
  const auto values = AxisFormatItems(false, 10);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), "#.##0,###");
  // The second argument is the range in days: two days offer dates, half a day offers times.
  EXPECT_EQ(AxisFormatItems(true, 2).at(2), "yyyy-mm-dd");
  EXPECT_EQ(AxisFormatItems(true, 0.5).at(2), "hh:nn");
  EXPECT_EQ(AxisFormatItems(true, 0.5).size(), 5u);
}

}  // namespace
}  // namespace tarv::chart
