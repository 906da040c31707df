/*
 * Array statistics, fills, copies, table interpolation and colour ramps that keep no state between
 * calls. Where nothing qualifies, the means and extremes return a marker value instead of failing,
 * so a caller has to test for it before calculating further. Both table lookups run through one
 * knot search that reads its points through accessors, and the colour ramp blends its anchors one
 * byte at a time.
 */
#include "model/supermath.h"

#include <cmath>
#include <utility>

#include "platform/rounding.h"

namespace tarv {

int CountValid(std::span<const double> values) {
  int n = 0;
  for (double v : values) n += IsValid(v) ? 1 : 0;
  return n;
}

double SumValid(std::span<const double> values) {
  double s = 0.0;
  for (double v : values) {
    if (IsValid(v)) s += v;
  }
  return s;
}

double MeanValid(std::span<const double> values) {
  int n = CountValid(values);
  return n == 0 ? MissingValue : SumValid(values) / n;
}

// With nothing but zeros, or no elements, the result is 0.0 and not MissingValue, unlike
// MeanValid. For {0, 4, 6} it is 5.
double MeanNonZero(std::span<const double> values) {
  double s = 0.0;
  int n = 0;
  for (double v : values) {
    if (v != 0.0) {
      s += v;
      ++n;
    }
  }
  return n == 0 ? 0.0 : s / n;
}

namespace {

bool Qualifies(double v, int mode) {
  if (!IsValid(v)) return false;
  if (mode == 1) return v > 0.0;
  if (mode == 2) return v < 0.0;
  return true;
}

}  // namespace

double MaxValid(std::span<const double> values, int mode) {
  // Mode 2 searches downwards, so it has to start from a huge positive value: {-3, -7, 5} goes to
  // -3, then -7, and 5 does not qualify.
  const double none = mode == 2 ? 1e20 : -1e20;
  double result = none;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double v = values[i];
    if (!Qualifies(v, mode)) continue;
    bool beyond = mode == 2 ? v < result : v > result;
    if (i == 0 || beyond) result = v;
  }
  return result;
}

double MinValid(std::span<const double> values, int mode) {
  const double none = mode == 1 ? -1e20 : 1e20;
  double result = none;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double v = values[i];
    if (!Qualifies(v, mode)) continue;
    // Mode 2 looks for the largest value below 0, i.e. "beyond" means greater.
    bool beyond = mode == 2 ? v > result : v < result;
    // In modes 1 and 2 the starting marker lies on the side that no ordinary qualifying value can
    // beat, so the first one is let in here. In mode 1, {-2, 5, 3} takes 5 this way and then 3
    // because it is smaller.
    bool still_none = (mode == 1 || mode == 2) && result == none;
    if (i == 0 || beyond || still_none) result = v;
  }
  return result;
}

double RobustMean(std::span<const double> values) {
  // Guards the division below: at least one valid value goes in, and a further one is dropped only
  // while two or more remain, so n does not reach 0.
  if (CountValid(values) == 0) return MissingValue;
  std::vector<std::uint8_t> kept(values.size(), 1);
  for (;;) {
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (kept[i] && IsValid(values[i])) {
        sum += values[i];
        ++n;
      }
    }
    double mean = sum / n;
    if (n < 2) return mean;
    double worst = 0.0;
    std::size_t worst_i = values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!kept[i] || !IsValid(values[i])) continue;
      // Deviations are measured from the mean of the values still kept, so they change after each
      // drop. {10, 10, 10, 50} has mean 20, loses 50, and then gives 10. On a tie the lower index
      // is dropped.
      double dev = std::fabs(values[i] - mean);
      if (dev > worst) {
        worst = dev;
        worst_i = i;
      }
    }
    // No kept value deviates from the mean, so there is nothing left to drop.
    if (worst_i == values.size()) return mean;
    kept[worst_i] = 0;
    // The repetition ends once the dropped value sat at index 0 or 1; the result
    // is then the mean taken before that drop.
    if (worst_i <= 1) return mean;
  }
}

// The fill routines overwrite what is there and never resize, so an array has to be given its
// length first; an empty one stays empty.
void FillBoolArray(arofboolM& a, bool v) {
  for (auto& e : a) e = v ? 1 : 0;
}
void FillIntArray(arofintM& a, std::int32_t v) {
  for (auto& e : a) e = v;
}
void FillDoubleArray(arofdoubleM& a, double v) {
  for (auto& e : a) e = v;
}
void FillMatrix(ararofdoubleM& m, double v) {
  for (auto& row : m) FillDoubleArray(row, v);
}

void CopyIntArray(const arofintM& src, arofintM& dst) { dst = src; }
void CopyDoubleArray(const arofdoubleM& src, arofdoubleM& dst) { dst = src; }
void CopyComplexArray(const arofcomplexM& src, arofcomplexM& dst) { dst = src; }
void CopyMatrix(const ararofdoubleM& src, ararofdoubleM& dst) { dst = src; }

void SwapDouble(double& a, double& b) { std::swap(a, b); }
void SwapInt(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
void SwapComplex(ComplexValue& a, ComplexValue& b) { std::swap(a, b); }

// Keeps the real parts; the imaginary parts are dropped.
void ToDoubleArray(const arofcomplexM& c, arofdoubleM& d) {
  d.resize(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) d[i] = c[i].re;
}

void ExpArray(std::span<const double> values, arofdoubleM& e) {
  e.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) e[i] = std::exp(values[i]);
}

double LinearInterpolate(double x, double x1, double x2, double y1, double y2) {
  if (x1 == x2) return y1;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

namespace {

// Stops at the first knot not below x and interpolates from the one before it. Knots 0, 10, 20
// with values 1, 3, 7 give 5 at x = 15. An x beyond the last knot, or NaN, matches none and gets
// the last value.
template <typename XAt, typename YAt>
double InterpolateKnots(std::size_t n, XAt xat, YAt yat, double x) {
  for (std::size_t i = 0; i < n; ++i) {
    if (x <= xat(i)) {
      if (i == 0) return yat(0);
      return LinearInterpolate(x, xat(i - 1), xat(i), yat(i - 1), yat(i));
    }
  }
  return yat(n - 1);
}

}  // namespace

// The length of xs alone bounds the search, so ys must be at least as long.
double InterpolateTable(std::span<const double> xs, std::span<const double> ys, double x) {
  return InterpolateKnots(
      xs.size(), [&](std::size_t i) { return xs[i]; }, [&](std::size_t i) { return ys[i]; }, x);
}

double InterpolatePoints(std::span<const ComplexValue> points, double x) {
  return InterpolateKnots(
      points.size(), [&](std::size_t i) { return points[i].re; },
      [&](std::size_t i) { return points[i].im; }, x);
}

void ColorRamp(int n, std::span<const std::int32_t> anchors, arofintM& colours) {
  colours.assign(static_cast<std::size_t>(n) + 1, 0);
  const int h = static_cast<int>(anchors.size()) - 1;
  if (n <= h) {
    for (int j = 0; j <= n; ++j) colours[j] = anchors[j];
    return;
  }
  auto byte = [](std::int32_t c, int shift) { return (c >> shift) & 0xFF; };
  for (int k = 0; k < h; ++k) {
    // Colours carry RGB in the low three bytes; anything above is not a colour value.
    const std::int32_t c0 = anchors[k] & 0xFFFFFF;
    const std::int32_t c1 = anchors[k + 1] & 0xFFFFFF;
    // Neighbouring segments share their boundary index. With n = 5 and three anchors they cover
    // 0..2 and 2..5; index 2 is written twice, both times with the middle anchor's colour.
    const int s = static_cast<int>(std::floor(static_cast<double>(k * n) / h));
    const int e = static_cast<int>(std::floor(static_cast<double>((k + 1) * n) / h));
    for (int j = s; j <= e; ++j) {
      std::int32_t rgb = 0;
      // Each byte is blended separately and stays between its two anchor bytes, so the shifted
      // results can be combined without spilling into one another.
      for (int shift : {0, 8, 16}) {
        const int b0 = byte(c0, shift);
        const int b1 = byte(c1, shift);
        double v = e == s ? b0
                          : static_cast<double>((j - s) * (b1 - b0)) / (e - s) + b0;
        rgb |= static_cast<std::int32_t>(RoundHalfEven(v)) << shift;
      }
      colours[j] = rgb;
    }
  }
}

}  // namespace tarv
