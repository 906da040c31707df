#pragma once
// Date-time text of the chart engine for display: a date-time value (days since
// 30 December 1899, the fraction the time of day) through a pattern, with the names
// and separators of the engine's locale settings (number_format.h).
#include <string>
#include <string_view>

namespace tarv::chart {

// Pattern letters, in either case:
//   d dd        day of the month, without / with a leading zero
//   ddd dddd    short / long day name;  ddddd dddddd  the short / long date format
//   m mm        month; the minute when the nearest letter code before it is h or hh
//   mmm mmmm    short / long month name
//   yy yyyy     year in two / four digits (y as yy, yyy as yyyy)
//   h hh        hour (12-hour when the pattern holds am/pm, a/p or ampm)
//   n nn  s ss  minute, second;  z zzz  milliseconds
//   am/pm a/p   the text in the case written;  ampm  the locale's AM / PM texts
//   c           short date, then the long time unless the time is midnight
//   t tt        the short / long time format
//   / :         the locale's date / time separator
//   '...' "..." literal text; any other character stands for itself.
// An empty pattern is "c". Values outside the years 1 to 9999, infinities and NaN
// give an empty text.
std::string FormatDateTime(std::string_view pattern, double value);

}  // namespace tarv::chart
