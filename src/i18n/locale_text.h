#pragma once
// Dates, times and numbers as text in a locale's formats, for the typed reads and
// writes of the in-memory INI file. A date-time is the number of days since
// 30 December 1899, the fraction the time of day.
#include <optional>
#include <string>
#include <string_view>

#include "i18n/locale_settings.h"

namespace tarv {

// Pattern letters (any case): d dd ddd dddd (day, short and long day name), ddddd
// and dddddd (short and long date format), m mm mmm mmmm (month, or minutes right
// after an hour), yy yyyy, h hh (12-hour when the pattern holds AM/PM, A/P or
// AMPM), n nn, s ss, z zzz, t tt (short and long time format), c (short date, and
// the long time when there is one); "/" and ":" are the locale's separators; text
// in quotes stands as it is.
std::string FormatDateTimeText(std::string_view pattern, double value, const LocaleSettings& locale);

std::string DateToText(double value, const LocaleSettings& locale);
std::string TimeToText(double value, const LocaleSettings& locale);
std::string DateTimeToText(double value, const LocaleSettings& locale);

// Numbers separated by the date separator in the order of the short date format
// (two numbers: this year); hours, minutes and seconds separated by the time
// separator, with an optional AM or PM. None when the text is no such value.
std::optional<double> TextToDate(std::string_view text, const LocaleSettings& locale);
std::optional<double> TextToTime(std::string_view text, const LocaleSettings& locale);
std::optional<double> TextToDateTime(std::string_view text, const LocaleSettings& locale);

// Up to 15 significant digits in fixed notation, or d.ddE±x for exponents of 15
// and more or below -4; the locale's decimal separator.
std::string FloatToLocaleText(double value, const LocaleSettings& locale);
// Blanks around the number are allowed; no thousands separators.
std::optional<double> LocaleTextToFloat(std::string_view text, const LocaleSettings& locale);

}  // namespace tarv
