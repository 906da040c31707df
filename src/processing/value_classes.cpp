#include "processing/value_classes.h"

#include <algorithm>
#include <cmath>

#include "model/value_lists.h"

namespace tarv {

namespace {

// Smallest index among the indexed values in [lo, hi] that `match` accepts; -1 none.
template <typename Match>
int FirstInWindow(const std::multimap<double, int>& index, double lo, double hi, Match match) {
  int best = -1;
  for (auto it = index.lower_bound(lo); it != index.end() && it->first <= hi; ++it) {
    if ((best == -1 || it->second < best) && match(it->first)) best = it->second;
  }
  return best;
}

}  // namespace

int AbsoluteValueClasses::FindOrAppend(double v) {
  if (nonFinite_ || !std::isfinite(v) || !std::isfinite(t_)) {
    const std::size_t before = list_.size();
    const int k = IndexOfValueAbs(list_, v, t_);
    if (list_.size() > before) {
      if (std::isfinite(v)) {
        index_.emplace(v, k);
      } else {
        nonFinite_ = true;
      }
    }
    return k;
  }
  // Values within the tolerance lie inside this window; the exact test decides.
  const double w = 2 * std::fabs(t_) + std::fabs(v) * 1e-12;
  const int k =
      FirstInWindow(index_, v - w, v + w, [&](double e) { return !(std::fabs(e - v) >= t_); });
  if (k != -1) return k;
  list_.push_back(v);
  index_.emplace(v, static_cast<int>(list_.size()) - 1);
  return static_cast<int>(list_.size()) - 1;
}

int RelativeValueClasses::IndexOf(double v) const {
  if (v == MissingValue) return -1;
  if (nonFinite_ || !std::isfinite(v) || !(t_ >= 0 && t_ < 0.5))
    return IndexOfValueRel(list_, v, t_);
  auto match = [&](double e) {
    const double scale = std::max({std::fabs(e), std::fabs(v), 1e-12});
    return !(std::fabs(e - v) / scale >= t_);
  };
  // |e - v| < t * max(|e|, |v|, 1e-12) keeps e within t (|v| + 1e-12) / (1 - t) of v.
  const double w = 2 * t_ * (std::fabs(v) + 1e-12) / (1 - t_);
  return FirstInWindow(index_, v - w, v + w, match);
}

void RelativeValueClasses::AddUnique(double v) { FindOrAdd(v); }

int RelativeValueClasses::FindOrAdd(double v) {
  if (v == MissingValue) return -1;
  const int k = IndexOf(v);
  if (k != -1) return k;
  list_.push_back(v);
  if (std::isfinite(v)) {
    index_.emplace(v, static_cast<int>(list_.size()) - 1);
  } else {
    nonFinite_ = true;
  }
  return static_cast<int>(list_.size()) - 1;
}

}  // namespace tarv
