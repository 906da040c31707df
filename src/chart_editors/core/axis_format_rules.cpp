/*
 * Turns the texts of the axis and value format dialogs into numbers, dates and settings, and
 * writes them back as texts. A format goes through ParseValueFormat into a choice and returns
 * through BuildValueFormat. The Read functions give nullopt for a text they refuse, so a caller
 * can tell it from a value of 0; they build on one another, from digits up to increments and
 * limits. Dates and times are counts of days, so 0.25 is six hours.
 */
#include "chart_editors/core/axis_format_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/core/chart_utility.h"
#include "chart/core/date_format.h"
#include "chart_editors/core/editor_rules.h"

namespace tarv::chart {
namespace {

// find reports an empty part at position 0, which would switch on the flag of a symbol the locale
// leaves empty.
bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

void EraseFirst(std::string& text, std::string_view part) {
  if (part.empty()) return;
  const auto at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

bool Listed(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The parts are views into text, which must outlive them. Two separators in a row give an empty
// part, so "12::30" makes three parts and ReadDigits refuses the middle one.
std::vector<std::string_view> SplitOn(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  if (separator.empty()) return {text};
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

std::optional<int> ReadDigits(std::string_view text) {
  // Nine digits reach 999999999 at most, which fits an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use; the end check refuses "12a" instead of
  // reading 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

FormatSymbols EngineFormatSymbols() {
  // Filled by position, so the order must stay that of the FormatSymbols fields.
  const NumberLocale& locale = EngineNumberLocale();
  return {locale.thousandSeparator, locale.decimalSeparator, locale.currencyString};
}

std::vector<std::string> DateFormatItems(const NumberLocale& locale) {
  std::vector<std::string> items{"mm-yyyy", "mm-dd-yy", "dd-mm-yyyy", "mmm", "ddd", "MM"};
  for (const std::string& format : {locale.shortDateFormat, locale.shortTimeFormat}) {
    // The list grows inside the loop, so a time format equal to the date format is not added
    // twice.
    if (!format.empty() && !Listed(items, format)) items.push_back(format);
  }
  return items;
}

const std::vector<std::string>& GeographicFormatItems() {
  // The degree sign as UTF-8, the texts' encoding inside the program.
  static const std::vector<std::string> items{
      "ddd\u00B0 mm' ss\".zzz", "ddd mm' ss\".zzz", "ddd deg mm' ss\".zzz", "ddd mm ss.zzz",
      "ddd mm ss",              "ddd mm",           "ddd\u00B0",            "ddd"};
  return items;
}

ValueFormatChoice ParseValueFormat(std::string_view format, const std::vector<std::string>& dates,
                                   const FormatSymbols& symbols) {
  ValueFormatChoice choice;
  // Whole-text matches come before any taking apart. "ddd" is in both DateFormatItems and the
  // geographic list; the dates are asked first, so with that list it is a date-time choice.
  if (Listed(dates, format)) {
    choice.kind = FormatKind::DateTime;
    choice.text = format;
    return choice;
  }
  if (Listed(GeographicFormatItems(), format)) {
    choice.kind = FormatKind::Geographic;
    choice.text = format;
    return choice;
  }
  // With ",", "." and "$", the text "$#,##0.00%" loses "%", "$" and ",", leaving "###0.00". The
  // decimal part gives two fixed decimals and leaves "###0", whose single zero makes fixed 1.
  // BuildNumberFormat then writes the same text again.
  std::string w(format);
  choice.percent = Contains(w, "%");
  EraseFirst(w, "%");
  // The currency goes before the separators, so that the dot of a currency such as "kr." is not
  // taken for the decimal separator.
  choice.currency = Contains(w, symbols.currency);
  EraseFirst(w, symbols.currency);
  choice.thousands = Contains(w, symbols.thousands);
  EraseFirst(w, symbols.thousands);
  if (Contains(w, symbols.decimal)) {
    const auto p = w.find(symbols.decimal);
    const auto after = p + symbols.decimal.size();
    std::size_t n = 0;
    while (after + n < w.size() && (w[after + n] == '#' || w[after + n] == '0')) ++n;
    choice.decimals = static_cast<int>(std::min<std::size_t>(n, 20));
    choice.fixedDecimals = n >= 1 && w[after] == '0';
    // Cuts all n placeholders, even those past the cap of 20; zeros left behind would be counted
    // as integer digits below.
    w.erase(p, symbols.decimal.size() + n);
  }
  // A second "%" or any literal text survives to here and makes the format custom. Flags already
  // set stay set, but BuildValueFormat ignores them for this kind. An empty rest passes as a
  // number without fixed digits, which is built back as "#".
  if (w.find_first_not_of("#0") != std::string::npos) {
    choice.kind = FormatKind::Custom;
    choice.text = format;
    return choice;
  }
  choice.fixed = static_cast<int>(std::min<std::ptrdiff_t>(std::count(w.begin(), w.end(), '0'), 20));
  return choice;
}

std::string BuildNumberFormat(const ValueFormatChoice& choice, const FormatSymbols& symbols) {
  std::string text = choice.currency ? symbols.currency : std::string();
  const int k = choice.fixed;
  if (k == 0) {
    text += choice.thousands ? "#" + symbols.thousands + "###" : "#";
  } else if (choice.thousands) {
    // Up to three zeros fill the last group from the right: 1 gives "#,##0", 3 gives "#,000".
    // Further zeros go before the separator, so 5 gives "00,000". The split at 3 also keeps both
    // repeat counts from going below 0.
    if (k <= 3) {
      text += "#" + symbols.thousands + std::string(3 - k, '#') + std::string(k, '0');
    } else {
      text += std::string(k - 3, '0') + symbols.thousands + "000";
    }
  } else {
    text += std::string(k, '0');
  }
  if (choice.decimals > 0) {
    text += symbols.decimal + std::string(choice.decimals, choice.fixedDecimals ? '0' : '#');
  }
  if (choice.percent) text += "%";
  return text;
}

std::string BuildValueFormat(const ValueFormatChoice& choice, const FormatSymbols& symbols) {
  return choice.kind == FormatKind::Number ? BuildNumberFormat(choice, symbols) : choice.text;
}

std::optional<double> ReadNumber(std::string_view text, const NumberLocale& locale) {
  std::string plain(Trimmed(text));
  // from_chars knows only "." as the decimal sign. Under a decimal comma both "1,5" and "1.5" read
  // as 1.5.
  if (!locale.decimalSeparator.empty() && locale.decimalSeparator != ".") {
    const auto at = plain.find(locale.decimalSeparator);
    if (at != std::string::npos) plain.replace(at, locale.decimalSeparator.size(), ".");
  }
  // from_chars takes a minus sign but no plus sign.
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  if (plain.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
  // The end check refuses "1e"; isfinite refuses "inf" and "nan", which from_chars accepts.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Missing seconds and milliseconds count as 0: "12:30" is 45000000 of the day's 86400000
// milliseconds, about 0.5208.
std::optional<double> ReadTime(std::string_view text, const NumberLocale& locale) {
  const std::string separator = locale.timeSeparator.empty() ? ":" : locale.timeSeparator;
  const auto parts = SplitOn(Trimmed(text), separator);
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  std::string_view secondsPart = parts.size() == 3 ? parts[2] : std::string_view("0");
  std::string_view millisPart = "0";
  if (const auto dot = secondsPart.find('.'); dot != std::string_view::npos) {
    millisPart = secondsPart.substr(dot + 1);
    secondsPart = secondsPart.substr(0, dot);
  }
  const auto h = ReadDigits(parts[0]), n = ReadDigits(parts[1]), s = ReadDigits(secondsPart),
             z = ReadDigits(millisPart);
  if (!h || !n || !s || !z || *h > 23 || *n > 59 || *s > 59 || *z > 999) return std::nullopt;
  return ((*h * 3600.0 + *n * 60.0 + *s) * 1000.0 + *z) / 86400000.0;
}

std::optional<double> ReadDate(std::string_view text, const NumberLocale& locale) {
  const std::string separator = locale.dateSeparator.empty() ? "/" : locale.dateSeparator;
  const auto parts = SplitOn(Trimmed(text), separator);
  if (parts.size() != 3) return std::nullopt;
  // The order of day, month and year as the short date format writes them.
  std::string order;
  for (char c : locale.shortDateFormat) {
    // Setting this bit lower-cases an ASCII letter, so "M/d/yyyy" gives the order "mdy".
    const char lower = static_cast<char>(c | 0x20);
    if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos) {
      order += lower;
    }
  }
  if (order.size() != 3) order = "dmy";
  int day = 0, month = 0, year = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = ReadDigits(parts[i]);
    if (!value) return std::nullopt;
    (order[i] == 'd' ? day : order[i] == 'm' ? month : year) = *value;
  }
  // The length of the text decides, not its value: "49" is 2049 and "50" is 1950, but "0050" stays
  // year 50.
  if (parts[order.find('y')].size() <= 2) year += year < 50 ? 2000 : 1900;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // February is listed with 29 days; the leap test below then refuses the 29th in 1900 and lets it
  // through in 2000.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;
  return EncodeDate(year, month, day);
}

std::string TimeText(double value, const NumberLocale& locale) {
  return FormatDateTime(locale.longTimeFormat, value - std::floor(value));
}

// 2.25 gives "2", a blank and the time text of 0.25. ReadIncrementText splits at that blank, so
// the two must change together.
std::string DateTimeIncrementText(double x, const NumberLocale& locale) {
  if (x <= 0) return TimeText(1.0 / 86400.0, locale);
  if (x < 1) return TimeText(x, locale);
  const double days = std::floor(x);
  std::string text = FloatToText(days);
  if (x - days != 0) text += " " + TimeText(x - days, locale);
  return text;
}

std::optional<double> ReadIncrementText(std::string_view text, const NumberLocale& locale) {
  const std::string_view trimmed = Trimmed(text);
  const auto blank = trimmed.find(' ');
  if (blank != std::string_view::npos) {
    const auto days = ReadNumber(trimmed.substr(0, blank), locale);
    const auto time = ReadTime(trimmed.substr(blank + 1), locale);
    if (!days || !time) return std::nullopt;
    return *days + *time;
  }
  // The number is tried before the time, so a plain "5" means five days.
  if (auto number = ReadNumber(trimmed, locale)) return number;
  return ReadTime(trimmed, locale);
}

// A hidden date is not read at all, so its text cannot make the limit fail. Day -2 with 06:00
// gives -2.25, not -1.75.
std::optional<double> ReadDateTimeLimit(std::string_view date, std::string_view time,
                                        bool dateShown, const NumberLocale& locale) {
  const auto timeValue = ReadTime(time, locale);
  if (!timeValue) return std::nullopt;
  if (!dateShown) return timeValue;
  const auto dateValue = ReadDate(date, locale);
  if (!dateValue) return std::nullopt;
  // Before the epoch the time counts away from the date's day, as the calendar does.
  return *dateValue < 0 ? *dateValue - *timeValue : *dateValue + *timeValue;
}

// AxisIncrementText indexes this list with the result of DateTimeStepIndex and no range check, so
// order and length must match that table.
const std::vector<std::string>& DateTimeStepNames() {
  static const std::vector<std::string> names{
      "One Microsecond", "One Millisecond", "One Second",     "Five Seconds",   "Ten Seconds",
      "Fifteen Seconds", "Thirty Seconds",  "One Minute",     "Five Minutes",   "Ten Minutes",
      "Fifteen Minutes", "Thirty Minutes",  "One Hour",       "Two Hours",      "Six Hours",
      "Twelve Hours",    "One Day",         "Two Days",       "Three Days",     "One Week",
      "Half Month",      "One Month",       "Two Months",     "Three Months",   "Four Months",
      "Six Months",      "One Year"};
  return names;
}

std::string AxisIncrementText(bool dateTime, bool exactDateTime, std::string_view valuesFormat,
                              double increment) {
  const NumberLocale& locale = EngineNumberLocale();
  if (dateTime) {
    const int step = DateTimeStepIndex(increment);
    if (exactDateTime && step != kNoDateTimeStep) {
      return DateTimeStepNames()[static_cast<std::size_t>(step)];
    }
    return DateTimeIncrementText(increment, locale);
  }
  const std::string text = FormatFloat(valuesFormat, increment);
  // Reads the label back to see whether the format kept the value: 0.25 written as "0" comes back
  // as 0 and is shown as general text instead. A label ReadNumber refuses counts as 0 too.
  if (ReadNumber(text, locale).value_or(0.0) != increment) return FloatToText(increment);
  return text;
}

// Infinity would pass the other two tests; isfinite stops it.
bool LogBaseAccepted(double base) { return std::isfinite(base) && base > 0 && base != 1; }

bool MinDecAccepted(double value, double minimum, double maximum) {
  // Limits of -500 and 100 accept values below 500. When both limits are 0, nothing is accepted.
  return value > 0 && value < std::max(std::fabs(minimum), std::fabs(maximum));
}

std::vector<std::string> AxisFormatItems(bool dateTime, double range) {
  const NumberLocale& locale = EngineNumberLocale();
  if (dateTime) {
    // The range is in days: above one day the labels are dates, at exactly one day or less they
    // are times.
    if (range > 1) {
      return {locale.shortDateFormat, locale.longDateFormat, "yyyy-mm-dd", "mm-dd-yyyy",
              "dd-mm-yyyy", "ddd", "dddd", "mmm", "mmmm"};
    }
    return {locale.shortTimeFormat, locale.longTimeFormat, "hh:nn", "hh:nn:ss", "hh:nn:ss.zzz"};
  }
  std::vector<std::string> items;
  AddValueFormats(items);
  for (std::string& item : items) item = LocalizeNumberFormat(item);
  return items;
}

}  // namespace tarv::chart
