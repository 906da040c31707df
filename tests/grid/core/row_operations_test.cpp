/*
 * Exercises inserting, removing, clearing and moving rows and columns in a CellStore. The common
 * demand is that everything tied to a row or column travels with it: texts, properties, heights or
 * widths, selection flags, hidden state and sort columns. Hidden rows make displayed and real
 * indices differ, so many cases hide something first and then check the real positions after
 * unhiding. The current row, the change notifications and the clamping of ranges are checked along
 * the way.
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

// The column-0 texts of every shown row.
std::vector<std::string> Column0(const CellStore& s) { return fixtures::ColumnTexts(s, 0); }

TEST(InsertRows, NewRowsAreBareAndTheOldOnesMoveWithEverything) {
  CellStore s;
  Fill(s, 3, 4);
  // The check box and the height mark row 1, so their arrival at row 2 shows that more than the
  // text has moved.
  s.AddCellCheckBox(1, 1, true, false);
  s.SetRowHeights(1, 40);
  RecordingListener l;
  s.SetListener(&l);
  s.InsertRows(1, 1);
  EXPECT_EQ(s.RowCount(), 5);
  EXPECT_EQ(s.GetCellType(1, 1), ctEmpty);
  EXPECT_FALSE(s.HasCellProperties(1, 1));
  EXPECT_EQ(s.RowHeights(1), s.DefaultRowHeight());
  EXPECT_EQ(s.GetCell(0, 1), "");
  EXPECT_EQ(s.GetCellType(1, 2), ctCheckBox);
  EXPECT_EQ(s.RowHeights(2), 40);
  EXPECT_EQ(s.GetCell(0, 2), Name(0, 1));
  // A property object records its own cell position, which must be rewritten when the row moves.
  EXPECT_EQ(s.GetRawCellProperties(1, 2)->OwnerRow, 2);
  // The insertion is announced once, as start row and count, rather than as a series of cell
  // changes.
  EXPECT_EQ(l.log, std::vector<std::string>{"rows+ 1 1"});
  s.InsertRows(99, 2);  // past the end: appended
  EXPECT_EQ(s.RowCount(), 7);
  EXPECT_EQ(s.GetCell(0, 4), Name(0, 3));
  // A count of zero leaves the grid as it is.
  s.InsertRows(0, 0);
  EXPECT_EQ(s.RowCount(), 7);
}

TEST(InsertRows, HiddenRowsAtOrAfterTheInsertionMoveDown) {
  CellStore s;
  Fill(s, 2, 10);
  s.HideRows(2, 2);
  // HideRows and IsHiddenRow count in real rows. Rows 6 and 7 lie below the insertion at real 5
  // and become 8 and 9, while row 2 lies above it and keeps its number.
  s.HideRows(6, 7);
  s.InsertRows(4, 2);  // displayed 4 is real 5
  EXPECT_TRUE(s.IsHiddenRow(2));
  EXPECT_TRUE(s.IsHiddenRow(8));
  EXPECT_TRUE(s.IsHiddenRow(9));
  // Showing all rows reveals the real order, including the two bare rows between the old rows 4
  // and 5.
  s.UnHideRowsAll();
  const std::vector<std::string> expected = {Name(0, 0), Name(0, 1), Name(0, 2), Name(0, 3), Name(0, 4),
                                             "",         "",         Name(0, 5), Name(0, 6), Name(0, 7),
                                             Name(0, 8), Name(0, 9)};
  EXPECT_EQ(Column0(s), expected);
}

TEST(InsertRows, AppendRowGoesAboveAShownFooter) {
  CellStore s;
  Fill(s, 2, 3);
  // With the footer shown, the last row, 2, is the footer. The new row takes number 2 and pushes
  // the footer to 3.
  s.FloatingFooter.Visible = true;
  s.AppendRow();
  EXPECT_EQ(s.GetCell(0, 3), Name(0, 2));
  EXPECT_EQ(s.GetCell(0, 2), "");
  // Once the footer is no longer shown, the same call adds the row at the very end and the old
  // footer row stays at 3.
  s.FloatingFooter.Visible = false;
  s.AppendRow();
  EXPECT_EQ(s.RowCount(), 5);
  EXPECT_EQ(s.GetCell(0, 3), Name(0, 2));
}

TEST(RemoveRows, TheCurrentRowKeepsItsNumberWhileRowsRemainBelow) {
  struct Case {
    int current;
    int row;
    int count;
    int expected;
  };
  // The current row is kept by number, not by content. In the last case only rows 5 to 9 can go,
  // which leaves 0 to 4, so the current row falls back to 4.
  const Case cases[] = {
      {3, 3, 1, 3},  // the current row goes: the next one takes its number
      {5, 2, 2, 5},  // rows above go: the number stays
      {9, 9, 1, 8},  // the last row goes: the new last row
      {9, 5, 20, 4},  // everything from 5 goes (the count is clamped)
  };
  for (const Case& c : cases) {
    CellStore s;
    Fill(s, 2, 10);
    s.Row = c.current;
    s.RemoveRows(c.row, c.count);
    EXPECT_EQ(s.Row, c.expected) << c.current << " " << c.row;
    // The selection must follow the corrected row, or it could point at a row that is gone.
    EXPECT_EQ(s.Selection.Top, c.expected);
  }
  CellStore s;
  Fill(s, 2, 10);
  // Ten rows with one footer make 8 the last normal row. After its removal the footer itself sits
  // at 8, so the current row must step back to 7 instead of landing on it.
  s.FixedFooters = 1;
  s.Row = 8;
  s.RemoveRows(8, 1);  // the last normal row: the new last normal row
  EXPECT_EQ(s.Row, 7);
  EXPECT_EQ(s.GetCell(0, 8), Name(0, 9));
}

TEST(RemoveRows, NoNormalRowLeftParksTheSelection) {
  CellStore s;
  Fill(s, 3, 4);
  // Lets the grid shrink to its header alone, which is what leaves no row for the selection.
  s.FixedRowAlways = true;
  s.Row = 2;
  s.RemoveRows(1, 3);
  EXPECT_EQ(s.RowCount(), 1);
  EXPECT_EQ(s.FixedRows(), 1);
  EXPECT_TRUE(s.SelectionParked());
  // The parked selection is a single cell just outside the grid: column 3 equals ColCount and row
  // 1 equals RowCount.
  EXPECT_EQ(s.Selection, (TGridRect{3, 1, 3, 1}));
}

TEST(RemoveRows, RangesAreClampedToTheRowsThereAre) {
  CellStore s;
  Fill(s, 2, 5);
  // Ranges that begin past the last row, and a count of zero, remove nothing.
  s.RemoveRows(5, 1);
  s.RemoveRows(9, 3);
  s.RemoveRows(2, 0);
  EXPECT_EQ(s.RowCount(), 5);
  // The range covers -1 and 0, and only the part that exists is taken. A negative start therefore
  // uses up part of the count.
  s.RemoveRows(-1, 2);  // row 0 only
  EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 1), Name(0, 2), Name(0, 3), Name(0, 4)}));
  // Four rows are left at this point, so just row 3 goes.
  s.RemoveRows(3, 100);
  EXPECT_EQ(s.RowCount(), 3);
}

TEST(RemoveRows, HiddenRowsBelowKeepTheirPlaces) {
  CellStore s;
  Fill(s, 2, 10);
  s.HideRows(2, 2);
  s.HideRows(7, 7);
  s.RemoveRows(3, 2);  // displayed 3 and 4 are real 4 and 5; real 3 stays
  EXPECT_TRUE(s.IsHiddenRow(2));
  EXPECT_TRUE(s.IsHiddenRow(5));  // 7 less the two taken above it
  // Unhiding shows that the hidden rows kept their own texts and that only real rows 4 and 5 were
  // taken.
  s.UnHideRowsAll();
  EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 0), Name(0, 1), Name(0, 2), Name(0, 3),
                                                  Name(0, 6), Name(0, 7), Name(0, 8), Name(0, 9)}));
}

TEST(RemoveRows, HiddenColumnCellsTravelWithTheirRows) {
  CellStore s;
  Fill(s, 5, 6);
  s.HideColumn(1);
  s.HideColumn(3);
  s.InsertRows(2, 1);
  s.RemoveRows(1, 1);
  // One row goes in at 2 and the old row 1 goes out, so from row 2 down the rows carry their first
  // numbers again. The hidden columns are read by their real indices.
  for (int r = 1; r < 6; ++r) {
    const int from = r == 1 ? -1 : r;  // the inserted row moved up to 1
    EXPECT_EQ(s.GetCell(1, r), from < 0 ? "" : Name(1, from));
    EXPECT_EQ(s.GetCell(3, r), from < 0 ? "" : Name(3, from));
  }
}

// The raw removal does not look for a new last normal row. A current row beyond the remaining rows
// is set to the first one below the header, and one that still exists keeps its number even if it
// is now the footer.
TEST(RemoveRows, RawRemovalPutsAGoneCurrentRowOnTheFixedRows) {
  CellStore s;
  Fill(s, 2, 6);
  s.FixedFooters = 1;
  s.Row = 5;
  s.RemoveRowsRaw(4, 2);
  EXPECT_EQ(s.Row, 1);
  CellStore t;
  Fill(t, 2, 6);
  t.FixedFooters = 1;
  t.Row = 4;
  t.RemoveRowsRaw(1, 1);
  EXPECT_EQ(t.Row, 4);  // still below RowCount, footer or not
}

TEST(RemoveRows, DeleteAndDetach) {
  CellStore s;
  Fill(s, 2, 6);
  s.SetRowHeights(4, 44);
  s.SetCellColor(1, 2, clRed);
  // The detached rows are handed to the caller with texts and properties; the single property in
  // the first one is the colour set on its cell.
  std::vector<GridRow> taken = s.DetachRows(2, 2);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Texts.Get(1), Name(1, 2));
  EXPECT_EQ(taken[0].Props.size(), 1u);
  // Old row 4 has moved up by the two rows taken out and brought its height along.
  EXPECT_EQ(s.RowHeights(2), 44);  // the others keep their heights
  // Row 0 is accepted too, so the header can be deleted by this call.
  s.DeleteRows(0, 1);
  EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 1), Name(0, 4), Name(0, 5)}));
}

TEST(RemoveRows, CellsChangedReportsTheRange) {
  CellStore s;
  Fill(s, 3, 6);
  std::vector<TGridRect> seen;
  s.OnCellsChanged = [&](const TGridRect& r) { seen.push_back(r); };
  s.RemoveRows(2, 2);
  // Columns 0 to 2 are reported with rows 2 to 4. Only rows 0 to 3 remain after the removal, so a
  // handler cannot take the bottom value for an existing row.
  EXPECT_EQ(seen, (std::vector<TGridRect>{{0, 2, 2, 4}}));
}

TEST(RemoveSelectedRows, RemovesExactlyTheFlaggedRows) {
  for (const bool persistent : {false, true}) {
    CellStore s;
    Fill(s, 2, 10);
    // With RowSelectPersistent the flags are indexed by real row, without it by displayed row. The
    // same three rows are therefore flagged as 3, 4 and 8 or as 2, 3 and 7.
    s.MouseActions.RowSelectPersistent = persistent;
    s.HideRows(1, 1);  // shifts displayed against real indices
    // Displayed 2, 3 and 7 (real 3, 4 and 8).
    for (int d : {2, 3, 7}) s.SetRowSelect(persistent ? s.RealRowIndex(d) : d, true);
    s.RemoveSelectedRows();
    // Ten rows less one hidden and three removed.
    EXPECT_EQ(s.RowCount(), 6);
    s.UnHideRowsAll();
    EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 0), Name(0, 1), Name(0, 2), Name(0, 5),
                                                    Name(0, 6), Name(0, 7), Name(0, 9)}))
        << persistent;
    // The flags must go with their rows; one left behind would select whichever row moved into its
    // place.
    for (int r = 0; r < s.RowCount(); ++r) EXPECT_FALSE(s.GetRowSelect(r));
  }
}

TEST(RemoveSelectedRows, FlagsOfTheRowsThatStayMoveWithThem) {
  CellStore s;
  Fill(s, 2, 8);
  s.SetRowSelect(2, true);
  s.SetRowSelect(6, true);
  s.InsertRows(1, 1);  // flags move down with their rows
  EXPECT_TRUE(s.GetRowSelect(3));
  EXPECT_TRUE(s.GetRowSelect(7));
  // Removing row 4 pulls the flag at 7 up to 6, while the flag at 3 lies above the gap and stays.
  s.RemoveRows(4, 1);
  EXPECT_TRUE(s.GetRowSelect(3));
  EXPECT_TRUE(s.GetRowSelect(6));
  s.RemoveSelectedRows();
  EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 0), "", Name(0, 1), Name(0, 4), Name(0, 5),
                                                  Name(0, 7)}));
}

TEST(SetCellByRealRow, HiddenRowsChangeOnlyTheirStoredCopy) {
  CellStore s;
  Fill(s, 3, 8);
  s.HideRows(3, 4);
  RecordingListener l;
  s.SetListener(&l);
  s.SetCellByRealRow(2, 4, "hidden");
  // Nothing visible changes when a hidden row is written, so no repaint is announced.
  EXPECT_TRUE(l.log.empty());
  for (int d = 0; d < s.RowCount(); ++d) EXPECT_NE(s.GetCell(2, d), "hidden");
  // Two hidden rows precede real row 6, which puts it at displayed row 4.
  s.SetCellByRealRow(2, 6, "shown");  // displayed 4
  EXPECT_EQ(s.GetCell(2, 4), "shown");
  // Eight real rows end at index 7, and three columns end at 2; indices past either limit are
  // refused even though hidden rows are addressable.
  EXPECT_THROW(s.SetCellByRealRow(2, 8, "x"), EExtGridError);
  EXPECT_THROW(s.SetCellByRealRow(7, 3, "x"), EExtGridError);
  s.UnHideRows(3, 4);
  EXPECT_EQ(s.GetCell(2, 4), "hidden");
  EXPECT_EQ(s.GetCell(2, 6), "shown");
}

TEST(Clearing, RowsLoseTextsPropertiesAndOwnedGraphicsOnly) {
  CellStore s;
  Fill(s, 3, 4);
  TCellGraphic virtualBox;
  virtualBox.CellType = ctVirtCheckBox;
  // The cell refers to a graphic that belongs to the caller, in contrast to the check box below,
  // which the store creates itself. Clearing must drop the reference without altering the object.
  s.SetCellGraphicObject(1, 1, &virtualBox);
  s.AddCellCheckBox(2, 1, true, false);
  std::vector<TGridRect> seen;
  s.OnCellsChanged = [&](const TGridRect& r) { seen.push_back(r); };
  s.ClearRows(1, 1);
  EXPECT_EQ(s.GetCellType(1, 1), ctEmpty);
  EXPECT_EQ(virtualBox.CellType, ctVirtCheckBox);  // only let go
  EXPECT_FALSE(s.HasCellProperties(2, 1));
  EXPECT_EQ(s.GetCell(0, 1), "");
  EXPECT_EQ(s.GetCell(0, 2), Name(0, 2));
  EXPECT_EQ(seen, (std::vector<TGridRect>{{0, 1, 2, 1}}));
  s.ClearCols(2, 1);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(s.GetCell(2, r), "");
  EXPECT_EQ(s.GetCell(1, 3), Name(1, 3));
  s.ClearRows(1, 0);
  // One report came from ClearRows and one from ClearCols; clearing zero rows adds none.
  EXPECT_EQ(seen.size(), 2u);
  // Text typed for a lookup belongs to the old content, so ClearAll has to reset it too.
  s.LookupText = "AB";
  s.ClearAll();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(s.GetCell(1, r), "");
  EXPECT_EQ(s.LookupText, "");
}

TEST(Columns, InsertAndRemoveMoveEverythingOfTheColumns) {
  CellStore s;
  Fill(s, 5, 4);
  s.SetColWidths(3, 30);
  s.SetCellColor(3, 1, clRed);
  // One column and one row are hidden so that their separately kept cells have to follow the
  // column changes as well.
  s.HideColumn(4);
  s.HideRows(2, 2);
  s.InsertCols(1, 2);
  // Five stored columns plus two make seven, of which six are shown because the hidden one moves
  // from 4 to 6.
  EXPECT_EQ(s.StoredColCount(), 7);
  EXPECT_EQ(s.ColCount(), 6);
  EXPECT_TRUE(s.IsHiddenColumn(6));
  EXPECT_EQ(s.GetCell(5, 1), Name(3, 1));
  EXPECT_EQ(s.GetCell(1, 1), "");
  EXPECT_EQ(s.ColWidths(1), s.DefaultColWidth);
  EXPECT_EQ(s.ColWidths(5), 30);
  EXPECT_EQ(s.GetCellBrushColor(5, 1), clRed);
  EXPECT_EQ(s.GetRawCellProperties(5, 1)->OwnerCol, 5);
  // The two inserted columns and old column 0 go, so old columns 1 to 4 now stand at 0 to 3, with
  // the hidden one last.
  s.RemoveCols(0, 3);  // columns 0, 1 and 2 go
  EXPECT_EQ(s.StoredColCount(), 4);
  EXPECT_TRUE(s.IsHiddenColumn(3));
  EXPECT_EQ(s.GetCell(2, 1), Name(3, 1));
  EXPECT_EQ(s.GetCellBrushColor(2, 1), clRed);
  s.UnHideRowsAll();  // the hidden row's copy lost and gained the same columns
  EXPECT_EQ(s.GetCell(0, 2), Name(1, 2));
  EXPECT_EQ(s.GetCell(3, 2), Name(4, 2));
}

TEST(Moving, ColumnMoveKeepsTheSortColumnOnItsData) {
  CellStore s;
  Fill(s, 6, 3);
  s.HideColumn(1);  // displayed 1..4 are real 2..5
  s.HideRows(2, 2);
  s.SetColWidths(1, 11);  // real 2
  s.SortSettings.Column = 2;
  s.SortSettings.IndexShow = true;
  // The second argument asks for ascending order, so column 5 is entered as descending and column
  // 3 as ascending.
  s.SortIndexes.AddIndex(5, false);
  s.SortIndexes.AddIndex(3, true);
  s.Col = 1;
  // Both arguments are displayed columns, whereas the sort columns are real ones. Old column 3
  // closes the gap at 2, so its index entry turns from 3 into 2, and entry 5 lies outside the
  // moved range.
  s.ColumnMoved(1, 3);  // real 2 goes to real 4
  EXPECT_EQ(s.GetCell(4, 1), Name(2, 1));
  EXPECT_EQ(s.GetCell(2, 1), Name(3, 1));
  EXPECT_EQ(s.GetCell(1, 1), Name(1, 1));  // the hidden column stays
  EXPECT_EQ(s.ColWidths(3), 11);
  EXPECT_TRUE(s.IsHiddenColumn(1));
  EXPECT_EQ(s.SortSettings.Column, 4);
  EXPECT_EQ(TSortIndexList::ColumnOf(s.SortIndexes.Items(0)), 5);
  EXPECT_TRUE(TSortIndexList::IsDescending(s.SortIndexes.Items(0)));
  EXPECT_EQ(TSortIndexList::ColumnOf(s.SortIndexes.Items(1)), 2);
  EXPECT_EQ(s.Col, 3);
  EXPECT_TRUE(s.Moved);
  s.UnHideRowsAll();
  EXPECT_EQ(s.GetCell(4, 2), Name(2, 2));  // the hidden row's copy moved too
  s.SortSettings.Column = 5;
  // A move to the left shifts the columns in between by one, so the hidden column goes from 1 to
  // 2.
  s.ColumnMoved(4, 0);  // real 5 to real 0: those between shift right
  EXPECT_EQ(s.SortSettings.Column, 0);
  EXPECT_EQ(s.GetCell(0, 1), Name(5, 1));
  EXPECT_EQ(s.GetCell(1, 1), Name(0, 1));
  EXPECT_TRUE(s.IsHiddenColumn(2));
}

TEST(Moving, RowMoveTakesItsHeightUnlessThatIsOff) {
  CellStore s;
  Fill(s, 2, 6);
  s.SetRowHeights(1, 31);
  s.RowMoved(1, 4);
  EXPECT_EQ(Column0(s), (std::vector<std::string>{Name(0, 0), Name(0, 2), Name(0, 3), Name(0, 4),
                                                  Name(0, 1), Name(0, 5)}));
  EXPECT_EQ(s.RowHeights(4), 31);
  EXPECT_TRUE(s.Moved);
  // With this off, a move takes only the cells along: heights stay at their positions and Moved is
  // not set.
  s.EnhRowColMove = false;
  s.Moved = false;
  s.RowMoved(4, 2);
  EXPECT_EQ(s.GetCell(0, 2), Name(0, 1));
  EXPECT_EQ(s.RowHeights(4), 31);  // the heights stay by position
  EXPECT_FALSE(s.Moved);
  s.FloatingFooter.Visible = true;
  // The target is the footer's own position, yet the footer text must still be in the last row
  // afterwards.
  s.RowMoved(1, 5);  // the footer row stays last
  EXPECT_EQ(s.GetCell(0, 5), Name(0, 5));
}

TEST(Cells, WideCellsAreMarked) {
  CellStore s;
  // The two leading characters are what marks a cell as wide; the same letters without them are
  // ordinary text.
  s.SetCell(1, 1, "|\\abc");
  s.SetCell(1, 2, "abc");
  EXPECT_TRUE(s.IsWideCell(1, 1));
  EXPECT_FALSE(s.IsWideCell(1, 2));
}

}  // namespace
}  // namespace tarv::grid
