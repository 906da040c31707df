// Number and unit split, spin limits, date and time steps, typed characters.
#include "grid/core/spin_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"

namespace tarv::grid {
namespace {

constexpr double kSecondsPerDay = 86400.0;

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.'; }

// month must be 1 to 12, as it indexes the table directly.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsSeparatorOf(char16_t ch, char sep) { return sep != '\0' && ch == static_cast<char16_t>(sep); }

}  // namespace

NumberAndUnit SplitNumberUnit(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsNumberChar(text[n])) ++n;
  return {std::string(text.substr(0, n)), std::string(text.substr(n))};
}

// The value comes in as 64 bits, so a step past the 32-bit range can still be held and is cut to
// the nearest int32 at the end instead of wrapping. Limits that differ must have min below max, as
// std::clamp requires.
std::int32_t ClampSpinValue(std::int64_t value, std::int32_t min, std::int32_t max) {
  if (min != max) value = std::clamp<std::int64_t>(value, min, max);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

double ClampSpinFloat(double value, double min, double max) {
  // The limits are put in order first, because std::clamp is undefined when low exceeds high: 10
  // and 5 bound the value just as 5 and 10 do.
  return min == max ? value : std::clamp(value, std::min(min, max), std::max(min, max));
}

int SpinPartAt(std::string_view text, int caret, char separator) {
  const std::size_t p1 = text.find(separator);
  // A caret right before a separator still belongs to the part on its left: in "12:34:56" caret 2
  // gives part 0 and caret 3 gives part 1.
  if (p1 == std::string_view::npos || caret <= static_cast<int>(p1)) return 0;
  const std::size_t p2 = text.find(separator, p1 + 1);
  if (p2 == std::string_view::npos || caret <= static_cast<int>(p2)) return 1;
  return 2;
}

TDateTime StepSpinDate(TDateTime date, int part, bool up) {
  const int sign = up ? 1 : -1;
  const double time = date - std::floor(date);
  if (part == 0) return date + sign;
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(date, y, m, d);
  if (part == 1) {
    // Months are counted from year 0, so the carry into the year falls out of the division:
    // December 2023 up is 24288, giving 2024 and month 1. 31 January 2023 up becomes February with
    // the day cut to 28.
    const int months = y * 12 + (m - 1) + sign;
    y = months / 12;
    m = months % 12 + 1;
    d = std::min(d, DaysIn(y, m));
  } else {
    y += sign;
  }
  const TDateTime day = EncodeDate(y, m, d);
  return day < 0 ? day - time : day + time;
}

TDateTime StepSpinTime(TDateTime time, int part, bool up) {
  const double step = (part == 0 ? 3600.0 : part == 1 ? 60.0 : 1.0) / kSecondsPerDay;
  double t = time - std::floor(time);
  if (up) {
    t += step;
  } else {
    // The extra day keeps the difference positive: 00:00:00 down an hour is 1 - 1/24, which is
    // 23:00:00.
    t = t + 1 - step;
  }
  // Whole seconds, so that repeated steps never drift.
  double seconds = std::round(t * kSecondsPerDay);
  // Rounding comes before the wrap, so a value a hair under midnight becomes 86400 and then 0,
  // keeping the result below 1. 23:59:30 up a minute is 86430 s, hence 00:00:30.
  seconds = std::fmod(seconds, kSecondsPerDay);
  return seconds / kSecondsPerDay;
}

std::string FormatLongTime(TDateTime time, char separator) {
  // The last half second of a day rounds up to 86400, which the remainder turns into 00:00:00
  // rather than 24:00:00.
  long seconds = std::lround((time - std::floor(time)) * kSecondsPerDay) % 86400L;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld%c%02ld%c%02ld", seconds / 3600, separator, seconds / 60 % 60, separator,
                seconds % 60);
  return buf;
}

// Reads digit groups into fields, then checks the whole; time is written only on success. "9:05"
// gives fields 9, 5, 0 and so 32700 s.
bool ParseSpinTime(std::string_view text, TDateTime& time, char separator) {
  int fields[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (count < 3) {
    // Four digits at most keep v far from overflow; a fifth digit is neither separator nor blank,
    // so the text is refused below.
    const std::size_t start = i;
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 4) v = v * 10 + (text[i++] - '0');
    if (i == start) return false;
    fields[count++] = v;
    if (i < text.size() && text[i] == separator) {
      ++i;
      continue;
    }
    break;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size() || count < 2) return false;
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
  time = (fields[0] * 3600.0 + fields[1] * 60.0 + fields[2]) / kSecondsPerDay;
  return true;
}

std::string FormatSpinFloat(double value, int precision, char decimal) {
  char buf[64];
  if (precision != 0) {
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(precision, 0, 15), value);
  } else {
    std::snprintf(buf, sizeof buf, "%.15g", value);
  }
  std::string out = buf;
  std::replace(out.begin(), out.end(), '.', decimal);
  return out;
}

bool ParseSpinFloat(std::string_view text, double& value, char decimal) {
  std::string plain(text);
  while (!plain.empty() && plain.front() == ' ') plain.erase(plain.begin());
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  if (decimal != '.') {
    // With another decimal separator a point must be refused here, or after the replacement below
    // "1.5" would read the same as "1,5".
    if (plain.find('.') != std::string::npos) return false;
    std::replace(plain.begin(), plain.end(), decimal, '.');
  }
  if (!plain.empty() && plain.front() == '+') plain.erase(plain.begin());
  return !plain.empty() && tarv::ParseNumber(plain, value);
}

std::optional<char16_t> SpinAcceptChar(char16_t ch, const SpinTyping& t, const GridLocale& locale) {
  constexpr char16_t kBack = 8;
  constexpr char16_t kEnter = 13;
  constexpr char16_t kEsc = 27;
  const bool fixed = ch == u'+' || ch == u'-' || (ch >= u'0' && ch <= u'9');
  const bool decimal = IsSeparatorOf(ch, locale.DecimalSeparator);
  const bool thousand = IsSeparatorOf(ch, locale.ThousandSeparator);
  const bool timeSep = IsSeparatorOf(ch, locale.TimeSeparator);
  const bool dateSep = IsSeparatorOf(ch, locale.DateSeparator);
  const bool control = ch < 32 && ch != kEnter;
  if (!(fixed || decimal || thousand || timeSep || dateSep || control)) return std::nullopt;
  if (!t.EditorEnabled && (ch >= 32 || ch == kBack)) return std::nullopt;
  // A separator of another kind of value is refused, unless it doubles as one of a
  // float or as a character accepted anyway.
  const bool otherwiseAccepted = fixed || (t.Type == sptFloat && (decimal || thousand));
  if (timeSep && t.Type != sptTime && !otherwiseAccepted) return std::nullopt;
  if (dateSep && t.Type != sptDate && !otherwiseAccepted) return std::nullopt;
  if (t.Type == sptFloat && ch != kBack && ch != kEnter && ch != kEsc) {
    const char16_t dec = static_cast<char16_t>(locale.DecimalSeparator);
    // The swap comes before the search, so a typed thousand separator counts as a second decimal
    // separator when the text already has one.
    if (thousand) ch = dec;
    const std::size_t p = t.Text.find(dec);
    if (ch == dec && p != std::u16string_view::npos) return std::nullopt;
    // Refuses one more character once the decimals are full: with precision 2, "1.25" has p = 1
    // and length 4 = 1 + 1 + 2. A caret at or before the separator, or a selection to replace,
    // lets it through.
    if (t.Precision >= 1 && p != std::u16string_view::npos && t.SelStart > static_cast<int>(p) &&
        t.SelLength == 0 && static_cast<int>(t.Text.size()) >= static_cast<int>(p) + 1 + t.Precision) {
      return std::nullopt;
    }
  }
  if (t.Type == sptTime && timeSep &&
      std::count(t.Text.begin(), t.Text.end(), static_cast<char16_t>(locale.TimeSeparator)) >= 2) {
    return std::nullopt;
  }
  return ch;
}

TTypedVerdict FilterNumericChar(TNumericFilter filter, char16_t ch, const NumericTyping& t,
                                const GridLocale& locale) {
  const bool digit = ch >= u'0' && ch <= u'9';
  const bool noMinus = t.Text.find(u'-') == std::u16string_view::npos;
  if (digit) return TTypedVerdict::Accept;
  switch (filter) {
    case TNumericFilter::Integer:
      return ch == u'-' && noMinus && t.AtStart ? TTypedVerdict::Accept : TTypedVerdict::Beep;
    case TNumericFilter::PositiveInteger: return TTypedVerdict::Beep;
    case TNumericFilter::Float: {
      const char16_t decimal = static_cast<char16_t>(locale.DecimalSeparator);
      if (ch == decimal) {
        // A second separator is dropped unless the present one lies in the selection, which the
        // typed character will replace.
        const bool free = t.Text.find(decimal) == std::u16string_view::npos ||
                          t.Selected.find(decimal) != std::u16string_view::npos;
        return free ? TTypedVerdict::Accept : TTypedVerdict::Drop;
      }
      // This test precedes the one for a comma or point, so a comma that is the thousand separator
      // never gets that far.
      if (locale.ThousandSeparator != '\0' && ch == static_cast<char16_t>(locale.ThousandSeparator)) {
        return TTypedVerdict::Drop;
      }
      if (ch == u'-') {
        const bool ok = (t.AtStart && noMinus) || t.Selected.find(u'-') != std::u16string_view::npos;
        return ok ? TTypedVerdict::Accept : TTypedVerdict::Beep;
      }
      return ch == u',' || ch == u'.' ? TTypedVerdict::Accept : TTypedVerdict::Drop;
    }
  }
  return TTypedVerdict::Drop;
}

}  // namespace tarv::grid
