/*
 * Does the arithmetic behind functions computed from series values. FunctionPeriods cuts the X
 * values into index ranges, and the functions ending in Of reduce one list of values to a number.
 * Those ending in Across combine values of several sources, leaving out absent ones. ADX, RSI,
 * candle direction and error extents work on whole lists or an index range, and PixelColumnReducer
 * thins a polyline. Apart from the reducer, nothing keeps state between calls.
 */
#include "chart/core/series_functions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rounding.h"

namespace tarv::chart {

namespace {
double Aligned(double firstX, double lastX, TFunctionPeriodAlign align) {
  switch (align) {
    case paFirst: return firstX;
    case paLast: return lastX;
    default: return (firstX + lastX) / 2;
  }
}
// round(v) as a count; none for NaN and below 1.
std::optional<int> WholeCount(double v) {
  const std::optional<std::int64_t> r = RoundToInt64(v);
  if (!r || *r < 1) return std::nullopt;
  return static_cast<int>(std::min<std::int64_t>(*r, INT32_MAX));
}
}  // namespace

std::vector<FunctionPeriod> FunctionPeriods(std::span<const double> xs, double period,
                                            TFunctionPeriodStyle style,
                                            TFunctionPeriodAlign align,
                                            const std::function<double(double)>& nextStart) {
  std::vector<FunctionPeriod> out;
  const int n = static_cast<int>(xs.size());
  if (n == 0) return out;
  if (style == psNumPoints) {
    const std::optional<int> p = WholeCount(period);
    if (!p) return out;  // a period below one point would never advance
    // Only full groups count: 10 points by 3 give 0-2, 3-5 and 6-8, and point 9 is dropped. e is
    // 64-bit because e + *p can exceed an int.
    for (std::int64_t e = 0; e + *p - 1 < n; e += *p) {
      const int first = static_cast<int>(e), last = static_cast<int>(e + *p - 1);
      out.push_back({Aligned(xs[first], xs[last], align), first, last, false});
    }
    return out;
  }
  double r = xs[0];
  int e = 0;
  while (e < n && std::isfinite(xs[e])) {
    const double next = nextStart ? nextStart(r) : r + period;
    if (!(next > r)) break;  // a start that stays put would loop for ever
    // i ends on the last point before next, which relies on xs being in ascending order.
    int i = e;
    while (i < n - 1 && xs[i + 1] < next) ++i;
    // The end is taken a thousandth of period before the next start, which keeps it apart from the
    // following period: paLast gives 1.998 for start 0 and period 2.
    const double x = Aligned(r, next - period * 0.001, align);
    if (xs[e] < next) {
      out.push_back({x, e, i, false});
      e = i + 1;
    } else {
      // No point lies before next: with x 0, 1, 5 and period 2, the span 2 to 4 is reported empty,
      // e stays, and 5 falls in 4 to 6.
      out.push_back({x, -1, -1, true});
    }
    r = next;
  }
  return out;
}

std::optional<int> MovingWindow(double period) { return WholeCount(period); }

double SumOf(std::span<const double> values) {
  double s = 0;
  for (double v : values) s += v;
  return s;
}

double HighOf(std::span<const double> values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double LowOf(std::span<const double> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

namespace {
bool NullAt(std::span<const std::uint8_t> isNull, std::size_t i) {
  return i < isNull.size() && isNull[i];
}
}  // namespace

double AverageOf(std::span<const double> values, std::span<const std::uint8_t> isNull,
                 bool includeNulls) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!includeNulls && NullAt(isNull, i)) continue;
    sum += values[i];
    ++count;
  }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

std::vector<double> SortedValues(std::span<const double> values,
                                 std::span<const std::uint8_t> isNull, bool includeNulls) {
  std::vector<double> out;
  out.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (includeNulls || !NullAt(isNull, i)) out.push_back(values[i]);
  std::sort(out.begin(), out.end());
  return out;
}

double MedianOfSorted(std::span<const double> sorted) {
  const std::size_t n = sorted.size();
  if (n == 0) return 0;
  if (n % 2 == 1) return sorted[n / 2];
  return (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double ModeOfSorted(std::span<const double> sorted) {
  if (sorted.empty()) return 0;
  double best = sorted[0];
  std::size_t bestRun = 0;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i + 1;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    // Strictly longer, so the smallest value wins a tie: 1, 2, 2, 3, 3 gives 2.
    if (j - i > bestRun) {
      bestRun = j - i;
      best = sorted[i];
    }
    i = j;
  }
  return best;
}

double FoldAcross(std::span<const SourceValue> values, FoldKind kind) {
  // Empty until the first present value, which becomes the starting operand, so a leading 0 still
  // counts as one.
  std::optional<double> r;
  for (const SourceValue& s : values) {
    if (!s.present) continue;
    if (!r) {
      r = s.value;
      continue;
    }
    switch (kind) {
      case FoldKind::Subtract: *r -= s.value; break;
      case FoldKind::Multiply: *r *= s.value; break;
      case FoldKind::Divide:
        // A zero divisor is passed over: 12, 0, 3 gives 4.
        if (s.value != 0) *r /= s.value;
        break;
    }
  }
  return r.value_or(0);
}

double SumAcross(std::span<const SourceValue> values) {
  double s = 0;
  for (const SourceValue& v : values)
    if (v.present) s += v.value;
  return s;
}

double HighAcross(std::span<const SourceValue> values) {
  double r = !values.empty() && values[0].present ? values[0].value : 0;
  for (const SourceValue& v : values)
    if (v.present) r = std::max(r, v.value);
  return r;
}

double LowAcross(std::span<const SourceValue> values) {
  double r = !values.empty() && values[0].present ? values[0].value : 0;
  for (const SourceValue& v : values)
    if (v.present) r = std::min(r, v.value);
  return r;
}

double AverageAcross(std::span<const SourceValue> values, bool includeNulls) {
  double sum = 0;
  int count = 0;
  for (const SourceValue& v : values) {
    // An absent value is left out even with includeNulls; that flag only admits values that are
    // present but null.
    if (!v.present || (!includeNulls && v.isNull)) continue;
    sum += v.value;
    ++count;
  }
  return count == 0 ? 0 : sum / count;
}

std::vector<double> SortedAcross(std::span<const SourceValue> values, bool includeNulls) {
  std::vector<double> out;
  for (const SourceValue& v : values)
    if (v.present && (includeNulls || !v.isNull)) out.push_back(v.value);
  std::sort(out.begin(), out.end());
  return out;
}

AdxResult ComputeAdx(std::span<const double> x, std::span<const double> high,
                     std::span<const double> low, std::span<const double> close, double period) {
  AdxResult out;
  // Written negated so that NaN fails too. computed stays false here, but is true with empty lists
  // when the bars are too few.
  if (!(period >= 2)) return out;
  out.computed = true;
  const std::size_t n = std::min({x.size(), high.size(), low.size(), close.size()});
  if (static_cast<double>(n) < 2 * period) return out;
  const std::size_t p = static_cast<std::size_t>(RoundHalfEven(period));
  std::vector<double> tr(n, 0), pdm(n, 0), mdm(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    // The previous close brings in gaps: high 12, low 10 after a close of 7 gives 5, not 2.
    tr[i] = std::max({high[i] - low[i], std::abs(high[i] - close[i - 1]),
                      std::abs(low[i] - close[i - 1])});
    const double up = high[i] - high[i - 1];
    const double down = low[i - 1] - low[i];
    // Only the larger move counts, and only when positive; equal moves count for neither side.
    pdm[i] = up > down ? std::max(up, 0.0) : 0;
    mdm[i] = down > up ? std::max(down, 0.0) : 0;
  }
  double str = 0, sp = 0, sm = 0;
  for (std::size_t i = 1; i <= p; ++i) {
    str += tr[i];
    sp += pdm[i];
    sm += mdm[i];
  }
  for (std::size_t i = p; i < n; ++i) {
    if (i > p) {
      // Takes one average share off the running sum and adds the new bar, so no window of past
      // values is needed.
      str = str - str / period + tr[i];
      sp = sp - sp / period + pdm[i];
      sm = sm - sm / period + mdm[i];
    }
    // No movement over the window: no direction either.
    const double plus = str != 0 ? 100 * sp / str : 0;
    const double minus = str != 0 ? 100 * sm / str : 0;
    out.up.x.push_back(x[i]);
    out.up.y.push_back(plus);
    out.down.x.push_back(x[i]);
    out.down.y.push_back(minus);
  }
  auto dx = [&](std::size_t i) {
    const double a = out.up.y[i - p], b = out.down.y[i - p];
    return a + b != 0 ? std::abs(a - b) * 100 / (a + b) : 0;
  };
  // For period 14 the first result is at bar 26, the mean of the 13 dx values of bars 14 to 26;
  // having at least 2 * period bars keeps i0 below n.
  const std::size_t i0 = static_cast<std::size_t>(RoundHalfEven(2 * period - 2));
  double adx = 0;
  for (std::size_t i = i0; i < n; ++i) {
    if (i == i0) {
      double sum = 0;
      for (std::size_t k = p; k <= i0; ++k) sum += dx(k);
      adx = sum / (period - 1);
    } else {
      adx = (dx(i) + (period - 1) * adx) / period;
    }
    out.adx.x.push_back(x[i]);
    out.adx.y.push_back(adx);
  }
  return out;
}

double RsiValue(std::span<const double> open, std::span<const double> close, int first, int last,
                TRSIStyle style) {
  double u = 0, d = 0;
  if (style == rsiOpenClose) {
    // The day's move, not its price.
    for (int i = first; i <= last; ++i) {
      if (open[i] > close[i])
        d += open[i] - close[i];
      else
        u += close[i] - open[i];
    }
  } else {
    for (int i = first + 1; i <= last; ++i) {
      const double change = close[i] - close[i - 1];
      if (change >= 0)
        u += change;
      else
        d -= change;
    }
  }
  // The close-to-close branch sums one move fewer than m, but m cancels out in u / d.
  const double m = last - first + 1;
  u /= m;
  d /= m;
  // A window without losses gives 100, even a flat one, and the division by zero is avoided; u = 3
  // and d = 1 give 75.
  if (d == 0) return 100;
  return std::clamp(100 - 100 / (std::abs(u / d) + 1), 0.0, 100.0);
}

std::vector<std::uint8_t> CandleRising(std::span<const double> open,
                                       std::span<const double> close, bool relativeToClose) {
  const std::size_t n = std::min(open.size(), close.size());
  std::vector<std::uint8_t> up(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    // The first bar has no earlier close and is judged by its own open even with relativeToClose.
    if (!(relativeToClose && i > 0)) {
      if (close[i] < open[i]) {
        up[i] = 0;
        continue;
      }
      if (close[i] > open[i]) continue;
    }
    // A flat first bar keeps the initial 1; later bars not settled above go by the previous close
    // and, if that is equal, take over the previous bar's state.
    if (i == 0) continue;
    if (close[i] > close[i - 1])
      up[i] = 1;
    else if (close[i] < close[i - 1])
      up[i] = 0;
    else
      up[i] = up[i - 1];
  }
  return up;
}

Extremes ErrorExtremes(std::span<const double> ys, std::span<const double> errors, bool withBars,
                       Extremes bars) {
  const std::size_t n = std::min(ys.size(), errors.size());
  if (withBars) {
    Extremes e = bars;
    for (std::size_t i = 0; i < n; ++i) {
      // With bars the error points away from zero: 5 with error 2 reaches 7, and -5 reaches -7.
      const double v = ys[i] >= 0 ? ys[i] + errors[i] : ys[i] - errors[i];
      e.max = std::max(e.max, v);
      e.min = std::min(e.min, v);
    }
    return e;
  }
  if (n == 0) return {};
  Extremes e{ys[0] - errors[0], ys[0] + errors[0]};
  for (std::size_t i = 1; i < n; ++i) {
    e.max = std::max(e.max, ys[i] + errors[i]);
    e.min = std::min(e.min, ys[i] - errors[i]);
  }
  return e;
}

void PixelColumnReducer::Emit(TPoint p) {
  if (out_.empty() || !(out_.back() == p)) out_.push_back(p);
}

void PixelColumnReducer::Flush() {
  if (!open_) return;
  Emit(first_);
  // Low and high go out in the order they were first reached, so the line keeps its course. Emit
  // drops repeats: y 5, 9, 2, 6 keeps four points, but 5, 6, 7, 8 only 5 and 8.
  if (lowAt_ <= highAt_) {
    Emit(low_);
    Emit(high_);
  } else {
    Emit(high_);
    Emit(low_);
  }
  Emit(last_);
  open_ = false;
}

void PixelColumnReducer::Add(TPoint p) {
  ++count_;
  // Only consecutive points with the same x share a column; a line that returns to an x later
  // opens a new one.
  if (open_ && p.x == first_.x) {
    if (p.y < low_.y) {
      low_ = p;
      lowAt_ = count_;
    }
    if (p.y > high_.y) {
      high_ = p;
      highAt_ = count_;
    }
    last_ = p;
    return;
  }
  Flush();
  open_ = true;
  first_ = low_ = high_ = last_ = p;
  lowAt_ = highAt_ = count_;
}

// Without the final Flush the last column would be lost. The count and output are reset, so the
// reducer can be used again.
std::vector<TPoint> PixelColumnReducer::Finish() {
  Flush();
  count_ = 0;
  return std::exchange(out_, {});
}

std::vector<TPoint> ReduceToPixelColumns(std::span<const TPoint> points) {
  PixelColumnReducer r;
  for (const TPoint& p : points) r.Add(p);
  return r.Finish();
}

}  // namespace tarv::chart
