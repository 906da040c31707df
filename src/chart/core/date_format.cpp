/*
 * A day number becomes text in two stages: FormatDateTime splits it into date and clock fields,
 * then Writer walks the pattern run by run and appends each field. The locale's own formats are
 * patterns as well, so Writer calls itself for them one level deeper. Within one pattern the only
 * memory between runs is whether an hour was written last, which decides if m means minutes or
 * month. A value that is not finite or lies outside the years 1 to 9999 gives an empty text.
 */
#include "chart/core/date_format.h"

#include <cctype>
#include <cmath>

#include "chart/core/chart_utility.h"
#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

constexpr long long kMsPerDay = 86400000;
// 1 January 0001 and 1 January 10000 as day numbers.
constexpr double kFirstDay = -693593;
constexpr double kEndDay = 2958466;

struct Moment {
  int year = 0, month = 0, day = 0, dayOfWeek = 0;  // dayOfWeek 0 = Sunday
  int hour = 0, minute = 0, second = 0, ms = 0;
};

// The cast matters: tolower is undefined for negative values, which bytes above 127 have where
// char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Pads but never cuts, so a two-digit year has to be reduced modulo 100 before the call.
std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// Length of the run of letter c (any case) starting at i.
std::size_t Run(std::string_view p, std::size_t i, char c) {
  std::size_t j = i;
  while (j < p.size() && Lower(p[j]) == c) ++j;
  return j - i;
}

// `what` must be in lower case and i at most p.size(), or the unsigned difference wraps.
bool StartsWithNoCase(std::string_view p, std::size_t i, std::string_view what) {
  if (p.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    if (Lower(p[i + k]) != what[k]) return false;
  }
  return true;
}

// Scans the whole pattern in advance, because a marker usually follows the hour it changes, as in
// "h:nn am/pm". Quoted text does not count.
bool HasAmPm(std::string_view p) {
  char quote = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (quote) {
      if (p[i] == quote) quote = 0;
    } else if (p[i] == '"' || p[i] == '\'') {
      quote = p[i];
    } else if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p") ||
               StartsWithNoCase(p, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// Keeps references only, so the Moment and the output string must outlive it.
class Writer {
 public:
  Writer(const Moment& m, std::string& out) : m_(m), out_(out) {}

  void Write(std::string_view p, int depth) {
    // Locale formats nest once; they cannot name themselves again.
    if (depth > 2) return;
    // Each pattern decides this for itself: a nested time format with a marker uses the 12-hour
    // clock even when the outer pattern has none.
    const bool twelve = HasAmPm(p);
    const NumberLocale& loc = EngineNumberLocale();
    bool afterHour = false;
    for (std::size_t i = 0; i < p.size();) {
      const char c = p[i];
      const char l = Lower(c);
      if (c == '"' || c == '\'') {
        const std::size_t end = p.find(c, i + 1);
        // Without a closing quote the rest of the pattern is literal, and i then ends past the
        // size, which ends the loop.
        const std::size_t stop = end == std::string_view::npos ? p.size() : end;
        out_.append(p.substr(i + 1, stop - i - 1));
        i = stop + 1;
        continue;
      }
      if (l == 'a') {
        if (StartsWithNoCase(p, i, "am/pm")) {
          // The marker is copied from the pattern, so its case is kept: "AM/PM" at 15:00 gives
          // "PM", taken from offset 3.
          const std::string_view t = p.substr(m_.hour < 12 ? i : i + 3, 2);
          out_.append(t);
          i += 5;
        } else if (StartsWithNoCase(p, i, "a/p")) {
          out_.push_back(p[m_.hour < 12 ? i : i + 2]);
          i += 3;
        } else if (StartsWithNoCase(p, i, "ampm")) {
          out_ += m_.hour < 12 ? loc.timeAMString : loc.timePMString;
          i += 4;
        } else {
          out_.push_back(c);
          ++i;
        }
        continue;
      }
      // Characters other than letters go one at a time, so a repeated separator is written as
      // often as it appears.
      const std::size_t n = std::isalpha(static_cast<unsigned char>(c)) ? Run(p, i, l) : 1;
      switch (l) {
        case 'd':
          afterHour = false;
          if (n == 1) out_ += std::to_string(m_.day);
          else if (n == 2) out_ += Pad(m_.day, 2);
          else if (n == 3) out_ += loc.shortDayNames[static_cast<std::size_t>(m_.dayOfWeek)];
          else if (n == 4) out_ += loc.longDayNames[static_cast<std::size_t>(m_.dayOfWeek)];
          else if (n == 5) Write(loc.shortDateFormat, depth + 1);
          else Write(loc.longDateFormat, depth + 1);
          break;
        case 'm':
          // In "hh:mm dd/mm" the first mm gives minutes and the second the month, since d clears
          // the flag. Three or more letters are a month name even after an hour.
          if (n <= 2 && afterHour) {
            out_ += n == 1 ? std::to_string(m_.minute) : Pad(m_.minute, 2);
          } else if (n == 1) {
            out_ += std::to_string(m_.month);
          } else if (n == 2) {
            out_ += Pad(m_.month, 2);
          } else if (n == 3) {
            out_ += loc.shortMonthNames[static_cast<std::size_t>(m_.month - 1)];
          } else {
            out_ += loc.longMonthNames[static_cast<std::size_t>(m_.month - 1)];
          }
          afterHour = false;
          break;
        case 'y':
          afterHour = false;
          out_ += n <= 2 ? Pad(m_.year % 100, 2) : Pad(m_.year, 4);
          break;
        case 'h': {
          int h = m_.hour;
          if (twelve) {
            // Hours 0 and 12 both show as 12, and 13 as 1.
            h %= 12;
            if (h == 0) h = 12;
          }
          out_ += n == 1 ? std::to_string(h) : Pad(h, 2);
          afterHour = true;
          break;
        }
        case 'n':
          afterHour = false;
          out_ += n == 1 ? std::to_string(m_.minute) : Pad(m_.minute, 2);
          break;
        case 's':
          afterHour = false;
          out_ += n == 1 ? std::to_string(m_.second) : Pad(m_.second, 2);
          break;
        case 'z':
          afterHour = false;
          // 7 ms gives "7" for z or zz and "007" from zzz on.
          out_ += n < 3 ? std::to_string(m_.ms) : Pad(m_.ms, 3);
          break;
        case 'c':
          afterHour = false;
          Write(loc.shortDateFormat, depth + 1);
          // At exact midnight the date stands alone.
          if (m_.hour != 0 || m_.minute != 0 || m_.second != 0 || m_.ms != 0) {
            out_.push_back(' ');
            Write(loc.longTimeFormat, depth + 1);
          }
          break;
        case 't':
          afterHour = false;
          Write(n == 1 ? loc.shortTimeFormat : loc.longTimeFormat, depth + 1);
          break;
        // Neither separator clears afterHour; otherwise the mm of "hh:mm" would be read as the
        // month.
        case '/':
          out_ += loc.dateSeparator;
          break;
        case ':':
          out_ += loc.timeSeparator;
          break;
        default:
          out_.append(p.substr(i, n));
          break;
      }
      // Runs longer than a letter's longest form repeat it (yyyyy: year, then y).
      i += n;
    }
  }

 private:
  const Moment& m_;
  std::string& out_;
};

}  // namespace

std::string FormatDateTime(std::string_view pattern, double value) {
  if (!std::isfinite(value)) return {};
  // Truncation towards zero and the absolute fraction let the clock run forward from the date:
  // -1.25 splits into day -1 and 0.25, which is 6:00.
  double dayPart = std::trunc(value);
  long long ms = std::llround(std::fabs(value - dayPart) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {
    // Rounded up to the next midnight: the clock runs forward from the date also for
    // negative values (-1.25 is 29 December 1899, 6:00), so this is the next day.
    ms -= kMsPerDay;
    dayPart += 1;
  }
  // Checked after the carry, which can push the last valid day past the end.
  if (dayPart < kFirstDay || dayPart >= kEndDay) return {};
  Moment m;
  DecodeDate(dayPart, m.year, m.month, m.day);
  const long long day = static_cast<long long>(dayPart);
  // C++ remainders can be negative, hence the + 7. Day 0 gives 13 % 7 = 6, Saturday, and day -1
  // gives 12 % 7 = 5, Friday.
  m.dayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7);  // day 0 was a Saturday
  m.hour = static_cast<int>(ms / 3600000);
  m.minute = static_cast<int>(ms / 60000 % 60);
  m.second = static_cast<int>(ms / 1000 % 60);
  m.ms = static_cast<int>(ms % 1000);
  std::string out;
  Writer(m, out).Write(pattern.empty() ? std::string_view("c") : pattern, 0);
  return out;
}

}  // namespace tarv::chart
