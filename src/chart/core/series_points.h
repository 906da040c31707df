#pragma once
// The plain parts of a series' points: the label list, the visible range of an
// ordered list, paging, and the merge order of a bulk add. No Qt.
#include <memory>
#include <string>
#include <vector>

#include "chart/core/value_list.h"

namespace tarv::chart {

// One optional label per point. Entries may be absent, and the list may be
// shorter than the points.
class TLabelsList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Empty for an absent entry or an index outside the list.
  std::string GetLabel(int index) const;
  bool HasLabel(int index) const;
  // A non-empty text makes the entry (absent entries fill up to it); an empty
  // text makes it absent. A negative index raises a ChartException.
  void PutLabel(int index, const std::string &text);
  // An empty text inserts an absent entry, except into an empty list; beyond
  // the end absent entries come first. A negative index raises a
  // ChartException.
  void InsertLabel(int index, const std::string &text);
  // An index outside the list raises a ChartException.
  void DeleteLabel(int index);
  // Removes the entries from index on, at most `quantity` of them.
  void DeleteRange(int index, int quantity);
  void Exchange(int a, int b);
  void Clear() { items_.clear(); }
  void Assign(const TLabelsList &other);
  // Some entry holds a non-empty text among the first `limit` entries.
  bool AnyLabel(int limit) const;
  // Replaces the entries by the given ones (null: absent), for the bulk add.
  void Take(std::vector<std::unique_ptr<std::string>> items) { items_ = std::move(items); }
  std::vector<std::unique_ptr<std::string>> &Items() { return items_; }

 private:
  std::vector<std::unique_ptr<std::string>> items_;
};

// The indices of the points inside minEdge .. maxEdge of an ordered list, the
// way a forward scan finds them: first is the first value not below minEdge;
// last is the last point when the list ends inside, else the first value from
// first on not below maxEdge, one less without drawBetweenPoints when it lies
// beyond. Both -1 when every value is below minEdge. Binary search on an
// ascending list.
struct IndexRange {
  int first = -1;
  int last = -1;
};
IndexRange OrderedVisibleRange(const double *values, int count, TChartListOrder order,
                               double minEdge, double maxEdge, bool drawBetweenPoints);

// The points of `page` (1-based) with `perPage` points a page (0 or less: all).
IndexRange FirstLastPage(int count, int perPage, int page);

// Where each point of the result comes from when `added` values are put one by
// one into the ordered `existing` values (a new value goes after every equal
// one): entries below existingCount are existing points, the others
// existingCount + the index of the added value. Requires `existing` to be in
// order.
std::vector<int> OrderedMergeSources(const double *existing, int existingCount, const double *added,
                                     int addedCount, TChartListOrder order);
// The values are in `order` (always for loNone).
bool IsInOrder(const double *values, int count, TChartListOrder order);

}  // namespace tarv::chart
