#pragma once
// The one rounding rule of the system: halves go to the even neighbour.
#include <cstdint>
#include <optional>

namespace tarv {

// Nearest integral value, halves to even. NaN and infinities come back unchanged,
// and values too large to have a fractional part are returned as they are.
double RoundHalfEven(double v);

// RoundHalfEven converted to an integer type; empty for NaN, infinities and values
// whose rounded result does not fit.
std::optional<std::int32_t> RoundToInt32(double v);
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

// RoundHalfEven as a pixel coordinate: NaN gives 0, values beyond the int range
// give the nearest end of it.
std::int32_t RoundToInt32Saturated(double v);

}  // namespace tarv
