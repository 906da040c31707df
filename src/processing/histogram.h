#pragma once
// The 40 bins of the parameter histogram and the choice of its value axis.
#include <array>
#include <optional>
#include <span>

#include "model/supermath.h"

namespace tarv {

inline constexpr int kHistogramBins = 40;

// The value axis is logarithmic except for the quality factor (3) and the
// chargeability (4).
bool HistogramAxisIsLogarithmic(int displayParameter);

struct Histogram {
  bool logarithmic = false;  // the axis the bins were counted on
  double minValue = 0;       // smallest counted value (a decimal logarithm on the log axis)
  double maxValue = 0;
  arofdoubleM values;  // the counted values, as logarithms on the log axis
  std::array<int, kHistogramBins> counts{};
  // Bin centres in axis units (10 to the power of the centre on the log axis).
  std::array<double, kHistogramBins> positions{};
};

// Counts `values` (MissingValue, NaN and infinities left out) into 40 bins centred on
// min + b / 39 * (max - min), the smallest value in bin 0 and the largest in bin 39.
// On the logarithmic axis values at or below 0 are left out; when none is left the
// linear axis is used. When all values are equal they fall into the middle bin 20,
// on an axis one unit (one decade) wide. Empty when there is no value to count.
std::optional<Histogram> BuildHistogram(std::span<const double> values, bool logarithmic);

}  // namespace tarv
