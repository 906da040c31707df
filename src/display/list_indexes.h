#pragma once
// Hashed companions of the tolerance lists of value_lists.h. Each answers exactly
// what the linear scan over its list answers (the lowest matching index, a NaN
// difference counting as a match), in constant expected time per lookup, so that
// grouping many rows stays linear.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/supermath.h"

namespace tarv {

// A list of points (x, y) where p matches entry e when |e.x - p.x| + |e.y - p.y| is
// not at or above the tolerance. Find gives IndexOfPoint, AddUnique AddUniquePoint.
class PointListIndex {
 public:
  // The tolerance must lie in [1e-100, 1]; anything else throws
  // std::invalid_argument.
  // `expected` entries are room made in advance.
  explicit PointListIndex(double tolerance, std::size_t expected = 0);

  // Index of the first matching entry, -1 when none.
  int Find(ComplexValue p) const;
  // Appends p whatever the list holds and returns its index.
  int Add(ComplexValue p);
  // Appends p unless an entry matches it.
  void AddUnique(ComplexValue p);

  const arofcomplexM& points() const { return points_; }
  std::size_t size() const { return points_.size(); }

 private:
  struct CellKey {
    double x, y;
    friend bool operator==(const CellKey&, const CellKey&) = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const;
  };
  static constexpr int kNone = -1;

  double Cell(double v) const;
  // The cells a match of a coordinate v can lie in; returns their number.
  int Neighbours(double v, double lowest, double highest, double (&cells)[3]) const;
  bool Matches(int entry, ComplexValue p) const;

  double tolerance_;
  double cellSize_;   // the smallest power of two not below the tolerance
  double exactZone_;  // from here on only equal values can match
  double reach_;      // tolerance / cell size, in (0.5, 1]
  arofcomplexM points_;
  std::vector<int> next_;  // next older entry in the same cell
  std::unordered_map<CellKey, int, CellHash> newest_;
  // Range of the cells in use, so that lookups outside it are skipped.
  double minCellX_ = std::numeric_limits<double>::infinity();
  double maxCellX_ = -std::numeric_limits<double>::infinity();
  double minCellY_ = std::numeric_limits<double>::infinity();
  double maxCellY_ = -std::numeric_limits<double>::infinity();
  int firstNaN_ = INT32_MAX;
  int firstInfX_[2] = {INT32_MAX, INT32_MAX};  // [0] -inf, [1] +inf
  int firstInfY_[2] = {INT32_MAX, INT32_MAX};
};

// A list of values where v matches e when |e - v| is not at or above the
// tolerance. IndexOf gives IndexOfValueAbs: the first match, or v appended.
class ValueListIndex {
 public:
  explicit ValueListIndex(double tolerance, std::size_t expected = 0) : points_(tolerance, expected) {
    values_.reserve(expected);
  }

  int IndexOf(double v);

  const arofdoubleM& values() const { return values_; }
  std::size_t size() const { return values_.size(); }

 private:
  PointListIndex points_;
  arofdoubleM values_;
};

// MedianOfValues of a list of `length` elements that are MissingValue except at the
// given (position, value) entries; the same result, bit for bit, without building
// the list. Positions must be distinct and inside 0..length-1; the entries are
// reordered.
double MedianOfSparseList(std::vector<std::pair<int, double>>& entries, int length);

}  // namespace tarv
