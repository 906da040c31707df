#include "platform/rounding.h"

#include <cmath>

namespace tarv {

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  // Beyond 2^52 every double is already an integer.
  if (std::fabs(v) >= 4503599627370496.0) return v;
  double fl = std::floor(v);
  double diff = v - fl;  // exact for |v| < 2^52
  double r;
  if (diff < 0.5) {
    r = fl;
  } else if (diff > 0.5) {
    r = fl + 1.0;
  } else {
    r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
  }
  // Keep the sign of zero (-0.4 -> -0).
  return r == 0.0 ? std::copysign(0.0, v) : r;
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
