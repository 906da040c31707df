/*
 * Covers row filtering and the flags for disjunct row and column selection. FilterRow judges a
 * single row from the list of conditions, and SetFilterActive applies that verdict to the whole
 * store by hiding the failing rows and later bringing them back. Fixed rows and footer rows are
 * kept out of the verdict. The selection flags come last, with their index limits and their
 * derivation from the current selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/core/cell_store.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::Name;
using fixtures::RecordingListener;
using Texts = std::vector<std::string>;

using fixtures::ColumnTexts;

TFilterData Item(int column, std::string condition, TFilterOperation op = foNONE) {
  TFilterData d;
  d.Column = column;
  d.Condition = std::move(condition);
  d.Operation = op;
  return d;
}

// Items are taken from left to right, each joined to the result so far by its operation. For "a"
// and ">3" under foXOR both sides hold, so the row fails; with "<3" only the first holds and it
// passes.
TEST(RowFilter, ItemsCombineInOrder) {
  struct Case {
    std::vector<TFilterData> items;
    bool expected;
  };
  // The row holds "a" in column 1 and "5" in column 2.
  const Case cases[] = {
      {{}, true},
      {{Item(1, "a")}, true},
      {{Item(1, "b")}, false},
      {{Item(1, "b"), Item(2, "5", foOR)}, false},  // a failing foNONE item ends it
      {{Item(1, "a"), Item(2, "6", foAND)}, false},
      {{Item(1, "a"), Item(2, "6", foOR)}, true},
      {{Item(1, "a"), Item(2, "5", foXOR)}, false},
      {{Item(1, "a"), Item(2, ">3", foXOR)}, false},
      {{Item(1, "a"), Item(2, "<3", foXOR)}, true},
      {{Item(1, "a"), Item(2, "6", foAND), Item(2, "5")}, true},  // a passing foNONE decides anew
      {{Item(1, "A")}, false},  // case-sensitive by default
  };
  for (const Case& c : cases) {
    CellStore s;
    s.SetCell(1, 1, "a");
    s.SetCell(2, 1, "5");
    s.Filter.Items = c.items;
    EXPECT_EQ(s.FilterRow(1), c.expected) << c.items.size();
  }
  CellStore s;
  s.SetCell(1, 1, "a");
  // The stored text is "a", so it can match "A" only once the item's case sensitivity is switched
  // off.
  s.Filter.Items = {Item(1, "A")};
  s.Filter.Items[0].CaseSensitive = false;
  EXPECT_TRUE(s.FilterRow(1));
}

TEST(RowFilter, PrefixGoesAndASuffixFoundEarlierStays) {
  struct Case {
    std::string text;
    std::string condition;
    bool expected;
  };
  const Case cases[] = {
      {"ID12mm", "12", true},     // prefix and suffix both removed
      {"ID12", "12", true},       // no suffix
      {"12mm", "12", true},       // no prefix
      {"X12mm", "12", false},     // not at the start: kept
      {"1mm2mm", "1mm2", false},  // "mm" first occurs before the end: kept
      {"1mm2mm", "1mm2mm", true},
  };
  for (const Case& c : cases) {
    CellStore s;
    s.SetCell(1, 1, c.text);
    // The condition is matched against the whole text left after trimming. In "1mm2mm" the first
    // "mm" is at index 1 rather than at the end, so nothing is cut and "1mm2" does not match.
    TFilterData d = Item(1, c.condition);
    d.Prefix = "ID";
    d.Suffix = "mm";
    s.Filter.Items = {d};
    EXPECT_EQ(s.FilterRow(1), c.expected) << c.text;
  }
}

TEST(RowFilter, SwitchingHidesAndShowsRowsInPlace) {
  CellStore s;
  Fill(s, 3, 8);
  s.SetCell(2, 2, "keep");
  s.SetCell(2, 5, "keep");
  s.SetCell(2, 6, "keep");
  s.Filter.Items = {Item(2, "keep")};
  std::vector<int> progress;
  s.OnFilterProgress = [&](int p) { progress.push_back(p); };
  // Attached only after the cells are filled, so the log holds nothing but the effect of the
  // switch.
  RecordingListener l;
  s.SetListener(&l);
  s.SetFilterActive(true);
  EXPECT_TRUE(s.FilterActive());
  EXPECT_EQ(ColumnTexts(s, 0), (Texts{Name(0, 0), Name(0, 2), Name(0, 5), Name(0, 6)}));
  // Seven rows below the header are tested, and each reports its rounded share: 1/7 gives 14, 2/7
  // gives 29, 6/7 gives 86. A closing 100 follows the one from the last row.
  EXPECT_EQ(progress, (std::vector<int>{14, 29, 43, 57, 71, 86, 100, 100}));
  EXPECT_EQ(l.log, Texts{"reset"});  // once
  s.SetFilterActive(false);
  EXPECT_FALSE(s.FilterActive());
  EXPECT_EQ(s.RowCount(), 8);
  // Switching off restores the original order, with each row back at its old index.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(s.GetCell(0, r), Name(0, r));
}

TEST(RowFilter, RowsHiddenBeforeStayInTheirPlaces) {
  CellStore s;
  Fill(s, 3, 10);
  // From displayed row 2 on, the real index is two higher, which is why the writes below address
  // other rows than their numbers suggest.
  s.HideRows(2, 3);
  s.SetCell(1, 4, "out");  // displayed 4 is real 6
  s.SetCell(1, 6, "out");  // real 8
  s.Filter.Items = {Item(1, "!out")};
  s.SetFilterActive(true);
  EXPECT_TRUE(s.IsHiddenRow(6));
  EXPECT_TRUE(s.IsHiddenRow(8));
  EXPECT_FALSE(s.IsHiddenRow(4));
  // Column 0 was not written to, so its names prove that the mapping from displayed to real rows
  // still points at the right data.
  for (int d = 0; d < s.RowCount(); ++d) EXPECT_EQ(s.GetCell(0, d), Name(0, s.RealRowIndex(d)));
  s.SetFilterActive(false);  // every hidden row comes back, also those hidden by hand
  for (int r = 0; r < 10; ++r) EXPECT_EQ(s.GetCell(0, r), Name(0, r));
}

TEST(RowFilter, WhenEveryRowFailsOnePlaceholderRowStays) {
  CellStore s;
  Fill(s, 3, 5);
  s.Filter.Items = {Item(0, "nothing")};
  s.SetFilterActive(true);
  // The header and one empty row remain, so a row below the fixed ones still exists.
  EXPECT_EQ(s.RowCount(), 2);
  EXPECT_EQ(s.FixedRows(), 1);
  EXPECT_EQ(s.GetCell(0, 0), Name(0, 0));
  EXPECT_EQ(s.GetCell(0, 1), "");
  s.SetFilterActive(false);
  // The placeholder has to vanish again, otherwise six rows would be counted here.
  EXPECT_EQ(s.RowCount(), 5);
  EXPECT_EQ(s.FixedRows(), 1);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(s.GetCell(0, r), Name(0, r));

  CellStore t;  // FixedRowAlways keeps the header without a placeholder
  Fill(t, 3, 5);
  t.FixedRowAlways = true;
  t.Filter.Items = {Item(0, "nothing")};
  t.SetFilterActive(true);
  EXPECT_EQ(t.RowCount(), 1);
  EXPECT_EQ(t.FixedRows(), 1);
  t.SetFilterActive(false);
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.FixedRows(), 1);

  CellStore f;  // footer rows stay at the bottom
  Fill(f, 2, 5);
  f.FixedFooters = 1;
  f.Filter.Items = {Item(0, "nothing")};
  f.SetFilterActive(true);
  // The empty placeholder goes between header and footer, so the footer remains the last row.
  EXPECT_EQ(ColumnTexts(f, 0), (Texts{Name(0, 0), "", Name(0, 4)}));
  f.SetFilterActive(false);
  EXPECT_EQ(ColumnTexts(f, 0), (Texts{Name(0, 0), Name(0, 1), Name(0, 2), Name(0, 3), Name(0, 4)}));
}

TEST(RowFilter, WritingTheSameValueOnlyRecalculatesTheFooter) {
  CellStore s;
  s.SetColCount(2);
  s.SetRowCount(4);
  s.FloatingFooter.Visible = true;
  s.SetCell(1, 1, "2");
  s.SetCell(1, 2, "3");
  s.GetCellProperties(1, 3).FooterCalc = 1;  // the sum
  RecordingListener l;
  s.SetListener(&l);
  // The filter is off already, so no rows move, but the footer is still worked out: 2 + 3 gives
  // "5.00", with one notification.
  s.SetFilterActive(false);
  EXPECT_EQ(s.GetCell(1, 3), "5.00");
  EXPECT_EQ(s.RowCount(), 4);
  EXPECT_EQ(l.log.size(), 1u);
  s.SetCell(1, 2, "4");
  // "*" lets all rows pass, so the sum covers both changed and unchanged cells: 2 + 4 gives
  // "6.00".
  s.Filter.Items = {Item(1, "*")};
  s.SetFilterActive(true);
  s.SetFilterActive(true);
  EXPECT_EQ(s.GetCell(1, 3), "6.00");
}

TEST(RowFilter, AFailingConditionLeavesTheFilterOff) {
  CellStore s;
  Fill(s, 2, 4);
  s.Filter.Items = {Item(7, "x")};  // no such column
  EXPECT_THROW(s.SetFilterActive(true), EExtGridError);
  EXPECT_FALSE(s.FilterActive());
  EXPECT_EQ(s.RowCount(), 4);
  // The update counter is back at zero although an exception left the call, so redrawing is not
  // blocked afterwards.
  EXPECT_EQ(s.UpdateCount(), 0);
}

TEST(DisjunctSelection, FlagsByRowAndColumnWithTheirLimits) {
  CellStore s;
  Fill(s, 4, 6);
  s.HideRows(2, 3);  // 4 shown, 2 hidden: flags 0..5
  // Row 5 lies beyond the four shown rows but within the six stored ones, and a flag that was not
  // set reads as false.
  EXPECT_FALSE(s.GetRowSelect(5));
  s.SetRowSelect(5, true);
  EXPECT_TRUE(s.GetRowSelect(5));
  try {
    // The limit is shown plus hidden rows, 4 + 2 = 6, so 6 is the first index refused.
    s.SetRowSelect(s.RowCount() + s.NumHiddenRows(), true);
    FAIL() << "no exception";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Invalid row accessed");
  }
  try {
    s.GetColSelect(s.ColCount());
    FAIL() << "no exception";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Invalid column accessed");
  }
  EXPECT_THROW(s.GetRowSelect(-1), EExtGridError);
  s.SetColSelect(2, true);
  EXPECT_TRUE(s.GetColSelect(2));
  s.ClearColSelect();
  s.ClearRowSelect();
  EXPECT_FALSE(s.GetColSelect(2));
  EXPECT_FALSE(s.GetRowSelect(5));
}

TEST(DisjunctSelection, SelectionBecomesFlags) {
  CellStore s;
  Fill(s, 5, 6);
  // The rectangle reads left, top, right, bottom: columns 2 to 3 and rows 2 to 4.
  s.Selection = {2, 2, 3, 4};
  s.SetRowSelect(1, true);
  s.SelectionToRowSelect(false);  // rows outside the selection are left alone
  EXPECT_TRUE(s.GetRowSelect(1));
  EXPECT_TRUE(s.GetRowSelect(3));
  // Passing true also clears flags outside the selection, so row 1 loses the flag that the call
  // with false had left.
  s.SelectionToRowSelect(true);
  EXPECT_FALSE(s.GetRowSelect(1));
  EXPECT_TRUE(s.GetRowSelect(4));
  EXPECT_FALSE(s.GetRowSelect(5));
  s.SelectionToColSelect(true);
  EXPECT_FALSE(s.GetColSelect(1));
  EXPECT_TRUE(s.GetColSelect(2));
  EXPECT_TRUE(s.GetColSelect(3));
  RecordingListener l;
  s.SetListener(&l);
  s.SetRowSelect(4, false);
  // The log gives left, top, right, bottom, so only row 4 is redrawn, over all five columns.
  EXPECT_EQ(l.log, Texts{"cells 0 4 4 4"});  // the row is repainted
}

}  // namespace
}  // namespace tarv::grid
