#pragma once
// The signed logarithmic scale shared by the survey displays and the chart axes:
// y = sign(x) * log10(|x| / c + 1), which runs through zero and keeps the sign, so
// data of both signs can be shown on a logarithmic-looking scale.
namespace tarv {

// sign(0) is +1; c = 0 gives infinities (divisions are not trapped).
double SignedLog(double x, double c);
double SignedLogInverse(double y, double c);

}  // namespace tarv
