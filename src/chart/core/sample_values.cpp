/*
 * Makes up sample points in two steps: SampleValueRange settles the extents, then MakeSampleValues
 * walks through them, drawing on a generator the caller passes in.
 */
#include "chart/core/sample_values.h"

#include <algorithm>
#include <cmath>

namespace tarv::chart {

int EngineRandom::Next(int range) {
  state_ = state_ * 134775813u + 1u;
  if (range <= 0) return 0;
  // The product's high 32 bits scale the state down to the range, so the result rests on the
  // state's upper bits: state 0x80000000 with range 100 gives 50.
  return static_cast<int>((static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(range)) >> 32);
}

EngineRandom& SampleRandom() {
  static EngineRandom random;
  return random;
}

SampleRange SampleValueRange(const SampleRangeInput& in, int count) {
  SampleRange r;
  if (in.chartHasPoints) {
    r = {in.minX, in.maxX, in.minY, in.maxY};
    if (r.yMax == r.yMin) {
      if (r.yMin != 0)
        r.yMax = 2 * r.yMin;
      else
        r.yMax = 1000;
    }
    if (r.xMax == r.xMin) {
      if (r.xMin != 0)
        r.xMax = 2 * r.xMin;
      else
        r.xMax = count - 1;
    }
  } else if (in.xDateTime) {
    r.xMin = in.today;
    r.xMax = in.today + count - 1;
  } else {
    r.xMax = count - 1;
  }
  return r;
}

std::vector<std::pair<double, double>> MakeSampleValues(int count, const SampleRange& range,
                                                        EngineRandom& random) {
  std::vector<std::pair<double, double>> points;
  if (count <= 0) return points;
  points.reserve(static_cast<size_t>(count));
  const double step = count > 1 ? (range.xMax - range.xMin) / (count - 1) : range.xMax - range.xMin;
  const double r = std::clamp(range.yMax - range.yMin, -2147483647.0, 2147483647.0);
  double y = range.yMin + random.Next(100) * r / 100;
  double x = range.xMin;
  for (int i = 0; i < count; ++i) {
    // Each step moves y by -r/8 up to just under +r/8, so -125 to 122.5 for a range of 1000; fabs
    // reflects a walk that drops below zero.
    y = std::fabs(y + (r / 4) * random.Next(100) / 100 - r / 8);
    points.emplace_back(x, y);
    x += step;
  }
  return points;
}

}  // namespace tarv::chart
