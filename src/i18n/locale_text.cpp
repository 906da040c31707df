/*
 * Turns day-count date-times and floating-point numbers into text and back under a given
 * LocaleSettings. For output, a value is split into calendar and clock fields, then a pattern is
 * walked run by run, with some letters expanding to the locale's own formats. For input, a scanner
 * moves through the text using the locale's separators, and the date and time readers accept a
 * result only when the whole text was used. Both directions share one day zero and one sign rule
 * for earlier dates, so they must change together.
 */
#include "i18n/locale_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace tarv {
namespace {

namespace chr = std::chrono;

// Day 0 is 30 December 1899; the whole part of a value counts days from here, so 1.0 is 31
// December 1899.
constexpr chr::sys_days kDayZero = chr::sys_days{chr::year{1899} / chr::December / 30};
constexpr double kMillisecondsPerDay = 86400000.0;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Needs at <= text.size(), since the unsigned subtraction would wrap otherwise. Only ASCII letters
// are folded.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[at + i]) != Upper(word[i])) return false;
  }
  return true;
}

// The defaults describe day zero at midnight, a Saturday, which is also what Decode gives for NaN
// and infinities.
struct Civil {
  int year = 1899;
  unsigned month = 12;
  unsigned day = 30;
  int weekday = 6;  // 0 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The whole part picks the day and the size of the fraction the time, even for negative values:
// -1.25 is day -1 at 0.25, so 29 December 1899, 06:00.
Civil Decode(double value) {
  Civil c;
  if (!std::isfinite(value)) return c;
  const double whole = std::trunc(value);
  // Clamping before the cast keeps huge values convertible to an integer and the year within what
  // chrono can hold.
  const auto days = chr::sys_days{kDayZero + chr::days{static_cast<long long>(std::clamp(whole, -1e7, 1e7))}};
  const chr::year_month_day ymd{days};
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<unsigned>(ymd.month());
  c.day = static_cast<unsigned>(ymd.day());
  c.weekday = static_cast<int>(chr::weekday{days}.c_encoding());
  auto ms = static_cast<long long>(std::llround(std::fabs(value - whole) * kMillisecondsPerDay));
  // A fraction just below 1 can round up to a full day; it is held at 23:59:59.999 because the
  // date is already fixed.
  if (ms >= static_cast<long long>(kMillisecondsPerDay)) ms = static_cast<long long>(kMillisecondsPerDay) - 1;
  c.hour = static_cast<int>(ms / 3600000);
  c.minute = static_cast<int>(ms / 60000 % 60);
  c.second = static_cast<int>(ms / 1000 % 60);
  c.millisecond = static_cast<int>(ms % 1000);
  return c;
}

std::optional<double> EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                chr::day{static_cast<unsigned>(day)}};
  // The range check above lets 30 February through; the calendar check rejects it.
  if (!ymd.ok()) return std::nullopt;
  return static_cast<double>((chr::sys_days{ymd} - kDayZero).count());
}

// Width is a minimum: 5 at width 2 gives "05", while 12 at width 1 stays "12".
std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width - static_cast<int>(s.size())), '0');
  return s;
}

template <std::size_t N>
const std::string& Name(const std::array<std::string, N>& names, int index) {
  // An index outside the array yields this shared empty string, so the returned reference remains
  // valid.
  static const std::string none;
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : none;
}

// Tells an hour field whether an AM/PM marker follows it, which selects the 12-hour clock. Quoted
// stretches are skipped so that literal text cannot switch it, and an unclosed quote ends the
// search.
bool HoldsAmPm(std::string_view pattern, std::size_t from) {
  for (std::size_t i = from; i < pattern.size(); ++i) {
    if (pattern[i] == '"' || pattern[i] == '\'') {
      const std::size_t close = pattern.find(pattern[i], i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (StartsWithNoCase(pattern, i, "AM/PM") || StartsWithNoCase(pattern, i, "A/P") ||
               StartsWithNoCase(pattern, i, "AMPM")) {
      return true;
    }
  }
  return false;
}

// Appends the value to out as the pattern asks. D, T and C can re-enter it with a locale format at
// depth + 1, and the depth limit stops a format that refers to itself.
void Format(std::string& out, std::string_view pattern, const Civil& c, double value, const LocaleSettings& l,
            int depth) {
  if (depth > 2) return;  // the locale's own formats name each other at most once
  char lastLetter = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const char ch = pattern[i];
    const char u = Upper(ch);
    if (ch == '"' || ch == '\'') {
      std::size_t close = pattern.find(ch, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      if (close == std::string_view::npos) close = pattern.size();
      out.append(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // The run length of a repeated letter, case ignored, selects the form of the field; cases that
    // consume a different number of characters overwrite it.
    std::size_t run = 1;
    while (i + run < pattern.size() && Upper(pattern[i + run]) == u) ++run;
    switch (u) {
      case 'D':
        if (run == 1 || run == 2) out += Padded(static_cast<int>(c.day), static_cast<int>(run));
        if (run == 3) out += Name(l.ShortDayNames, c.weekday);
        if (run == 4) out += Name(l.LongDayNames, c.weekday);
        if (run == 5) Format(out, l.ShortDateFormat, c, value, l, depth + 1);
        if (run >= 6) Format(out, l.LongDateFormat, c, value, l, depth + 1);
        break;
      case 'M':
        // M means minutes when the last letter field was an hour, and months otherwise: "h:mm"
        // gives minutes, "M/d" a month. Separators and quoted text do not reset lastLetter, so the
        // colon does not get in the way.
        if (lastLetter == 'H' && run <= 2) {
          out += Padded(c.minute, static_cast<int>(run));
        } else if (run <= 2) {
          out += Padded(static_cast<int>(c.month), static_cast<int>(run));
        } else {
          out += run == 3 ? Name(l.ShortMonthNames, static_cast<int>(c.month) - 1)
                          : Name(l.LongMonthNames, static_cast<int>(c.month) - 1);
          run = std::min<std::size_t>(run, 4);
        }
        break;
      case 'Y':
        out += run <= 2 ? Padded(c.year % 100, 2) : Padded(c.year, 4);
        break;
      case 'H': {
        int hour = c.hour;
        if (HoldsAmPm(pattern, i)) {
          // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out += Padded(hour, run >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        out += Padded(c.minute, run >= 2 ? 2 : 1);
        break;
      case 'S':
        out += Padded(c.second, run >= 2 ? 2 : 1);
        break;
      case 'Z':
        out += Padded(c.millisecond, run >= 3 ? 3 : 1);
        break;
      case 'T':
        Format(out, run == 1 ? l.ShortTimeFormat : l.LongTimeFormat, c, value, l, depth + 1);
        break;
      case 'C':
        Format(out, l.ShortDateFormat, c, value, l, depth + 1);
        // At exactly midnight the date stands alone, without a blank or a time.
        if (c.hour || c.minute || c.second || c.millisecond) {
          out += ' ';
          Format(out, l.LongTimeFormat, c, value, l, depth + 1);
        }
        break;
      case 'A': {
        const bool pm = c.hour >= 12;
        if (StartsWithNoCase(pattern, i, "AM/PM")) {
          // The case of the marker's first letter decides the case of the output.
          const bool lower = pattern[i] == 'a';
          out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
          // The run counted only repeated letters, so it is set to the marker's full length;
          // otherwise "M/PM" would be read as further fields.
          run = 5;
        } else if (StartsWithNoCase(pattern, i, "A/P")) {
          const bool lower = pattern[i] == 'a';
          out += pm ? (lower ? 'p' : 'P') : (lower ? 'a' : 'A');
          run = 3;
        } else if (StartsWithNoCase(pattern, i, "AMPM")) {
          out += pm ? l.TimePMString : l.TimeAMString;
          run = 4;
        } else {
          out += ch;
          run = 1;
        }
        break;
      }
      case '/':
        out += l.DateSeparator;
        // One separator per pattern character, so "//" writes it twice.
        run = 1;
        break;
      case ':':
        out += l.TimeSeparator;
        run = 1;
        break;
      default:
        out.append(pattern.substr(i, run));
        break;
    }
    if (u >= 'A' && u <= 'Z') lastLetter = u;
    i += run;
  }
}

// Reads the text step by step; blanks are skipped where the formats allow them.
class Scanner {
 public:
  // Keeps only a view, so the text must outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Take(std::string_view what) {
    // An empty separator or marker in the locale counts as absent, not as a match that consumes
    // nothing.
    if (what.empty() || text_.substr(pos_, what.size()) != what) return false;
    pos_ += what.size();
    return true;
  }
  bool TakeNoCase(std::string_view what) {
    if (what.empty() || !StartsWithNoCase(text_, pos_, what)) return false;
    pos_ += what.size();
    return true;
  }
  // A run of digits; its length in `digits`.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    long long v = 0;
    digits = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      v = v * 10 + (text_[pos_++] - '0');
      // Nine digits fit an int; a tenth makes the read fail before the value could overflow.
      if (++digits > 9) return false;
    }
    value = static_cast<int>(v);
    return digits > 0;
  }
  std::size_t Position() const { return pos_; }
  void Reset(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first D, M or Y in the short date format decides the order: "M/d/yyyy" gives MDY. A format
// with none of them also counts as MDY.
DateOrder OrderOf(std::string_view format) {
  for (char ch : format) {
    switch (Upper(ch)) {
      case 'D':
        return DateOrder::DMY;
      case 'M':
        return DateOrder::MDY;
      case 'Y':
        return DateOrder::YMD;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

int ThisYear() {
  const auto today = chr::year_month_day{chr::floor<chr::days>(chr::system_clock::now())};
  return static_cast<int>(today.year());
}

// Reads two or three numbers joined by the date separator and assigns them by the locale's order.
// Trailing blanks are consumed, but other text is left for a time to follow.
std::optional<double> ScanDate(Scanner& s, const LocaleSettings& l) {
  int n[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  if (!s.Number(n[0], digits[0])) return std::nullopt;
  s.SkipBlanks();
  if (!s.Take(l.DateSeparator) || !s.Number(n[1], digits[1])) return std::nullopt;
  int count = 2;
  const std::size_t afterTwo = s.Position();
  s.SkipBlanks();
  if (s.Take(l.DateSeparator) && s.Number(n[2], digits[2])) {
    count = 3;
  } else {
    // Without a complete third part the scanner returns to just after the second number, so a
    // separator already taken is not lost to the caller.
    s.Reset(afterTwo);
  }
  int year = 0;
  int month = 0;
  int day = 0;
  // Four digits by default keeps the current year, used for two-part dates, out of the century
  // rule below.
  int yearDigits = 4;
  const DateOrder order = OrderOf(l.ShortDateFormat);
  if (count == 2) {
    year = ThisYear();
    if (order == DateOrder::DMY) {
      day = n[0];
      month = n[1];
    } else {
      month = n[0];
      day = n[1];
    }
  } else if (order == DateOrder::MDY) {
    month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
  } else if (order == DateOrder::DMY) {
    day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
  } else {
    year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
  }
  if (yearDigits <= 2) {
    // Two-digit years fall within the 50 years on either side of this one.
    const int pivot = ThisYear() - 50;
    // If this year is 2024, the pivot is 1974: 80 becomes 1980, while 30 first becomes 1930, lies
    // below the pivot and moves to 2030.
    year += pivot / 100 * 100;
    if (year < pivot) year += 100;
  }
  s.SkipBlanks();
  return EncodeDate(year, month, day);
}

// Only the hour is required; minutes, seconds and milliseconds can each follow the part before.
// The result is a fraction of a day, so 6:00 gives 0.25.
std::optional<double> ScanTime(Scanner& s, const LocaleSettings& l) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ms = 0;
  int digits = 0;
  if (!s.Number(hour, digits)) return std::nullopt;
  s.SkipBlanks();
  if (s.Take(l.TimeSeparator)) {
    if (!s.Number(minute, digits)) return std::nullopt;
    s.SkipBlanks();
    if (s.Take(l.TimeSeparator)) {
      if (!s.Number(second, digits)) return std::nullopt;
      s.SkipBlanks();
      if (s.Take(l.DecimalSeparator)) {
        // The digits are a count of milliseconds, not a decimal fraction: 250 means 250 ms and 5
        // means 5 ms.
        if (!s.Number(ms, digits)) return std::nullopt;
      }
    }
  }
  s.SkipBlanks();
  int half = -1;  // 0 AM, 1 PM
  // The locale's own marker is tried first, then the plain English one, so both are accepted.
  if (s.TakeNoCase(l.TimeAMString) || s.TakeNoCase("AM")) {
    half = 0;
  } else if (s.TakeNoCase(l.TimePMString) || s.TakeNoCase("PM")) {
    half = 1;
  }
  if (half >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 5 PM becomes 17.
    hour = hour % 12 + 12 * half;
  }
  if (hour > 23 || minute > 59 || second > 59 || ms > 999) return std::nullopt;
  s.SkipBlanks();
  return ((hour * 60.0 + minute) * 60.0 + second + ms / 1000.0) / 86400.0;
}

// Before day zero the time is subtracted, matching Decode: day -1 at 06:00 is -1.25, not -0.75.
double Combine(double date, double time) { return date < 0 ? date - time : date + time; }

}  // namespace

std::string FormatDateTimeText(std::string_view pattern, double value, const LocaleSettings& locale) {
  std::string out;
  Format(out, pattern, Decode(value), value, locale, 0);
  return out;
}

std::string DateToText(double value, const LocaleSettings& locale) {
  return FormatDateTimeText(locale.ShortDateFormat, value, locale);
}

std::string TimeToText(double value, const LocaleSettings& locale) {
  return FormatDateTimeText(locale.LongTimeFormat, value, locale);
}

std::string DateTimeToText(double value, const LocaleSettings& locale) {
  return FormatDateTimeText("c", value, locale);
}

std::optional<double> TextToDate(std::string_view text, const LocaleSettings& locale) {
  Scanner s(text);
  std::optional<double> date = ScanDate(s, locale);
  // Leftover characters make the text invalid, so a date followed by a time is refused here.
  return date && s.AtEnd() ? date : std::nullopt;
}

std::optional<double> TextToTime(std::string_view text, const LocaleSettings& locale) {
  Scanner s(text);
  std::optional<double> time = ScanTime(s, locale);
  return time && s.AtEnd() ? time : std::nullopt;
}

std::optional<double> TextToDateTime(std::string_view text, const LocaleSettings& locale) {
  Scanner s(text);
  // A date may stand alone or be followed by a time. Once a date has been read, a bad remainder
  // fails the whole text instead of falling back to a time.
  if (std::optional<double> date = ScanDate(s, locale)) {
    if (s.AtEnd()) return date;
    std::optional<double> time = ScanTime(s, locale);
    if (time && s.AtEnd()) return Combine(*date, *time);
    return std::nullopt;
  }
  // The failed date scan has moved the first scanner, so the time scan starts afresh: "7:30" loses
  // its 7 to the date attempt.
  Scanner t(text);
  std::optional<double> time = ScanTime(t, locale);
  return time && t.AtEnd() ? time : std::nullopt;
}

std::string FloatToLocaleText(double value, const LocaleSettings& locale) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buffer[64];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, r.ptr);
  // 1.5e-05 reads 1.5E-5 here.
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    if (exponent.empty()) exponent = "0";
    text = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  if (const std::size_t dot = text.find('.'); dot != std::string::npos) {
    text.replace(dot, 1, locale.DecimalSeparator);
  }
  return text;
}

// Copies the number into a plain form with '.' as its decimal point, because from_chars knows no
// locale. Thousand separators are not accepted: "1,234" fails when the decimal separator is ".".
std::optional<double> LocaleTextToFloat(std::string_view text, const LocaleSettings& locale) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string plain;
  bool digits = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A leading plus is dropped because from_chars does not accept one.
    if (text[i] == '-') plain += '-';
    ++i;
  }
  auto take_digits = [&] {
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      plain += text[i++];
      any = true;
    }
    return any;
  };
  digits = take_digits();
  const std::string& sep = locale.DecimalSeparator;
  if (!sep.empty() && text.substr(i, sep.size()) == sep) {
    i += sep.size();
    plain += '.';
    // Digits on either side of the separator are enough, so ".5" and "5." both pass, but a lone
    // "." does not.
    digits = take_digits() || digits;
  }
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    if (!take_digits()) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A number outside the range of double, such as 1e999, gives none rather than infinity.
  if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
  return value;
}

}  // namespace tarv
