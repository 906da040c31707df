/*
 * Checks FormatDateTime, which turns a day-count date into text by a pattern of letters.
 * Separators, names and default formats come from the engine's number locale, a shared setting
 * that the fixture saves, resets to known values and puts back. The cases go from single pattern
 * letters to the edges of the date range and to locale formats that refer to themselves.
 */
#include "chart/core/date_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/core/chart_utility.h"
#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

class DateFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the reset, so TearDown can return what was set before the test.
    saved_ = EngineNumberLocale();
    SetEngineNumberLocale(NumberLocale{});  // "." and ":" separators, English names
  }
  void TearDown() override { SetEngineNumberLocale(saved_); }
  NumberLocale saved_;
};

// Sunday 20 March 2005, 18:05:09.045.
double Moment() {
  // The time is summed in milliseconds, 65109045 here, and divided by the 86400000 of a day.
  return EncodeDate(2005, 3, 20) + (18 * 3600000.0 + 5 * 60000.0 + 9 * 1000.0 + 45) / 86400000.0;
}

TEST_F(DateFormat, PatternLetters) {
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"dd.mm.yyyy", "20.03.2005"},
      {"d/m/yy", "20.3.05"},  // "/" is the locale's date separator
      {"ddd dddd", "Sun Sunday"},
      {"mmm mmmm", "Mar March"},
      {"hh:nn:ss.zzz", "18:05:09.045"},
      {"h:n:s.z", "18:5:9.45"},
      {"hh:mm", "18:05"},        // m right after an hour is the minute
      {"hh dd mm", "18 20 03"},  // after a day it is the month again
      {"h:nn am/pm", "6:05 pm"},
      {"H:NN AM/PM", "6:05 PM"},
      {"h a/p", "6 p"},
      {"h ampm", "6 PM"},
      {"DD.MM.YYYY", "20.03.2005"},
      {"'dd' \"mm\" yyyy", "dd mm 2005"},
      {"yyyy-mm-dd", "2005-03-20"},  // other characters stand for themselves
      {"ddddd", "20.03.2005"},
      {"t", "18:05:09"},
      {"c", "20.03.2005 18:05:09"},
      {"", "20.03.2005 18:05:09"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, Moment()), c.text) << c.pattern;
}

TEST_F(DateFormat, MorningMidnightAndNoon) {
  // A whole number is midnight; on the 12-hour clock both hour 0 and hour 12 are written as 12.
  const double day = EncodeDate(2005, 3, 20);
  EXPECT_EQ(FormatDateTime("c", day), "20.03.2005");  // midnight: no time
  EXPECT_EQ(FormatDateTime("h am/pm", day), "12 am");
  EXPECT_EQ(FormatDateTime("h am/pm", day + 0.5), "12 pm");
  EXPECT_EQ(FormatDateTime("hh a/p", day + 0.25), "06 a");
}

TEST_F(DateFormat, LocaleNamesAndSeparators) {
  NumberLocale l;
  l.dateSeparator = "/";
  // A letter as separator shows that the locale's text is inserted as it is and not read again as
  // an hour.
  l.timeSeparator = "h";
  // The name lists start at 0: month 2 is March, and day 0 is Sunday.
  l.shortMonthNames[2] = "mars";
  l.longDayNames[0] = "dimanche";
  SetEngineNumberLocale(l);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", Moment()), "20/03/2005 18h05");
  EXPECT_EQ(FormatDateTime("dddd d mmm", Moment()), "dimanche 20 mars");
}

TEST_F(DateFormat, ValuesAtTheEdges) {
  // The time runs forward from the date also before 1900: -1.25 is 29 December 1899, 6:00.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25), "29.12.1899 06:00");
  // A time that rounds up to midnight belongs to the next day.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", 1 - 1e-10), "31.12.1899 00:00:00.000");
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(5, 1, 1)), "0005");
  EXPECT_EQ(FormatDateTime("yy", EncodeDate(2005, 1, 1)), "05");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", EncodeDate(9999, 12, 31)), "31.12.9999");
  // Values that are not finite or fall outside the years 1 to 9999 give an empty text; the last
  // two lie one day beyond either end.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300,
                     EncodeDate(10000, 1, 1), EncodeDate(1, 1, 1) - 1}) {
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", bad), "") << bad;
  }
}

TEST_F(DateFormat, LocaleFormatsThatNameThemselvesEnd) {
  NumberLocale l;
  // The short date format names itself through "ddddd" and again through "c", so expansion must
  // stop by itself.
  l.shortDateFormat = "ddddd c";
  l.longTimeFormat = "tt";
  SetEngineNumberLocale(l);
  EXPECT_NO_FATAL_FAILURE(FormatDateTime("c", Moment()));
  // The bound also catches an expansion that ends but has multiplied the text on the way.
  EXPECT_LT(FormatDateTime("c", Moment()).size(), 100u);
}

}  // namespace
}  // namespace tarv::chart
