#include "platform/long_real.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarv {

void AppendLongReal(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out.push_back('*');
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
