/*
 * Keeps lists of distinct numbers, integers and points by testing a newcomer against the elements
 * already held, and finds medians by sorting or by selection. The number searches share FirstMatch
 * and differ only in the test they pass to it. PointList answers as IndexOfPoint does but looks
 * only in cells keyed by x, until a point that cannot be filed turns it to whole scans for good.
 */
#include "model/value_lists.h"

#include <algorithm>
#include <cmath>

namespace tarv {

namespace {

// Written as "not at or above" so that a NaN quotient counts as a match.
bool Within(double q, double t) { return !(q >= t); }

bool RelMatchFloored(double e, double v, double t) {
  const double scale = std::max({std::fabs(e), std::fabs(v), 1e-12});
  return Within(std::fabs(e - v) / scale, t);
}

bool RelMatch(double e, double v, double t) {
  return Within(std::fabs(e - v) / std::max(std::fabs(e), std::fabs(v)), t);
}

int Append(arofdoubleM& list, double v) {
  list.push_back(v);
  return static_cast<int>(list.size()) - 1;
}

template <typename Match>
int FirstMatch(const arofdoubleM& list, Match match) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (match(list[k])) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

void AddUniqueValueRel(arofdoubleM& list, double v, double t) {
  // The search returns -1 for MissingValue as well as for no match, so the second test is what
  // keeps it out.
  if (IndexOfValueRel(list, v, t) == -1 && v != MissingValue) list.push_back(v);
}

int IndexOfValueRel(const arofdoubleM& list, double v, double t) {
  if (v == MissingValue) return -1;
  return FirstMatch(list, [&](double e) { return RelMatchFloored(e, v, t); });
}

int FindOrAddValue(arofdoubleM& list, double v, double t) {
  const int k = FirstMatch(list, [&](double e) { return RelMatch(e, v, t); });
  return k != -1 ? k : Append(list, v);
}

int IndexOfValueAbs(arofdoubleM& list, double v, double t) {
  const int k = FirstMatch(list, [&](double e) { return Within(std::fabs(e - v), t); });
  return k != -1 ? k : Append(list, v);
}

void AddUniqueInt(arofintM& list, std::int32_t v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

int IndexOfPoint(const arofcomplexM& list, ComplexValue p, double t) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    const double d = std::fabs(list[k].re - p.re) + std::fabs(list[k].im - p.im);
    if (Within(d, t)) return static_cast<int>(k);
  }
  return -1;
}

void AddUniquePoint(arofcomplexM& list, ComplexValue p, double t) {
  if (IndexOfPoint(list, p, t) == -1) list.push_back(p);
}

// A point with a NaN coordinate matches points in every cell, so no three cells could answer for
// it.
bool PointList::Filed(ComplexValue p) const {
  // Within 2^40 cells of zero, neighbouring cells are whole numbers apart, so a
  // match (less than half a cell away) lies in the cell of p or next to it.
  const double reach = cell_ * 0x1p40;
  return std::isfinite(p.im) && std::isfinite(p.re) && std::fabs(p.re) < reach && t_ > 0;
}

double PointList::CellOf(double x) const { return std::floor(x / cell_) + 0.0; }

int PointList::IndexOf(ComplexValue p) const {
  if (whole_ || !Filed(p)) return IndexOfPoint(points_, p, t_);
  const double c = CellOf(p.re);
  int first = -1;
  // With t = 0.5 cells are 1 wide: p at 2.9 is in cell 2, yet a point at 3.1 in cell 3 can match.
  for (double n : {c - 1, c, c + 1}) {
    const auto it = cells_.find(n);
    if (it == cells_.end()) continue;
    for (int k : it->second) {
      // Indices ascend within a cell, so nothing after this one can beat the lowest match found in
      // an earlier cell.
      if (first != -1 && k >= first) break;
      const ComplexValue& e = points_[static_cast<std::size_t>(k)];
      if (Within(std::fabs(e.re - p.re) + std::fabs(e.im - p.im), t_)) first = k;
    }
  }
  return first;
}

int PointList::FindOrAdd(ComplexValue p) {
  const int k = IndexOf(p);
  if (k != -1) return k;
  // Set before the filing below: from here on cells_ is neither filled nor read.
  if (!Filed(p)) whole_ = true;
  const int added = static_cast<int>(points_.size());
  points_.push_back(p);
  if (!whole_) cells_[CellOf(p.re)].push_back(added);
  return added;
}

void SortValues(arofdoubleM& list) {
  // An exchange sort never swaps a NaN (both comparisons are false), so NaNs stay
  // where they are and split the list into stretches sorted independently.
  auto begin = list.begin();
  while (begin != list.end()) {
    auto end = std::find_if(begin, list.end(), [](double v) { return std::isnan(v); });
    std::stable_sort(begin, end);
    begin = end == list.end() ? end : end + 1;
  }
}

void SortInts(arofintM& list) { std::stable_sort(list.begin(), list.end()); }

double MedianOfValues(arofdoubleM& list) {
  SortValues(list);
  // The list is ascending here, so values above MissingValue go with it.
  list.erase(std::find(list.begin(), list.end(), MissingValue), list.end());
  if (list.size() < 2) return MissingValue;
  // Ten values leave eight, and index 4 is the fifth smallest.
  if (list.size() > 8) list.resize(list.size() - 2);
  return list[list.size() / 2];
}

double MedianOfValuesBySelection(arofdoubleM& values, bool cut) {
  std::size_t n = values.size();
  if (cut) {
    // Moves the values that count to the front; n becomes their number.
    n = static_cast<std::size_t>(
        std::partition(values.begin(), values.end(), [](double v) { return v < MissingValue; }) -
        values.begin());
  }
  if (n < 2) return MissingValue;
  const std::size_t kept = n > 8 ? n - 2 : n;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(kept / 2);
  // Selects among all n values: leaving out the two largest changes only the index, not the order
  // below it.
  std::nth_element(values.begin(), at, values.begin() + static_cast<std::ptrdiff_t>(n));
  return *at;
}

}  // namespace tarv
