// The row filter, and the disjunct row and column selection flags.
#include <algorithm>

#include "grid/core/cell_store.h"
#include "grid/core/filter_match.h"
#include "platform/rounding.h"

namespace tarv::grid {

// ---- Filter

bool CellStore::FilterRow(int row) const {
  // The items are folded from left to right without precedence: match AND no match OR match is
  // (true and false) or true, so the row passes. An empty filter lets every row pass.
  bool result = true;
  for (const TFilterData& item : Filter.Items) {
    std::string text = GetCell(item.Column, row);
    if (!item.Prefix.empty() && text.starts_with(item.Prefix)) text.erase(0, item.Prefix.size());
    if (!item.Suffix.empty()) {
      // Only when its first occurrence is the one at the end.
      const std::size_t at = text.find(item.Suffix);
      if (at != std::string::npos && at + item.Suffix.size() == text.size()) text.erase(at);
    }
    const bool match = MatchFilterExpression(item.Condition, text, item.CaseSensitive, Locale);
    switch (item.Operation) {
      // Acts as a gate: a mismatch rejects the row at once, and a match discards the result of the
      // items before it.
      case foNONE:
        if (!match) return false;
        result = true;
        break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
  }
  return result;
}

void CellStore::ApplyFilter() {
  const int first = FixedRows();
  const int end = RowCount() - FixedFooters;
  const int total = end - first;
  // Failing rows are collected first and hidden together, so the row numbers stay valid during the
  // loop.
  std::vector<int> failing;
  int progress = 0;
  for (int r = first; r < end; ++r) {
    if (!FilterRow(r)) failing.push_back(r);
    if (OnFilterProgress) {
      // The loop runs only when total is positive. Four rows report 25, 50, 75 and 100.
      progress = RoundToInt32Or((r - first + 1) * 100.0 / total, 100);
      OnFilterProgress(progress);
    }
  }
  // Recorded by their real indices among the rows hidden already.
  HideRowList(failing);
  if (OnFilterProgress) OnFilterProgress(progress);
}

void CellStore::SetFilterActive(bool value) {
  TGridUpdateLock lock(*this);
  if (value != filterActive_) {
    if (value) {
      // Read before rows are hidden, because it is compared and put back afterwards.
      const int fixed = FixedRows();
      ApplyFilter();
      filterActive_ = true;
      filterFixedRows_ = fixed;
      parked_ = false;
      RowCountChanged();
      ColCountChanged();
      if (RowCount() == FixedFooters + fixed && !FixedRowAlways) {
        // Every row failed: one empty row stays below the fixed rows.
        InsertRows(RowCount() - FixedFooters, 1);
        SetFixedRows(fixed);
      } else {
        // Zero records that no empty row was inserted, which the check on switching off relies on.
        filterFixedRows_ = 0;
      }
    } else {
      // One real row left by the filter gives the same row count; the zero in filterFixedRows_
      // keeps it from being removed. With 1 fixed row, 1 footer and the inserted row the count is
      // 3, and row 3 - 1 - 1 = 1 is taken out.
      const bool placeholder = RowCount() == FixedRows() + FixedFooters + 1 && filterFixedRows_ > 0;
      // From here on the field carries the fixed row count across the unhiding.
      filterFixedRows_ = FixedRows();
      if (placeholder) TakeRows(RowCount() - FixedFooters - 1, 1);
      filterActive_ = false;
      UnHideRowsAll();
      if (filterFixedRows_ < RowCount()) SetFixedRows(filterFixedRows_);
      RestoreSelection();
    }
  }
  // Also runs when the value did not change.
  UpdateFooter(-1);
}

// ---- Disjunct selection flags

bool CellStore::GetRowSelect(int row) const {
  // Hidden rows count towards the range, since a flag index can be a real row number.
  if (row < 0 || row >= RowCount() + NumHiddenRows()) throw EExtGridError("Invalid row accessed");
  // The flags grow on demand, so an index past their end means not selected.
  return row < static_cast<int>(rowSelect_.size()) && rowSelect_[static_cast<std::size_t>(row)];
}

void CellStore::SetRowSelect(int row, bool value) {
  if (GetRowSelect(row) == value) return;
  if (row >= static_cast<int>(rowSelect_.size())) rowSelect_.resize(static_cast<std::size_t>(row) + 1, 0);
  rowSelect_[static_cast<std::size_t>(row)] = value;
  // With persistent row selection the index is a real row: a hidden one has nothing to notify, and
  // a shown one is mapped to its display row first.
  const bool real = MouseActions.RowSelectPersistent;
  if (real && IsHiddenRow(row)) return;
  const int shown = real ? DisplayRowIndex(row) : row;
  if (shown < RowCount()) NotifyCells({0, shown, std::max(StoredColCount() - 1, 0), shown});
}

bool CellStore::GetColSelect(int col) const {
  if (col < 0 || col >= ColCount()) throw EExtGridError("Invalid column accessed");
  return col < static_cast<int>(colSelect_.size()) && colSelect_[static_cast<std::size_t>(col)];
}

void CellStore::SetColSelect(int col, bool value) {
  if (GetColSelect(col) == value) return;
  if (col >= static_cast<int>(colSelect_.size())) colSelect_.resize(static_cast<std::size_t>(col) + 1, 0);
  colSelect_[static_cast<std::size_t>(col)] = value;
  // Flags are kept by display column, while the notification takes the real column.
  const int real = DisplayToRealColumn(col);
  NotifyCells({real, 0, real, std::max(RowCount() - 1, 0)});
}

void CellStore::ClearRowSelect() {
  for (int i = 0; i < static_cast<int>(rowSelect_.size()); ++i) {
    // Goes through SetRowSelect so that each cleared row is notified.
    if (rowSelect_[static_cast<std::size_t>(i)]) SetRowSelect(i, false);
  }
}

void CellStore::ClearColSelect() {
  // Flags can outlast removed columns, and SetColSelect throws for an index past ColCount.
  for (int i = 0; i < static_cast<int>(colSelect_.size()) && i < ColCount(); ++i) {
    if (colSelect_[static_cast<std::size_t>(i)]) SetColSelect(i, false);
  }
}

void CellStore::SelectionToRowSelect(bool all) {
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= Selection.Top && r <= Selection.Bottom;
    // With all set, rows outside the selection are cleared; otherwise they keep their flags, so
    // repeated calls add up. Selecting rows 3 to 5 and then row 8 leaves four rows flagged.
    if (all || inside) SetRowSelect(RowFlagIndex(r), inside);
  }
}

void CellStore::SelectionToColSelect(bool all) {
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= Selection.Left && c <= Selection.Right;
    // Same rule as for rows, but the display column is the flag index itself.
    if (all || inside) SetColSelect(c, inside);
  }
}

}  // namespace tarv::grid
