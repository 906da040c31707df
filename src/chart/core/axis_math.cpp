/*
 * Maps values to and from a signed logarithmic scale, rounds with a tolerance, picks axis steps
 * and counts label lines. Every function is stateless and depends on its arguments alone.
 */
#include "chart/core/axis_math.h"

#include <cmath>

#include "platform/rounding.h"
#include "platform/signed_log.h"

namespace tarv::chart {

double AxisLogSign(double x) { return x >= 0 ? 1.0 : -1.0; }

double AxisSignedLog(double x, double c) { return SignedLog(x, c); }

double AxisSignedLogInverse(double y, double c) { return SignedLogInverse(y, c); }

double AxisSignedLogStep(double x, int k, double c) {
  const double v = AxisSignedLogInverse(AxisSignedLog(x, c) + k, c);
  // Zero has no finite logarithm, so it leaves before log10.
  if (v == 0) return 0;
  // With x = 0, k = 1 and c = 1, v is 9, whose log10 of 0.954 rounds to 1, giving 10.
  const double r = AxisLogSign(v) * std::pow(10.0, RoundHalfEven(std::log10(std::fabs(v))));
  return std::fabs(r) < 6 * c ? 0 : r;
}

// Absorbs floating-point noise: 3.00000000001 gives 3, where std::ceil would give 4.
double CeilTolerant(double x) {
  const double r = RoundHalfEven(x);
  return std::fabs(x - r) < 1e-10 ? r : std::ceil(x);
}

double FloorTolerant(double x) {
  const double r = RoundHalfEven(x);
  return std::fabs(x - r) < 1e-10 ? r : std::floor(x);
}

double AxisNiceStep(double x) {
  if (std::isinf(x)) return 1;
  // The ladder as loops, multiplying in the order of its recursive form.
  int ups = 0;
  while (x >= 10 && std::isfinite(x)) {
    x /= 10;
    ++ups;
  }
  int downs = 0;
  while (x < 1 && x > 0 && downs < 400) {
    x *= 10;
    ++downs;
  }
  // x is now scaled into [1, 10): 30 became 3, picks 5 and returns 50, while exactly 5 picks 10.
  double m = 10;
  if (x < 2) {
    m = 2;
  } else if (x < 5) {
    m = 5;
  }
  double r = m;
  for (int i = 0; i < ups; ++i) r *= 10;
  for (int i = 0; i < downs; ++i) r *= 0.1;
  return r;
}

int CountLabelLines(std::string_view text) {
  int n = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kLabelLineSeparator) {
      ++n;
      // A trailing separator leaves start at text.size(), adding no line.
      start = i + 1;
    }
  }
  return start < text.size() ? n + 1 : n;
}

}  // namespace tarv::chart
