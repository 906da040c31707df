#pragma once
// The fixed 23-character real form used by project files, column texts and exports:
// a blank or "-", one digit, ".", 14 digits, "E", the exponent's sign and four
// exponent digits (" 1.50000000000000E+0000", "-2.50000000000000E-0003").
#include <cstdint>
#include <string>

namespace tarv {

inline constexpr int kLongRealWidth = 23;

// Appends the long real form of v; NaN and infinities are written as "*" (absent).
void AppendLongReal(std::string& out, double v);
// The same, giving the fifteen digits written, as one integer, and the exponent of
// the first digit: the text is digits * 10^(exponent - 14) with v's sign. False,
// with neither given, when the digits could not be given (for "*", or values so
// large or small that to_chars worked them out).
bool AppendLongReal(std::string& out, double v, std::uint64_t& digits, int& exponent);
std::string FormatLongReal(double v);

}  // namespace tarv
