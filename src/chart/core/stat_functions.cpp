/*
 * Does the arithmetic behind the chart's statistical functions on plain spans of values, without
 * keeping state between calls. Single-window functions take inclusive first and last indices that
 * the caller must keep within the spans, while the series versions check the length and return an
 * empty result when there are too few points. MACD and Bollinger are built on the moving averages
 * here. Zero divisors mostly yield 0, so a flat or empty stretch still gives a drawable number.
 */
#include "chart/core/stat_functions.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "chart/core/canvas.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

namespace {
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Sum and sum of squares of the values, in index order.
struct Sums {
  double s = 0, q = 0;
};
Sums SumsOf(std::span<const double> values) {
  Sums r;
  for (double v : values) {
    r.s += v;
    r.q += v * v;
  }
  return r;
}
}  // namespace

// x is read only for ByX. ByIndex weights count from 1 at the start of the window, so the newest
// value weighs most: 10, 20, 30 give (10 + 40 + 90) / 6 = 23.33, against 20 unweighted.
double MovingAverageOf(std::span<const double> v, std::span<const double> x, int first, int last,
                       AverageWeight weight) {
  const int n = last - first + 1;
  if (n <= 0) return 0;
  double sum = 0, weights = 0;
  switch (weight) {
    case AverageWeight::ByX:
      for (int i = first; i <= last; ++i) {
        sum += v[At(i)] * x[At(i)];
        weights += x[At(i)];
      }
      return weights == 0 ? 0 : sum / weights;
    case AverageWeight::ByIndex:
      for (int i = first; i <= last; ++i) {
        const double k = i - first + 1;
        sum += v[At(i)] * k;
        weights += k;
      }
      return weights == 0 ? 0 : sum / weights;
    case AverageWeight::None:
      break;
  }
  for (int i = first; i <= last; ++i) sum += v[At(i)];
  return sum / n;
}

// Result j belongs to the point at index j + window - 1, the last of its window: 5 values with
// window 3 give 3 averages, for points 2 to 4.
std::vector<double> MovingAverages(std::span<const double> v, std::span<const double> x,
                                   int window, AverageWeight weight) {
  std::vector<double> out;
  const int n = static_cast<int>(v.size());
  if (window < 1 || n < window) return out;
  out.reserve(At(n - window + 1));
  for (int last = window - 1; last < n; ++last)
    out.push_back(MovingAverageOf(v, x, last - window + 1, last, weight));
  return out;
}

// Yields one average per value, seeded with the first value. Period 3 gives k = 0.5, so 10, 20, 30
// become 10, 15, 22.5. A single value gives an empty result, which callers detect by size.
std::vector<double> ExpMovingAverage(std::span<const double> v, double period) {
  std::vector<double> e;
  if (!(period > 0) || v.size() <= 1) return e;
  const double k = 2 / (period + 1);
  e.reserve(v.size());
  e.push_back(v[0]);
  for (std::size_t i = 1; i < v.size(); ++i) e.push_back(v[i] * k + (1 - k) * e.back());
  return e;
}

// Blends only the last two raw values, unlike ExpMovingAverage, which carries its average along:
// weight 0.25 over 10, 20 gives 12.5. v must not be empty.
double ExpAverageAt(std::span<const double> v, int last, double weight) {
  if (last == 0) return v[0];
  return (1 - weight) * v[At(last - 1)] + weight * v[At(last)];
}

void CheckExpAverageWeight(double weight) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(weight >= 0 && weight <= 1))
    throw ChartException(Text(GalleryText::ExpAverageWeightMustBeBetween0));
}

double MomentumOf(std::span<const double> v, int first, int last) {
  return v[At(last)] - v[At(first)];
}

// A ratio in percent, where 100 means unchanged: from 50 to 60 gives 120. PerformanceOf gives the
// change instead, 20 for the same values, measured from the very first value.
double MomentumDivisionOf(std::span<const double> v, int first, int last) {
  const double base = v[At(first)];
  return base == 0 ? 0 : 100 * v[At(last)] / base;
}

double PerformanceOf(std::span<const double> v, int last) {
  if (v.empty() || v[0] == 0) return 0;
  return (v[At(last)] - v[0]) * 100 / v[0];
}

double StdDeviationOf(std::span<const double> values, bool complete) {
  const double n = static_cast<double>(values.size());
  if (values.size() < 2) return 0;
  const Sums t = SumsOf(values);
  // Both divisors fit the form n * q - s * s, which needs no separate mean. For 2, 4, 6 that is 3
  // * 56 - 144 = 24: divided by 9 the deviation is 1.63 (complete), divided by 6 it is 2 (sample).
  const double d = complete ? n * n : n * (n - 1);
  const double var = (n * t.q - t.s * t.s) / d;
  // Rounding can push the difference slightly below zero for nearly equal values, and the square
  // root would then be NaN.
  return var < 0 ? 0 : std::sqrt(var);
}

double RmsOf(std::span<const double> values, bool complete) {
  if (values.size() < 2) return 0;
  const double n = static_cast<double>(values.size());
  // 3 and 4 have a square sum of 25, giving 3.54 when complete and 5 as a sample.
  const double d = complete ? n : n - 1;
  return d == 0 ? 0 : std::sqrt(SumsOf(values).q / d);
}

// Finds the mean first, then averages the squared distances over n, so a single value has variance
// 0.
double VarianceOf(std::span<const double> values) {
  if (values.empty()) return 0;
  const double n = static_cast<double>(values.size());
  double total = 0;
  for (double v : values) total += v;
  const double mean = total / n;
  double sum = 0;
  for (double v : values) sum += (v - mean) * (v - mean);
  return sum / n;
}

// Places the last value within the window's range, in percent: low 2, high 10 and value 8 give 75.
// A range of zero height gives 0.
double StochasticOf(std::span<const double> v, std::span<const double> low,
                    std::span<const double> high, int first, int last) {
  double lo = low[At(first)], hi = high[At(first)];
  for (int i = first + 1; i <= last; ++i) {
    lo = std::min(lo, low[At(i)]);
    hi = std::max(hi, high[At(i)]);
  }
  return hi == lo ? 0 : 100 * (v[At(last)] - lo) / (hi - lo);
}

// Gives the same results as StochasticOf for each full window, but in linear time, since each
// index enters and leaves each queue at most once.
std::vector<double> StochasticValues(std::span<const double> v, std::span<const double> low,
                                     std::span<const double> high, int window) {
  std::vector<double> out;
  const int n = static_cast<int>(std::min({v.size(), low.size(), high.size()}));
  if (window < 1 || n < window) return out;
  out.reserve(At(n - window + 1));
  // Indices whose values may still be a window's extreme: lows ascending, highs
  // descending from the front.
  std::deque<int> lows, highs;
  // Older entries that the new value equals or beats can never be an extreme again, so they are
  // dropped from the back. With lows 5, 3, 4 the queue holds indices 1 and 2, and its front, 3, is
  // the window's low.
  for (int i = 0; i < n; ++i) {
    while (!lows.empty() && low[At(lows.back())] >= low[At(i)]) lows.pop_back();
    lows.push_back(i);
    while (!highs.empty() && high[At(highs.back())] <= high[At(i)]) highs.pop_back();
    highs.push_back(i);
    const int first = i - window + 1;
    // Before the first full window the queues only fill up. Afterwards the fronts that left the
    // window are dropped; index i was just pushed, so neither queue runs empty.
    if (first < 0) continue;
    while (lows.front() < first) lows.pop_front();
    while (highs.front() < first) highs.pop_front();
    const double lo = low[At(lows.front())], hi = high[At(highs.front())];
    out.push_back(hi == lo ? 0 : 100 * (v[At(i)] - lo) / (hi - lo));
  }
  return out;
}

// period is the slow average and period2 the fast one; the signal line is the average of their
// difference over period3. x must be at least as long as v.
MacdLines ComputeMacd(std::span<const double> x, std::span<const double> v, double period,
                      double period2, double period3) {
  MacdLines r;
  if (v.size() <= 1 || !(period >= 1)) return r;
  const std::vector<double> fast = ExpMovingAverage(v, period2);
  const std::vector<double> slow = ExpMovingAverage(v, period);
  // A period2 that is not positive yields an empty average, which must not be indexed below.
  if (fast.size() != v.size() || slow.size() != v.size()) return r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    r.macd.x.push_back(x[i]);
    r.macd.y.push_back(fast[i] - slow[i]);
  }
  const std::vector<double> signal = ExpMovingAverage(r.macd.y, period3);
  // Runs over the signal's size, so a period3 that is not positive leaves the signal and histogram
  // empty and keeps the MACD line.
  for (std::size_t i = 0; i < signal.size(); ++i) {
    r.signal.x.push_back(r.macd.x[i]);
    r.signal.y.push_back(signal[i]);
    r.histogram.x.push_back(r.macd.x[i]);
    r.histogram.y.push_back(r.macd.y[i] - signal[i]);
  }
  return r;
}

BollingerLines ComputeBollinger(std::span<const double> x, std::span<const double> v,
                                double period, double deviation, bool exponential) {
  BollingerLines r;
  if (!(period > 0)) return r;
  // The deviation window and the simple average need a whole number of points, while the
  // exponential average uses the period unrounded.
  const int p = Nearest(period);
  const int n = static_cast<int>(v.size());
  if (p < 1 || n < p) return r;
  std::vector<double> average;
  if (exponential)
    average = ExpMovingAverage(v, period);
  else
    average = MovingAverages(v, x, p, AverageWeight::None);
  // An exponential average needs two points; without it there is no band.
  if (average.empty()) return r;
  // i is one past the window's end, so each band point sits at x[i - 1]. With 5 values and p = 3
  // the band has 3 points.
  for (int i = p; i <= n; ++i) {
    const Sums t = SumsOf(v.subspan(At(i - p), At(p)));
    const double var = (p * t.q - t.s * t.s) / (static_cast<double>(p) * p);
    const double sd = var > 0 ? std::sqrt(var) : 0;
    // The exponential list has one entry per point, the simple one an entry per full window: for p
    // = 3 and i = 3 that is index 2 against index 0, both for the same point.
    const double a = exponential ? average[At(i - 1)] : average[At(i - p)];
    r.upper.x.push_back(x[At(i - 1)]);
    r.upper.y.push_back(a + deviation * sd);
    r.lower.x.push_back(x[At(i - 1)]);
    r.lower.y.push_back(a - deviation * sd);
  }
  return r;
}

// Walks both lines together and tests only segments that can overlap, so x must ascend in both.
// Fewer than two points in either line means no segments and an empty result.
StatLine CrossPoints(std::span<const double> ax, std::span<const double> ay,
                     std::span<const double> bx, std::span<const double> by) {
  StatLine r;
  const std::size_t na = std::min(ax.size(), ay.size()), nb = std::min(bx.size(), by.size());
  if (na < 2 || nb < 2) return r;
  std::size_t i = 0, j = 0;
  while (i + 1 < na && j + 1 < nb) {
    double cx = 0, cy = 0;
    if (LinesIntersection(ax[i], ay[i], ax[i + 1], ay[i + 1], bx[j], by[j], bx[j + 1], by[j + 1],
                          cx, cy)) {
      r.x.push_back(cx);
      r.y.push_back(cy);
    }
    // The segment that ends first cannot meet later ones of the other line, so its line advances.
    // On equal ends the first line moves, and the second follows on a later turn.
    if (bx[j + 1] < ax[i + 1])
      ++j;
    else
      ++i;
  }
  return r;
}

// Works on its own copy of the points. The first hull point is repeated at the end to close the
// outline, which is why an empty list returns early.
std::vector<TPoint> PerimeterOutline(std::vector<TPoint> points) {
  if (points.empty()) return points;
  ConvexHull(points);
  points.push_back(points.front());
  return points;
}

}  // namespace tarv::chart
