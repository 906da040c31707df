/*
 * Checks the free functions that read cell text as a kind, a number or a date, and those that turn
 * dates into day numbers and back, without a grid. Tables pair inputs with expected results, and
 * SCOPED_TRACE names the input of a failing row. What depends on separators or on the order of
 * date fields comes from a GridLocale that a test fills in locally, so no setting carries over to
 * the next. Later date tests build their expected values with EncodeDate, so a failure in the day
 * numbering test makes their results meaningless too.
 */
#include "grid/core/text_values.h"

#include <gtest/gtest.h>

namespace tarv::grid {
namespace {

// A tag counts away from the start of the text too ("a <I>b"), but a bare < does not: "a<b" and "1
// < 2" stay plain, so comparisons typed into a cell are not taken for HTML.
TEST(CellTextKind, ClassifiesByLeadingCharactersAndTags) {
  struct Case {
    const char* text;
    bool html;
    TCellTextKind kind;
  };
  const Case cases[] = {
      {"", true, ctkPlain},
      {"=A1+1", true, ctkFormula},
      {"|\\x", true, ctkWideText},
      {"{\\rtf1 x}", true, ctkRichText},
      {"<b>12</b>", true, ctkHTML},   // lower-case tag with its closing tag
      {"<b>12", true, ctkPlain},      // without the closing tag
      {"<B>12", true, ctkHTML},
      {"a <I>b", true, ctkHTML},
      {"<b>12</b>", false, ctkPlain},  // HTML switched off
      {"a<b", true, ctkPlain},
      {"1 < 2", true, ctkPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CellTextKind(c.text, c.html), c.kind);
  }
}

// Without a locale argument the point is the decimal separator. The text is not trimmed ("12 "
// fails), and at least one digit is needed: ".5" is a float, "." is not a number.
TEST(NumberKind, IntegersFloatsAndTexts) {
  struct Case {
    const char* text;
    TNumberKind kind;
  };
  const Case cases[] = {
      {"12", nkInteger},   {"-1.5", nkFloat},      {"0", nkInteger},     {"-7", nkInteger},
      {"1.5.2", nkNotANumber},                     // two decimal points
      {"--1", nkNotANumber},                       // two minus signs
      {"1-2", nkNotANumber},                       // a minus only counts in front
      {"12-", nkNotANumber},  {"", nkNotANumber},  {"-", nkNotANumber}, {".", nkNotANumber},
      {"1e5", nkNotANumber},  {"12 ", nkNotANumber}, {"abc", nkNotANumber}, {".5", nkFloat},
      {"1,234", nkNotANumber},  // no thousand separator in the program's grids
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberKind(c.text), c.kind);
  }
}

// A thousand separator alone makes the kind nkFloat, even for a whole number such as "1,234", so
// callers must not expect nkInteger for grouped digits.
TEST(NumberKind, ThousandSeparatorsMustStandThreeApart) {
  GridLocale l;
  l.ThousandSeparator = ',';
  struct Case {
    const char* text;
    TNumberKind kind;
  };
  const Case cases[] = {
      {"1,234", nkFloat},       {"12,345,678.5", nkFloat}, {"1,2,3", nkNotANumber},
      {",123", nkNotANumber},   {"-1,234", nkFloat},       {"1,234.5.6", nkNotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberKind(c.text, l), c.kind);
  }
  // The locale's decimal separator replaces the point instead of joining it, so "1.5" stops being
  // a number here.
  GridLocale comma;
  comma.DecimalSeparator = ',';
  EXPECT_EQ(NumberKind("1,5", comma), nkFloat);
  EXPECT_EQ(NumberKind("1.5", comma), nkNotANumber);
}

// The text is edited, not reformatted: in "(1,234.50)" the parentheses become a leading minus and
// the comma goes, while the trailing zero stays. Text without digits comes back empty.
TEST(CleanNumberText, DropsSeparatorsCurrencyAndParentheses) {
  GridLocale l;
  l.ThousandSeparator = ',';
  struct Case {
    const char* text;
    const char* clean;
  };
  const Case cases[] = {
      {"(1,234.50)", "-1234.50"}, {"USD 12", "12"},   {"", ""},          {"12", "12"},
      {"-5", "-5"},               {"$-3.5", "-3.5"},  {"12 kg", "12"},   {"1,000,000", "1000000"},
      {"€ 7", "7"},               {"abc", ""},        {"x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CleanNumberText(c.text, l), c.clean);
  }
  // The result has a point whatever the locale: "1 234,5" loses its space and its comma turns into
  // the point.
  GridLocale eu;
  eu.DecimalSeparator = ',';
  eu.ThousandSeparator = ' ';
  EXPECT_EQ(CleanNumberText("1 234,5", eu), "1234.5");
}

TEST(StrToInt, ReadsDecimalAndHexadecimalAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // Leading blanks pass, trailing ones do not. A sign may stand before the hexadecimal mark:
  // "-$10" is -16. The smallest value is written as -2147483647 - 1 because 2147483648 does not
  // fit in a 32-bit int.
  const Case cases[] = {
      {"12", true, 12},          {"  -7", true, -7},       {"+3", true, 3},
      {"$1F", true, 31},         {"0x10", true, 16},       {"-$10", true, -16},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},  {"", false, 0},           {"12a", false, 0},
      {"1 ", false, 0},          {"$", false, 0},          {"-", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  EXPECT_THROW(StrToInt("x1"), EConvertError);
  try {
    StrToInt("7b");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'7b' is not a valid integer value");
  }
}

TEST(Dates, EncodeAndDecodeFollowTheDayNumbering) {
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and earlier dates are negative.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
  TDateTime d = 0;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, d));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, d));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, d));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, d));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, d));
  EXPECT_THROW(EncodeDate(2021, 13, 1), EConvertError);
  // The list holds both ends of the range, 1 January 0001 and 31 December 9999, and leap-year
  // spots such as 45351, which is 29 February 2024.
  for (TDateTime day : {-693593.0, -1.0, 0.0, 59.0, 60.0, 36526.0, 45351.0, 2958465.0}) {
    int y = 0, m = 0, dd = 0;
    // The time of day must not change the date, below zero either: -1 + 0.75 is -0.25, which has
    // to round down to day -1. Cutting off the fraction would give day 0.
    DecodeDate(day + 0.75, y, m, dd);
    EXPECT_EQ(EncodeDate(y, m, dd), day) << day;
  }
}

// Two-digit years split between 25 and 26: "25" becomes 2025 and "26" becomes 1926. A year of
// three digits or more is kept as written.
TEST(Dates, ShortDatesTakeCenturiesSensibly) {
  struct Case {
    const char* text;
    bool european;
    int y, m, d;  // y 0: the failure value 0
  };
  const Case cases[] = {
      {"31.12.05", true, 2005, 12, 31},   {"31.12.1999", true, 1999, 12, 31},
      {"31.12.2005", true, 2005, 12, 31},  // not 3905
      {"1/2/25", true, 2025, 2, 1},       {"1/2/26", true, 1926, 2, 1},
      {"12/31/99", false, 1999, 12, 31},  {"2-3-0", false, 2000, 2, 3},
      {"5.6.100", true, 100, 6, 5},
      {"31.02.05", true, 0, 0, 0},   // impossible day: failure, no error
      {"1.13.05", true, 0, 0, 0},    // impossible month
      {"1.1", true, 0, 0, 0},        // one separator only
      {"a.1.05", true, 0, 0, 0},     {"", true, 0, 0, 0},
      {"1/2.3/4", true, 0, 0, 0},    // the second field is "2.3"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Failure is reported as 0, which is also the day number of 30 December 1899, so the result
    // alone cannot tell the two apart.
    const TDateTime got = c.european ? ParseShortDateEU(c.text) : ParseShortDateUS(c.text);
    EXPECT_EQ(got, c.y == 0 ? 0.0 : EncodeDate(c.y, c.m, c.d));
  }
}

TEST(Dates, LocaleDatesFollowTheFormatOrder) {
  GridLocale ru;  // dd.mm.yyyy
  TDateTime d = 0;
  EXPECT_TRUE(ParseLocaleDate("31.12.2005", d, ru));
  EXPECT_EQ(d, EncodeDate(2005, 12, 31));
  EXPECT_TRUE(ParseLocaleDate("1.2.05", d, ru));
  EXPECT_EQ(d, EncodeDate(5, 2, 1));  // the year as written
  GridLocale us;
  us.DateSeparator = '/';
  us.ShortDateFormat = "M/d/yyyy";
  EXPECT_TRUE(ParseLocaleDate("12/31/2005", d, us));
  EXPECT_EQ(d, EncodeDate(2005, 12, 31));
  GridLocale iso;
  iso.DateSeparator = '-';
  iso.ShortDateFormat = "yyyy-MM-dd";
  EXPECT_TRUE(ParseLocaleDate("2024-02-29", d, iso));
  EXPECT_EQ(d, EncodeDate(2024, 2, 29));
  // Just the return value is checked here; the test promises nothing about d after a failure.
  for (const char* bad : {"2023-02-29", "2023-13-01", "2023-01-32", "2023-01", "x-1-1", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseLocaleDate(bad, d, iso));
  }
}

// The arguments are years, months, days and a fallback in days. The fallback applies when none or
// several of the first three are set: (1, 1, 0, -2) moves two days back and ignores the year and
// the month. The time of day is kept.
TEST(Dates, SpinStepsMoveDaysYearsAndMonths) {
  const TDateTime jan31 = EncodeDate(2023, 1, 31) + 0.5;
  EXPECT_EQ(AddToDate(0, 0, 3, 0, jan31), EncodeDate(2023, 2, 3) + 0.5);
  EXPECT_EQ(AddToDate(2, 0, 0, 0, jan31), EncodeDate(2025, 1, 31) + 0.5);
  EXPECT_EQ(AddToDate(0, -1, 0, 0, EncodeDate(2023, 1, 15)), EncodeDate(2022, 12, 15));
  EXPECT_EQ(AddToDate(0, 1, 0, 0, EncodeDate(2023, 12, 15)), EncodeDate(2024, 1, 15));
  EXPECT_EQ(AddToDate(0, 0, 0, 7, jan31), jan31 + 7);  // nothing set
  EXPECT_EQ(AddToDate(1, 1, 0, -2, jan31), jan31 - 2);  // a combination
  EXPECT_THROW(AddToDate(0, 1, 0, 0, jan31), EConvertError);  // 31 February
  EXPECT_THROW(AddToDate(1, 0, 0, 0, EncodeDate(2024, 2, 29)), EConvertError);
  // Month 1 + 25 is 26, and one wrap of 12 leaves 14, which is no month.
  EXPECT_THROW(AddToDate(0, 25, 0, 0, jan31), EConvertError);  // one wrap at most
}

}  // namespace
}  // namespace tarv::grid
