// Sorting without scratch rows: every row's key is built once (tie-break columns on
// demand), an index of the rows is sorted stably, and the rows are moved once. The
// handlers see the rows where they stood before the sort, so an exception from one
// leaves the grid as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "grid/core/cell_store.h"
#include "grid/core/html_text.h"
#include "grid/core/text_routines.h"
#include "platform/cp1251.h"

namespace tarv::grid {
namespace {

// Plain comparison keeps this to ASCII digits whatever the C locale, and it is well defined for
// bytes above 127, which std::isdigit is not when char is signed.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsCheckType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox;
}

// The longest number at the start of the text (after blanks): sign, digits, a
// fraction, an exponent. 0 when there is none; beyond the range of a double, an
// infinity of its sign.
double LeadingNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  // The sign is kept apart because std::from_chars does not accept a leading plus.
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string number;
  bool digits = false;
  while (i < t.size() && IsDigit(t[i])) {
    number.push_back(t[i++]);
    digits = true;
  }
  if (i < t.size() && t[i] == '.') {
    number.push_back(t[i++]);
    while (i < t.size() && IsDigit(t[i])) {
      number.push_back(t[i++]);
      digits = true;
    }
  }
  // A lone sign or point, as in "-" or ".", has no digits and counts as no number, while "5." and
  // ".5" do count.
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    // The exponent is gathered on the side and joined only if a digit follows, so "12e" and "12e+"
    // both read as 12.
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) exponent.push_back(t[j++]);
    if (j < t.size() && IsDigit(t[j])) {
      while (j < t.size() && IsDigit(t[j])) exponent.push_back(t[j++]);
      number += exponent;
    }
  }
  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars leaves `value` alone when the number is out of range, so the result is set here:
  // "1e400" gives infinity, "1e-400" gives 0.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large (a huge mantissa or a positive exponent) or too small.
    const std::size_t e = number.find('e');
    const bool tiny = e != std::string::npos && number[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

// The number a cell sorts by in the numeric styles.
double SortNumber(std::string_view text, const std::string& prefix, const std::string& suffix,
                  bool financial, const GridLocale& locale) {
  std::string t(text);
  if (!prefix.empty()) {
    // Only the first occurrence goes, wherever in the text it stands.
    if (const std::size_t p = t.find(prefix); p != std::string::npos) t.erase(p, prefix.size());
  }
  if (!suffix.empty()) {
    if (const std::size_t p = t.find(suffix); p != std::string::npos) t.erase(p, suffix.size());
  }
  // Thousand separators must go before the decimal separator becomes a point. With "." for
  // thousands and "," for decimals, "1.234,50" becomes "1234,50" and then "1234.50"; the other way
  // round the new point would be erased too.
  if (financial && locale.ThousandSeparator != '\0') std::erase(t, locale.ThousandSeparator);
  if (locale.DecimalSeparator != '.') {
    if (const std::size_t p = t.find(locale.DecimalSeparator); p != std::string::npos) t[p] = '.';
  }
  return LeadingNumber(t);
}

// "12/05/2005", "1/2": a "/" second or third, not last, between digits.
bool IsDateShaped(std::string_view t) {
  // Without a slash, find returns npos, which fails the first test, so the indexing after it stays
  // in range. Only the characters beside the first slash are looked at.
  const std::size_t slash = t.find('/');
  return (slash == 1 || slash == 2) && slash + 1 < t.size() && IsDigit(t[slash - 1]) &&
         IsDigit(t[slash + 1]);
}

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters pass through untouched.
std::string UpperAZ(std::string_view t) {
  std::string out(t);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Cutting a result down to -1, 0 or 1 makes it safe to negate, which could overflow with the
// lowest int.
int Sign(int v) { return (v > 0) - (v < 0); }

// Compared and not subtracted, since LeadingNumber can return infinities and the difference of two
// equal ones is not a number.
int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareBytes(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

// What one cell sorts by; its text lies in the column's text buffer.
struct SortKey {
  double Number = 0;
  // An offset and not a pointer: the buffer grows with each key kept and may move in memory.
  std::size_t TextAt = 0;
  std::uint32_t TextLength = 0;
  // The class of the automatic style: check box, number, date, other.
  std::uint8_t Class = 0;
  bool Blank = false;
};

// The order of these values is the ascending order of the classes: check boxes, numbers, dates,
// then other texts.
enum AutoClass : std::uint8_t { kCheck, kNumber, kDate, kOther };

}  // namespace

// The keys of one column, with its style, prefix and suffix asked once.
class CellStore::ColumnKeys {
 public:
  ColumnKeys(const CellStore& s, int col) : s_(s), col_(col) {
    s.GetCellFormat(col, style_, prefix_, suffix_);
  }

  // Keeps the keys of rows first .. first + count - 1 once built.
  void Cache(int first, int count) {
    first_ = first;
    keys_.assign(static_cast<std::size_t>(count), {});
    built_.assign(static_cast<std::size_t>(count), 0);
  }

  // Builds a key straight from the cell, without the cache, so it also works when Cache was never
  // called. Depending on the style the key carries a number or a piece of texts_.
  SortKey MakeKey(int row) {
    SortKey k;
    std::string text = s_.GetCell(col_, row);
    k.Blank = text.empty();
    // A collator is told to ignore case at comparison time and needs the text as it is. Without
    // one, case is folded once here and the comparison is by bytes.
    const bool folding = Collator() == nullptr;
    switch (style_) {
      case ssAutomatic:
        // The tests run from the most specific down: a check box cell is classed by its type
        // whatever its text, and only a text that is not a number is tried as a date.
        if (IsCheckType(s_.GetCellType(col_, row))) {
          k.Class = kCheck;
          k.Number = CheckState(row);
        } else if (NumberKind(text, s_.Locale) != nkNotANumber) {
          k.Class = kNumber;
          k.Number = SortNumber(text, prefix_, suffix_, false, s_.Locale);
        } else if (IsDateShaped(text)) {
          k.Class = kDate;
          k.Number = LocaleDate(text);
        } else {
          k.Class = kOther;
          Keep(k, text);
        }
        break;
      case ssAlphaNoCase: Keep(k, UpperAZ(text)); break;
      case ssAnsiAlphaNoCase: Keep(k, folding ? UpperCaseUtf8(text) : text); break;
      case ssNumeric:
      case ssFinancial:
        k.Number = SortNumber(text, prefix_, suffix_, style_ == ssFinancial, s_.Locale);
        break;
      case ssDate: k.Number = LocaleDate(text); break;
      case ssShortDateEU: k.Number = ParseShortDateEU(text); break;
      case ssShortDateUS: k.Number = ParseShortDateUS(text); break;
      // The raw handler gets row numbers and reads what it needs itself, so only Blank is filled
      // in.
      case ssRaw: break;
      case ssHTML: Keep(k, HtmlToPlainText(text)); break;
      case ssImages: k.Number = ImageNumber(row); break;
      case ssCheckBox: k.Number = CheckState(row); break;
      case ssUnicode: {
        const std::string wide = WideToUtf8(WideFromMarkedText(s_.GetRawCell(col_, row)));
        Keep(k, folding ? UpperCaseUtf8(wide) : wide);
        break;
      }
      default: Keep(k, text); break;  // byte-wise, and the custom texts
    }
    return k;
  }

  // The reference stays valid while other keys are built, because Cache has already sized the
  // table. Compare depends on this, as it holds two at once.
  const SortKey& Key(int row) {
    const auto i = static_cast<std::size_t>(row - first_);
    if (!built_[i]) {
      keys_[i] = MakeKey(row);
      // Set only after MakeKey has returned, so a key whose building threw is not taken for a
      // finished one.
      built_[i] = 1;
    }
    return keys_[i];
  }

  int Compare(int row1, int row2) { return CompareKeys(Key(row1), Key(row2), row1, row2); }

  // Gives a negative number, zero or a positive number in ascending terms; turning it round for a
  // descending sort is left to the callers. Both keys must come from this object, as their texts
  // lie in its buffer.
  int CompareKeys(const SortKey& a, const SortKey& b, int row1, int row2) const {
    int r = 0;
    switch (style_) {
      case ssAutomatic:
        // Different classes are never compared by value: any number precedes any date in ascending
        // order.
        if (a.Class != b.Class) {
          r = a.Class < b.Class ? -1 : 1;
        } else {
          r = a.Class == kOther ? CompareBytes(Text(a), Text(b)) : CompareNumbers(a.Number, b.Number);
        }
        break;
      case ssNumeric:
      case ssFinancial:
      case ssDate:
      case ssShortDateEU:
      case ssShortDateUS:
      case ssImages:
      case ssCheckBox: r = CompareNumbers(a.Number, b.Number); break;
      case ssAnsiAlphaCase: r = Collate(Text(a), Text(b), false); break;
      case ssAnsiAlphaNoCase:
      case ssUnicode: r = Collate(Text(a), Text(b), true); break;
      case ssCustom:
        // With no handler every pair compares as equal, and a stable sort then leaves the rows
        // where they are.
        if (s_.OnCustomCompare) {
          TCustomCompareArgs args{std::string(Text(a)), std::string(Text(b)), 0};
          s_.OnCustomCompare(args);
          r = args.Res;
        }
        break;
      case ssRaw:
        if (s_.OnRawCompare) {
          TRawCompareArgs args{col_, row1, row2, 0};
          s_.OnRawCompare(args);
          r = args.Res;
        }
        break;
      default: r = CompareBytes(Text(a), Text(b)); break;
    }
    // This overrides the result of the style, but only when exactly one of the two cells is blank.
    if (s_.SortSettings.IgnoreBlanks && a.Blank != b.Blank) {
      // Empty cells go first (blFirst) or last (blLast) in either direction.
      r = a.Blank ? -1 : 1;
      if (s_.SortSettings.BlankPos == blLast) r = -r;
      // SortRows reverses the result when descending, so reversing it here as well cancels out.
      // With blFirst and a blank first cell, -1 becomes 1, which the descending sort again reads
      // as "goes first".
      if (s_.SortSettings.Direction == sdDescending) r = -r;
    }
    return r;
  }

 private:
  const TGridCollator* Collator() const { return s_.collator_; }

  // The view lasts only until the next Keep, which may reallocate the buffer.
  std::string_view Text(const SortKey& k) const {
    return std::string_view(texts_).substr(k.TextAt, k.TextLength);
  }

  void Keep(SortKey& k, std::string_view text) {
    k.TextAt = texts_.size();
    k.TextLength = static_cast<std::uint32_t>(text.size());
    texts_.append(text);
  }

  int Collate(std::string_view a, std::string_view b, bool ignoreCase) const {
    if (const TGridCollator* c = Collator()) return Sign(c->Compare(a, b, ignoreCase));
    return CompareBytes(a, b);  // folded when the key was built
  }

  double CheckState(int row) const {
    // The state starts as false, so a cell for which the call sets nothing sorts as unchecked.
    bool state = false;
    s_.GetCheckBoxState(col_, row, state);
    return state ? 1 : 0;
  }

  double ImageNumber(int row) const {
    const TCellImageSource source = s_.GetCellImageSource(col_, row);
    // The address serves as the number, so cells that share an image object end up side by side;
    // the order between different objects has no meaning of its own.
    if (source.Object) return static_cast<double>(reinterpret_cast<std::uintptr_t>(source.Object.get()));
    return source.Index;
  }

  double LocaleDate(const std::string& text) const {
    TDateTime date = 0;
    // Text that cannot be read as a date sorts as date 0.
    return ParseLocaleDate(text, date, s_.Locale) ? date : 0;
  }

  const CellStore& s_;
  int col_;
  TSortStyle style_ = ssAutomatic;
  std::string prefix_;
  std::string suffix_;
  // The row that keys_[0] stands for; Key subtracts it from the grid row.
  int first_ = 0;
  std::vector<SortKey> keys_;
  std::vector<char> built_;
  std::string texts_;  // the texts of the keys, one after another
};

// The key tables of one sort over rows first .. last, one per column consulted.
class CellStore::SortRun {
 public:
  SortRun(const CellStore& s, int first, int last)
      : s_(s), first_(first), count_(last - first + 1),
        columns_(static_cast<std::size_t>(s.StoredColCount())) {}

  ColumnKeys& Column(int col) {
    // One slot for each stored column, and `at` throws for a column outside them.
    auto& keys = columns_.at(static_cast<std::size_t>(col));
    // A column's table is made when a comparison first reaches it, so tie-break columns that are
    // never needed cost neither keys nor an OnGetFormat call.
    if (!keys) {
      keys = std::make_unique<ColumnKeys>(s_, col);
      keys->Cache(first_, count_);
    }
    return *keys;
  }

  // With Full set, a tie goes on to the columns to the right: starting from column 2 of five, 2, 3
  // and 4 are tried. Columns to the left are never consulted.
  int CompareRows(int col, int row1, int row2) {
    const int last = s_.StoredColCount() - 1;
    for (int c = col;; ++c) {
      const int r = Column(c).Compare(row1, row2);
      if (r != 0 || !s_.SortSettings.Full || c >= last) return r;
    }
  }

  // Each entry's direction applies to its own column only, so one may ascend and the next descend.
  // The list must not be empty, which SortIndexed makes sure of beforehand.
  int CompareRowsIndexed(int index, int row1, int row2) {
    const int n = s_.SortIndexes.Count();
    for (int i = index;; ++i) {
      const std::int32_t entry = s_.SortIndexes.Items(i);
      const int r = Column(TSortIndexList::ColumnOf(entry)).Compare(row1, row2);
      if (r == 0 && s_.SortSettings.Full && i < n - 1) continue;
      return TSortIndexList::IsDescending(entry) ? -r : r;
    }
  }

  // The rows in their new order; `before` (a, b) says row a goes before row b.
  template <typename Before>
  std::vector<int> Order(Before before) {
    // order[i] is the present row that will end up at first + i, the form MoveRows expects.
    std::vector<int> order(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) order[static_cast<std::size_t>(i)] = first_ + i;
    // `before` must say false for equal rows; the stable sort then keeps them in their present
    // order.
    std::stable_sort(order.begin(), order.end(), before);
    return order;
  }

 private:
  const CellStore& s_;
  int first_;
  int count_;
  std::vector<std::unique_ptr<ColumnKeys>> columns_;
};

// ---- Comparison entry points

void CellStore::GetCellFormat(int col, TSortStyle& style, std::string& prefix,
                              std::string& suffix) const {
  // The default is passed to the handler in its arguments, so a handler that leaves the style
  // alone keeps it.
  style = SortSettings.AutoFormat ? ssAutomatic : ssAlphabetic;
  prefix.clear();
  suffix.clear();
  if (OnGetFormat) {
    TGetFormatArgs args{col, style, {}, {}};
    OnGetFormat(args);
    style = args.AStyle;
    prefix = std::move(args.aPrefix);
    suffix = std::move(args.aSuffix);
  }
}

int CellStore::CompareCells(int col, int row1, int row2) const {
  CheckCell(col, row1);
  CheckCell(col, row2);
  // A fresh object for every call asks for the format again and caches nothing, which suits a
  // single comparison. Whole sorts go through SortRun, which keeps its keys.
  ColumnKeys keys(*this, col);
  const SortKey a = keys.MakeKey(row1);
  const SortKey b = keys.MakeKey(row2);
  return keys.CompareKeys(a, b, row1, row2);
}

// Follows the same tie rule as SortRun::CompareRows, so a change to one has to be made in the
// other as well.
int CellStore::CompareRows(int col, int row1, int row2) const {
  const int last = StoredColCount() - 1;
  for (int c = col;; ++c) {
    const int r = CompareCells(c, row1, row2);
    if (r != 0 || !SortSettings.Full || c >= last) return r;
  }
}

int CellStore::CompareRowsIndexed(int index, int row1, int row2) const {
  const int n = SortIndexes.Count();
  for (int i = index;; ++i) {
    const std::int32_t entry = SortIndexes.Items(i);
    const int r = CompareCells(TSortIndexList::ColumnOf(entry), row1, row2);
    if (r == 0 && SortSettings.Full && i < n - 1) continue;
    return TSortIndexList::IsDescending(entry) ? -r : r;
  }
}

// ---- Moving rows

void CellStore::ResetStalePermutation() {
  // The size is the only sign of staleness: while it matches the row count, the order from before
  // earlier sorts is kept, so several sorts can be undone together.
  if (static_cast<int>(rowPermutation_.size()) == RowCount()) return;
  rowPermutation_.resize(static_cast<std::size_t>(RowCount()));
  // rowPermutation_ gives, for each present place, the place its row came from, and sortedIndex_
  // is the inverse. Both start as the identity.
  for (int i = 0; i < RowCount(); ++i) rowPermutation_[static_cast<std::size_t>(i)] = i;
  sortedIndex_ = rowPermutation_;
}

// Selection flags are indexed by real row when they are persistent and by displayed row otherwise;
// readers and writers of rowSelect_ must agree on this.
int CellStore::RowFlagIndex(int row) const {
  return MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
}

std::pair<std::string, std::unique_ptr<TCellProperties>> CellStore::TakeCell(int col, int row) {
  // A compact check box has no property object yet; it has to become one before it can travel with
  // the cell.
  Expand(col, row);
  GridRow& r = rows_[static_cast<std::size_t>(row)];
  std::pair<std::string, std::unique_ptr<TCellProperties>> cell{std::string(r.Texts.Get(col)), nullptr};
  r.Texts.Set(col, {});
  if (auto* slot = Slot(col, row)) cell.second = std::move(*slot);
  RemoveSlot(col, row);
  return cell;
}

void CellStore::PutCell(int col, int row, std::pair<std::string, std::unique_ptr<TCellProperties>> cell) {
  rows_[static_cast<std::size_t>(row)].Texts.Set(col, cell.first, StoredColCount());
  if (cell.second) {
    MakeSlot(col, row) = std::move(cell.second);
  } else {
    // Without this the cell would keep the properties of whatever stood there before.
    RemoveSlot(col, row);
  }
}

bool CellStore::KeepsColumn0() const {
  return SortSettings.NormalCellsOnly && FixedCols() > 0 && StoredColCount() > 0;
}

// Carries out a new order for the rows from `first` on: the row at order[i] goes to first + i.
// `order` must hold each of those rows exactly once, or the cycles below would not close.
void CellStore::MoveRows(int first, const std::vector<int>& order, bool keepColumn0,
                         bool followCurrent) {
  const int n = static_cast<int>(order.size());
  bool identity = true;
  for (int i = 0; i < n && identity; ++i) identity = order[static_cast<std::size_t>(i)] == first + i;
  // An unchanged or empty order ends here, without a notification.
  if (identity) return;
  auto at = [&](int i) { return order[static_cast<std::size_t>(i)]; };

  if (static_cast<int>(rowPermutation_.size()) == RowCount()) {
    // The old entries are copied first, as writing them in place would overwrite some still to be
    // read. With first 1 and order 3, 1, 2 on a fresh permutation, place 1 gets entry 3 and
    // sortedIndex_[3] becomes 1.
    std::vector<int> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) entries[static_cast<std::size_t>(i)] = rowPermutation_[static_cast<std::size_t>(at(i))];
    for (int i = 0; i < n; ++i) {
      const int entry = entries[static_cast<std::size_t>(i)];
      rowPermutation_[static_cast<std::size_t>(first + i)] = entry;
      sortedIndex_[static_cast<std::size_t>(entry)] = first + i;
    }
  }

  std::vector<std::pair<std::string, std::unique_ptr<TCellProperties>>> column0;
  if (keepColumn0) {
    column0.reserve(static_cast<std::size_t>(n));
    // Taken by place and not by `order`, and put back at the same places at the end, so column 0
    // stands still while the rows move under it.
    for (int i = 0; i < n; ++i) column0.push_back(TakeCell(0, first + i));
  }

  const int sortCol = SortSettings.Column;
  if (SortSettings.SingleColumn) {
    if (sortCol >= 0 && sortCol < StoredColCount()) {
      std::vector<std::pair<std::string, std::unique_ptr<TCellProperties>>> cells;
      cells.reserve(static_cast<std::size_t>(n));
      // All the cells are lifted out before any is put down, since a target may be a source still
      // waiting its turn.
      for (int i = 0; i < n; ++i) cells.push_back(TakeCell(sortCol, at(i)));
      for (int i = 0; i < n; ++i) PutCell(sortCol, first + i, std::move(cells[static_cast<std::size_t>(i)]));
    }
  } else {
    // Cycle by cycle, with one row held aside: no second row array.
    std::vector<char> done(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      if (done[static_cast<std::size_t>(i)]) continue;
      // With order 2, 0, 1 from row 0, row 0 is held, row 2 moves to 0, row 1 moves to 2, and the
      // held row closes the cycle at 1. A row already in its place is simply held and put back.
      GridRow held = std::move(rows_[static_cast<std::size_t>(first + i)]);
      int j = i;
      for (;;) {
        done[static_cast<std::size_t>(j)] = 1;
        const int from = at(j) - first;
        if (from == i) {
          rows_[static_cast<std::size_t>(first + j)] = std::move(held);
          break;
        }
        rows_[static_cast<std::size_t>(first + j)] = std::move(rows_[static_cast<std::size_t>(first + from)]);
        j = from;
      }
    }
    if (MouseActions.DisjunctRowSelect && Navigation.MoveRowOnSort) {
      std::vector<char> flags(static_cast<std::size_t>(n));
      // All flags are read before any is written, because source and target places overlap.
      for (int i = 0; i < n; ++i) flags[static_cast<std::size_t>(i)] = GetRowSelect(RowFlagIndex(at(i)));
      for (int i = 0; i < n; ++i) {
        const int index = RowFlagIndex(first + i);
        // A clear flag beyond the end of rowSelect_ needs no storage; the vector grows only for a
        // row that is selected.
        if (flags[static_cast<std::size_t>(i)] || index < static_cast<int>(rowSelect_.size())) {
          if (index >= static_cast<int>(rowSelect_.size())) rowSelect_.resize(static_cast<std::size_t>(index) + 1, 0);
          rowSelect_[static_cast<std::size_t>(index)] = flags[static_cast<std::size_t>(i)];
        }
      }
    }
    // The current row follows its contents to the new place, unless the selection is parked or
    // lies outside the moved range.
    if (followCurrent && !parked_ && Row >= first && Row < first + n) {
      for (int i = 0; i < n; ++i) {
        if (at(i) == Row) {
          Row = first + i;
          Selection.Top = Selection.Bottom = Row;
          break;
        }
      }
    }
  }

  if (keepColumn0) {
    for (int i = 0; i < n; ++i) PutCell(0, first + i, std::move(column0[static_cast<std::size_t>(i)]));
  }
  RenumberRows(first, first + n);
  NotifyStructure(kReordered, first, n);
}

void CellStore::SwapRows(int row1, int row2) {
  CheckRow(row1);
  CheckRow(row2);
  if (row1 == row2) return;
  const int lo = std::min(row1, row2);
  const int hi = std::max(row1, row2);
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(hi - lo + 1));
  // Swapping 2 and 5 gives the order 5, 3, 4, 2, so the rows between stay where they are.
  order.push_back(hi);
  for (int r = lo + 1; r < hi; ++r) order.push_back(r);
  order.push_back(lo);
  MoveRows(lo, order, false, Navigation.MoveRowOnSort);
}

// Tells where the row that stood at `row` before the sorts is now. Without a recorded order the
// row is returned as it is; an index out of range gives the row count of that order, one past its
// last row.
int CellStore::SortedRowIndex(int row) const {
  if (rowPermutation_.empty()) return row;
  if (row < 0 || row >= static_cast<int>(sortedIndex_.size())) {
    return static_cast<int>(rowPermutation_.size());
  }
  return sortedIndex_[static_cast<std::size_t>(row)];
}

// ---- Sorts

void CellStore::SortRows() {
  ResetStalePermutation();
  // A plain sort drops the list of indexed columns, even when the checks below then find nothing
  // to sort.
  SortIndexes.Clear();
  const int col = SortSettings.Column;
  const int first = FixedRows();
  const int last = RowCount() - FixedFooters - 1;
  if (col < 0 || col >= StoredColCount() || last <= first) return;
  TGridUpdateLock lock(*this);
  SortRun run(*this, first, last);
  const bool descending = SortSettings.Direction == sdDescending;
  const std::vector<int> order = run.Order([&](int a, int b) {
    const int r = run.CompareRows(col, a, b);
    // Descending asks for r > 0 instead of reversing the finished order, so equal rows keep their
    // present order in both directions.
    return descending ? r > 0 : r < 0;
  });
  MoveRows(first, order, KeepsColumn0(), Navigation.MoveRowOnSort);
}

void CellStore::SortIndexed() {
  if (SortIndexes.Count() == 0) throw EExtGridError("No indexes specified for indexed sort");
  // Every column is checked before anything changes, so a bad entry leaves the grid as it was.
  for (int i = 0; i < SortIndexes.Count(); ++i) {
    const int col = TSortIndexList::ColumnOf(SortIndexes.Items(i));
    if (col >= StoredColCount()) throw EExtGridError("Invalid column accessed");
  }
  ResetStalePermutation();
  const int first = FixedRows();
  const int last = RowCount() - FixedFooters - 1;
  if (last <= first) return;
  TGridUpdateLock lock(*this);
  SortRun run(*this, first, last);
  const std::vector<int> order =
      run.Order([&](int a, int b) { return run.CompareRowsIndexed(0, a, b) < 0; });
  MoveRows(first, order, KeepsColumn0(), Navigation.MoveRowOnSort);
}

void CellStore::SortGroupedRows() {
  ResetStalePermutation();
  const int col = SortSettings.Column;
  if (col < 0 || col >= StoredColCount()) return;
  TGridUpdateLock lock(*this);
  const bool descending = SortSettings.Direction == sdDescending;
  const int lastNormal = RowCount() - FixedFooters - 1;
  // Nested groups inside a sorted group are visited (and sorted) afterwards.
  for (int r = FixedRows(); r <= lastNormal; ++r) {
    if (!IsNode(r) || IsNodeContracted(r)) continue;
    const int span = GetNodeSpan(r);
    // The span includes the node row itself, so a span of 2 has a single row below it and nothing
    // to sort. A node at row 5 with a span of 4 covers rows 6 to 8.
    if (span <= 2) continue;
    const int first = r + 1;
    const int last = std::min(r + span - 1, lastNormal);
    if (last <= first) continue;
    // A new run for each group: keys are cached by row number, and those of an earlier group no
    // longer fit once its rows have moved.
    SortRun run(*this, first, last);
    const std::vector<int> order = run.Order([&](int a, int b) {
      const int c = run.CompareRows(col, a, b);
      return descending ? c > 0 : c < 0;
    });
    MoveRows(first, order, KeepsColumn0(), true);  // the current row stays with its row
  }
}

void CellStore::UndoSort() {
  if (static_cast<int>(rowPermutation_.size()) != RowCount()) {
    ResetStalePermutation();  // rows came or went since: no order to go back to
    return;
  }
  TGridUpdateLock lock(*this);
  // The row that stood at q before the sorts is now at sortedIndex_[q].
  const std::vector<int> order = sortedIndex_;
  MoveRows(0, order, KeepsColumn0(), Navigation.MoveRowOnSort);
}

// ---- Clicks and lookup

void CellStore::ClickSort(int col, bool shift) {
  TGridUpdateLock lock(*this);
  ResetStalePermutation();
  // Merged cells are split before the rows move and merged anew from the sorted contents at the
  // end.
  if (SortSettings.AutoColumnMerge) SplitAllMerges();
  if (SortSettings.IndexShow) {
    const int found = SortIndexes.FindIndex(col);
    // With shift a click adds the column to the list or turns its direction round. Without it, the
    // only listed column is turned round, and in any other case the list starts over with this
    // column.
    if (shift) {
      if (found < 0) {
        SortIndexes.AddIndex(col, true);
      } else {
        SortIndexes.ToggleIndex(col);
      }
    } else if (SortIndexes.Count() == 1 && found == 0) {
      SortIndexes.ToggleIndex(col);
    } else {
      SortIndexes.Clear();
      SortIndexes.AddIndex(col, true);
    }
    SortIndexed();
  } else {
    bool undo = false;
    if (col == SortSettings.Column) {
      // Must be read before the direction flips. With an ascending start, the first click sorts
      // ascending, the second descending, and the third finds a direction other than the initial
      // one and undoes the sort.
      undo = SortSettings.UndoSort && SortSettings.Direction != SortSettings.InitSortDirection;
      SortSettings.Direction = SortSettings.Direction == sdAscending ? sdDescending : sdAscending;
    } else {
      SortSettings.Direction = SortSettings.InitSortDirection;
      SortSettings.Column = col;
    }
    // Grids with nodes sort inside their groups, and there the undo step is not used.
    if (HasNodes()) {
      SortGroupedRows();
    } else if (undo) {
      UndoSort();
      // With no sort column set, the next click on any column starts again from InitSortDirection.
      SortSettings.Column = -1;
    } else {
      SortRows();
    }
  }
  if (SortSettings.AutoColumnMerge) MergeListedColumns();
  // The handler runs while the update lock is still held, and gets -1 after an undo.
  if (OnClickSort) OnClickSort(SortSettings.Column);
}

// Finds the first row whose cell begins with `text`, ignoring markup. Only the cell's side is
// upper-cased, so the caller must pass upper-case text; an empty text matches the first row after
// the fixed ones.
int CellStore::LookupRow(std::string_view text) const {
  if (RowCount() < 2) return -1;
  const int col = SortSettings.Show ? SortSettings.Column : 1;
  if (col < 0 || col >= StoredColCount()) return -1;
  std::size_t chars = 0;  // characters of the looked-up text
  // Counted in characters and not bytes, so that the cut below never splits a multi-byte character
  // of the cell.
  for (std::size_t i = 0; i < text.size(); ++chars) NextUtf8CodePoint(text, i);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const std::string plain = HtmlToPlainText(GetCell(col, r));
    std::size_t end = 0;
    for (std::size_t k = 0; k < chars && end < plain.size(); ++k) NextUtf8CodePoint(plain, end);
    if (UpperCaseUtf8(std::string_view(plain).substr(0, end)) == text) return r;
  }
  return -1;
}

}  // namespace tarv::grid
