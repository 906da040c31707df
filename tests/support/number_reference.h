#pragma once
// The number text routines in their plain form, kept beside the tests: every number
// parsed by from_chars, every long real and fixed-point text made by to_chars. The
// program's faster forms must give exactly what these give.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/supermath.h"
#include "platform/rounding.h"

namespace tarv::testing {

// The number grammar after the comma rule; the value by from_chars of the digits,
// out-of-range magnitudes decided as the parser decides them.
inline bool ReferenceParseNumber(std::string_view text, double& value) {
  const std::size_t n = text.size();
  const std::size_t comma = text.find(',');
  auto at = [&](std::size_t k) { return k == comma ? '.' : text[k]; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t intBegin = i;
  while (i < n && digit(text[i])) ++i;
  const std::string_view intDigits = text.substr(intBegin, i - intBegin);
  bool point = false;
  std::string_view fracDigits;
  if (i < n && at(i) == '.') {
    point = true;
    const std::size_t fracBegin = ++i;
    while (i < n && digit(text[i])) ++i;
    fracDigits = text.substr(fracBegin, i - fracBegin);
  }
  bool hasExponent = false;
  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    hasExponent = true;
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    const std::size_t expBegin = i;
    for (; i < n && digit(text[i]); ++i) {
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == expBegin) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return false;
  if (intDigits.empty() && !point && !hasExponent) return false;
  if (intDigits.empty() && fracDigits.empty()) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  std::string canonical = negative ? "-" : "";
  canonical += intDigits.empty() ? std::string_view("0") : intDigits;
  if (!fracDigits.empty()) {
    canonical += '.';
    canonical += fracDigits;
  }
  canonical += 'e';
  canonical += std::to_string(exponent);
  double v = 0.0;
  const auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    long magnitude = exponent;
    std::size_t lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == '0') ++lead;
    if (lead < intDigits.size()) {
      magnitude += static_cast<long>(intDigits.size() - lead);
    } else {
      std::size_t z = 0;
      while (z < fracDigits.size() && fracDigits[z] == '0') ++z;
      magnitude -= static_cast<long>(z);
    }
    if (magnitude > 0) return false;
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (res.ec != std::errc()) return false;
  value = v;
  return true;
}

// The long real: 15 significant digits by to_chars (the shortest that read back
// where 15 pass the largest double), "E", the exponent's sign and four digits; a
// blank or "-" before it; "*" when not finite.
inline std::string ReferenceLongReal(double v) {
  if (!std::isfinite(v)) return "*";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  double back = 0;
  if (std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range) {
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  }
  const std::string_view digits(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = digits.find('e');
  const int exponent = std::atoi(std::string(digits.substr(e + 1)).c_str());
  std::string out(1, std::signbit(v) && v != 0.0 ? '-' : ' ');
  out += digits.substr(0, e);
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int a = std::abs(exponent);
  for (int d : {a / 1000 % 10, a / 100 % 10, a / 10 % 10, a % 10}) out += static_cast<char>('0' + d);
  return out;
}

// FloatToStrDigits by to_chars in fixed point.
inline std::string ReferenceFloatDigits(double value, int digits, int mode) {
  if (value == MissingValue || !std::isfinite(value)) return "*";
  if (value == std::trunc(value)) {
    if (auto i = RoundToInt64(value)) return std::to_string(*i);
  }
  int decimals = digits;
  if (mode == 1) {
    const double a = std::fabs(value);
    decimals += a >= 1.0 ? 1 : static_cast<int>(std::ceil(-std::log10(a)));
  }
  if (decimals < 0) decimals = 0;
  std::string buf(400 + static_cast<std::size_t>(decimals), '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
  buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
  return buf;
}

// A position as the shortest text that reads back as it (to_chars), whole numbers
// without a point, "*" when absent.
inline std::string ReferenceExactPosition(double v) {
  if (v == MissingValue || !std::isfinite(v)) return "*";
  if (v == std::trunc(v)) {
    if (auto i = RoundToInt64(v)) return std::to_string(*i);
  }
  std::array<char, 512> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
  return std::string(buf.data(), res.ptr);
}

}  // namespace tarv::testing
