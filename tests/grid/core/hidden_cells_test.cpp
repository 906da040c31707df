/*
 * Checks how CellStore hides and shows columns and rows, and how displayed indices map to real
 * ones. Hidden columns stay in place and are skipped by the mapping, while hidden rows leave the
 * shown grid with their heights, properties and check boxes and return to their old places. Fill
 * gives each cell a text made from its real position, so comparing with Name reveals which cell an
 * index reached.
 */
#include <gtest/gtest.h>

#include "grid/core/cell_store.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::Name;
using fixtures::RecordingListener;

TEST(HiddenColumns, MappingAndCellAccess) {
  CellStore s;
  Fill(s, 7, 3);
  s.SetColWidths(2, 33);
  s.HideColumn(2);
  EXPECT_EQ(s.ColCount(), 6);
  EXPECT_EQ(s.StoredColCount(), 7);
  EXPECT_EQ(s.NumHiddenColumns(), 1);
  EXPECT_TRUE(s.IsHiddenColumn(2));
  EXPECT_EQ(s.DisplayToRealColumn(2), 3);
  EXPECT_EQ(s.RealToDisplayColumn(3), 2);
  // GetCell takes the real column, so the hidden column 2 can still be read, whereas ColWidths
  // takes the displayed one. Rows differ: there GetCell takes the displayed index.
  EXPECT_EQ(s.GetCell(2, 1), Name(2, 1));
  EXPECT_EQ(s.ColWidths(2), 64);  // the next column moved in
  s.ShowHiddenColumn(2);
  EXPECT_EQ(s.ColCount(), 7);
  EXPECT_EQ(s.ColWidths(2), 33);
  EXPECT_FALSE(s.IsHiddenColumn(2));
}

TEST(HiddenColumns, SeveralHiddenAndLargeIndices) {
  CellStore s;
  Fill(s, 800, 2);
  for (int d = 0; d < 800; d += 97) EXPECT_EQ(s.DisplayToRealColumn(d), d);  // identity
  s.HideColumn(2);
  // HideColumn takes real indices too. With 2 and 4 hidden, the shown columns run 0, 1, 3, 5, so
  // displayed 3 is real 5.
  s.HideColumn(4);
  EXPECT_EQ(s.DisplayToRealColumn(3), 5);
  EXPECT_EQ(s.DisplayToRealColumn(2), 3);
  EXPECT_EQ(s.DisplayToRealColumn(1), 1);
  EXPECT_EQ(s.RealToDisplayColumn(5), 3);
  s.ShowHiddenColumns(2, 4);
  s.HideColumns(700, 701);  // beyond 512 columns as well
  EXPECT_EQ(s.DisplayToRealColumn(600), 600);
  EXPECT_EQ(s.DisplayToRealColumn(700), 702);
  EXPECT_EQ(s.RealToDisplayColumn(799), 797);
  EXPECT_EQ(s.GetCell(701, 1), Name(701, 1));
  for (int d = 0; d < s.ColCount(); d += 13) {
    EXPECT_EQ(s.RealToDisplayColumn(s.DisplayToRealColumn(d)), d);
  }
}

TEST(HiddenColumns, RefusedWhenOneColumnIsLeftOrAlreadyHidden) {
  CellStore s;
  Fill(s, 2, 2);
  RecordingListener l;
  s.SetListener(&l);
  s.HideColumn(0);
  s.HideColumn(0);
  s.HideColumn(1);  // the last shown column stays
  s.ShowHiddenColumn(1);  // not hidden: nothing
  EXPECT_EQ(s.ColCount(), 1);
  EXPECT_EQ(s.NumHiddenColumns(), 1);
  // The second hide of column 0 and the two refused calls send no notice, which leaves a single
  // entry.
  EXPECT_EQ(l.log, std::vector<std::string>{"cols- 0 1"});
}

TEST(HiddenRows, HideAndShowRestoresEverythingInPlace) {
  CellStore s;
  Fill(s, 4, 10);
  s.HideColumn(2);  // hidden columns travel with the rows too
  // Gives the rows to be hidden marks that can be told apart: a height and colour from the row
  // number, and a check box that is ticked in row 4 alone.
  for (int r = 3; r <= 5; ++r) {
    s.SetRowHeights(r, 30 + r);
    s.GetCellProperties(1, r).SetBrushColor(RGBColor(r, 0, 0));
    s.AddCellCheckBox(2, r, r == 4, false);
  }
  s.HideRows(3, 5);
  EXPECT_EQ(s.RowCount(), 7);
  EXPECT_EQ(s.NumHiddenRows(), 3);
  EXPECT_TRUE(s.IsHiddenRow(4));
  EXPECT_EQ(s.DisplayRowIndex(6), 3);
  EXPECT_EQ(s.RealRowIndex(3), 6);
  EXPECT_EQ(s.RealRowIndex(2), 2);
  EXPECT_EQ(s.GetCell(1, 3), Name(1, 6));
  s.UnHideRows(3, 5);
  EXPECT_EQ(s.RowCount(), 10);
  EXPECT_EQ(s.NumHiddenRows(), 0);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(s.GetCell(3, r), Name(3, r));
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(s.RowHeights(r), 30 + r);
    EXPECT_EQ(s.GetCellBrushColor(1, r), RGBColor(r, 0, 0));
    EXPECT_EQ(s.GetCellType(2, r), ctCheckBox);
    bool state = false;
    EXPECT_TRUE(s.GetCheckBoxState(2, r, state));
    EXPECT_EQ(state, r == 4);
    // The properties carry their own row number, which must match the row again after the round
    // trip.
    EXPECT_EQ(s.GetRawCellProperties(1, r)->OwnerRow, r);
  }
}

TEST(HiddenRows, HidingTwiceStoresOnceAndShowingNeedsAHiddenFirstRow) {
  CellStore s;
  Fill(s, 2, 10);
  s.HideRows(4, 4);
  // Row 4 is a real index. Read as a displayed one, it would now mean real row 5 and hide a second
  // row.
  s.HideRows(4, 4);
  EXPECT_EQ(s.NumHiddenRows(), 1);
  EXPECT_EQ(s.RowCount(), 9);
  s.HideRows(3, 5);  // 4 inside is hidden already: 3 and 5 join it
  EXPECT_EQ(s.NumHiddenRows(), 3);
  EXPECT_EQ(s.RowCount(), 7);
  EXPECT_EQ(s.GetCell(1, 3), Name(1, 6));
  s.UnHideRows(2, 5);  // 2 is shown: nothing
  EXPECT_EQ(s.NumHiddenRows(), 3);
  s.UnHideRows(4, 4);
  EXPECT_EQ(s.GetCell(1, 3), Name(1, 4));
  EXPECT_EQ(s.RealRowIndex(4), 6);
}

TEST(HiddenRows, UnHideAllAfterSeparateHidesRestoresEveryRow) {
  CellStore s;
  Fill(s, 3, 20);
  s.HideRows(15, 17);
  s.HideRows(2, 3);
  s.HideRows(9, 9);
  // The whole list refers to the display before the call. Hiding 0 first and then looking up 5
  // would reach real row 8 instead of 7.
  s.HideRowList({0, 5, 12});  // shown rows, by their displayed index
  EXPECT_TRUE(s.IsHiddenRow(0));
  EXPECT_TRUE(s.IsHiddenRow(7));   // displayed 5 was real 7
  EXPECT_TRUE(s.IsHiddenRow(18));  // displayed 12 was real 18
  EXPECT_EQ(s.RowCount(), 11);
  for (int d = 0; d < s.RowCount(); ++d) {
    EXPECT_EQ(s.GetCell(0, d), Name(0, s.RealRowIndex(d)));
    EXPECT_EQ(s.DisplayRowIndex(s.RealRowIndex(d)), d);
  }
  s.UnHideRowsAll();
  EXPECT_EQ(s.RowCount(), 20);
  for (int r = 0; r < 20; ++r) EXPECT_EQ(s.GetCell(2, r), Name(2, r));
}

TEST(HiddenRows, ShowingPartOfTheHiddenRowsPutsThemAtTheirPlaces) {
  CellStore s;
  Fill(s, 2, 10);
  s.HideRowList({2, 3, 6});
  // The range must begin with a hidden row to have any effect, and 3 is one; the shown rows 4 and
  // 5 inside it are passed over.
  s.UnHideRows(3, 6);  // 3 and 6 come back, 2 stays hidden
  EXPECT_EQ(s.NumHiddenRows(), 1);
  for (int d = 0; d < s.RowCount(); ++d) EXPECT_EQ(s.GetCell(1, d), Name(1, s.RealRowIndex(d)));
  EXPECT_EQ(s.GetCell(1, 2), Name(1, 3));
  EXPECT_EQ(s.GetCell(1, 5), Name(1, 6));
}

TEST(HiddenRows, ListenerHearsRowsLeaveAndComeBack) {
  CellStore s;
  Fill(s, 2, 10);
  RecordingListener l;
  s.SetListener(&l);
  s.HideRows(3, 5);
  s.UnHideRows(3, 5);
  s.HideRowList({1, 4});
  // A continuous range is reported by its first row and count, a scattered list by one general
  // reset.
  EXPECT_EQ(l.log, (std::vector<std::string>{"rows- 3 3", "rows+ 3 3", "reset"}));
}

TEST(HiddenRows, ShrinkingTheGridDropsHiddenRowsBelowTheNewEnd) {
  CellStore s;
  Fill(s, 2, 10);
  s.HideRows(2, 2);
  s.HideRows(8, 8);
  // The count applies to shown rows, so the last one kept is real row 5. Hidden row 2 lies before
  // it and survives, hidden row 8 is dropped, and showing everything gives 5 + 1 = 6 rows.
  s.SetRowCount(5);  // shown rows 0 1 3 4 5 stay
  EXPECT_EQ(s.NumHiddenRows(), 1);
  s.UnHideRowsAll();
  EXPECT_EQ(s.RowCount(), 6);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(s.GetCell(0, r), Name(0, r));
}

}  // namespace
}  // namespace tarv::grid
