#include "platform/rounding.h"

#include <cmath>

namespace tarv {

double RoundHalfEven(double v) {
  // The program keeps the default rounding mode (to nearest, ties to even), in
  // which this is one instruction; it keeps infinities, NaN and the sign of zero.
  return std::nearbyint(v);
}

std::optional<std::int32_t> RoundToInt32(double v) {
  double r = RoundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::optional<std::int64_t> RoundToInt64(double v) {
  double r = RoundHalfEven(v);
  // 2^63 is exactly representable; the valid range is [-2^63, 2^63).
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

std::int32_t RoundToInt32Saturated(double v) {
  if (std::isnan(v)) return 0;
  const double r = RoundHalfEven(v);
  if (r <= -2147483648.0) return INT32_MIN;
  if (r >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

}  // namespace tarv
