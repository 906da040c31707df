#include "processing/histogram.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace tarv {

bool HistogramAxisIsLogarithmic(int displayParameter) {
  return displayParameter != 3 && displayParameter != 4;
}

std::optional<Histogram> BuildHistogram(std::span<const double> values, bool logarithmic) {
  Histogram h;
  arofdoubleM usable;
  for (double v : values) {
    if (v != MissingValue && std::isfinite(v)) usable.push_back(v);
  }
  if (usable.empty()) return std::nullopt;
  if (logarithmic) {
    for (double v : usable) {
      if (v > 0) h.values.push_back(std::log10(v));
    }
    if (h.values.empty()) logarithmic = false;
  }
  if (!logarithmic) h.values = std::move(usable);
  h.logarithmic = logarithmic;

  double lo = h.values.front(), hi = lo;
  for (double v : h.values) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  constexpr int last = kHistogramBins - 1;
  if (hi == lo) {
    // One value: the middle bin, on a span of one unit (or the least span the value
    // can resolve) around it.
    const double width = std::max(1.0, std::fabs(lo) * 1e-9);
    h.counts[last / 2 + 1] = static_cast<int>(h.values.size());
    lo -= width * (last / 2 + 1) / last;
    hi = lo + width;
  } else {
    // Halved when the span itself overflows; halving values that large is exact.
    const bool halve = !std::isfinite(hi - lo);
    const double l = halve ? lo / 2 : lo, span = halve ? hi / 2 - lo / 2 : hi - lo;
    for (double v : h.values) {
      const double b = RoundHalfEven(((halve ? v / 2 : v) - l) / span * last);
      h.counts[static_cast<std::size_t>(std::clamp(b, 0.0, static_cast<double>(last)))] += 1;
    }
  }
  h.minValue = lo;
  h.maxValue = hi;
  for (int b = 0; b <= last; ++b) {
    const double x = lo + static_cast<double>(b) / last * (hi - lo);
    h.positions[static_cast<std::size_t>(b)] = logarithmic ? std::pow(10.0, x) : x;
  }
  return h;
}

}  // namespace tarv
