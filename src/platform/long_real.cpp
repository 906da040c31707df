#include "platform/long_real.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr std::uint64_t kLowest15 = 100000000000000;    // 10^14
constexpr std::uint64_t kBeyond15 = 1000000000000000;   // 10^15

// 10^-30 .. 10^30 as the nearest doubles, for a first guess of the decimal exponent.
constexpr int kGuessLow = -30;
const std::array<double, 61>& PowersOfTen() {
  static const std::array<double, 61> p = [] {
    std::array<double, 61> t{};
    for (int k = kGuessLow; k <= 30; ++k) t[static_cast<std::size_t>(k - kGuessLow)] = std::stod("1e" + std::to_string(k));
    return t;
  }();
  return p;
}

// The digit pairs 00 .. 99.
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Writes the `count` (even) last digits of v at out, two at a time.
void WritePairs(std::uint64_t v, char* out, int count) {
  for (int k = count - 2; k >= 0; k -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    out[k] = kPairs[pair];
    out[k + 1] = kPairs[pair + 1];
    v /= 100;
  }
}

// The long real of a finite v from its 15 digits worked out exactly in integers,
// which go to `digits` and `exponent`; false where that arithmetic does not reach
// (to_chars then writes it).
bool WriteFromDigits(double v, char* out, std::uint64_t& digits, int& exponent) {
  if (v == 0) {
    static constexpr char kZero[] = " 0.00000000000000E+0000";
    std::copy(kZero, kZero + kLongRealWidth, out);
    digits = 0;
    exponent = 0;
    return true;
  }
  // floor(log10 |v|) from the binary exponent (78913 / 2^18 is just below log10 2),
  // raised where a power of ten shows it one short; the loop below corrects what
  // rounding of that power may still leave.
  const double a = std::fabs(v);
  const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(v) >> 52) & 0x7FF);
  exponent = ((std::max(biased, 1) - 1023) * 78913) >> 18;
  if (exponent + 1 >= kGuessLow && exponent + 1 <= 30 &&
      a >= PowersOfTen()[static_cast<std::size_t>(exponent + 1 - kGuessLow)]) {
    ++exponent;
  }
  for (int tries = 0;; ++tries) {
    if (tries == 3) return false;
    const std::optional<std::uint64_t> q = ScaledHalfEven(v, 14 - exponent);
    if (!q) return false;
    if (*q >= kBeyond15) {
      ++exponent;  // one digit too many, or 9.99...95 rounded up to the next power
    } else if (*q < kLowest15) {
      --exponent;
    } else {
      digits = *q;
      break;
    }
  }
  // d.dddddddddddddd: the first digit, the point, then 14 digits in pairs, the
  // last eight and the six before them side by side.
  out[0] = v < 0 ? '-' : ' ';
  const std::uint64_t fraction = digits % kLowest15;
  auto low = static_cast<std::uint32_t>(fraction % 100000000);
  auto high = static_cast<std::uint32_t>(fraction / 100000000);
  for (int k = 6; k >= 0; k -= 2) {
    const auto l = static_cast<std::size_t>(low % 100) * 2;
    out[9 + k] = kPairs[l];
    out[10 + k] = kPairs[l + 1];
    low /= 100;
    if (k >= 2) {
      const auto h = static_cast<std::size_t>(high % 100) * 2;
      out[1 + k] = kPairs[h];
      out[2 + k] = kPairs[h + 1];
      high /= 100;
    }
  }
  out[1] = static_cast<char>('0' + digits / kLowest15);
  out[2] = '.';
  out[17] = 'E';
  out[18] = exponent < 0 ? '-' : '+';
  const int e = std::abs(exponent);
  WritePairs(static_cast<std::uint64_t>(e % 100), out + 21, 2);
  WritePairs(static_cast<std::uint64_t>(e / 100), out + 19, 2);
  return true;
}

}  // namespace

bool AppendLongReal(std::string& out, double v, std::uint64_t& digits, int& exponent) {
  if (!std::isfinite(v)) {
    out.push_back('*');
    return false;
  }
  char fast[kLongRealWidth];
  if (WriteFromDigits(v, fast, digits, exponent)) {
    out.append(fast, kLongRealWidth);
    return true;
  }
  AppendLongReal(out, v);
  return false;
}

void AppendLongReal(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out.push_back('*');
    return;
  }
  char fast[kLongRealWidth];
  std::uint64_t fifteen = 0;
  int first = 0;
  if (WriteFromDigits(v, fast, fifteen, first)) {
    out.append(fast, kLongRealWidth);
    return;
  }
  char buf[64];
  // to_chars is locale-independent: "d.dddddddddddddde+XX".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  double back = 0;
  if (std::from_chars(buf, res.ptr, back).ec != std::errc()) {
    // Rounded to fifteen digits the few largest doubles pass the largest one and
    // would read back as no number: they take the digits that read back as
    // themselves (17 for the largest).
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  }
  const char* e = buf;
  while (e < res.ptr && *e != 'e') ++e;
  int exponent = 0;
  bool negative_exponent = false;
  for (const char* c = e + 1; c < res.ptr; ++c) {
    if (*c == '-') negative_exponent = true;
    if (*c >= '0' && *c <= '9') exponent = exponent * 10 + (*c - '0');
  }
  if (negative_exponent) exponent = -exponent;
  out.push_back(std::signbit(v) && v != 0.0 ? '-' : ' ');
  out.append(buf, static_cast<std::size_t>(e - buf));
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  int a = std::abs(exponent);
  char digits[4] = {static_cast<char>('0' + a / 1000 % 10), static_cast<char>('0' + a / 100 % 10),
                    static_cast<char>('0' + a / 10 % 10), static_cast<char>('0' + a % 10)};
  out.append(digits, 4);
}

std::string FormatLongReal(double v) {
  std::string s;
  s.reserve(kLongRealWidth);
  AppendLongReal(s, v);
  return s;
}

}  // namespace tarv
