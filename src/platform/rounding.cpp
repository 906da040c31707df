#include "platform/rounding.h"

#include <array>
#include <bit>
#include <cmath>

namespace tarv {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 39> kPowersOfTen = [] {
  std::array<Wide, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

int BitWidth(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(x));
}

}  // namespace

// Powers of ten that doubles hold exactly.
constexpr std::array<double, 23> kExactTens = [] {
  std::array<double, 23> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

std::optional<std::uint64_t> ScaledHalfEven(double v, int p) {
  // The product (or quotient) in doubles is off the exact value by less than one
  // part in 2^52 of itself; where no halfway point lies that close, its nearest
  // whole number is the exact one. The ranges are those where the exact arithmetic
  // below gives a result too.
  const double a = std::fabs(v);
  if (p >= 0 ? p <= 22 && a >= 0x1p-70 : p >= -22 && a >= 1) {
    const double x = p >= 0 ? a * kExactTens[static_cast<std::size_t>(p)] : a / kExactTens[static_cast<std::size_t>(-p)];
    if (x < 0x1p53) {
      const auto whole = static_cast<std::uint64_t>(x);
      const double fraction = x - static_cast<double>(whole);  // exact below 2^53
      if (std::fabs(fraction - 0.5) > x * 0x1p-52) return fraction < 0.5 ? whole : whole + 1;
    }
  }
  return detail::ScaledHalfEvenExact(v, p);
}

namespace detail {

std::optional<std::uint64_t> ScaledHalfEvenExact(double v, int p) {
  if (v == 0 || !std::isfinite(v) || p < -38 || p > 22) return std::nullopt;
  // |v| = m * 2^e exactly, m below 2^53, from the bits of the double.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  // |v| * 10^p = num / den with both integers.
  Wide num = m;
  Wide den = 1;
  if (p >= 0) {
    num *= kPowersOfTen[static_cast<std::size_t>(p)];  // below 2^53 * 10^22 < 2^127
  } else {
    den = kPowersOfTen[static_cast<std::size_t>(-p)];
  }
  Wide q = 0;
  int order = 0;  // the remainder against half of the divisor: -1 below, 0 equal, 1 above
  if (e < 0 && den == 1) {
    // Divided by a power of two: a shift.
    const int s = -e;
    if (s >= 128) return std::nullopt;
    q = num >> s;
    const Wide rest = num - (q << s);
    const Wide halfDen = Wide{1} << (s - 1);
    order = rest < halfDen ? -1 : (rest == halfDen ? 0 : 1);
  } else {
    if (e >= 0) {
      if (BitWidth(num) + e > 127) return std::nullopt;
      num <<= e;
    } else {
      if (BitWidth(den) - e > 127) return std::nullopt;
      den <<= -e;
    }
    q = num / den;
    const Wide twice = (num % den) * 2;  // den, and so twice the remainder, below 2^128
    order = twice < den ? -1 : (twice == den ? 0 : 1);
  }
  if (order > 0 || (order == 0 && (q & 1) != 0)) ++q;
  if (q >= kPowersOfTen[19]) return std::nullopt;
  return static_cast<std::uint64_t>(q);
}

}  // namespace detail

std::optional<std::int64_t> RoundToInt64(double v) {
  double r = RoundHalfEven(v);
  // 2^63 is exactly representable; the valid range is [-2^63, 2^63).
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

}  // namespace tarv
