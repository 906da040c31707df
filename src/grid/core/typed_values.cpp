// Typed cell values, the header lists, the footer row's totals and the merging of
// equal neighbours in listed columns.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "grid/core/cell_store.h"
#include "grid/core/text_routines.h"
#include "model/number_text.h"

namespace tarv::grid {

// A date in a short-date format of d, dd, m, mm, yy and yyyy; "/" stands for the
// date separator.
std::string FormatDate(const GridLocale& locale, TDateTime date) {
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(date, y, m, d);
  const std::string& f = locale.ShortDateFormat;
  std::string out;
  auto two = [&](int v) {
    if (v < 10) out.push_back('0');
    out += std::to_string(v);
  };
  for (std::size_t i = 0; i < f.size();) {
    // Setting bit 0x20 folds ASCII letters to lower case, so "DD" counts as "dd"; "/", "." and "-"
    // already have that bit and stay as they are.
    const char c = static_cast<char>(f[i] | 0x20);
    std::size_t n = 1;
    while (i + n < f.size() && static_cast<char>(f[i + n] | 0x20) == c) ++n;
    if (c == 'd') {
      n >= 2 ? two(d) : (void)(out += std::to_string(d));
    } else if (c == 'm') {
      n >= 2 ? two(m) : (void)(out += std::to_string(m));
    } else if (c == 'y') {
      // Three or more y write the whole year, one or two its last two digits with a leading zero:
      // 2007 gives "07".
      n >= 3 ? (void)(out += std::to_string(y)) : two(y % 100);
    } else {
      // Other characters are copied at the length of their run. With "." as separator,
      // "dd/mm/yyyy" writes 5 March 2024 as "05.03.2024".
      out.append(n, f[i] == '/' ? locale.DateSeparator : f[i]);
    }
    i += n;
  }
  return out;
}


// An empty cell reads as 0. Any other text must convert as a whole, without regard to the locale,
// so "1,200" raises.
std::int32_t CellStore::GetInt(int col, int row) const {
  const std::string text = GetCell(col, row);
  if (text.empty()) return 0;
  std::int32_t v = 0;
  if (!TryStrToInt(text, v)) throw EExtGridError("Cell does not contain integer value");
  return v;
}

// The one numeric reading behind GetFloat and the column totals, so an empty cell counts as 0 in
// all of them.
double CellStore::FloatValue(int col, int row) const {
  const std::string text = GetCell(col, row);
  if (text.empty()) return 0;
  const std::string clean = CleanNumberText(text, Locale);
  double v = 0;
  // The digit test comes first, so a text cleaned down to nothing or to a bare sign raises without
  // reaching ParseNumber.
  if (clean.find_first_of("0123456789") == std::string::npos || !ParseNumber(clean, v)) {
    throw EExtGridError("Cell does not contain a float value");
  }
  return v;
}

double CellStore::GetFloat(int col, int row) const { return FloatValue(col, row); }

// The cell keeps text, not the number: with "%.2f", 2.346 is written as 2.35 and the lost digits
// cannot be read back.
void CellStore::SetFloat(int col, int row, double value) {
  SetCell(col, row, FormatFloat(FloatFormat, value, Locale.DecimalSeparator));
}

// FormatDate writes day, month and year only, so the time of day in the fraction is lost.
void CellStore::SetDate(int col, int row, TDateTime value) {
  SetCell(col, row, FormatDate(Locale, value));
}

// ---- Headers

void CellStore::ApplyColumnHeaders() {
  if (FixedRows() <= 0 || RowCount() == 0) return;
  // Cells are addressed by real column: a hidden column keeps its header, and the
  // headers after it reach their own columns (a language applied while the cable
  // grid hides "Y" must still reach "elv").
  const int n = std::min(static_cast<int>(columnHeaders_.size()), StoredColCount());
  // Headers beyond the stored columns are ignored; columns beyond the list are not touched here.
  for (int i = 0; i < n; ++i) SetCell(i, 0, EscapedNewlinesToCR(columnHeaders_[static_cast<std::size_t>(i)]));
}

void CellStore::ApplyRowHeaders() {
  if (FixedCols() <= 0 || StoredColCount() == 0) return;
  const int n = std::min(static_cast<int>(rowHeaders_.size()), RowCount());
  // Row headers go to column 0, at most one for each existing row.
  for (int i = 0; i < n; ++i) SetCell(0, i, EscapedNewlinesToCR(rowHeaders_[static_cast<std::size_t>(i)]));
}

void CellStore::SetColumnHeaders(const StringList& headers) {
  columnHeaders_ = headers;
  if (FixedRows() > 0 && RowCount() > 0) {
    // Row 0 is blanked first because ApplyColumnHeaders writes only as many cells as the list has.
    // With five columns and three headers, columns 3 and 4 would otherwise keep their old texts.
    for (int c = 0; c < StoredColCount(); ++c) SetCell(c, 0, {});
  }
  ApplyColumnHeaders();
}

void CellStore::SetRowHeaders(const StringList& headers) {
  rowHeaders_ = headers;
  ApplyRowHeaders();
}

// ---- Footer and totals

void CellStore::CalcFooter(int col) {
  if (!FloatingFooter.Visible || FloatingFooter.FooterStyle != fsFixedLastRow) return;
  if (RowCount() == 0) return;
  const int last = RowCount() - 1;
  // A negative col recalculates all stored columns, any other value just that column.
  const int first = col < 0 ? 0 : col;
  const int end = col < 0 ? StoredColCount() - 1 : col;
  for (int c = first; c <= end; ++c) {
    const TCellProperties* p = PeekCellProperties(c, last);
    if (!p) continue;
    // The low seven bits choose the calculation, but the test for 0 looks at the whole value: 0
    // blanks the footer cell, while an unlisted kind leaves its text alone.
    const int kind = p->FooterCalc & 0x7F;
    if (p->FooterCalc == 0) {
      SetCell(c, last, {});
      continue;
    }
    const int r1 = FixedRows();
    // The range ends above the footer row, so a total never includes its own earlier result.
    const int r2 = RowCount() - 2;
    switch (kind) {
      case 1: SetFloat(c, last, static_cast<double>(SumOfColumn(c, r1, r2))); break;
      case 2: SetFloat(c, last, static_cast<double>(AverageOfColumn(c, r1, r2))); break;
      // The number of rows from r1 to r2: with 10 rows and 1 fixed row, rows 1 to 8 give 8.
      case 3: SetFloat(c, last, RowCount() - FixedRows() - 1); break;
      case 4: SetFloat(c, last, static_cast<double>(MinimumOfColumn(c, r1, r2))); break;
      case 5: SetFloat(c, last, static_cast<double>(MaximumOfColumn(c, r1, r2))); break;
      default: break;
    }
  }
}

// A cell that is neither empty nor a number raises from FloatValue and ends the whole sum.
long double CellStore::SumOfColumn(int col, int fromRow, int toRow) const {
  long double sum = 0;
  for (int r = fromRow; r <= toRow; ++r) sum += FloatValue(col, r);
  return sum;
}

long double CellStore::AverageOfColumn(int col, int fromRow, int toRow) const {
  if (toRow < fromRow) return 0;
  // Widening before the subtraction keeps the row count out of int arithmetic. Empty cells count
  // in the divisor too: 4, empty and 8 average 4.
  return SumOfColumn(col, fromRow, toRow) / (static_cast<long double>(toRow) - fromRow + 1);
}

// Starts from the first cell rather than 0, so 5 and 7 give 5; an empty cell among them gives 0.
long double CellStore::MinimumOfColumn(int col, int fromRow, int toRow) const {
  long double result = FloatValue(col, fromRow);
  for (int r = fromRow; r <= toRow; ++r) {
    const long double v = FloatValue(col, r);
    if (!(v >= result)) result = v;
  }
  return result;
}

long double CellStore::MaximumOfColumn(int col, int fromRow, int toRow) const {
  long double result = FloatValue(col, fromRow);
  for (int r = fromRow; r <= toRow; ++r) {
    const long double v = FloatValue(col, r);
    if (v > result) result = v;
  }
  return result;
}

// ---- Merged columns

void CellStore::ApplyMergedColumns() {
  BeginUpdate();
  // Every merge the scan finds is split, in listed columns or not, so the new ranges follow the
  // present texts only.
  SplitAllMerges();
  MergeListedColumns();
  EndUpdate();
}

void CellStore::SplitAllMerges() {
  const int lastRow = RowCount() - FixedFooters - 2;
  for (int c = 0; c < StoredColCount(); ++c) {
    for (int r = 0; r <= lastRow; ++r) {
      if (!IsMergedCell(c, r)) continue;
      const TGridCoord base = BaseCell(c, r);
      // The extent is read before SplitCells, while the merge still exists.
      const int below = base.Y + CellSpan(c, r).Y;
      SplitCells(c, r);
      r = std::max(r, below);  // the scan goes on below the range
    }
  }
}

void CellStore::MergeListedColumns() {
  const int end = RowCount() - FixedFooters;  // rows before it are walked
  for (int k = 0; k < MergedColumns.Count(); ++k) {
    const int c = MergedColumns.Items(k);
    if (c < 0 || c >= StoredColCount() || FixedRows() >= end) continue;
    int start = FixedRows();
    for (int r = FixedRows() + 1; r < end; ++r) {
      // Two empty neighbours are equal as well. Columns after the first in the list must also pass
      // RowsShareMerge, so the order of MergedColumns matters.
      const bool same = GetCell(c, r) == GetCell(c, r - 1) && (k == 0 || RowsShareMerge(r, r - 1));
      if (same) continue;
      // The run covers start to r - 1: a start of 2 and a change at row 5 merge three rows.
      MergeCells(c, start, 1, r - start);
      start = r;
    }
    // The last run has no differing row after it to close it, so it is merged here.
    if (end - start > 1) MergeCells(c, start, 1, end - start);
  }
}

}  // namespace tarv::grid
