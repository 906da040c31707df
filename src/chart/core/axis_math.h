#pragma once
// The arithmetic of axis scales: the signed logarithmic scale, rounding with a
// tolerance, the 1-2-5 step ladder and label line counting.
#include <string_view>

namespace tarv::chart {

// The engine's smallest axis range.
inline constexpr double kMinAxisRange = 1e-10;

// +1 for x >= 0 (zero counts as positive), else -1.
double AxisLogSign(double x);
// sign(x) * log10(|x| / c + 1).
double AxisSignedLog(double x, double c);
double AxisSignedLogInverse(double y, double c);
// The signed power of ten nearest to the value k signed-logarithmic units away
// from x; 0 when that power lies below 6c (it would crowd the zero label).
double AxisSignedLogStep(double x, int k, double c);

// round(x) when x lies within 1e-10 of it, else the ceiling / floor.
double CeilTolerant(double x);
double FloorTolerant(double x);

// The next step of the 1-2-5 ladder strictly above x (x positive and finite);
// 1 for an infinite x.
double AxisNiceStep(double x);

// The label line separator (carriage return).
inline constexpr char kLabelLineSeparator = '\r';

// The separators in text, plus 1 when text follows the last one: "" 0, "a" 1,
// "a\rb" 2, "a\r" 1.
int CountLabelLines(std::string_view text);

}  // namespace tarv::chart
