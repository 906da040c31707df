#pragma once
// Small lists of distinct values (numbers, integers, points) kept with a tolerance,
// their sorts and a robust middle value. The lists are short (spacings, classes),
// so the searches are linear scans; the first match is the lowest index. PointList
// files the points of long lists (every electrode) for the same searches.
// A test whose result is not a number (0 against 0 without a floor, NaN values)
// counts as a match.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/supermath.h"

namespace tarv {

// Relative test |e - v| / max(|e|, |v|, 1e-12) < t. MissingValue is never added.
void AddUniqueValueRel(arofdoubleM& list, double v, double t);
// Index of the first element within the relative tolerance; -1 when none or when v
// is MissingValue.
int IndexOfValueRel(const arofdoubleM& list, double v, double t);

// Relative test |e - v| / max(|e|, |v|) < t without a floor (0 matches 0). Index of
// the first match, or v is appended and its index returned.
int FindOrAddValue(arofdoubleM& list, double v, double t);

// Absolute test |e - v| < t. Index of the first match, or v is appended and its
// index returned.
int IndexOfValueAbs(arofdoubleM& list, double v, double t);

// Appends v when the list does not hold it.
void AddUniqueInt(arofintM& list, std::int32_t v);

// Points (x, y) match when |dx| + |dy| < t.
void AddUniquePoint(arofcomplexM& list, ComplexValue p, double t);
// Index of the first matching point, -1 when none.
int IndexOfPoint(const arofcomplexM& list, ComplexValue p, double t);

// AddUniquePoint and IndexOfPoint for long lists (every electrode of a survey):
// the points are filed by x in cells twice the tolerance wide, so that a search
// reads the points of three cells instead of all of them and finds the same first
// match. Lists or points with a value that is not finite, or beyond where cells are
// exact, are searched whole.
class PointList {
 public:
  explicit PointList(double t) : t_(t), cell_(2 * t) {}
  // IndexOfPoint of the list.
  int IndexOf(ComplexValue p) const;
  // IndexOf, or p appended and its index returned.
  int FindOrAdd(ComplexValue p);
  const arofcomplexM& points() const { return points_; }

 private:
  bool Filed(ComplexValue p) const;
  double CellOf(double x) const;

  double t_;
  double cell_;
  arofcomplexM points_;
  bool whole_ = false;  // some point cannot be filed: every search reads the whole list
  std::unordered_map<double, std::vector<int>> cells_;
};

// Ascending, equal values keep their order. A NaN is never moved and no value
// passes it: the stretches between NaNs are sorted each on its own.
void SortValues(arofdoubleM& list);
void SortInts(arofintM& list);

// Sorts the list, cuts it at the first MissingValue, drops the two largest when
// more than eight values remain, and returns the element at index n / 2 (the upper
// middle for even n); MissingValue when fewer than two values remain. The list is
// left as cut.
double MedianOfValues(arofdoubleM& list);

// The same median found by selection instead of a sort, for values with no NaN and
// no zero (a sort decides where those end up: take MedianOfValues for them). With
// `cut`, the list holds a gap or a MissingValue and only the values below
// MissingValue count. The values are reordered.
double MedianOfValuesBySelection(arofdoubleM& values, bool cut);

}  // namespace tarv
