/*
 * Keeps a grid's cells in memory: a GridRow for each row, with its height, texts and column-sorted
 * property objects, beside a list of column widths. Plain check boxes are held as bits in the row
 * and become real objects when a caller asks for one it may change; read-only queries use shared
 * objects instead. Merges live in the span fields of the properties, and BaseCell leads from a
 * covered cell to the one that holds the text. Changes are reported through the Notify methods,
 * which call the listener at once or, between BeginUpdate and EndUpdate, gather pending flags for
 * Deliver. Cell coordinates are mostly stored columns, hidden ones included; a few methods take
 * displayed columns and convert them first.
 */
#include "grid/core/cell_store.h"

#include <algorithm>

#include "grid/core/html_text.h"
#include "grid/core/text_routines.h"
#include "platform/big_block_allocator.h"

namespace tarv::grid {
CellStore::CellStore() : colWidths_(5, 64) {
  rows_.reserve(5);
  for (int i = 0; i < 5; ++i) rows_.push_back(NewRow());
  // Both callbacks capture this, so they hold only while the store stays at its address.
  MergedColumns.OnChange = [this](TIntList&, int, int) { ApplyMergedColumns(); };
  SortSettings.FixedRowsOf = [this] { return FixedRows(); };
  // Index 0 is the unchecked box and 1 the checked one. These two objects answer for compact check
  // boxes in PeekCellProperties and belong to no cell, hence the null store and the -1
  // coordinates; compactGraphic_ keeps ownership of the graphics they point to.
  for (int state = 0; state < 2; ++state) {
    compactGraphic_[state] = std::make_unique<TCellGraphic>();
    compactGraphic_[state]->SetCheckBox(state != 0, false, haBeforeText, compactVAlign_, true);
    compactProps_[state] = std::make_unique<TCellProperties>(nullptr, -1, -1);
    compactProps_[state]->SetForeignGraphic(compactGraphic_[state].get());
  }
}

CellStore::~CellStore() {
  // Property objects report to the store while they go: free them first.
  rows_.clear();
  hiddenRows_.clear();
  hiddenIdx_.clear();
  // The history object is not owned here and may outlive the store, so its back pointer is
  // cleared.
  if (undoRedo_) undoRedo_->grid_ = nullptr;
  SetCellChecker(nullptr);
}

GridRow CellStore::NewRow() const {
  GridRow row;
  row.Height = defaultRowHeight_;
  return row;
}

void CellStore::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw EExtGridError("Invalid row accessed");
}

// Columns are checked against the stored count, so a hidden column passes; callers holding a
// displayed column must convert it first.
void CellStore::CheckCell(int col, int row) const {
  if (col < 0 || col >= StoredColCount()) throw EExtGridError("Invalid column accessed");
  CheckRow(row);
}

// ---- Size

void CellStore::SetRowCount(int value) {
  value = std::max(value, 0);
  // With FixedRowAlways a grid left with its fixed rows parks the selection (saved
  // before the rows go), and one that gets rows again puts it back.
  const bool onlyFixed = FixedRowAlways && value <= FixedRows();
  // Worked out before any row is added, because it compares the old row count with the fixed rows.
  const bool restore = FixedRowAlways && parked_ && RowCount() <= FixedRows() && !onlyFixed;
  if (onlyFixed) ParkSelection();
  const int old = RowCount();
  if (value < old) {
    // Hidden rows below the first row that goes, go with it.
    const int firstGone = RealRowIndex(value);
    // Idx is compared with the real index of the first shown row to go. With ten rows of which 3
    // and 8 are hidden, cutting the eight shown rows to six makes shown row 6, real row 7, the
    // first to go: hidden row 8 goes with it and hidden row 3 stays.
    std::erase_if(hiddenRows_, [&](const TGridItem& item) { return item.Idx > firstGone; });
    SyncHiddenIndex();
    rows_.erase(rows_.begin() + value, rows_.end());
  } else if (value > old) {
    // Reserving first fixes the address of the new rows, which the prefault below computes from
    // rows_.data(), and keeps the loop from reallocating.
    rows_.reserve(static_cast<std::size_t>(value));
    // Hundreds of thousands of rows: their pages are mapped aside while they are made.
    const big_block::Prefault mapAhead(rows_.data() + old, static_cast<std::size_t>(value - old) * sizeof(GridRow));
    for (int i = old; i < value; ++i) rows_.push_back(NewRow());
  }
  RowCountChanged();
  // RowCountChanged may have lowered fixedRows_ for a short grid. With OrigFixedRows 2, a cut to
  // two rows leaves one fixed row, and growing to five brings back both.
  if (FixedRowAlways && OrigFixedRows < value) fixedRows_ = OrigFixedRows;
  if (restore) RestoreSelection();
  // The rows are being refilled: what the sort remembered no longer names them.
  rowPermutation_.clear();
  sortedIndex_.clear();
  // Told once everything is in place, the current cell included.
  if (value < old) NotifyStructure(kRowsRemoved, value, old - value);
  if (value > old) NotifyStructure(kRowsInserted, old, value - old);
}

void CellStore::SetColCount(int value) {
  value = std::max(value, 0);
  while (ColCount() < value) {
    colWidths_.push_back(DefaultColWidth);
    NotifyStructure(kColumnsInserted, ColCount() - 1, 1);
  }
  // The loop counts shown columns but drops stored ones, so it can run more often than the
  // difference. With five stored columns and the last one hidden, going from four shown to three
  // takes two passes: the hidden column first, then the shown one before it.
  while (ColCount() > value) {
    // Drop the last stored column; a hidden one leaves the shown count alone.
    const int last = StoredColCount() - 1;
    const bool hidden = IsHiddenColumn(last);
    // The displayed position is taken now, while the column still exists, for the notification
    // after the removal.
    const int shownAt = RealToDisplayColumn(last);
    // The mask clears the column's check bit: for column 3 it is 0xFFFFFFF7. Columns from
    // kCompactCheckColumns on have no bit, so the mask then leaves the row's bits alone.
    const std::uint32_t keep = last < kCompactCheckColumns ? ~(1u << last) : ~0u;
    for (GridRow& row : rows_) {
      row.Texts.Truncate(last);
      // Props is sorted by column, so only its last entry can belong to the last column.
      if (!row.Props.empty() && row.Props.back().first == last) row.Props.pop_back();
      row.Checks &= keep;
    }
    // Hidden rows are trimmed too; otherwise a row shown again would bring back cells of a column
    // that no longer exists.
    for (TGridItem& item : hiddenRows_) {
      GridRow& row = item.Items;
      row.Texts.Truncate(last);
      if (!row.Props.empty() && row.Props.back().first == last) row.Props.pop_back();
      row.Checks &= keep;
    }
    colWidths_.pop_back();
    if (hidden) {
      // Popping the back is right only because hiddenCols_ keeps its columns in ascending order.
      hiddenCols_.pop_back();
    } else {
      NotifyStructure(kColumnsRemoved, shownAt, 1);
    }
  }
  ColCountChanged();
  if (FixedColAlways && ColCount() > 1) fixedCols_ = 1;
}

// Keeps the fixed rows below the row count (0 in an empty grid) and pulls the current row and
// selection back inside. A parked selection is moved to the new end instead, so the saved one
// stays untouched.
void CellStore::RowCountChanged() {
  const int rows = RowCount();
  if (fixedRows_ >= rows) fixedRows_ = std::max(rows - 1, 0);
  if (parked_) {
    PlaceParked();
    return;
  }
  const int last = std::max(rows - 1, 0);
  Row = std::min(Row, last);
  Selection.Top = std::min(Selection.Top, last);
  Selection.Bottom = std::min(Selection.Bottom, last);
}

void CellStore::ColCountChanged() {
  const int cols = ColCount();
  if (fixedCols_ >= cols) fixedCols_ = std::max(cols - 1, 0);
  if (parked_) {
    PlaceParked();
    return;
  }
  const int last = std::max(cols - 1, 0);
  Col = std::min(Col, last);
  Selection.Left = std::min(Selection.Left, last);
  Selection.Right = std::min(Selection.Right, last);
}

// At least one row must stay unfixed, so a count equal to the row count is refused, and an empty
// grid refuses even 0.
void CellStore::SetFixedRows(int value) {
  if (value < 0 || value >= RowCount()) {
    throw EExtGridError("Fixed row count must be less than row count");
  }
  fixedRows_ = value;
  NotifyStructure(kReset, 0, 0);
}

void CellStore::SetFixedCols(int value) {
  if (value < 0 || value >= ColCount()) {
    throw EExtGridError("Fixed column count must be less than column count");
  }
  fixedCols_ = value;
  NotifyStructure(kReset, 0, 0);
}

// A second call while parked does nothing; otherwise the parked position would overwrite the saved
// selection.
void CellStore::ParkSelection() {
  if (parked_) return;
  parkedSelection_ = Selection;
  parkedCell_ = {Col, Row};
  parked_ = true;
  PlaceParked();
}

// One past the last column and row, a position that matches no cell; it has to be set again
// whenever the grid's size changes.
void CellStore::PlaceParked() {
  Selection = {ColCount(), RowCount(), ColCount(), RowCount()};
  Col = ColCount();
  Row = RowCount();
}

void CellStore::RestoreSelection() {
  if (!parked_) return;
  // Cleared before the two calls below, which would otherwise park the selection again instead of
  // clamping the restored one to the present size.
  parked_ = false;
  Selection = parkedSelection_;
  Col = parkedCell_.X;
  Row = parkedCell_.Y;
  RowCountChanged();
  ColCountChanged();
}

void CellStore::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  for (GridRow& row : rows_) row.Height = value;
  NotifyStructure(kReset, 0, 0);
}

int CellStore::ColWidths(int col) const {
  const int real = DisplayToRealColumn(col);
  // The lower bound is tested on the displayed column and the upper one on the real column it maps
  // to.
  if (col < 0 || real >= StoredColCount()) throw EExtGridError("Invalid column accessed");
  return colWidths_[static_cast<std::size_t>(real)];
}

void CellStore::SetColWidths(int col, int width) {
  const int real = DisplayToRealColumn(col);
  if (col < 0 || real >= StoredColCount()) throw EExtGridError("Invalid column accessed");
  colWidths_[static_cast<std::size_t>(real)] = width;
  // A -1 marks the axis whose sizes did not change; the column passed on is the real one.
  NotifySizes({real, -1, real, -1});
  NotifyCells({real, 0, real, std::max(RowCount() - 1, 0)});
}

int CellStore::RealColWidths(int col) const {
  if (col < 0 || col >= StoredColCount()) throw EExtGridError("Invalid column accessed");
  return colWidths_[static_cast<std::size_t>(col)];
}

int CellStore::RowHeights(int row) const {
  CheckRow(row);
  return rows_[static_cast<std::size_t>(row)].Height;
}

void CellStore::SetRowHeights(int row, int height) {
  CheckRow(row);
  rows_[static_cast<std::size_t>(row)].Height = height;
  NotifySizes({-1, row, -1, row});
  NotifyCells({0, row, std::max(StoredColCount() - 1, 0), row});
}

// ---- Cell text

std::string CellStore::GetRawCell(int col, int row) const {
  CheckCell(col, row);
  return std::string(rows_[static_cast<std::size_t>(row)].Texts.Get(col));
}

// The step shared by the text setters: NoteWrite runs before the text changes. It neither checks
// the range nor tells the listener, so callers do both.
void CellStore::WriteText(int col, int row, std::string_view value) {
  NoteWrite(col, row);
  rows_[static_cast<std::size_t>(row)].Texts.Set(col, value, StoredColCount());
}

void CellStore::SetRawCell(int col, int row, std::string_view value) {
  CheckCell(col, row);
  WriteText(col, row, value);
  NotifyCells({col, row, col, row});
}

// A covered cell shows its base cell's text: in a two by two merge at (1,1), asking for (2,2)
// reads (1,1). The handler may replace the returned text and is given the base coordinates; the
// stored text is not changed.
std::string CellStore::GetCell(int col, int row) const {
  CheckCell(col, row);
  const TGridCoord base = BaseCell(col, row);
  std::string value = GetRawCell(base.X, base.Y);
  if (OnGetDisplText) {
    TGetDisplTextArgs args{base.X, base.Y, std::move(value)};
    OnGetDisplText(args);
    value = std::move(args.Value);
  }
  return value;
}

void CellStore::SetCell(int col, int row, std::string_view value) {
  CheckCell(col, row);
  // A cell without properties cannot be part of a merge, so it skips the base lookup. Otherwise
  // the text goes to the base cell and the whole merged area is repainted.
  if (HasCellProperties(col, row)) {
    const TGridCoord base = BaseCell(col, row);
    WriteText(base.X, base.Y, value);
    NotifyCells(MergedRect(col, row));
  } else {
    WriteText(col, row, value);
    NotifyCells({col, row, col, row});
  }
}

// ---- Cell properties

const std::unique_ptr<TCellProperties>* CellStore::Slot(int col, int row) const {
  const auto& props = rows_[static_cast<std::size_t>(row)].Props;
  // A binary search that relies on Props being sorted by column. The result is null when there is
  // no entry, but an entry may itself hold a null pointer, so callers test both.
  auto it = std::lower_bound(props.begin(), props.end(), col,
                             [](const auto& p, int c) { return p.first < c; });
  return it != props.end() && it->first == col ? &it->second : nullptr;
}

std::unique_ptr<TCellProperties>* CellStore::Slot(int col, int row) {
  return const_cast<std::unique_ptr<TCellProperties>*>(std::as_const(*this).Slot(col, row));
}

// Returns the cell's entry, adding one with a null pointer if needed at the place that keeps the
// list sorted. The reference is good only until entries are next added to or removed from that
// row.
std::unique_ptr<TCellProperties>& CellStore::MakeSlot(int col, int row) {
  auto& props = rows_[static_cast<std::size_t>(row)].Props;
  auto it = std::lower_bound(props.begin(), props.end(), col,
                             [](const auto& p, int c) { return p.first < c; });
  if (it == props.end() || it->first != col) it = props.emplace(it, col, nullptr);
  return it->second;
}

void CellStore::RemoveSlot(int col, int row) {
  // Clearing the Checks bit is enough here: the CheckStates bit is read only while its Checks bit
  // is set.
  if (col < kCompactCheckColumns) rows_[static_cast<std::size_t>(row)].Checks &= ~(1u << col);
  auto& props = rows_[static_cast<std::size_t>(row)].Props;
  auto it = std::lower_bound(props.begin(), props.end(), col,
                             [](const auto& p, int c) { return p.first < c; });
  if (it != props.end() && it->first == col) props.erase(it);
}

bool CellStore::HasCellProperties(int col, int row) const {
  CheckCell(col, row);
  const auto* slot = Slot(col, row);
  return (slot && *slot) || IsCompactCheckBox(col, row);
}

// Turns a compact check box into a real object first, so the caller gets one that belongs to this
// cell and may be changed. For plain reading PeekCellProperties avoids that allocation.
TCellProperties* CellStore::GetRawCellProperties(int col, int row) const {
  CheckCell(col, row);
  Expand(col, row);
  const auto* slot = Slot(col, row);
  return slot ? slot->get() : nullptr;
}

bool CellStore::IsCompactCheckBox(int col, int row) const {
  return col >= 0 && col < kCompactCheckColumns && row >= 0 && row < RowCount() &&
         (rows_[static_cast<std::size_t>(row)].Checks & (1u << col)) != 0;
}

// For a compact check box the result is one of the two shared objects, so it must not be changed,
// nor its owner coordinates used. With column 3 and CheckStates 0b1000, the shift yields 1, the
// checked one.
const TCellProperties* CellStore::PeekCellProperties(int col, int row) const {
  CheckCell(col, row);
  const GridRow& r = rows_[static_cast<std::size_t>(row)];
  if (col < kCompactCheckColumns && (r.Checks & (1u << col)) != 0)
    return compactProps_[(r.CheckStates >> col) & 1u].get();
  const auto* slot = Slot(col, row);
  return slot ? slot->get() : nullptr;
}

void CellStore::Expand(int col, int row) const {
  if (col >= kCompactCheckColumns) return;
  // The object is made on request: the bits stand for it, so the store is unchanged
  // as its callers see it.
  auto* self = const_cast<CellStore*>(this);
  GridRow& r = self->rows_[static_cast<std::size_t>(row)];
  const std::uint32_t bit = 1u << col;
  if ((r.Checks & bit) == 0) return;
  const bool state = (r.CheckStates & bit) != 0;
  // A cell is described either by its bits or by an object. If the bit stayed, PeekCellProperties
  // would go on answering with the shared object and miss later changes to the new one.
  r.Checks &= ~bit;
  r.CheckStates &= ~bit;
  auto graphic = std::make_unique<TCellGraphic>();
  graphic->SetCheckBox(state, false, haBeforeText, compactVAlign_, true);
  auto props = std::make_unique<TCellProperties>(self, col, row);
  props->SetOwnedGraphic(std::move(graphic));
  self->MakeSlot(col, row) = std::move(props);
  self->propertiesMade_ = true;
}

// Does for the whole grid what Expand does for one cell. It works on the row objects directly
// because Expand indexes rows_ and cannot reach hidden rows, whose owner row is taken from Idx.
void CellStore::ExpandAllChecks() {
  auto expandRow = [&](GridRow& r, int ownerRow) {
    // Stops as soon as the row has no check bits left, so rows without compact boxes cost next to
    // nothing.
    for (int col = 0; r.Checks != 0 && col < kCompactCheckColumns; ++col) {
      const std::uint32_t bit = 1u << col;
      if ((r.Checks & bit) == 0) continue;
      const bool state = (r.CheckStates & bit) != 0;
      r.Checks &= ~bit;
      r.CheckStates &= ~bit;
      auto graphic = std::make_unique<TCellGraphic>();
      graphic->SetCheckBox(state, false, haBeforeText, compactVAlign_, true);
      auto props = std::make_unique<TCellProperties>(this, col, ownerRow);
      props->SetOwnedGraphic(std::move(graphic));
      auto it = std::lower_bound(r.Props.begin(), r.Props.end(), col,
                                 [](const auto& p, int c) { return p.first < c; });
      if (it == r.Props.end() || it->first != col) it = r.Props.emplace(it, col, nullptr);
      it->second = std::move(props);
      propertiesMade_ = true;
    }
  };
  for (std::size_t k = 0; k < rows_.size(); ++k) expandRow(rows_[k], static_cast<int>(k));
  for (TGridItem& item : hiddenRows_) expandRow(item.Items, item.Idx);
}

// Makes the properties if the cell has none, so even a call meant for reading leaves an object
// behind.
TCellProperties& CellStore::GetCellProperties(int col, int row) {
  CheckCell(col, row);
  Expand(col, row);
  auto& slot = MakeSlot(col, row);
  if (!slot) {
    slot = std::make_unique<TCellProperties>(this, col, row);
    propertiesMade_ = true;
  }
  return *slot;
}

std::u16string CellStore::GetWideCell(int col, int row) const { return WideFromMarkedText(GetRawCell(col, row)); }

void CellStore::SetWideCell(int col, int row, std::u16string_view value) {
  SetRawCell(col, row, WideToMarkedText(value));
}

// Hands the previous object to the caller, a compact check box included, since it is expanded
// first. A null argument removes the entry. The listener is not told, and the new object's owner
// coordinates are left as they came.
std::unique_ptr<TCellProperties> CellStore::SetRawCellProperties(
    int col, int row, std::unique_ptr<TCellProperties> props) {
  CheckCell(col, row);
  Expand(col, row);
  std::unique_ptr<TCellProperties> old;
  if (auto* slot = Slot(col, row)) old = std::move(*slot);
  if (props) {
    propertiesMade_ = true;
    MakeSlot(col, row) = std::move(props);
  } else {
    RemoveSlot(col, row);
  }
  return old;
}

// Drops the previous object and repaints the cell.
void CellStore::SetCellProperties(int col, int row, std::unique_ptr<TCellProperties> props) {
  SetRawCellProperties(col, row, std::move(props));
  NotifyCells({col, row, col, row});
}

void CellStore::FreeCellProperties(int fromCol, int fromRow, int toCol, int toRow) {
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, RowCount() - 1);
  // Collects the check bits to keep. Freeing columns 1 to 3 gives 0xFFFFFFF1, and columns beyond
  // the compact range add nothing to the mask.
  std::uint32_t keep = ~0u;
  for (int c = std::max(fromCol, 0); c <= toCol && c < kCompactCheckColumns; ++c) keep &= ~(1u << c);
  for (int r = fromRow; r <= toRow; ++r) {
    auto& props = rows_[static_cast<std::size_t>(r)].Props;
    std::erase_if(props, [&](const auto& p) { return p.first >= fromCol && p.first <= toCol; });
    rows_[static_cast<std::size_t>(r)].Checks &= keep;
  }
  if (fromRow <= toRow) NotifyCells({fromCol, fromRow, toCol, toRow});
}

void CellStore::FreeAllCellProperties() {
  FreeCellProperties(0, 0, StoredColCount() - 1, RowCount() - 1);
}

// Works on exactly this cell, text and properties, without going to the base cell of a merge.
void CellStore::ClearCellData(int col, int row) {
  CheckCell(col, row);
  RemoveSlot(col, row);
  WriteText(col, row, {});
  NotifyCells({col, row, col, row});
}

void CellStore::ClearColumnCells(int col) {
  for (int r = 0; r < RowCount(); ++r) {
    CheckCell(col, r);
    RemoveSlot(col, r);
    WriteText(col, r, {});
  }
  // One notification for the whole column rather than one per cell; an empty grid sends none.
  if (RowCount() > 0) NotifyCells({col, 0, col, RowCount() - 1});
}

// Texts and properties go, but the row's height stays.
void CellStore::ClearRowCells(int row) {
  CheckRow(row);
  GridRow& r = rows_[static_cast<std::size_t>(row)];
  r.Props.clear();
  r.Checks = 0;
  r.Texts.Clear();
  NotifyCells({0, row, std::max(StoredColCount() - 1, 0), row});
}

// Reads through GetRawCellProperties, so a compact check box yields the cell's own graphic and not
// the shared one.
TCellGraphic* CellStore::GetCellGraphicObject(int col, int row) const {
  const TCellProperties* p = GetRawCellProperties(col, row);
  return p ? p->GraphicObject() : nullptr;
}

// The graphic remains the caller's property and must live as long as the cell refers to it.
void CellStore::SetCellGraphicObject(int col, int row, TCellGraphic* graphic) {
  GetCellProperties(col, row).SetForeignGraphic(graphic);
  RepaintCell(col, row);
}

// ---- Merged cells

void CellStore::MergeCells(int col, int row, int nCols, int nRows) {
  if (nCols < 1 || nRows < 1) return;
  // Both corners are checked before the loops, so a range that does not fit raises an error with
  // no cell changed.
  CheckCell(col, row);
  CheckCell(col + nCols - 1, row + nRows - 1);
  for (int r = row; r < row + nRows; ++r) {
    for (int c = col; c < col + nCols; ++c) {
      TCellProperties& p = GetCellProperties(c, r);
      // The base cell stores how far the merge reaches, the others their offset from the base.
      // MergeCells(2, 3, 3, 2) gives (2,3) the spans 2 and 1, and (4,4) the offsets 2 and 1, from
      // which BaseCell gets back to (2,3). Texts of covered cells are kept.
      const bool base = c == col && r == row;
      p.IsBaseCell = base;
      p.CellSpanX = base ? nCols - 1 : c - col;
      p.CellSpanY = base ? nRows - 1 : r - row;
    }
  }
  NotifyMerges();
  NotifyCells({col, row, col + nCols - 1, row + nRows - 1});
}

void CellStore::SplitCells(int col, int row) {
  // Only an unmerged cell leaves here; any cell of a merge, base or covered, splits the whole of
  // it.
  if (!IsMergedCell(col, row) && IsBaseCell(col, row)) return;
  const TGridCoord base = BaseCell(col, row);
  const TGridCoord span = CellSpan(col, row);
  // Rows or columns may have gone since the merge was made, so the stored span is cut to the
  // present size.
  const int lastCol = std::min(base.X + span.X, StoredColCount() - 1);
  const int lastRow = std::min(base.Y + span.Y, RowCount() - 1);
  for (int r = base.Y; r <= lastRow; ++r) {
    for (int c = base.X; c <= lastCol; ++c) {
      if (TCellProperties* p = GetRawCellProperties(c, r)) {
        p->IsBaseCell = true;
        p->CellSpanX = -1;
        p->CellSpanY = -1;
      }
    }
  }
  NotifyMerges();
  NotifyCells({base.X, base.Y, lastCol, lastRow});
}

// Subtracts a covered cell's stored offsets. A base cell, a cell without properties, or one with a
// span of -1, meaning not merged, is its own base.
TGridCoord CellStore::BaseCell(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  if (p && !p->IsBaseCell && p->CellSpanX != -1 && p->CellSpanY != -1) {
    return {col - p->CellSpanX, row - p->CellSpanY};
  }
  return {col, row};
}

bool CellStore::IsBaseCell(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  return !p || p->IsBaseCell;
}

// The test fits both kinds of cell: a base has a reach above 0 and a covered cell an offset above
// 0 in at least one direction. A one by one merge has spans of 0 and does not count.
bool CellStore::IsMergedCell(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  return p && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

// Asks the base because a covered cell's own X offset can be 0, as for the cell just below the
// base of a wide merge.
bool CellStore::IsXMergedCell(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TCellProperties* p = PeekCellProperties(b.X, b.Y);
  return p && p->CellSpanX > 0;
}

bool CellStore::IsYMergedCell(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TCellProperties* p = PeekCellProperties(b.X, b.Y);
  return p && p->CellSpanY > 0;
}

// Gives the extra columns and rows of the merge from any of its cells: for the three by two
// example in MergeCells, (4,4) also returns {2, 1}. Unmerged cells return {0, 0}.
TGridCoord CellStore::CellSpan(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
  const TGridCoord b = BaseCell(col, row);
  const TCellProperties* bp = PeekCellProperties(b.X, b.Y);
  if (!bp) return {0, 0};
  return {std::max(bp->CellSpanX, 0), std::max(bp->CellSpanY, 0)};
}

// Columns where either row is not vertically merged are passed over. One column whose merges start
// at different rows makes the answer false; otherwise at least one shared merge is needed.
bool CellStore::RowsShareMerge(int row1, int row2) const {
  bool any = false;
  for (int c = 0; c < StoredColCount(); ++c) {
    if (!IsYMergedCell(c, row1) || !IsYMergedCell(c, row2)) continue;
    if (BaseCell(c, row1).Y != BaseCell(c, row2).Y) return false;
    any = true;
  }
  return any;
}

// Walking the property objects is enough, because MergeCells turns compact check boxes into
// objects before it sets spans.
std::vector<TGridRect> CellStore::MergedRanges() const {
  std::vector<TGridRect> ranges;
  for (int r = 0; r < RowCount(); ++r) {
    for (const auto& [c, p] : rows_[static_cast<std::size_t>(r)].Props) {
      if (!p || !p->IsBaseCell || (p->CellSpanX <= 0 && p->CellSpanY <= 0)) continue;
      const int right = std::min(c + std::max(p->CellSpanX, 0), StoredColCount() - 1);
      const int bottom = std::min(r + std::max(p->CellSpanY, 0), RowCount() - 1);
      ranges.push_back({c, r, right, bottom});
    }
  }
  return ranges;
}

TGridRect CellStore::MergedRect(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TGridCoord s = CellSpan(col, row);
  return {b.X, b.Y, b.X + s.X, b.Y + s.Y};
}

TGridSize CellStore::CellSize(int col, int row) const {
  const TGridRect r = MergedRect(col, row);
  TGridSize size;
  for (int c = r.Left; c <= r.Right && c < StoredColCount(); ++c) {
    // Hidden columns inside a merge add no width.
    if (!IsHiddenColumn(c)) size.Width += colWidths_[static_cast<std::size_t>(c)];
  }
  for (int y = r.Top; y <= r.Bottom && y < RowCount(); ++y) {
    size.Height += rows_[static_cast<std::size_t>(y)].Height;
  }
  return size;
}

void CellStore::RepaintCell(int col, int row) {
  // Coordinates outside the grid are ignored here, whereas MergedRect would raise an error for
  // them.
  if (col < 0 || col >= StoredColCount() || row < 0 || row >= RowCount()) return;
  NotifyCells(MergedRect(col, row));
}

// Property objects carry their own row number, which must be set again after rows move. The end is
// exclusive; a negative or too large one means up to the last row. Compact check boxes have no
// owner to update.
void CellStore::RenumberRows(int from, int end) {
  if (end < 0 || end > RowCount()) end = RowCount();
  for (int r = std::max(from, 0); r < end; ++r) {
    for (auto& [c, p] : rows_[static_cast<std::size_t>(r)].Props) {
      if (p) p->OwnerRow = r;
    }
  }
}

// ---- Change history and queries

void CellStore::SetUndoRedo(TExtGridUndoRedo* undoRedo) {
  // The history being replaced is detached first, so that it no longer points at this store.
  if (undoRedo_ && undoRedo_ != undoRedo) undoRedo_->grid_ = nullptr;
  undoRedo_ = undoRedo;
  if (undoRedo_) undoRedo_->grid_ = this;
}

void CellStore::IsFixedCell(int col, int row, bool& isFixed) const {
  // A true passed in stays true. The first test covers a grid cut down to its fixed rows: with
  // OrigFixedRows 1 and one row left, fixedRows_ is 0, yet row 0 still counts as fixed.
  isFixed = isFixed || (FixedRowAlways && row <= OrigFixedRows && RowCount() == OrigFixedRows) ||
            (FixedColAlways && col == 0 && ColCount() == 1) || col < FixedCols() || row < FixedRows();
  // Asked only for cells not yet fixed, so the handler can add fixed cells but not release any.
  if (!isFixed && OnIsFixedCell) {
    TIsFixedCellArgs args{row, col, isFixed};
    OnIsFixedCell(args);
    isFixed = args.IsFixed;
  }
}

void CellStore::CanEditCell(int col, int row, bool& canEdit) const {
  // With goEditing set, the cell's ReadOnly overrides the incoming value in both directions;
  // without properties that value stands. The handler comes last, gets the base cell's coordinates
  // and has the final word.
  if ((Options & goEditing) != 0) {
    if (const TCellProperties* p = PeekCellProperties(col, row)) canEdit = !p->ReadOnly;
  }
  if (OnCanEditCell) {
    const TGridCoord base = BaseCell(col, row);
    TCanEditCellArgs args{base.Y, base.X, canEdit};
    OnCanEditCell(args);
    canEdit = args.CanEdit;
  }
}

void CellStore::GetCheckTrue(int col, int row, std::string& value) const {
  value = CheckTrueText;
  if (OnGetCheckTrue) {
    TCheckTextArgs args{col, row, value};
    OnGetCheckTrue(args);
    value = std::move(args.Value);
  }
}

void CellStore::GetCheckFalse(int col, int row, std::string& value) const {
  value = CheckFalseText;
  if (OnGetCheckFalse) {
    TCheckTextArgs args{col, row, value};
    OnGetCheckFalse(args);
    value = std::move(args.Value);
  }
}

// ---- Update locking and notification

void CellStore::BeginUpdate() {
  // Calls nest; notifications are held back until the matching outermost EndUpdate.
  ++updateCount_;
  redrawEnabled_ = false;
}

void CellStore::EndUpdate() {
  // The count never drops below 0, so a surplus call does not upset later pairs, though it still
  // repaints the whole grid.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ > 0) return;
  redrawEnabled_ = true;
  pendingCells_ = true;  // the whole grid is repainted at the end
  pendingRect_ = {0, 0, std::max(StoredColCount() - 1, 0), std::max(RowCount() - 1, 0)};
  Deliver();
}

// Ends the lock whatever its depth and delivers what was gathered, without forcing a full repaint
// as EndUpdate does.
void CellStore::ResumePaint() {
  updateCount_ = 0;
  Deliver();
}

void CellStore::Deliver() {
  const int structure = pendingStructure_;
  const bool cells = pendingCells_;
  const bool sizes = pendingSizes_;
  const bool merges = pendingMerges_;
  const TGridRect rect = pendingRect_;
  // The flags are copied and cleared before the listener is called, so changes it makes in
  // response are gathered afresh and not lost. Without a listener the gathered changes are
  // dropped.
  pendingStructure_ = kNone;
  pendingCells_ = false;
  pendingSizes_ = false;
  pendingMerges_ = false;
  if (!listener_) return;
  // A reorder or a reset covers sizes, merges and a repaint of everything.
  if (structure == kReordered) {
    listener_->RowsReordered();
    return;
  }
  if (structure != kNone) {
    listener_->Reset();
    return;
  }
  // NotifySizes keeps no rectangle while updates are locked, so the whole grid is reported.
  if (sizes) listener_->SizesChanged({0, 0, StoredColCount() - 1, RowCount() - 1});
  if (merges) listener_->MergesChanged();
  if (cells) listener_->CellsChanged(rect);
}

void CellStore::NotifySizes(const TGridRect& cells) {
  if (updateCount_ > 0) {
    pendingSizes_ = true;
  } else if (listener_) {
    listener_->SizesChanged(cells);
  }
}

void CellStore::NotifyMerges() {
  if (updateCount_ > 0) {
    pendingMerges_ = true;
  } else if (listener_) {
    listener_->MergesChanged();
  }
}

void CellStore::NotifyCells(const TGridRect& cells) {
  if (updateCount_ > 0) {
    if (!pendingCells_) {
      pendingRect_ = cells;
      pendingCells_ = true;
    } else {
      // Grows one rectangle around the changes, which may take in unchanged cells: {1,1,2,2} and
      // {4,0,4,3} become {1,0,4,3}.
      pendingRect_.Left = std::min(pendingRect_.Left, cells.Left);
      pendingRect_.Top = std::min(pendingRect_.Top, cells.Top);
      pendingRect_.Right = std::max(pendingRect_.Right, cells.Right);
      pendingRect_.Bottom = std::max(pendingRect_.Bottom, cells.Bottom);
    }
    return;
  }
  if (listener_) listener_->CellsChanged(cells);
}

void CellStore::NotifyStructure(int kind, int first, int count) {
  if (watch_.X >= 0) ++watchHits_;  // the watched cell may be another one now
  if (updateCount_ > 0) {
    // Reorders alone stay a reorder; anything else gathered becomes a reset.
    const bool reorder = kind == kReordered && (pendingStructure_ == kNone || pendingStructure_ == kReordered);
    // Several inserts and removals cannot be replayed from one flag, as their positions shift each
    // other. Once a reset is pending, a later reorder does not turn it back.
    pendingStructure_ = reorder ? kReordered : kReset;
    return;
  }
  if (!listener_) return;
  switch (kind) {
    case kRowsInserted: listener_->RowsInserted(first, count); break;
    case kRowsRemoved: listener_->RowsRemoved(first, count); break;
    case kColumnsInserted: listener_->ColumnsInserted(first, count); break;
    case kColumnsRemoved: listener_->ColumnsRemoved(first, count); break;
    case kReordered: listener_->RowsReordered(); break;
    default: listener_->Reset(); break;
  }
}

// ---- Edit text and small accessors

std::string CellStore::GetEditText(int col, int row) const {
  std::string text = GetCell(DisplayToRealColumn(col), row);
  // Tags are stripped only from text recognised as HTML and only when EditWithTags is off, so
  // other text reaches the editor unchanged.
  if (!EditWithTags && CellTextKind(text, EnableHTML) == ctkHTML) text = HtmlToPlainText(text);
  return text;
}

void CellStore::SetEditText(int col, int row, std::string_view value) {
  SetCell(DisplayToRealColumn(col), row, value);
}

std::string CellStore::GetCellPlainText(int col, int row) const {
  return HtmlToPlainText(GetCell(col, row));
}

std::string CellStore::GetCurrentCellText() const { return GetRawCell(RealCol(), Row); }

void CellStore::SetCurrentCellText(std::string_view value) { SetCell(RealCol(), Row, value); }

void CellStore::SetCellColor(int col, int row, TColor color) {
  GetCellProperties(col, row).SetBrushColor(color);
}

// Peeks, so asking for the colour neither makes properties nor expands a compact check box; clNone
// also stands for a cell without properties.
TColor CellStore::GetCellBrushColor(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  return p ? p->BrushColor() : clNone;
}

// Goes through GetCellProperties and so may create the object, which is why this getter is not
// const.
bool CellStore::GetCellReadOnly(int col, int row) { return GetCellProperties(col, row).ReadOnly; }

TAlignment CellStore::GetCellPropAlignment(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  return p ? p->Alignment : taLeftJustify;
}

void* CellStore::GetCellControl(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  return p ? p->Control : nullptr;
}

// The handler may replace the text; the result goes back to the caller and is not written to the
// cell here.
std::string CellStore::EllipsClick(std::string_view text) {
  std::string result(text);
  if (OnEllipsClick) {
    TEllipsClickArgs args{RealCol(), Row, result};
    OnEllipsClick(args);
    result = std::move(args.S);
  }
  return result;
}

void CellStore::EditingDone() {
  if (OnEditingDone) OnEditingDone();
}

}  // namespace tarv::grid
