// Hidden columns stay in the store and are only mapped out of view; hidden rows are
// taken out with their cells and heights and put back in place.
#include <algorithm>
#include <iterator>

#include "grid/core/cell_store.h"

namespace tarv::grid {
namespace {

// For sorted distinct hidden indices h: how many of them come before the shown
// index d, i.e. the number of i with h[i] - i <= d.
template <typename Vec, typename Key>
int HiddenBeforeShown(const Vec& h, int d, Key key) {
  int lo = 0;
  int hi = static_cast<int>(h.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (key(h[static_cast<std::size_t>(mid)]) - mid <= d) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}


// The shown rows with the items [first, last) put back: an item goes to the row its
// real index has once shown, its index less the `above` hidden rows that stay above
// it; the shown rows fill the other places in order.
std::vector<GridRow> PutBack(std::vector<GridRow>& shown, std::vector<TGridItem>::iterator first,
                             std::vector<TGridItem>::iterator last, int above) {
  const std::size_t total = shown.size() + static_cast<std::size_t>(last - first);
  std::vector<GridRow> rows(total);
  std::vector<char> placed(total, 0);
  std::vector<GridRow> leftovers;  // items whose place lies beyond the end
  for (auto it = first; it != last; ++it) {
    const long long at = static_cast<long long>(it->Idx) - above;
    if (at >= 0 && at < static_cast<long long>(total) && !placed[static_cast<std::size_t>(at)]) {
      rows[static_cast<std::size_t>(at)] = std::move(it->Items);
      placed[static_cast<std::size_t>(at)] = 1;
    } else {
      leftovers.push_back(std::move(it->Items));
    }
  }
  std::size_t next = 0;
  std::size_t extra = 0;
  for (std::size_t at = 0; at < total; ++at) {
    if (placed[at]) continue;
    rows[at] = next < shown.size() ? std::move(shown[next++]) : std::move(leftovers[extra++]);
  }
  return rows;
}

}  // namespace

// ---- Columns

void CellStore::HideColumns(int fromCol, int toCol) {
  for (int c = std::max(fromCol, 0); c <= toCol && c < StoredColCount(); ++c) {
    if (ColCount() <= 1) break;
    if (IsHiddenColumn(c)) continue;
    const int shownAt = RealToDisplayColumn(c);
    hiddenCols_.insert(std::lower_bound(hiddenCols_.begin(), hiddenCols_.end(), c), c);
    NotifyStructure(kColumnsRemoved, shownAt, 1);
  }
  ColCountChanged();
}

void CellStore::ShowHiddenColumns(int fromCol, int toCol) {
  for (int c = fromCol; c <= toCol; ++c) {
    auto it = std::lower_bound(hiddenCols_.begin(), hiddenCols_.end(), c);
    if (it == hiddenCols_.end() || *it != c) continue;
    hiddenCols_.erase(it);
    NotifyStructure(kColumnsInserted, RealToDisplayColumn(c), 1);
  }
}

bool CellStore::IsHiddenColumn(int col) const {
  return std::binary_search(hiddenCols_.begin(), hiddenCols_.end(), col);
}

int CellStore::DisplayToRealColumn(int col) const {
  if (hiddenCols_.empty() || col < 0) return col;
  return col + HiddenBeforeShown(hiddenCols_, col, [](int v) { return v; });
}

int CellStore::RealToDisplayColumn(int col) const {
  return col - static_cast<int>(std::lower_bound(hiddenCols_.begin(), hiddenCols_.end(), col) -
                                hiddenCols_.begin());
}

// ---- Rows

void CellStore::AddHiddenItems(std::vector<TGridItem> taken) {
  std::vector<TGridItem> merged;
  merged.reserve(hiddenRows_.size() + taken.size());
  std::merge(std::make_move_iterator(hiddenRows_.begin()), std::make_move_iterator(hiddenRows_.end()),
             std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()),
             std::back_inserter(merged),
             [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  hiddenRows_ = std::move(merged);
  SyncHiddenIndex();
}

void CellStore::SyncHiddenIndex() {
  hiddenIdx_.resize(hiddenRows_.size());
  for (std::size_t i = 0; i < hiddenRows_.size(); ++i) hiddenIdx_[i] = hiddenRows_[i].Idx;
}

bool CellStore::IsHiddenRow(int row) const {
  return std::binary_search(hiddenIdx_.begin(), hiddenIdx_.end(), row);
}

int CellStore::DisplayRowIndex(int row) const {
  return row - static_cast<int>(std::lower_bound(hiddenIdx_.begin(), hiddenIdx_.end(), row) -
                                hiddenIdx_.begin());
}

int CellStore::RealRowIndex(int row) const {
  if (hiddenIdx_.empty() || row < 0) return row;
  return row + HiddenBeforeShown(hiddenIdx_, row, [](int v) { return v; });
}

void CellStore::HideRows(int fromRow, int toRow) {
  if (fromRow < 0 || toRow < fromRow || IsHiddenRow(fromRow)) return;
  const int first = DisplayRowIndex(fromRow);
  if (first >= RowCount()) return;
  // Rows of the range already hidden are skipped: what is left is shown as one
  // block of rows from `first` on.
  std::vector<TGridItem> taken;
  int shown = first;
  for (int real = fromRow; real <= toRow && shown < RowCount(); ++real) {
    if (IsHiddenRow(real)) continue;
    taken.push_back({real, std::move(rows_[static_cast<std::size_t>(shown)])});
    ++shown;
  }
  const int count = shown - first;
  rows_.erase(rows_.begin() + first, rows_.begin() + shown);
  AddHiddenItems(std::move(taken));
  RowCountChanged();
  RenumberRows(first);
  NotifyStructure(kRowsRemoved, first, count);
}

void CellStore::HideRowList(const std::vector<int>& rows) {
  std::vector<int> list;
  list.reserve(rows.size());
  for (int r : rows) {
    if (r >= 0 && r < RowCount()) list.push_back(r);
  }
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  if (list.empty()) return;
  std::vector<TGridItem> taken;
  taken.reserve(list.size());
  std::size_t next = 0;
  std::size_t out = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (next < list.size() && list[next] == static_cast<int>(r)) {
      // Recorded by its real index, also when other rows are hidden already.
      taken.push_back({RealRowIndex(static_cast<int>(r)), std::move(rows_[r])});
      ++next;
    } else {
      if (out != r) rows_[out] = std::move(rows_[r]);
      ++out;
    }
  }
  rows_.resize(out);
  AddHiddenItems(std::move(taken));
  RowCountChanged();
  RenumberRows(list.front());
  NotifyStructure(kReset, 0, 0);
}

void CellStore::UnHideRows(int fromRow, int toRow) {
  if (!IsHiddenRow(fromRow) || toRow < fromRow) return;
  auto lo = std::lower_bound(hiddenRows_.begin(), hiddenRows_.end(), fromRow,
                             [](const TGridItem& item, int r) { return item.Idx < r; });
  auto hi = std::upper_bound(hiddenRows_.begin(), hiddenRows_.end(), toRow,
                             [](int r, const TGridItem& item) { return r < item.Idx; });
  const int before = static_cast<int>(lo - hiddenRows_.begin());
  const int count = static_cast<int>(hi - lo);
  // An item goes back to the row its real index has once it is shown: its index
  // less the hidden rows still above it.
  const int first = lo->Idx - before;
  const bool block = (hi - 1)->Idx - lo->Idx + 1 == count;
  std::vector<GridRow> shown = std::move(rows_);
  rows_ = PutBack(shown, lo, hi, before);
  hiddenRows_.erase(lo, hi);
  SyncHiddenIndex();
  RowCountChanged();
  RenumberRows(first);
  if (block) {
    NotifyStructure(kRowsInserted, first, count);
  } else {
    NotifyStructure(kReset, 0, 0);
  }
}

void CellStore::UnHideRowsAll() {
  if (hiddenRows_.empty()) return;
  std::vector<GridRow> shown = std::move(rows_);
  rows_ = PutBack(shown, hiddenRows_.begin(), hiddenRows_.end(), 0);
  hiddenRows_.clear();
  SyncHiddenIndex();
  RowCountChanged();
  RenumberRows(0);
  NotifyStructure(kReset, 0, 0);
}

}  // namespace tarv::grid
