#include "platform/long_real.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr std::uint64_t kLowest15 = 100000000000000;    // 10^14
constexpr std::uint64_t kBeyond15 = 1000000000000000;   // 10^15

// The long real of a finite v from its 15 digits worked out exactly in integers;
// false where that arithmetic does not reach (to_chars then writes it).
bool WriteFromDigits(double v, char* out) {
  if (v == 0) {
    static constexpr char kZero[] = " 0.00000000000000E+0000";
    std::copy(kZero, kZero + kLongRealWidth, out);
    return true;
  }
  // 2^(e-1) <= |v| < 2^e, so the decimal exponent is this or one more.
  int e = 0;
  (void)std::frexp(v, &e);
  int exponent = static_cast<int>(std::floor((e - 1) * 0.30102999566398120));
  std::uint64_t digits = 0;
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
  out[0] = v < 0 ? '-' : ' ';
  for (int k = 16; k >= 3; --k) {
    out[k] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  out[2] = '.';
  out[1] = static_cast<char>('0' + digits);
  out[17] = 'E';
  out[18] = exponent < 0 ? '-' : '+';
  int a = std::abs(exponent);
  for (int k = 22; k >= 19; --k) {
    out[k] = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  return true;
}

}  // namespace

void AppendLongReal(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out.push_back('*');
    return;
  }
  char fast[kLongRealWidth];
  if (WriteFromDigits(v, fast)) {
    out.append(fast, kLongRealWidth);
    return;
  }
  char buf[64];
  // to_chars is locale-independent: "d.dddddddddddddde+XX".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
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
