#pragma once
// The plain rules of the axis editor and of the value format editor: what a format
// text is made of and how it is built back, the increment and limit texts, and the
// checks of the scale's values. Separators and currency are given by the caller
// (the engine's display locale), so the rules run the same on every machine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/core/number_format.h"

namespace tarv::chart {

// ---- Value formats.

struct FormatSymbols {
  std::string thousands;
  std::string decimal;
  std::string currency;
};
FormatSymbols EngineFormatSymbols();

enum class FormatKind { Number, DateTime, Geographic, Custom };

// The choices of the value format editor.
struct ValueFormatChoice {
  FormatKind kind = FormatKind::Number;
  int decimals = 0;  // 0..20
  bool fixedDecimals = false;
  int fixed = 0;  // integer digits always shown, 0..20
  bool thousands = false;
  bool percent = false;
  bool currency = false;
  std::string text;  // the date, geographic or custom text
};

// The date formats offered, then the locale's short date and time formats when
// not already listed.
std::vector<std::string> DateFormatItems(const NumberLocale& locale);
const std::vector<std::string>& GeographicFormatItems();

// Takes a format text apart. A text of the date (geographic) list is a date-time
// (geographic) choice; a text with anything but "#" and "0" left after the percent,
// currency, thousands and decimal parts is a custom one. An empty separator or
// currency text is never contained.
ValueFormatChoice ParseValueFormat(std::string_view format, const std::vector<std::string>& dates,
                                   const FormatSymbols& symbols);
// The text of the number settings ("#" for the empty ones).
std::string BuildNumberFormat(const ValueFormatChoice& choice, const FormatSymbols& symbols);
// The format of the choice: the number text, or the date, geographic or custom text.
std::string BuildValueFormat(const ValueFormatChoice& choice, const FormatSymbols& symbols);

// ---- Number and time texts of the dialogs.

// A decimal number with the locale's decimal separator (or "."), blanks around it
// allowed; none when the text is not one (empty, "-", "1e", "abc").
std::optional<double> ReadNumber(std::string_view text, const NumberLocale& locale);
// "hh:nn[:ss[.zzz]]" with the locale's time separator, as a fraction of a day.
std::optional<double> ReadTime(std::string_view text, const NumberLocale& locale);
// A date of the locale's short date order (day, month, year) with its separator.
std::optional<double> ReadDate(std::string_view text, const NumberLocale& locale);

// The time of day of a value in the locale's long time format.
std::string TimeText(double value, const NumberLocale& locale);
// A date-time increment: whole days, then a blank and the time of the day fraction
// when it is not 0; below one day the time only; 0 or less the time of one second.
std::string DateTimeIncrementText(double x, const NumberLocale& locale);
// "days hh:nn:ss", a number of days, or a time.
std::optional<double> ReadIncrementText(std::string_view text, const NumberLocale& locale);
// A limit of a date-time axis: date and time joined by a blank when the date is
// shown, else the time.
std::optional<double> ReadDateTimeLimit(std::string_view date, std::string_view time,
                                        bool dateShown, const NumberLocale& locale);

// The English names of the date-time step table.
const std::vector<std::string>& DateTimeStepNames();

// The axis' increment label: the step's name with exact date-time steps, the
// date-time increment text, or the value in the axis' format (its general number
// text when the format loses it).
std::string AxisIncrementText(bool dateTime, bool exactDateTime, std::string_view valuesFormat,
                              double increment);

// ---- Scale rules.

// A logarithmic base is above 0 and not 1; anything else would scale to NaNs.
bool LogBaseAccepted(double base);
// The "Min dec" value lies above 0 and below the larger absolute limit.
bool MinDecAccepted(double value, double minimum, double maximum);
// The start position stays below the end position.
inline bool StartPositionAccepted(double start, double end) { return start < end; }
inline bool EndPositionAccepted(double end, double start) { return end > start; }

// The label format list of an axis: date-time formats for the range, or the
// standard value formats written with the engine locale's separators.
std::vector<std::string> AxisFormatItems(bool dateTime, double range);

}  // namespace tarv::chart
