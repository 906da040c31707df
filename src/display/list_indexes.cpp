#include "display/list_indexes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace tarv {

// Cells are squares of a power-of-two side c >= tolerance, so v / c is exact and
// two values closer than the tolerance lie in the same or neighbouring cells.
// Beyond the exact zone doubles are spaced far wider than the tolerance: only equal
// values match there, and the value itself is its cell. A cell lookup only narrows
// the candidates; every candidate is checked with the list's own test.

PointListIndex::PointListIndex(double tolerance, std::size_t expected) : tolerance_(tolerance) {
  if (!(tolerance >= 1e-100 && tolerance <= 1.0)) {
    throw std::invalid_argument("List tolerance must lie in 1e-100..1");
  }
  int exponent = 0;
  const double mantissa = std::frexp(tolerance, &exponent);  // tolerance = m * 2^e, m in [0.5, 1)
  cellSize_ = mantissa == 0.5 ? tolerance : std::ldexp(1.0, exponent);
  // |v / c| stays below 2^1000, and doubles there are 2^948 * c apart.
  exactZone_ = std::ldexp(cellSize_, 1000);
  reach_ = tolerance / cellSize_;
  newest_.reserve(expected);
  points_.reserve(expected);
  next_.reserve(expected);
}

std::size_t PointListIndex::CellHash::operator()(const CellKey& k) const {
  const std::uint64_t a = std::bit_cast<std::uint64_t>(k.x);
  const std::uint64_t b = std::bit_cast<std::uint64_t>(k.y);
  std::uint64_t h = a * 0x9E3779B97F4A7C15ULL;
  h ^= b + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
  h ^= h >> 31;
  return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ULL);
}

int PointListIndex::Neighbours(double v, double lowest, double highest, double (&cells)[3]) const {
  const double cell = Cell(v);
  int n = 0;
  const auto add = [&](double c) {
    c += 0.0;
    // Far out c - 1 may round to c or c - 2; each cell once, and only cells in use.
    if (c < lowest || c > highest) return;
    for (int k = 0; k < n; ++k) {
      if (cells[k] == c) return;
    }
    cells[n++] = c;
  };
  add(cell);
  if (!(std::fabs(v) < exactZone_)) return n;
  // v / c and the tolerance over c are exact; the distances from the cell edges
  // are off by at most 2^-53, which the margin covers. An entry beyond an edge at
  // least the reach away differs by at least the tolerance.
  const double offset = v / cellSize_ - cell;
  const double margin = 0x1p-50;
  if (offset < reach_ + margin) add(cell - 1);
  if (1 - offset < reach_ + margin) add(cell + 1);
  return n;
}

double PointListIndex::Cell(double v) const {
  // Adding 0 turns -0 into +0, so that equal keys hash alike.
  if (std::fabs(v) < exactZone_) return std::floor(v / cellSize_) + 0.0;
  return v + 0.0;
}

bool PointListIndex::Matches(int entry, ComplexValue p) const {
  const ComplexValue& e = points_[static_cast<std::size_t>(entry)];
  const double d = std::fabs(e.re - p.re) + std::fabs(e.im - p.im);
  return !(d >= tolerance_);
}

int PointListIndex::Find(ComplexValue p) const {
  if (points_.empty()) return kNone;
  // A NaN difference matches: a NaN coordinate matches everything, and infinities
  // match the same infinity in the same coordinate (inf - inf is NaN).
  if (std::isnan(p.re) || std::isnan(p.im)) return 0;
  int best = firstNaN_;
  if (std::isinf(p.re) || std::isinf(p.im)) {
    // Every finite difference is beside the point: one coordinate is infinitely off.
    if (std::isinf(p.re)) best = std::min(best, firstInfX_[p.re > 0]);
    if (std::isinf(p.im)) best = std::min(best, firstInfY_[p.im > 0]);
    return best == INT32_MAX ? kNone : best;
  }
  // A neighbouring cell can hold a match only when the query lies closer than the
  // tolerance to the shared edge; cells outside the range in use hold nothing.
  double xs[3];
  double ys[3];
  const int nx = Neighbours(p.re, minCellX_, maxCellX_, xs);
  const int ny = Neighbours(p.im, minCellY_, maxCellY_, ys);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      const auto it = newest_.find(CellKey{xs[i], ys[j]});
      if (it == newest_.end()) continue;
      for (int e = it->second; e != kNone; e = next_[static_cast<std::size_t>(e)]) {
        if (e < best && Matches(e, p)) best = e;
      }
    }
  }
  return best == INT32_MAX ? kNone : best;
}

int PointListIndex::Add(ComplexValue p) {
  const int index = static_cast<int>(points_.size());
  points_.push_back(p);
  next_.push_back(kNone);
  if (std::isnan(p.re) || std::isnan(p.im)) {
    firstNaN_ = std::min(firstNaN_, index);
  } else if (std::isinf(p.re) || std::isinf(p.im)) {
    if (std::isinf(p.re)) firstInfX_[p.re > 0] = std::min(firstInfX_[p.re > 0], index);
    if (std::isinf(p.im)) firstInfY_[p.im > 0] = std::min(firstInfY_[p.im > 0], index);
  } else {
    const CellKey key{Cell(p.re), Cell(p.im)};
    minCellX_ = std::min(minCellX_, key.x);
    maxCellX_ = std::max(maxCellX_, key.x);
    minCellY_ = std::min(minCellY_, key.y);
    maxCellY_ = std::max(maxCellY_, key.y);
    auto [it, inserted] = newest_.try_emplace(key, index);
    if (!inserted) {
      next_.back() = it->second;
      it->second = index;
    }
  }
  return index;
}

void PointListIndex::AddUnique(ComplexValue p) {
  if (Find(p) == kNone) Add(p);
}

int ValueListIndex::IndexOf(double v) {
  const ComplexValue p{v, 0.0};
  const int k = points_.Find(p);
  if (k != -1) return k;
  values_.push_back(v);
  return points_.Add(p);
}

double MedianOfSparseList(std::vector<std::pair<int, double>>& entries, int length) {
  // The dense list would be sorted stretch by stretch between its NaNs (which never
  // move) and then cut at its first MissingValue: absent elements are MissingValue,
  // so a stretch with a gap ends the list at its first value not below it.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  arofdoubleM list;
  arofdoubleM stretch;
  std::size_t k = 0;
  int lo = 0;
  while (lo < length) {
    stretch.clear();
    int hi = length;
    bool nanAtEnd = false;
    for (; k < entries.size(); ++k) {
      if (std::isnan(entries[k].second)) {
        hi = entries[k].first;
        nanAtEnd = true;
        ++k;
        break;
      }
      stretch.push_back(entries[k].second);
    }
    const bool gap = static_cast<int>(stretch.size()) < hi - lo;
    // Stable, so that -0 and 0 keep their order as in the dense sort.
    std::stable_sort(stretch.begin(), stretch.end());
    const bool cut = gap || std::find(stretch.begin(), stretch.end(), MissingValue) != stretch.end();
    for (double v : stretch) {
      if (cut && !(v < MissingValue)) break;
      list.push_back(v);
    }
    if (cut) break;
    if (nanAtEnd) list.push_back(entries[k - 1].second);
    lo = hi + 1;
  }
  if (list.size() < 2) return MissingValue;
  if (list.size() > 8) list.resize(list.size() - 2);
  return list[list.size() / 2];
}

}  // namespace tarv
