// Inserting, removing, clearing and moving rows and columns. Rows move as whole
// containers (every stored column, properties and height); hidden rows keep their
// real places and the selection flags stay with their rows.
#include <algorithm>
#include <iterator>

#include "grid/core/cell_store.h"

namespace tarv::grid {
namespace {

// Where index `i` lands when the element at `from` moves to `to` and those between
// shift by one; the moved one lands at `to`.
int MovedIndex(int i, int from, int to) {
  // Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2, while 0 and 4 keep their numbers. No two
  // indexes ever land on the same place, which the callers that renumber keyed lists depend on.
  if (i == from) return to;
  if (from < to && i > from && i <= to) return i - 1;
  if (to < from && i >= to && i < from) return i + 1;
  return i;
}

// Moves the property slot of column `from` to `to` (and renumbers those between).
void MovePropColumn(GridRow& row, int from, int to) {
  for (auto& [c, p] : row.Props) {
    c = MovedIndex(c, from, to);
    if (p) p->OwnerCol = c;
  }
  // Renumbering in place leaves the pairs out of column order: slots 1, 2, 3 read 3, 1, 2 after
  // moving 1 to 3.
  std::sort(row.Props.begin(), row.Props.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Lifts one text out and sets it down at its new place. A row may store fewer texts than the grid
// has columns, so both ends are checked against Count().
void MoveTextColumn(RowTexts& texts, int from, int to, int reserve) {
  if (from >= texts.Count() && to >= texts.Count()) return;
  // A copy, because the Erase below changes the storage the text comes from.
  const std::string text(texts.Get(from));
  texts.Erase(from, 1);
  // A gap is opened only inside the stored texts. With three texts and a move from 0 to 2, the
  // erase leaves two, so 2 is already past the end and Set alone writes there.
  if (to < texts.Count()) {
    texts.Insert(to, 1);
  }
  texts.Set(to, text, reserve);
}

}  // namespace

// The handler runs before the footer is updated, so whatever it changes in the cells is already in
// place by then.
void CellStore::CellsChanged(const TGridRect& cells) {
  if (OnCellsChanged) OnCellsChanged(cells);
  UpdateFooter(-1);
}

// ---- Rows

void CellStore::InsertRows(int row, int count) {
  if (count <= 0) return;
  // Any place past the end becomes RowCount(), which appends.
  row = std::clamp(row, 0, RowCount());
  // Hidden rows at or after the real place of the new rows move down with them.
  const int real = RealRowIndex(row);
  // The new rows are all built before rows_ is touched, and one range insert then shifts the
  // existing rows a single time.
  std::vector<GridRow> fresh;
  fresh.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) fresh.push_back(NewRow());
  rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()),
               std::make_move_iterator(fresh.end()));
  for (TGridItem& item : hiddenRows_) {
    // With two rows inserted at real place 5, a hidden row at 7 goes to 9 and one at 3 stays.
    if (item.Idx >= real) item.Idx += count;
  }
  SyncHiddenIndex();
  const int flag = MouseActions.RowSelectPersistent ? real : row;
  // rowSelect_ may be shorter than the grid, and rows beyond its end count as unselected. An
  // insertion out there needs no flags.
  if (flag < static_cast<int>(rowSelect_.size())) {
    rowSelect_.insert(rowSelect_.begin() + flag, static_cast<std::size_t>(count), 0);
  }
  RenumberRows(row + count);
  RowCountChanged();
  NotifyStructure(kRowsInserted, row, count);
}

void CellStore::AppendRow() {
  // A visible floating footer has to stay last: in a grid of 10 rows the new one goes in at 9. An
  // empty grid would give -1, which InsertRows clamps to 0.
  InsertRows(FloatingFooter.Visible ? RowCount() - 1 : RowCount(), 1);
}

// Takes the listed display rows out and hands them to the caller, who then owns them. The list
// must be ascending, without duplicates and within the grid, since the passes below walk it with a
// single cursor or search it by bisection.
std::vector<GridRow> CellStore::TakeRowList(const std::vector<int>& rows) {
  std::vector<GridRow> taken;
  if (rows.empty()) return taken;
  // Real places are worked out first, while rows_ and hiddenRows_ still describe the old layout.
  std::vector<int> reals;
  reals.reserve(rows.size());
  for (int r : rows) reals.push_back(RealRowIndex(r));
  const std::vector<int>& flags = MouseActions.RowSelectPersistent ? reals : rows;

  // Selection flags of the rows that go, out in one pass.
  if (!rowSelect_.empty()) {
    std::size_t out = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < rowSelect_.size(); ++i) {
      if (next < flags.size() && flags[next] == static_cast<int>(i)) {
        ++next;
        continue;
      }
      rowSelect_[out++] = rowSelect_[i];
    }
    rowSelect_.resize(out);
  }
  // A hidden row moves up by the rows taken above it.
  for (TGridItem& item : hiddenRows_) {
    // With real rows 2 and 5 taken, a hidden row at 4 moves to 3 and one at 7 moves to 5.
    item.Idx -= static_cast<int>(std::upper_bound(reals.begin(), reals.end(), item.Idx) - reals.begin());
  }
  SyncHiddenIndex();

  taken.reserve(rows.size());
  std::size_t next = 0;
  // Rows above the first one taken never move, so the compaction starts there. Taking 1 and 3 out
  // of five rows shifts row 2 to place 1 and row 4 to place 2, and the resize leaves three.
  std::size_t out = static_cast<std::size_t>(rows.front());
  for (std::size_t r = out; r < rows_.size(); ++r) {
    if (next < rows.size() && rows[next] == static_cast<int>(r)) {
      taken.push_back(std::move(rows_[r]));
      ++next;
    } else {
      if (out != r) rows_[out] = std::move(rows_[r]);
      ++out;
    }
  }
  rows_.resize(out);
  RenumberRows(rows.front());
  RowCountChanged();
  // Only an unbroken run can be reported as one removal. Rows 4, 5, 6 span three places and count
  // three; rows 4 and 6 span three but count two, so listeners get a reset.
  const bool block = rows.back() - rows.front() + 1 == static_cast<int>(rows.size());
  if (block) {
    NotifyStructure(kRowsRemoved, rows.front(), static_cast<int>(rows.size()));
  } else {
    NotifyStructure(kReset, 0, 0);
  }
  return taken;
}

std::vector<GridRow> CellStore::TakeRows(int row, int count) {
  // The part of the range above row 0 is cut off: row -2 with count 5 becomes row 0 with count 3.
  // A start past the end leaves no count and gives an empty result.
  if (row < 0) {
    count += row;
    row = 0;
  }
  count = std::min(count, RowCount() - row);
  if (count <= 0) return {};
  std::vector<int> list(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) list[static_cast<std::size_t>(i)] = row + i;
  return TakeRowList(list);
}

// Removes rows and then puts the current row back at the same index, or at the nearest one
// allowed. With `raw` the fixed footers count as possible targets and an overrun goes to the first
// row after the fixed ones.
void CellStore::RemoveRowsKeepingCurrent(int row, int count, bool raw) {
  const int current = Row;
  const bool parked = parked_;
  std::vector<GridRow> gone;
  {
    // The lock covers the removal and the new current row together, and is released before the
    // removed rows are freed and the change handler runs.
    TGridUpdateLock lock(*this);
    gone = TakeRows(row, count);
    if (gone.empty()) return;
    if (!parked) {
      // With 8 rows left and one fixed footer, end is 7, so a current row of 8 falls back to 6.
      const int end = raw ? RowCount() : RowCount() - FixedFooters;
      int target = current;
      if (current >= end) target = raw ? FixedRows() : end - 1;
      if (!raw && target < FixedRows()) {
        ParkSelection();  // no normal row left
      } else if (target >= 0 && target < RowCount()) {
        Row = target;
        Selection.Top = Selection.Bottom = target;
      }
    }
  }
  gone.clear();  // the rows' properties and graphics go with them
  const int first = std::max(row, 0);
  CellsChanged({0, first, std::max(ColCount() - 1, 0), first + count});
}

void CellStore::RemoveRows(int row, int count) { RemoveRowsKeepingCurrent(row, count, false); }

void CellStore::RemoveRowsRaw(int row, int count) { RemoveRowsKeepingCurrent(row, count, true); }

// The rows taken out are destroyed at once, without the current-row and CellsChanged steps of
// RemoveRowsKeepingCurrent.
void CellStore::DeleteRows(int row, int count) { TakeRows(row, count); }

std::vector<GridRow> CellStore::DetachRows(int row, int count) { return TakeRows(row, count); }

// Collects the flagged rows first and removes them in one go, since removing them one by one would
// shift the indexes of the rest. Counting upwards gives TakeRowList the ascending list it needs,
// and fixed rows and footers are never candidates.
void CellStore::RemoveSelectedRows() {
  std::vector<int> selected;
  const int end = RowCount() - FixedFooters;
  for (int r = FixedRows(); r < end; ++r) {
    const int flag = RowFlagIndex(r);
    if (flag < static_cast<int>(rowSelect_.size()) && rowSelect_[static_cast<std::size_t>(flag)]) {
      selected.push_back(r);
    }
  }
  if (selected.empty()) return;
  TGridUpdateLock lock(*this);
  TakeRowList(selected);
}

void CellStore::SetCellByRealRow(int col, int row, std::string_view value) {
  // The search relies on hiddenRows_ being ordered by real place.
  auto it = std::lower_bound(hiddenRows_.begin(), hiddenRows_.end(), row,
                             [](const TGridItem& item, int r) { return item.Idx < r; });
  if (it != hiddenRows_.end() && it->Idx == row) {
    // This path writes to the hidden row directly and does not go through SetCell, so it checks
    // the column itself.
    if (col < 0 || col >= StoredColCount()) throw EExtGridError("Invalid column accessed");
    it->Items.Texts.Set(col, value, StoredColCount());  // nothing on screen changes
    return;
  }
  SetCell(col, DisplayRowIndex(row), value);
}

bool CellStore::IsWideCell(int col, int row) const { return GetRawCell(col, row).starts_with("|\\"); }

void CellStore::RowMoved(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount()) return;
  if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && to == RowCount() - 1) {
    return;  // the footer row stays last
  }
  // Without EnhRowColMove the heights belong to the places, not to the rows: they are saved here
  // and written back after the rotation.
  std::vector<int> heights;
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  if (!EnhRowColMove) {
    for (int r = lo; r <= hi; ++r) heights.push_back(rows_[static_cast<std::size_t>(r)].Height);
  }
  if (from < to) {
    // Moving 1 to 3 turns a b c d into a c d b; the rows outside the two places are not touched.
    std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
  } else {
    std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
  }
  if (EnhRowColMove) {
    Moved = true;
  } else {
    for (int r = lo; r <= hi; ++r) rows_[static_cast<std::size_t>(r)].Height = heights[static_cast<std::size_t>(r - lo)];
  }
  RenumberRows(lo, hi + 1);
  NotifyStructure(kReordered, lo, hi - lo + 1);
}

// ---- Columns

void CellStore::InsertCols(int col, int count) {
  if (count <= 0) return;
  col = std::clamp(col, 0, StoredColCount());
  // Compact check boxes are kept by column: columns that move take their objects.
  ExpandAllChecks();
  // Run over shown and hidden rows alike, so that a row shown again later still agrees with the
  // column layout. The slots at or after `col` all move by the same amount, so their order holds
  // without a sort.
  auto shift = [&](GridRow& row) {
    row.Texts.Insert(col, count);
    for (auto& [c, p] : row.Props) {
      if (c < col) continue;
      c += count;
      if (p) p->OwnerCol = c;
    }
  };
  for (GridRow& row : rows_) shift(row);
  for (TGridItem& item : hiddenRows_) shift(item.Items);
  colWidths_.insert(colWidths_.begin() + col, static_cast<std::size_t>(count), DefaultColWidth);
  for (int& h : hiddenCols_) {
    if (h >= col) h += count;
  }
  // Widths and hidden columns go by real column, but selection flags and the notification go by
  // displayed column. The conversion comes after hiddenCols_ has been renumbered.
  const int shownAt = RealToDisplayColumn(col);
  if (shownAt < static_cast<int>(colSelect_.size())) {
    colSelect_.insert(colSelect_.begin() + shownAt, static_cast<std::size_t>(count), 0);
  }
  ColCountChanged();
  NotifyStructure(kColumnsInserted, shownAt, count);
}

void CellStore::RemoveCols(int col, int count) {
  if (col < 0) {
    count += col;
    col = 0;
  }
  count = std::min(count, StoredColCount() - col);
  if (count <= 0) return;
  TGridUpdateLock lock(*this);
  ExpandAllChecks();
  ClearCols(col, count);
  const int last = col + count - 1;
  auto shift = [&](GridRow& row) {
    row.Texts.Erase(col, count);
    // ClearCols reaches only the shown rows, so the hidden rows still hold properties in these
    // columns until they are dropped here.
    std::erase_if(row.Props, [&](const auto& p) { return p.first >= col && p.first <= last; });
    for (auto& [c, p] : row.Props) {
      if (c <= last) continue;
      c -= count;
      if (p) p->OwnerCol = c;
    }
  };
  for (GridRow& row : rows_) shift(row);
  for (TGridItem& item : hiddenRows_) shift(item.Items);
  // Both display figures must be taken before hiddenCols_ changes. Removing real columns 3 to 6
  // while 4 and 8 are hidden takes away four stored columns but only three displayed ones, and 8
  // is later renumbered to 4.
  const int shownAt = RealToDisplayColumn(col);
  const int shownGone = count - static_cast<int>(
      std::lower_bound(hiddenCols_.begin(), hiddenCols_.end(), last + 1) -
      std::lower_bound(hiddenCols_.begin(), hiddenCols_.end(), col));
  colWidths_.erase(colWidths_.begin() + col, colWidths_.begin() + last + 1);
  std::erase_if(hiddenCols_, [&](int h) { return h >= col && h <= last; });
  for (int& h : hiddenCols_) {
    if (h > last) h -= count;
  }
  if (shownAt < static_cast<int>(colSelect_.size())) {
    const int end = std::min(shownAt + shownGone, static_cast<int>(colSelect_.size()));
    colSelect_.erase(colSelect_.begin() + shownAt, colSelect_.begin() + end);
  }
  ColCountChanged();
  NotifyStructure(kColumnsRemoved, shownAt, shownGone);
  CellsChanged({col, 0, col + count, std::max(RowCount() - 1, 0)});
}

void CellStore::ColumnMoved(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= ColCount() || to >= ColCount()) return;
  // The arguments are displayed columns, while texts, properties, widths and sort columns are
  // stored by real column.
  const int rf = DisplayToRealColumn(from);
  const int rt = DisplayToRealColumn(to);
  const int reserve = StoredColCount();
  ExpandAllChecks();
  auto move = [&](GridRow& row) {
    MoveTextColumn(row.Texts, rf, rt, reserve);
    MovePropColumn(row, rf, rt);
  };
  for (GridRow& row : rows_) move(row);
  // Hidden rows keep every stored column: their copies move by real column too.
  for (TGridItem& item : hiddenRows_) move(item.Items);
  const int width = colWidths_[static_cast<std::size_t>(rf)];
  colWidths_.erase(colWidths_.begin() + rf);
  colWidths_.insert(colWidths_.begin() + rt, width);
  for (int& h : hiddenCols_) h = MovedIndex(h, rf, rt);
  // RemoveCols searches hiddenCols_ by bisection, so its ascending order has to be restored.
  std::sort(hiddenCols_.begin(), hiddenCols_.end());

  // A sort column of -1, meaning none, passes through unchanged.
  SortSettings.Column = MovedIndex(SortSettings.Column, rf, rt);
  if (SortSettings.IndexShow) {
    for (int i = 0; i < SortIndexes.Count(); ++i) {
      const std::int32_t entry = SortIndexes.Items(i);
      const int moved = MovedIndex(TSortIndexList::ColumnOf(entry), rf, rt);
      // An entry packs the column together with a descending bit; the bit is carried over so that
      // the direction survives the move.
      const auto direction = static_cast<std::uint32_t>(entry) & TSortIndexList::kDescending;
      SortIndexes.SetItems(i, static_cast<std::int32_t>(direction | static_cast<std::uint32_t>(moved)));
    }
  }
  // Col is a displayed column, so it follows `from` and `to` and not their real counterparts.
  if (!parked_) Col = MovedIndex(Col, from, to);
  if (EnhRowColMove) Moved = true;
  NotifyStructure(kReset, 0, 0);
}

// ---- Clearing

void CellStore::ClearRect(int col1, int row1, int col2, int row2) {
  // The rectangle is clipped to the shown rows and stored columns, and one that lies wholly
  // outside returns without any notification.
  col1 = std::max(col1, 0);
  row1 = std::max(row1, 0);
  col2 = std::min(col2, StoredColCount() - 1);
  row2 = std::min(row2, RowCount() - 1);
  if (col1 > col2 || row1 > row2) return;
  if (watch_.X >= col1 && watch_.X <= col2 && watch_.Y >= row1 && watch_.Y <= row2) ++watchHits_;
  // Builds a mask with a zero bit for each cleared column: columns 1 and 2 clear bits 1 and 2 in
  // every row's Checks. Columns from kCompactCheckColumns on have no bit there.
  std::uint32_t keep = ~0u;
  for (int c = col1; c <= col2 && c < kCompactCheckColumns; ++c) keep &= ~(1u << c);
  for (int r = row1; r <= row2; ++r) {
    GridRow& row = rows_[static_cast<std::size_t>(r)];
    row.Checks &= keep;
    // Freeing the properties frees the graphics they own; a virtual check box is
    // someone else's and is only let go.
    std::erase_if(row.Props, [&](const auto& p) { return p.first >= col1 && p.first <= col2; });
    if (col1 == 0 && col2 >= row.Texts.Count() - 1) {
      row.Texts.Clear();
    } else {
      for (int c = col1; c <= col2 && c < row.Texts.Count(); ++c) row.Texts.Set(c, {});
    }
  }
  NotifyCells({col1, row1, col2, row2});
  CellsChanged({col1, row1, col2, row2});
}

void CellStore::ClearRows(int row, int count) {
  if (RowCount() <= 0 || ColCount() <= 0 || count <= 0) return;
  ClearRect(0, row, StoredColCount() - 1, row + count - 1);
}

void CellStore::ClearCols(int col, int count) {
  if (RowCount() <= 0 || ColCount() <= 0 || count <= 0) return;
  ClearRect(col, 0, col + count - 1, RowCount() - 1);
}

void CellStore::ClearAll() {
  // In a grid without rows this returns early, yet LookupText is still cleared.
  ClearRect(0, 0, StoredColCount() - 1, RowCount() - 1);
  LookupText.clear();
}

}  // namespace tarv::grid
