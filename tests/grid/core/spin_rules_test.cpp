/*
 * Checks the arithmetic and text handling of a spin editor: splitting a number from its unit,
 * limiting values, stepping dates and times, and filtering keystrokes. The stepping tests chain
 * the functions in the order data flows: text is parsed to a TDateTime, SpinPartAt turns the caret
 * into a part, the step function moves that part, and the result is formatted and compared as
 * text. Table-driven cases print the text, caret or description on failure, so a broken row can be
 * found. The tests share no state.
 */
#include "grid/core/spin_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tarv::grid {
namespace {

TEST(SpinRules, TheNumberIsTheLeadingRunAndTheUnitTheRest) {
  struct Case {
    const char* text;
    const char* number;
    const char* unit;
  };
  // Signs and either decimal mark belong to the number, but a space ends it and stays with the
  // unit. So "1 2" splits into "1" and " 2".
  const Case cases[] = {
      {"12.5 mm", "12.5", " mm"}, {"5 m2", "5", " m2"},   {"-3,5kg", "-3,5", "kg"},
      {"mm", "", "mm"},           {"", "", ""},           {"42", "42", ""},
      {"1 2", "1", " 2"},
  };
  for (const Case& c : cases) {
    const NumberAndUnit s = SplitNumberUnit(c.text);
    EXPECT_EQ(s.Number, c.number) << c.text;
    EXPECT_EQ(s.Unit, c.unit) << c.text;
    EXPECT_EQ(s.Number + s.Unit, c.text) << "nothing is lost or reordered";
  }
}

TEST(SpinRules, LimitsHoldOnlyWhenTheyDiffer) {
  EXPECT_EQ(ClampSpinValue(101, 0, 100), 100);
  EXPECT_EQ(ClampSpinValue(-1, 0, 100), 0);
  EXPECT_EQ(ClampSpinValue(101, 0, 0), 101);
  // With the limits switched off, the 64-bit input still saturates at the 32-bit maximum instead
  // of wrapping.
  EXPECT_EQ(ClampSpinValue(INT64_C(1) << 40, 0, 0), INT32_MAX);
  EXPECT_DOUBLE_EQ(ClampSpinFloat(100.5, 0, 100), 100);
  // Equality is what disables the limits, not zero: 3 and 3 leave -7.5 alone.
  EXPECT_DOUBLE_EQ(ClampSpinFloat(-7.5, 3, 3), -7.5);
}

TEST(SpinRules, TheCaretChoosesTheDatePartStepped) {
  const GridLocale locale;
  TDateTime d = 0;
  // Each case steps from this one date, so a failed parse has to end the test here.
  ASSERT_TRUE(ParseLocaleDate("15.03.2024", d, locale));
  struct Case {
    int caret;
    bool up;
    const char* expected;
  };
  // A caret directly before a separator still belongs to the part on its left. In "15.03.2024", 2
  // steps the day while 3, just past the dot, steps the month.
  const Case cases[] = {
      {0, true, "16.03.2024"}, {2, true, "16.03.2024"}, {3, true, "15.04.2024"}, {5, true, "15.04.2024"},
      {6, true, "15.03.2025"}, {10, false, "15.03.2023"}, {3, false, "15.02.2024"},
  };
  for (const Case& c : cases) {
    const int part = SpinPartAt("15.03.2024", c.caret, '.');
    EXPECT_EQ(FormatDate(locale, StepSpinDate(d, part, c.up)), c.expected) << c.caret;
  }
}

TEST(SpinRules, MonthStepsKeepTheDayWhereTheMonthHasIt) {
  const GridLocale locale;
  // Part 1 is the month and part 2 the year. January 31 has no match in February, so the day drops
  // to 29, the last one in leap year 2024.
  EXPECT_EQ(FormatDate(locale, StepSpinDate(EncodeDate(2024, 1, 31), 1, true)), "29.02.2024");
  EXPECT_EQ(FormatDate(locale, StepSpinDate(EncodeDate(2024, 1, 15), 1, false)), "15.12.2023");
  EXPECT_EQ(FormatDate(locale, StepSpinDate(EncodeDate(2024, 12, 15), 1, true)), "15.01.2025");
  // 29 February has no counterpart a year on: the step fails and the caller keeps the value.
  EXPECT_THROW(StepSpinDate(EncodeDate(2024, 2, 29), 2, true), EConvertError);
}

TEST(SpinRules, TimeStepsFollowTheCaretAndWrapAtMidnight) {
  struct Case {
    const char* text;
    int caret;
    bool up;
    const char* expected;
  };
  // Minutes borrow from the hour, so 12:00:00 less a minute is 11:59:00. Crossing midnight in
  // either direction stays within the day: 23:30:00 plus an hour is 00:30:00.
  const Case cases[] = {
      {"23:59:30", 6, true, "23:59:31"}, {"00:10:00", 0, false, "23:10:00"}, {"23:59:59", 6, true, "00:00:00"},
      {"23:30:00", 0, true, "00:30:00"}, {"12:00:00", 3, false, "11:59:00"}, {"00:00:00", 7, false, "23:59:59"},
  };
  for (const Case& c : cases) {
    TDateTime t = 0;
    ASSERT_TRUE(ParseSpinTime(c.text, t, ':')) << c.text;
    const int part = SpinPartAt(c.text, c.caret, ':');
    EXPECT_EQ(FormatLongTime(StepSpinTime(t, part, c.up), ':'), c.expected) << c.text << " caret " << c.caret;
  }
  TDateTime t = 0;
  EXPECT_FALSE(ParseSpinTime("24:00:00", t, ':'));
  EXPECT_FALSE(ParseSpinTime("abc", t, ':'));
  EXPECT_FALSE(ParseSpinTime("", t, ':'));
  // Missing seconds count as zero and a one-digit hour is accepted; formatting pads it back to two
  // digits.
  EXPECT_TRUE(ParseSpinTime("7:05", t, ':'));
  EXPECT_EQ(FormatLongTime(t, ':'), "07:05:00");
}

TEST(SpinRules, FloatTextsUseTheLocalesSeparator) {
  EXPECT_EQ(FormatSpinFloat(1.25, 2, ','), "1,25");
  // A precision of 0 does not round to a whole number; the fraction is kept.
  EXPECT_EQ(FormatSpinFloat(2.5, 0, '.'), "2.5");
  double v = 0;
  EXPECT_TRUE(ParseSpinFloat("1,25", v, ','));
  EXPECT_DOUBLE_EQ(v, 1.25);
  // A dot is refused outright when the separator is a comma, not skipped or read as a decimal
  // point.
  EXPECT_FALSE(ParseSpinFloat("1.25", v, ','));
  EXPECT_FALSE(ParseSpinFloat("x", v, '.'));
}

TEST(SpinRules, TypedCharactersFollowTheSpinType) {
  GridLocale comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = ' ';
  struct Case {
    TEsgSpinType type;
    const char16_t* text;
    int caret;
    char16_t ch;
    char16_t expected;  // 0: refused
    const char* what;
  };
  // The caret matters as well as the text: "1,25" already has its two decimals, so a digit at 4 is
  // refused, yet one at 1 lands in the whole part and is accepted.
  const Case cases[] = {
      {sptFloat, u"1,25", 4, u'3', 0, "no more decimals than the precision"},
      {sptFloat, u"1,25", 1, u'3', u'3', "before the comma"},
      {sptFloat, u"12", 2, u' ', u',', "the thousand separator types a decimal one"},
      {sptFloat, u"1,2", 3, u',', 0, "a second decimal separator"},
      {sptFloat, u"1,2", 3, u'a', 0, "a letter"},
      {sptNormal, u"1", 1, u':', 0, "a time separator in a number"},
      {sptNormal, u"1", 1, u'.', 0, "a date separator in a number"},
      {sptTime, u"12:30", 5, u':', u':', "the second time separator"},
      {sptTime, u"12:30:00", 8, u':', 0, "a third time separator"},
      {sptDate, u"1", 1, u'.', u'.', "a date separator in a date"},
      {sptNormal, u"1", 1, u'\r', 0, "Enter"},
      {sptNormal, u"1", 1, u'\b', u'\b', "Backspace"},
  };
  for (const Case& c : cases) {
    SpinTyping t;
    t.Type = c.type;
    t.Text = c.text;
    t.SelStart = c.caret;
    t.Precision = c.type == sptFloat ? 2 : 0;
    GridLocale locale;
    if (c.type == sptFloat) locale = comma;
    const std::optional<char16_t> got = SpinAcceptChar(c.ch, t, locale);
    // A refusal is an empty optional, which value_or maps to the 0 used in the table.
    EXPECT_EQ(got.value_or(0), c.expected) << c.what;
  }
  SpinTyping off;
  off.EditorEnabled = false;
  EXPECT_FALSE(SpinAcceptChar(u'5', off, {}));
  // Backspace passes in the table above, so this refusal comes from EditorEnabled alone.
  EXPECT_FALSE(SpinAcceptChar(u'\b', off, {}));
}

}  // namespace
}  // namespace tarv::grid
