#pragma once
// Number text of the chart engine for display: number patterns ("#,##0.###",
// "##0.## %", 0"0"e-0, #.0 "x10" E+0) and the 15-digit default text. The decimal
// and thousands characters shown are the engine's locale settings (taken from the
// system for display only; files never go through here).
#include <array>
#include <string>
#include <string_view>

namespace tarv::chart {

struct NumberLocale {
  std::string decimalSeparator = ".";
  std::string thousandSeparator = ",";
  // Put in front of a number by the value format editor's "Currency".
  std::string currencyString = "$";
  // Date patterns (FormatDateTime): d, m, yy/yyyy, h, n (minutes), s.
  std::string shortDateFormat = "dd.mm.yyyy";
  std::string shortTimeFormat = "hh:nn:ss";
  std::string longDateFormat = "d mmmm yyyy";
  std::string longTimeFormat = "hh:nn:ss";
  // What "/" and ":" stand for in a date pattern.
  std::string dateSeparator = ".";
  std::string timeSeparator = ":";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // Sunday first.
  std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

const NumberLocale& EngineNumberLocale();
void SetEngineNumberLocale(const NumberLocale& locale);

// A pattern is up to three sections separated by ";": positive, negative (shown
// without a minus), zero. In a section: "0" a digit always shown, "#" a digit shown
// when significant, the first "." the decimal point, "," before it thousands
// grouping, E+ E- e+ e- an exponent with as many digits as the "0"s after it
// (E+ always shows the sign), text in "..." or '...' and every other character
// (such as "%") as it stands. An empty pattern gives FloatToText.
std::string FormatFloat(std::string_view pattern, double value);

// The shortest text of up to 15 significant digits: fixed notation, or d.dddE±x
// for exponents beyond 15 digits or below 1e-5.
std::string FloatToText(double value);

// "," to the locale's thousands and "." to its decimal separator, and back;
// unchanged when the two separators are the same.
std::string LocalizeNumberFormat(std::string_view format);
std::string NeutralizeNumberFormat(std::string_view format);

}  // namespace tarv::chart
