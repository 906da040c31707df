/*
 * Decides what kind of content a cell text holds and converts between text, numbers and dates. A
 * TDateTime is a count of days from 30 December 1899 with the time of day as its fraction; dates
 * pass through DaysFromCivil and CivilFromDays, which count from 1970, and kDaysTo1899 shifts
 * between the two. The date parsers end in TryEncodeDate, which holds the range checks, while
 * EncodeDate raises EConvertError where it fails. NumberKind, CleanNumberText and ParseLocaleDate
 * take their separators from the GridLocale passed in.
 */
#include "grid/core/text_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/int_text.h"

namespace tarv::grid {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Days from 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // The year is taken to start in March, so a leap day falls at its end and month lengths follow
  // one formula; January and February belong to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The first term is the days before the month: May is 2 months after March, (153 * 2 + 2) / 5 =
  // 61, the 31 of March and 30 of April.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365; the last term keeps day 146096, the era's
  // final leap day, in year 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

constexpr long long kDaysTo1899 = -25569;  // DaysFromCivil(1899, 12, 30)

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Years below 100 of the short-date readers: 0-25 this century, 26-99 the last.
int ShortDateYear(std::int32_t y) {
  if (y >= 0 && y <= 25) return 2000 + y;
  if (y >= 26 && y <= 99) return 1900 + y;
  return y;
}

// Returns 0 for text it cannot read, the same value as 30 December 1899, so callers cannot tell
// that date from a failure. "3/4/25" is 4 March 2025 with monthFirst and 3 April 2025 without.
TDateTime ParseShortDate(std::string_view text, bool monthFirst) {
  std::size_t first = text.find('/');
  if (first == std::string_view::npos) first = text.find('.');
  if (first == std::string_view::npos) first = text.find('-');
  if (first == std::string_view::npos) return 0;
  const std::size_t second = text.find(text[first], first + 1);
  if (second == std::string_view::npos) return 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t y = 0;
  if (!TryStrToInt(text.substr(0, first), a) ||
      !TryStrToInt(text.substr(first + 1, second - first - 1), b) ||
      !TryStrToInt(text.substr(second + 1), y)) {
    return 0;
  }
  TDateTime date = 0;
  if (!TryEncodeDate(ShortDateYear(y), monthFirst ? a : b, monthFirst ? b : a, date)) return 0;
  return date;
}

[[noreturn]] void DateError() { throw EConvertError("Invalid argument to date encode"); }

}  // namespace

TCellTextKind CellTextKind(std::string_view text, bool htmlEnabled) {
  if (text.empty()) return ctkPlain;
  // The leading markers are tested before the tags, so a formula holding tags is still a formula.
  if (text[0] == '=') return ctkFormula;
  if (text.starts_with("|\\")) return ctkWideText;
  if (text.starts_with("{\\")) return ctkRichText;
  if (htmlEnabled && (text.find("</") != std::string_view::npos ||
                      text.find("<B") != std::string_view::npos ||
                      text.find("<I") != std::string_view::npos)) {
    return ctkHTML;
  }
  return ctkPlain;
}

TNumberKind NumberKind(std::string_view text, const GridLocale& locale) {
  if (text.empty()) return nkNotANumber;
  bool integerShaped = true;
  bool floatShaped = true;
  bool digits = false;
  int decimals = 0;
  long long lastThousand = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const long long pos = static_cast<long long>(i) + 1;
    if (IsAsciiDigit(c)) {
      digits = true;
    } else if (c == '-') {
      if (pos > 1) return nkNotANumber;  // a minus only in front
    } else if (locale.DecimalSeparator != '\0' && c == locale.DecimalSeparator) {
      integerShaped = false;
      ++decimals;
    } else if (locale.ThousandSeparator != '\0' && c == locale.ThousandSeparator) {
      integerShaped = false;
      // Separators fewer than three positions apart spoil the float: "1,2,3" has them at 2 and 4.
      // Starting lastThousand at -1 makes one at position 1 fail as well, while "1,234" passes.
      if (pos - lastThousand < 3) floatShaped = false;
      lastThousand = pos;
    } else {
      return nkNotANumber;
    }
  }
  if (!digits || decimals > 1) return nkNotANumber;
  if (integerShaped) return nkInteger;
  return floatShaped ? nkFloat : nkNotANumber;
}

std::string CleanNumberText(std::string_view text, const GridLocale& locale) {
  if (text.empty()) return {};
  const char dec = locale.DecimalSeparator;
  const char thou = locale.ThousandSeparator;
  auto isNumberStart = [&](char c) {
    return IsAsciiDigit(c) || (thou != '\0' && c == thou) || (dec != '\0' && c == dec);
  };
  bool negative = text.front() == '(' && text.back() == ')';
  // Drops what precedes the number, noting a minus on the way; the last character is kept, so the
  // view never becomes empty and front() stays valid.
  while (text.size() >= 2 && !isNumberStart(text.front())) {
    if (text.front() == '-') negative = true;
    text.remove_prefix(1);
  }
  std::string out;
  if (negative) out.push_back('-');
  for (char c : text) {
    if (thou != '\0' && c == thou) continue;
    if (dec != '\0' && c == dec) {
      // With a space for thousands and a comma for decimals, "-1 234,50 mm" ends as "-1234.50":
      // the first letter stops the copy.
      out.push_back('.');
    } else if (c == '-' || c == '.' || IsAsciiDigit(c)) {
      out.push_back(c);
    } else {
      break;
    }
  }
  return out;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  // The tarv:: prefix is needed: an unqualified name would find this very function and recurse.
  return tarv::TryStrToInt(text, value);
}

std::int32_t StrToInt(std::string_view text) { return tarv::StrToInt(text); }

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  // The month is tested before DaysInMonth uses it as an index; on failure date keeps its value.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return false;
  }
  date = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month),
                                              static_cast<unsigned>(day)) -
                                kDaysTo1899);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) DateError();
  return d;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  // floor rather than truncation, so -0.25 falls on day -1, 29 December 1899, and the fraction
  // counts forward from midnight.
  CivilFromDays(static_cast<long long>(std::floor(date)) + kDaysTo1899, year, month, day);
}

bool ParseLocaleDate(std::string_view text, TDateTime& date, const GridLocale& locale) {
  // Field order: the order in which D, M and Y first appear in the format.
  std::size_t posD = std::string::npos;
  std::size_t posM = std::string::npos;
  std::size_t posY = std::string::npos;
  for (std::size_t i = 0; i < locale.ShortDateFormat.size(); ++i) {
    // Clearing bit 0x20 folds an ASCII letter to upper case, so "dd" and "DD" match alike.
    const char c = static_cast<char>(locale.ShortDateFormat[i] & ~0x20);
    if (c == 'D' && posD == std::string::npos) posD = i;
    if (c == 'M' && posM == std::string::npos) posM = i;
    if (c == 'Y' && posY == std::string::npos) posY = i;
  }
  const std::size_t first = text.find(locale.DateSeparator);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(locale.DateSeparator, first + 1);
  if (second == std::string_view::npos) return false;
  std::int32_t f[3];
  if (!TryStrToInt(text.substr(0, first), f[0]) ||
      !TryStrToInt(text.substr(first + 1, second - first - 1), f[1]) ||
      !TryStrToInt(text.substr(second + 1), f[2])) {
    return false;
  }
  // Rank of each field among the three positions (a missing letter sorts last).
  auto rank = [&](std::size_t p) {
    // Counts the letters that come earlier: in "yyyy-mm-dd" Y is at 0, M at 5 and D at 8, so year
    // is f[0], month f[1] and day f[2].
    return static_cast<int>(p > posD) + static_cast<int>(p > posM) + static_cast<int>(p > posY);
  };
  const int day = f[rank(posD)];
  const int month = f[rank(posM)];
  const int year = f[rank(posY)];
  if (day >= 32 || month > 12) return false;
  return TryEncodeDate(year, month, day, date);
}

std::string FormatFloat(std::string_view format, double value, char decimal) {
  const std::size_t pct = format.find('%');
  if (pct == std::string_view::npos) return std::string(format);
  std::size_t i = pct + 1;
  bool left = false;
  while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ')) {
    left |= format[i] == '-';
    ++i;
  }
  int width = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + (format[i++] - '0');
  int precision = -1;
  if (i < format.size() && format[i] == '.') {
    precision = 0;
    ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      // The cap keeps the result inside buf: a sign, 309 digits, a point and 60 decimals make 371
      // characters at most.
      precision = std::min(precision * 10 + (format[i++] - '0'), 60);
    }
  }
  const char type = i < format.size() ? format[i] : 'f';
  std::chars_format style = std::chars_format::fixed;
  if (type == 'e' || type == 'E') style = std::chars_format::scientific;
  if (type == 'g' || type == 'G') style = std::chars_format::general;
  char buf[512];
  // to_chars writes a point whatever the C locale, so the replacement below is enough; a missing
  // precision means 6, and infinities and NaN take the plain form.
  const auto res = std::isfinite(value)
                       ? std::to_chars(buf, buf + sizeof buf, value, style, precision < 0 ? 6 : precision)
                       : std::to_chars(buf, buf + sizeof buf, value);
  std::string number(buf, res.ptr);
  if (decimal != '.') std::replace(number.begin(), number.end(), '.', decimal);
  if (static_cast<int>(number.size()) < width) {
    const std::string pad(static_cast<std::size_t>(width) - number.size(), ' ');
    number = left ? number + pad : pad + number;
  }
  return std::string(format.substr(0, pct)) + number +
         std::string(i < format.size() ? format.substr(i + 1) : std::string_view());
}

TDateTime ParseShortDateUS(std::string_view text) { return ParseShortDate(text, true); }
TDateTime ParseShortDateEU(std::string_view text) { return ParseShortDate(text, false); }

TDateTime AddToDate(int years, int months, int days, int delta, TDateTime date) {
  const bool onlyDays = days != 0 && years == 0 && months == 0;
  const bool onlyYears = years != 0 && months == 0 && days == 0;
  const bool onlyMonths = months != 0 && years == 0 && days == 0;
  if (onlyDays) return date + days;
  // Taken with all three zero or more than one set; delta is then added as days.
  if (!onlyYears && !onlyMonths) return date + delta;
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(date, y, m, d);
  const TDateTime time = date - std::floor(date);
  if (onlyYears) {
    y += years;
  } else {
    // The carry is at most one year, so months must lie within -12 to 12; beyond that the month
    // can stay out of range and EncodeDate raises.
    m += months;
    if (m < 1) {
      m += 12;
      --y;
    } else if (m > 12) {
      m -= 12;
      ++y;
    }
  }
  // The day is not shortened here: 31 January plus one month raises EConvertError.
  return EncodeDate(y, m, d) + time;
}

}  // namespace tarv::grid
