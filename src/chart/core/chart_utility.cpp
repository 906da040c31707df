/*
 * Dates are worked on as whole day numbers: stepping or truncating decodes a value to year, month
 * and day, edits those and encodes them again, so calendar months keep their real lengths. The hit
 * tests and the line crossing compute in doubles, and the sort reaches its items only through the
 * caller's callbacks. Two values outlive a call: the near-end flag, to be read right after the
 * PointNearLine hit it belongs to, and the list separator, which the list routines replace while
 * they run. Both are unlocked statics, so callers must keep these routines to one thread at a
 * time.
 */
#include "chart/core/chart_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/core/number_format.h"
#include "platform/string_list.h"

namespace tarv::chart {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kSecond = kMinute / 60.0;

// PointNearLine writes this on a hit only; a miss leaves the answer of the last hit in place.
bool& NearFirst() {
  static bool flag = false;
  return flag;
}

// A function static is built on first use, so code that runs while other statics start up already
// finds ";" here.
std::string& Separator() {
  static std::string separator = ";";
  return separator;
}

// The separator the list routines work with, put back however the call ends.
class SeparatorScope {
 public:
  // saved_ is initialised before the body runs, so it holds the outer separator when the new one
  // is stored. Nested scopes unwind in reverse order.
  explicit SeparatorScope(char c) : saved_(Separator()) { Separator() = std::string(1, c); }
  ~SeparatorScope() { Separator() = saved_; }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

 private:
  std::string saved_;
};

// Days from 1 March of year 0 arithmetic (proleptic Gregorian calendar).
constexpr long long DaysFromCivil(long long y, int m, int d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day at
  // the very end of a year. For 30 December 1899 the result is -25569.
  y -= m <= 2;
  // Integer division truncates towards zero; the -399 makes it round down for negative years, so
  // yoe stays in 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Days before a month counted from March: (153 * 1 + 2) / 5 = 31 for April, (153 * 2 + 2) / 5 =
  // 61 for May.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same 400-year eras of 146097 days and years that begin in
// March.
void CivilFromDays(long long z, long long& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999 gives year 399, where the plain quotient would give 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Constant-initialised: dates encoded while other statics start up must see it.
constexpr long long kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

double DistanceD(double x0, double y0, double x1, double y1) {
  return std::sqrt((x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1));
}

}  // namespace

// The entries must stay ascending and in place: NextDateTimeStep and DateTimeStepIndex search by
// order, and StepDateTime derives months from the index. From index 20 on the lengths are nominal,
// so 30 stands for one month and 182 for six.
const double DateTimeSteps[kDateTimeStepCount] = {
    kSecond / 1e6, kSecond / 1e3, kSecond,      5 * kSecond,  10 * kSecond, 15 * kSecond,
    30 * kSecond,  kMinute,       5 * kMinute,  10 * kMinute, 15 * kMinute, 30 * kMinute,
    1.0 / 24,      2.0 / 24,      6.0 / 24,     12.0 / 24,    1,            2,
    3,             7,             15,           30,           60,           90,
    120,           182,           365};

double EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
}

// The value must be finite. Floor takes the day below, so -1.25 decodes as day -2, 28 December
// 1899; a caller that wants day -1 passes a whole number.
void DecodeDate(double value, int& year, int& month, int& day) {
  long long y = 0;
  CivilFromDays(static_cast<long long>(std::floor(value)) + kEpoch, y, month, day);
  year = static_cast<int>(y);
}

// Starting at 25 keeps i + 1 inside the table, so 365 and everything above it answer 365. For x =
// 1 the result is 2.
double NextDateTimeStep(double x) {
  for (int i = 25; i >= 0; --i) {
    if (DateTimeSteps[i] <= x) return DateTimeSteps[i + 1];
  }
  return DateTimeSteps[kOneYearStep];
}

int DateTimeStepIndex(double step) {
  for (int i = kDateTimeStepCount - 1; i >= 0; --i) {
    // The comparison is strict and the tolerance equals the smallest entry, so a step of 0 matches
    // nothing and yields 27.
    if (std::fabs(DateTimeSteps[i] - step) < DateTimeSteps[0]) return i;
  }
  return kNoDateTimeStep;
}

double TruncateToDateTimeStep(int index, double value) {
  // Written as a negated comparison so that NaN is returned unchanged too.
  if (!(value > kCalendarThreshold) || !std::isfinite(value)) return value;
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  // With 17 March, index 20 gives 15 March, 21 to 25 give 1 March and 26 gives 1 January. Other
  // indices keep the date, and the time of day is dropped in each case.
  if (index == kHalfMonthStep) {
    d = d < 15 ? 1 : 15;
  } else if (index > kHalfMonthStep && index < kOneYearStep) {
    d = 1;
  } else if (index == kOneYearStep) {
    m = 1;
    d = 1;
  }
  return EncodeDate(y, m, d);
}

void StepDateTime(bool exact, bool forward, double& value, int index, double step) {
  // Outside the exact calendar steps `step` is added as it is and the time of day survives; below
  // this point `step` is ignored and the index alone decides.
  if (!exact || index < kHalfMonthStep || index > kOneYearStep || !std::isfinite(value)) {
    value = forward ? value + step : value - step;
    return;
  }
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  if (index == kHalfMonthStep) {
    if (forward) {
      if (d < 15) {
        d = 15;
      } else {
        d = 1;
        if (++m > 12) {
          m = 1;
          ++y;
        }
      }
    } else if (d > 15) {
      // Going back, 31 March becomes 15 March, then 1 March, then 15 February.
      d = 15;
    } else if (d >= 2) {
      d = 1;
    } else {
      d = 15;
      if (--m < 1) {
        m = 12;
        --y;
      }
    }
  } else if (index == kOneYearStep) {
    y += forward ? 1 : -1;
    // 29 February has no twin in the year before or after: its month's last day.
    d = std::min(d, DaysInMonth(y, m));
  } else {
    // Months for the indices 21 to 25.
    static constexpr int kMonths[] = {1, 2, 3, 4, 6};
    const int n = kMonths[index - kHalfMonthStep - 1];
    // Day 1 exists in every month, so no clamping is needed. 17 March goes forward one month to 1
    // April and back to 1 February.
    d = 1;
    if (forward) {
      // n is at most 6, so one carry into the next year is enough.
      m += n;
      if (m > 12) {
        ++y;
        m -= 12;
      }
    } else if (n < m) {
      m -= n;
    } else {
      // Equality belongs here as well: June less 6 months is December of the year before (6 + 12 -
      // 6 = 12).
      --y;
      m = m + 12 - n;
    }
  }
  value = EncodeDate(y, m, d);
}

std::string ChooseDateTimeFormat(double span) {
  return span > 1 ? EngineNumberLocale().shortDateFormat : EngineNumberLocale().shortTimeFormat;
}

double PointToSegmentDistance(TPoint p, TPoint a, TPoint b) {
  // Equal ends would make the divisor below zero.
  if (a == b) return DistanceD(p.x, p.y, a.x, a.y);
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  // t is the place of p's projection along the segment, 0 at a and 1 at b. With a (0,0) and b
  // (10,0), p (5,3) has t = 0.5 and distance 3, while p (13,4) has t = 1.3 and is measured to b,
  // distance 5.
  const double t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) /
                   (dx * dx + dy * dy);
  if (t < 0) return DistanceD(p.x, p.y, a.x, a.y);
  if (t > 1) return DistanceD(p.x, p.y, b.x, b.y);
  return DistanceD(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

bool PointNearLine(TPoint p, TPoint a, TPoint b, int tolerance) {
  // Farther from the segment's box than the tolerance is farther from the segment.
  const long long reach = static_cast<long long>(tolerance) + 1;
  // A negative reach skips the box test, so that p equal to an end point still counts as a hit
  // below.
  if (reach >= 0 && (static_cast<long long>(std::min(a.x, b.x)) - p.x > reach ||
      static_cast<long long>(p.x) - std::max(a.x, b.x) > reach ||
      static_cast<long long>(std::min(a.y, b.y)) - p.y > reach ||
      static_cast<long long>(p.y) - std::max(a.y, b.y) > reach))
    return false;
  const bool near =
      p == a || p == b || PointToSegmentDistance(p, a, b) <= static_cast<double>(tolerance) + 1;
  // A tie, such as the midpoint or a == b, gives false.
  if (near) NearFirst() = DistanceD(p.x, p.y, a.x, a.y) < DistanceD(p.x, p.y, b.x, b.y);
  return near;
}

bool PointOnLine(TPoint p, TPoint a, TPoint b) { return PointNearLine(p, a, b, 0); }
bool PointOnLine(TPoint p, int x0, int y0, int x1, int y1) {
  return PointNearLine(p, {x0, y0}, {x1, y1}, 0);
}
bool PointOnLine(TPoint p, TPoint a, TPoint b, int tolerance) {
  return PointNearLine(p, a, b, tolerance);
}

bool NearFirstPointFlag() { return NearFirst(); }

bool PointInPolygon(TPoint p, const TPoint* points, int count) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const TPoint& pi = points[i];
    const TPoint& pj = points[j];
    // The half-open range counts a shared vertex once and leaves out horizontal edges, which would
    // divide by zero below. In a square from 0 to 10 the left and top edges count as inside, the
    // right and bottom ones as outside.
    const bool spans = (p.y >= pi.y && p.y < pj.y) || (p.y >= pj.y && p.y < pi.y);
    if (!spans) continue;
    const double x = (static_cast<double>(pj.x) - pi.x) * (static_cast<double>(p.y) - pi.y) /
                         (static_cast<double>(pj.y) - pi.y) +
                     pi.x;
    if (p.x < x) inside = !inside;
  }
  return inside;
}

bool PointInTriangle(TPoint p, int x0, int x1, int y0, int y1) {
  // The apex sits at y0 midway between x0 and x1, the base at y1. Summing from 0LL keeps the
  // midpoint from overflowing int.
  const TPoint t[3] = {{x0, y1}, {static_cast<int>((0LL + x0 + x1) / 2), y0}, {x1, y1}};
  return PointInPolygon(p, t, 3);
}

bool PointInHorizTriangle(TPoint p, int x0, int x1, int y0, int y1) {
  const TPoint t[3] = {{x1, y0}, {x0, static_cast<int>((0LL + y0 + y1) / 2)}, {x1, y1}};
  return PointInPolygon(p, t, 3);
}

bool PointInEllipse(TPoint p, int left, int top, int right, int bottom) {
  const long long cx = (0LL + left + right) / 2;
  const long long cy = (0LL + top + bottom) / 2;
  const double a = static_cast<double>(cx - left) * static_cast<double>(cx - left);
  const double b = static_cast<double>(cy - top) * static_cast<double>(cy - top);
  // A box too thin to have a half axis contains no point, and the division below needs both
  // squares nonzero.
  if (a == 0 || b == 0) return false;
  const double dx = static_cast<double>(p.x - cx);
  const double dy = static_cast<double>(p.y - cy);
  return dx * dx / a + dy * dy / b <= 1;
}

bool LinesIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4, double& x, double& y) {
  // A vertical line has no finite slope, so it goes through cross products instead.
  if (x1 == x2 || x3 == x4) {
    const double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (d == 0) {
      x = x2;
      y = y2;
    } else {
      const double t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d;
      x = x1 + t * (x2 - x1);
      y = y1 + t * (y2 - y1);
    }
  } else {
    const double k1 = (y2 - y1) / (x2 - x1);
    const double k2 = (y4 - y3) / (x4 - x3);
    const double q1 = y1 - k1 * x1;
    const double q2 = y3 - k2 * x3;
    // Nearly equal slopes count as parallel. For (0,0)-(4,4) and (0,4)-(4,0) the slopes are 1 and
    // -1, the offsets 0 and 4, so x = -4 / -2 = 2 and y = 2.
    x = std::fabs(k2 - k1) <= 1e-15 ? x2 : (q1 - q2) / (k2 - k1);
    y = k1 * x + q1;
  }
  auto side = [](double xa, double ya, double xb, double yb, double px, double py) {
    return (yb - ya) * px - (xb - xa) * py - (xa * yb - xb * ya) > 0;
  };
  // The segments cross when each one's ends lie on different sides of the other's line; a point
  // exactly on a line counts with the non-positive side.
  return side(x1, y1, x2, y2, x3, y3) != side(x1, y1, x2, y2, x4, y4) &&
         side(x3, y3, x4, y4, x1, y1) != side(x3, y3, x4, y4, x2, y2);
}

void SortByCallbacksImpl(int first, int last, int (*compare)(void*, int, int),
                         void (*swap)(void*, int, int), void* context) {
  // Ranges still to sort, the next one on top: the order of the recursive form.
  std::vector<std::pair<int, int>> pending;
  pending.emplace_back(first, last);
  while (!pending.empty()) {
    const auto [l, r] = pending.back();
    pending.pop_back();
    int i = l;
    int j = r;
    // The scans below have no bounds check: the pivot compared with itself must not be negative,
    // which stops them. Equal items may change order.
    int m = static_cast<int>((0LL + l + r) / 2);
    while (i < j) {
      while (compare(context, i, m) < 0) ++i;
      while (compare(context, m, j) < 0) --j;
      if (i < j) {
        swap(context, i, j);
        // The swap may have moved the pivot item itself, so m follows it. Sorting 3, 1, 2 first
        // swaps indices 0 and 1, and the pivot 1 is then found at index 0.
        if (i == m) {
          m = j;
        } else if (j == m) {
          m = i;
        }
      }
      if (i <= j) {
        ++i;
        --j;
      }
    }
    // The left range first: pushed last.
    if (i < r) pending.emplace_back(i, r);
    if (l < j) pending.emplace_back(l, j);
  }
}

std::string IntToText(long long value) { return std::to_string(value); }

std::string WithInts(std::string text, std::initializer_list<int> values) {
  for (int v : values) {
    // Inserted digits never form a new "%d", so searching from the start finds the next one.
    // Surplus values are dropped and surplus marks stay.
    const size_t at = text.find("%d");
    if (at == std::string::npos) break;
    text.replace(at, 2, IntToText(v));
  }
  return text;
}

const std::string& ItemSeparator() { return Separator(); }

int CountSeparatedItems(std::string_view text, char separator) {
  SeparatorScope scope(separator);
  if (text.empty()) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), separator));
}

std::string SeparatedItem(std::string_view text, int n, char separator) {
  SeparatorScope scope(separator);
  if (text.empty() || n <= 0) return {};
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) {
    const std::size_t next = text.find(separator, start);
    // "a;b;c" with n = 5 stops at "c".
    if (next == std::string_view::npos) break;  // fewer items: the last one
    start = next + 1;
  }
  const std::size_t end = text.find(separator, start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::string SubstituteChar(std::string_view text, char searched, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Equality is tested first, so searching for character 0 with replacement 0 keeps the text
    // rather than deleting from it.
    if (c != searched || replacement == searched) {
      out.push_back(c);
    } else if (replacement != '\0') {
      out.push_back(replacement);
    }
  }
  return out;
}

std::string MakeUniqueComponentName(const std::vector<std::string>* ownerNames,
                                    std::string_view prefix) {
  const std::string base(prefix);
  if (!ownerNames) return base + "1";
  // Gaps are filled: with Axis1 and Axis3 taken, the result is Axis2.
  for (long long n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    // Component names compare without regard to case.
    const bool taken = std::any_of(ownerNames->begin(), ownerNames->end(),
                                   [&](const std::string& n) { return SameTextAscii(n, name); });
    if (!taken) return name;
  }
}

}  // namespace tarv::chart
