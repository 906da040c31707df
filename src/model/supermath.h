#pragma once
// Value arrays and the stateless routines shared by the whole system: statistics
// that skip absent values, filling and copying, table interpolation, colour ramps
// and the signed logarithmic scale.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/signed_log.h"

namespace tarv {

// Marks an absent value everywhere; compared exactly.
inline constexpr double MissingValue = 123456789.0;

inline bool IsValid(double v) { return v != MissingValue; }

struct ComplexValue {
  double re = 0.0;
  double im = 0.0;
  friend bool operator==(const ComplexValue&, const ComplexValue&) = default;
};

using arofdoubleM = std::vector<double>;
using arofintM = std::vector<std::int32_t>;
using arofboolM = std::vector<std::uint8_t>;  // one byte per flag, not a bit set
using arofstrM = std::vector<std::string>;
using arofcomplexM = std::vector<ComplexValue>;
using ararofdoubleM = std::vector<arofdoubleM>;
using ararofintM = std::vector<arofintM>;
using ararofcomplexM = std::vector<arofcomplexM>;

// Statistics over the valid (non-missing) elements.
int CountValid(std::span<const double> values);
double SumValid(std::span<const double> values);
double MeanValid(std::span<const double> values);
// Mean of the elements different from 0; MissingValue is not excluded.
double MeanNonZero(std::span<const double> values);

// mode 0: extreme of all valid values; 1: of those above 0; 2: of those below 0
// (MaxValid: the most negative; MinValid: the one closest to zero).
// "None" values: MaxValid -1e20, -1e20, +1e20; MinValid +1e20, -1e20, +1e20.
double MaxValid(std::span<const double> values, int mode);
double MinValid(std::span<const double> values, int mode);

// Mean after dropping, one at a time, the value farthest from the current mean.
double RobustMean(std::span<const double> values);

void FillBoolArray(arofboolM& a, bool v);
void FillIntArray(arofintM& a, std::int32_t v);
void FillDoubleArray(arofdoubleM& a, double v);
void FillMatrix(ararofdoubleM& m, double v);

// Arrays are values here, so these are plain copies; they exist so that code reads
// like the rest of the system where an independent copy is wanted.
void CopyIntArray(const arofintM& src, arofintM& dst);
void CopyDoubleArray(const arofdoubleM& src, arofdoubleM& dst);
void CopyComplexArray(const arofcomplexM& src, arofcomplexM& dst);
void CopyMatrix(const ararofdoubleM& src, ararofdoubleM& dst);

void SwapDouble(double& a, double& b);
void SwapInt(std::int32_t& a, std::int32_t& b);
void SwapComplex(ComplexValue& a, ComplexValue& b);

void ToDoubleArray(const arofcomplexM& c, arofdoubleM& d);
inline ComplexValue MakeComplex(double re, double im) { return {re, im}; }
void ExpArray(std::span<const double> values, arofdoubleM& e);

// y1 + (x - x1) / (x2 - x1) * (y2 - y1); exactly y1 when x1 == x2.
double LinearInterpolate(double x, double x1, double x2, double y1, double y2);
// Knots ascending by x; clamped at both ends (no extrapolation). Needs one knot.
double InterpolateTable(std::span<const double> xs, std::span<const double> ys, double x);
double InterpolatePoints(std::span<const ComplexValue> points, double x);

// Colours are RGB with red in the lowest byte. Gives n + 1 colours running from
// the first anchor to the last.
void ColorRamp(int n, std::span<const std::int32_t> anchors, arofintM& colours);

}  // namespace tarv
