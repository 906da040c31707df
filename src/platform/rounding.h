#pragma once
// The one rounding rule of the system: halves go to the even neighbour.
#include <cmath>
#include <cstdint>
#include <optional>

namespace tarv {

// Nearest integral value, halves to even. NaN and infinities come back unchanged,
// and values too large to have a fractional part are returned as they are. Inline:
// every row index of every table goes through it.
inline double RoundHalfEven(double v) {
  // Below 2^52 in magnitude, adding 2^52 leaves no bits for a fraction, so the sum
  // is rounded to an integer, halves to even, in the program's rounding mode (the
  // default, to nearest); taking 2^52 away again is exact. The sign goes back on
  // afterwards, that of zero included.
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  const double a = v < 0 ? -v : v;
  if (!(a < kNoFraction)) return v;  // NaN, infinities, values without a fraction
  const double r = (a + kNoFraction) - kNoFraction;
  return std::signbit(v) ? -r : r;
}

// RoundHalfEven converted to an integer type; empty for NaN, infinities and values
// whose rounded result does not fit.
inline std::optional<std::int32_t> RoundToInt32(double v) {
  const double r = RoundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}
std::optional<std::int64_t> RoundToInt64(double v);

// The same with a fallback for callers that have a natural "none" value.
inline std::int32_t RoundToInt32Or(double v, std::int32_t fallback) {
  return RoundToInt32(v).value_or(fallback);
}

// round(|v| * 10^p), halves to even, worked out exactly on the binary digits of v:
// the decimal digits that number text prints for v. Empty when v is zero or not
// finite, or where exact 128-bit arithmetic does not reach (p outside -38..22, or
// a product or result too large); the result is below 10^19.
std::optional<std::uint64_t> ScaledHalfEven(double v, int p);
namespace detail {
// The same in 128-bit integers throughout; for tests.
std::optional<std::uint64_t> ScaledHalfEvenExact(double v, int p);
}  // namespace detail

// RoundHalfEven as a pixel coordinate: NaN gives 0, values beyond the int range
// give the nearest end of it. Inline: batch pixel mappings call it per value.
inline std::int32_t RoundToInt32Saturated(double v) {
  if (std::isnan(v)) return 0;
  const double r = RoundHalfEven(v);
  if (r <= -2147483648.0) return INT32_MIN;
  if (r >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

}  // namespace tarv
