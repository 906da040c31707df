#pragma once
// Random sample points for the series galleries and editors: the engine's own
// pseudo-random integers (seeded once when the engine starts, reseeded for each
// fill) and the walk that turns them into plausible values within a range.
#include <cstdint>
#include <utility>
#include <vector>

namespace tarv::chart {

// The engine's generator: a linear congruential sequence of 32-bit states.
class EngineRandom {
 public:
  void Seed(std::uint32_t seed) { state_ = seed; }
  // 0 <= result < range (0 for a range of 0 or less).
  int Next(int range);

 private:
  std::uint32_t state_ = 0;
};
EngineRandom& SampleRandom();

// Where sample points lie.
struct SampleRange {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 1000;
};

// The range of `count` samples: the chart's current extremes when it has points
// (an empty extent becomes min .. 2 min, or 0 .. 1000 vertically and xMin .. count - 1
// horizontally when min is 0), else today .. today + count - 1 for date-time X, else
// 0 .. count - 1; Y 0 .. 1000 then.
struct SampleRangeInput {
  bool chartHasPoints = false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool xDateTime = false;
  double today = 0;
};
SampleRange SampleValueRange(const SampleRangeInput& in, int count);

// `count` points (x, y) from the range: x steps evenly from xMin to xMax, y walks
// randomly and stays at or above 0.
std::vector<std::pair<double, double>> MakeSampleValues(int count, const SampleRange& range,
                                                        EngineRandom& random);

}  // namespace tarv::chart
