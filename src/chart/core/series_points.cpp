/*
 * Keeps a sparse label list in step with point indices, and answers index questions on plain value
 * arrays without changing them. The range, page and merge functions return indices, so moving or
 * drawing the points is left to the caller. They hold no state; OrderedVisibleRange and
 * OrderedMergeSources trust the order they are given, which IsInOrder can establish first.
 */
#include "chart/core/series_points.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "chart/core/chart_exception.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

// ---- Labels.

std::string TLabelsList::GetLabel(int index) const {
  return HasLabel(index) ? *items_[static_cast<size_t>(index)] : std::string();
}

bool TLabelsList::HasLabel(int index) const {
  return index >= 0 && index < Count() && items_[static_cast<size_t>(index)] != nullptr;
}

void TLabelsList::PutLabel(int index, const std::string &text) {
  if (index < 0) throw IndexOutOfRange("Label", index, Count());
  if (text.empty()) {
    // Only the text goes; the slot stays, so the labels after it keep their indices.
    if (index < Count()) items_[static_cast<size_t>(index)].reset();
    return;
  }
  if (index >= Count()) items_.resize(static_cast<size_t>(index) + 1);
  items_[static_cast<size_t>(index)] = std::make_unique<std::string>(text);
}

void TLabelsList::InsertLabel(int index, const std::string &text) {
  if (index < 0) throw IndexOutOfRange("Label", index, Count());
  // Blank insertions leave an empty list empty, so it takes no slots until a real text arrives.
  if (text.empty() && items_.empty()) return;
  // Makes begin() + index a valid position: for index 5 in a list of 2, slots 2 to 4 become absent
  // entries and the new one follows them.
  if (index > Count()) items_.resize(static_cast<size_t>(index));
  items_.insert(items_.begin() + index,
                text.empty() ? nullptr : std::make_unique<std::string>(text));
}

// The list may be shorter than the points, so a caller deleting a point has to compare its index
// with Count() first.
void TLabelsList::DeleteLabel(int index) {
  if (index < 0 || index >= Count()) throw IndexOutOfRange("Label", index, Count());
  items_.erase(items_.begin() + index);
}

void TLabelsList::DeleteRange(int index, int quantity) { EraseIndexRange(items_, index, quantity); }

void TLabelsList::Exchange(int a, int b) {
  const int n = std::max(a, b);
  if (a < 0 || b < 0 || n >= Count()) return;
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TLabelsList::Assign(const TLabelsList &other) {
  // Clear() below would empty the source as well.
  if (&other == this) return;
  Clear();
  // Leading absent entries add nothing while the list is empty, but the first text pads them back,
  // so its index holds. A source of absent entries alone gives an empty list.
  for (int i = 0; i < other.Count(); ++i) InsertLabel(i, other.GetLabel(i));
}

bool TLabelsList::AnyLabel(int limit) const {
  const int n = std::min(limit, Count());
  for (int i = 0; i < n; ++i)
    if (items_[static_cast<size_t>(i)] && !items_[static_cast<size_t>(i)]->empty()) return true;
  return false;
}

// ---- Visible range and pages.

namespace {

// The first index from `from` on whose value is not below `edge`, or -1. The
// predicate holds on a tail of an ascending list and on a head of a descending
// one.
int FirstNotBelow(const double *values, int count, int from, double edge, TChartListOrder order) {
  if (from >= count) return -1;
  if (order == TChartListOrder::loAscending) {
    const double *at = std::lower_bound(values + from, values + count, edge);
    return at == values + count ? -1 : static_cast<int>(at - values);
  }
  // The values only fall from here on, so when this one is below the edge the rest are too.
  if (order == TChartListOrder::loDescending) return values[from] < edge ? -1 : from;
  for (int i = from; i < count; ++i)
    if (!(values[i] < edge)) return i;
  return -1;
}

}  // namespace

IndexRange OrderedVisibleRange(const double *values, int count, TChartListOrder order,
                               double minEdge, double maxEdge, bool drawBetweenPoints) {
  IndexRange r;
  if (count <= 0) return r;
  r.first = FirstNotBelow(values, count, 0, minEdge, order);
  if (r.first < 0) return r;
  if (!(values[count - 1] > maxEdge)) {
    r.last = count - 1;
    return r;
  }
  // For 1, 3, 5, 7 with edges 2 and 4, first is 1 and last is 2 (the value 5), so a line can run
  // on past the edge.
  r.last = FirstNotBelow(values, count, r.first, maxEdge, order);
  if (r.last < 0) r.last = count - 1;
  // In that example last drops to 1. A value equal to maxEdge stays. When no point lies between
  // the edges, last ends up below first, which stands for an empty range.
  if (!drawBetweenPoints && values[r.last] > maxEdge) --r.last;
  return r;
}

IndexRange FirstLastPage(int count, int perPage, int page) {
  if (count <= 0) return {};
  if (perPage <= 0) return {0, count - 1};
  page = std::max(page, 1);
  IndexRange r;
  r.first = perPage * (page - 1);
  if (r.first >= count) r.first = perPage * std::max(0, count / perPage - 1);
  r.last = r.first + perPage - 1;
  // The remainder is the size of the short page: 10 points, 4 a page, page 3 gives first 8 and
  // last 2 + 8 - 1 = 9.
  if (r.last >= count) r.last = count % perPage + r.first - 1;
  return r;
}

// ---- Bulk add.

bool IsInOrder(const double *values, int count, TChartListOrder order) {
  if (order == TChartListOrder::loNone) return true;
  for (int i = 0; i < count; ++i) {
    // NaN compares false both ways and would slip through the neighbour test below, so it is
    // rejected here, even as the first value.
    if (std::isnan(values[i])) return false;
    if (i == 0) continue;
    if (order == TChartListOrder::loAscending ? values[i] < values[i - 1]
                                              : values[i] > values[i - 1])
      return false;
  }
  return true;
}

std::vector<int> OrderedMergeSources(const double *existing, int existingCount, const double *added,
                                     int addedCount, TChartListOrder order) {
  std::vector<int> sources(static_cast<size_t>(existingCount) + static_cast<size_t>(addedCount));
  if (order == TChartListOrder::loNone) {
    std::iota(sources.begin(), sources.end(), 0);
    return sources;
  }
  // Equal added values keep their arrival order and follow the equal existing
  // ones.
  std::vector<int> byValue(static_cast<size_t>(addedCount));
  std::iota(byValue.begin(), byValue.end(), 0);
  const bool ascending = order == TChartListOrder::loAscending;
  // Strictly before: below when ascending, above when descending.
  auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };
  std::stable_sort(byValue.begin(), byValue.end(),
                   [&](int a, int b) { return before(added[a], added[b]); });
  int e = 0;
  size_t out = 0;
  // Existing 1, 3, 3 with added 3, 2, ascending: 2 is placed after the 1, then 3 after both equal
  // ones, giving sources 0, 4, 1, 2, 3.
  for (const int a : byValue) {
    while (e < existingCount && !before(added[a], existing[e])) sources[out++] = e++;
    sources[out++] = existingCount + a;
  }
  while (e < existingCount) sources[out++] = e++;
  return sources;
}

}  // namespace tarv::chart
