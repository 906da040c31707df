/*
 * Exercises a CellStore through its public calls: cell texts, merged ranges, per-cell properties,
 * counts, selection and update locking, plus the TExtGridUndoRedo linked to it. Each test builds
 * its own store, 5 x 5 with one fixed row and column unless resized. Changes reach a
 * RecordingListener, whose log lines the update tests compare, and the On... handlers may alter an
 * answer before the caller gets it. Many tests carry one store through several steps, so later
 * checks rest on the state the earlier steps left behind.
 */
#include "grid/core/cell_store.h"

#include <gtest/gtest.h>

#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::Name;
using fixtures::RecordingListener;

// Merge arguments are column, row, width and height, while the stored spans are one less than the
// size: 3 x 2 gives 2 and 1. At the far corner (3, 2) that pair is also the distance back to the
// base, 3 - 1 and 2 - 1.
TEST(CellStore, MergedRangeReadsAndWritesItsBaseCell) {
  CellStore s;
  Fill(s, 5, 5);
  s.MergeCells(1, 1, 3, 2);
  const TCellProperties& base = *s.GetRawCellProperties(1, 1);
  EXPECT_TRUE(base.IsBaseCell);
  EXPECT_EQ(base.CellSpanX, 2);
  EXPECT_EQ(base.CellSpanY, 1);
  const TCellProperties& corner = *s.GetRawCellProperties(3, 2);
  EXPECT_FALSE(corner.IsBaseCell);
  EXPECT_EQ(corner.CellSpanX, 2);
  EXPECT_EQ(corner.CellSpanY, 1);
  EXPECT_EQ(s.BaseCell(3, 2), (TGridCoord{1, 1}));
  EXPECT_EQ(s.CellSpan(3, 2), (TGridCoord{2, 1}));
  EXPECT_TRUE(s.IsMergedCell(2, 1));
  EXPECT_TRUE(s.IsXMergedCell(3, 2));
  EXPECT_TRUE(s.IsYMergedCell(1, 1));
  EXPECT_FALSE(s.IsBaseCell(2, 2));
  EXPECT_EQ(s.GetCell(3, 2), Name(1, 1));
  s.SetCell(2, 2, "new");
  EXPECT_EQ(s.GetRawCell(1, 1), "new");
  EXPECT_EQ(s.GetRawCell(2, 2), Name(2, 2));  // the covered cell keeps its own text

  // Splitting from a covered cell undoes the entire range. A stored span of -1 then means not
  // merged, which CellSpan reports as 0, 0, so code reading the raw fields must expect the
  // negative value.
  s.SplitCells(2, 2);
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c) {
      const TCellProperties& p = *s.GetRawCellProperties(c, r);
      EXPECT_TRUE(p.IsBaseCell);
      EXPECT_EQ(p.CellSpanX, -1);
      EXPECT_EQ(p.CellSpanY, -1);
    }
  }
  EXPECT_EQ(s.GetCell(3, 2), Name(3, 2));
  EXPECT_EQ(s.CellSpan(3, 2), (TGridCoord{0, 0}));
}

TEST(CellStore, OverlappingMergeOverwritesTheSpansItCovers) {
  CellStore s;
  Fill(s, 5, 5);
  // The ranges meet at (1, 1), covered by the first and then the base of the second. Cells outside
  // the overlap, such as (1, 0), go on pointing at (0, 0).
  s.MergeCells(0, 0, 2, 2);
  s.MergeCells(1, 1, 2, 2);
  EXPECT_EQ(s.BaseCell(2, 2), (TGridCoord{1, 1}));
  EXPECT_EQ(s.BaseCell(1, 1), (TGridCoord{1, 1}));
  EXPECT_EQ(s.BaseCell(1, 0), (TGridCoord{0, 0}));
  s.MergeCells(4, 4, 1, 1);  // a 1 x 1 range is a single cell
  EXPECT_FALSE(s.IsMergedCell(4, 4));
  EXPECT_EQ(s.GetCell(4, 4), Name(4, 4));
  // Width 3 from column 3 would need column 5, and the merge is refused instead of being cut to
  // fit.
  EXPECT_THROW(s.MergeCells(3, 3, 3, 1), EExtGridError);  // beyond the last column
}

// One mismatch decides: rows 3 and 4 agree in column 2, where both have base row 1, but column 1
// has base rows 1 and 4.
TEST(CellStore, RowsShareMergeComparesBaseRows) {
  CellStore s;
  Fill(s, 4, 8);
  s.MergeCells(1, 1, 1, 3);  // rows 1-3
  s.MergeCells(1, 4, 1, 2);  // rows 4-5
  s.MergeCells(2, 1, 1, 5);  // rows 1-5
  EXPECT_TRUE(s.RowsShareMerge(1, 3));
  EXPECT_FALSE(s.RowsShareMerge(3, 4));  // column 1 differs
  EXPECT_FALSE(s.RowsShareMerge(6, 7));  // no merged column at all
}

TEST(CellStore, PropertiesAreCreatedOnFirstUseWithTheirInitialValues) {
  CellStore s;
  EXPECT_FALSE(s.HasCellProperties(2, 2));
  EXPECT_EQ(s.GetRawCellProperties(2, 2), nullptr);
  EXPECT_EQ(s.GetCellBrushColor(2, 2), clNone);
  EXPECT_EQ(s.GetCellPropAlignment(2, 2), taLeftJustify);
  EXPECT_FALSE(s.HasCellProperties(2, 2));  // reading the colour creates nothing
  const TCellProperties& p = s.GetCellProperties(2, 2);
  EXPECT_TRUE(s.HasCellProperties(2, 2));
  EXPECT_EQ(p.BrushColor(), clNone);
  EXPECT_EQ(p.BrushColorTo(), clNone);
  EXPECT_EQ(p.FontColor, clNone);
  EXPECT_EQ(p.FontSize, 0);
  EXPECT_EQ(p.CellSpanX, -1);
  EXPECT_EQ(p.CellSpanY, -1);
  EXPECT_TRUE(p.IsBaseCell);
  EXPECT_EQ(p.OwnerCol, 2);
  EXPECT_EQ(p.OwnerRow, 2);
  EXPECT_FALSE(s.GetCellReadOnly(3, 3));
  EXPECT_TRUE(s.HasCellProperties(3, 3));  // the read-only query creates them
}

TEST(CellStore, AssignCopiesTheListedFieldsOnly) {
  CellStore s;
  TCellProperties& a = s.GetCellProperties(1, 1);
  a.SetBrushColor(clRed);
  a.SetBrushColorTo(clBlue);
  a.FontName = "Arial";
  a.ReadOnly = true;
  a.NodeLevel = 2;
  a.FooterCalc = 3;
  a.SetWordWrap(true);
  int user = 0;
  a.CellObject = &user;
  // Making b must leave the reference a valid, since Assign reads through it on the next line.
  TCellProperties& b = s.GetCellProperties(2, 3);
  b.Assign(a);
  EXPECT_EQ(b.BrushColor(), clRed);
  EXPECT_EQ(b.BrushColorTo(), clNone);
  EXPECT_EQ(b.FontName, "Arial");
  EXPECT_TRUE(b.ReadOnly);
  EXPECT_TRUE(b.WordWrap());
  EXPECT_EQ(b.NodeLevel, 2);
  EXPECT_EQ(b.FooterCalc, 0);
  EXPECT_EQ(b.CellObject, nullptr);
  EXPECT_EQ(b.OwnerCol, 1);  // owner cell copied too
}

TEST(CellStore, InvalidCellsRaise) {
  CellStore s;  // 5 x 5
  // Valid indexes are 0 to 4, so 5 is the first column outside. The exception text tells which of
  // the two indexes was wrong, and raw access checks them too.
  EXPECT_THROW(s.GetCell(5, 0), EExtGridError);
  EXPECT_THROW(s.SetCell(0, -1, "x"), EExtGridError);
  try {
    s.GetCell(0, 7);
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Invalid row accessed");
  }
  try {
    s.GetRawCell(-1, 0);
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Invalid column accessed");
  }
}

TEST(CellStore, DisplayTextHookSeesTheBaseCell) {
  CellStore s;
  Fill(s, 4, 4);
  s.MergeCells(1, 1, 2, 1);
  std::vector<TGridCoord> asked;
  // GetCell moves from (2, 1) to its base before it asks the hook, so the hook gets the base's
  // column, row and text.
  s.OnGetDisplText = [&](TGetDisplTextArgs& a) {
    asked.push_back({a.ACol, a.ARow});
    a.Value = "[" + a.Value + "]";
  };
  EXPECT_EQ(s.GetCell(2, 1), "[" + Name(1, 1) + "]");
  EXPECT_EQ(asked.back(), (TGridCoord{1, 1}));
  EXPECT_EQ(s.GetRawCell(2, 1), Name(2, 1));  // raw access skips the hook
}

TEST(CellStore, RowCountKeepsTheRowsThatRemain) {
  CellStore s;
  Fill(s, 3, 6);
  // Rows 1 to 5 are gone for good: growing back to 3 makes row 2 anew, with empty text and the
  // default height.
  s.SetRowCount(1);
  EXPECT_EQ(s.RowCount(), 1);
  EXPECT_EQ(s.NormalRowCount(), 1);
  s.SetRowCount(3);
  EXPECT_EQ(s.GetCell(1, 0), Name(1, 0));
  EXPECT_EQ(s.GetCell(1, 2), "");
  EXPECT_EQ(s.RowHeights(2), s.DefaultRowHeight());
}

TEST(UndoRedo, KeepsTheNewestChanges) {
  TExtGridUndoRedo undo;
  // With room for 3, five changes push out v0 and v1 and leave v2 to v4, the oldest in front.
  undo.MaxLevel = 3;
  for (int i = 0; i < 5; ++i) undo.RegisterChange(1, i, "v" + std::to_string(i), "o");
  ASSERT_EQ(undo.Items().size(), 3u);
  EXPECT_EQ(undo.Level(), 3);
  EXPECT_EQ(undo.Items().front().Value, "v2");
  EXPECT_EQ(undo.Items().back().Row, 4);
  TExtGridUndoRedo all;
  for (int i = 0; i < 5; ++i) all.RegisterChange(0, i, "v", "o");
  EXPECT_EQ(all.Level(), 5);
}

TEST(UndoRedo, LinkIsClearedWhenEitherSideGoes) {
  // Each object can reach the other, so whichever is destroyed first must clear the survivor's
  // link. The unique_ptr lets the undo object go while the store still lives.
  auto undo = std::make_unique<TExtGridUndoRedo>();
  {
    CellStore s;
    s.SetUndoRedo(undo.get());
    EXPECT_EQ(undo->Grid(), &s);
  }
  EXPECT_EQ(undo->Grid(), nullptr);
  CellStore s;
  s.SetUndoRedo(undo.get());
  undo.reset();
  EXPECT_EQ(s.UndoRedo(), nullptr);
}

// The flag goes in and out. With goEditing set, existing properties overwrite it with the opposite
// of ReadOnly, and without properties the caller's value passes through. The first query must
// therefore create no properties, or the preset false below would come back true.
TEST(Dispatchers, CanEditCellFollowsReadOnlyAndTheHandler) {
  CellStore s;
  s.Options |= goEditing;
  bool can = true;
  s.CanEditCell(2, 2, can);
  EXPECT_TRUE(can);
  can = false;
  s.CanEditCell(2, 2, can);  // no properties: the preset stands
  EXPECT_FALSE(can);
  s.GetCellProperties(2, 2).ReadOnly = true;
  can = true;
  s.CanEditCell(2, 2, can);
  EXPECT_FALSE(can);
  s.GetCellProperties(3, 3).ReadOnly = false;
  can = false;
  s.CanEditCell(3, 3, can);
  EXPECT_TRUE(can);
  s.Options &= ~goEditing;  // without editing the flag is not asked
  can = true;
  s.CanEditCell(2, 2, can);
  EXPECT_TRUE(can);

  Fill(s, 5, 5);
  s.MergeCells(1, 1, 2, 2);
  TCanEditCellArgs seen{};
  s.OnCanEditCell = [&](TCanEditCellArgs& a) {
    seen = a;
    a.CanEdit = !a.CanEdit;
  };
  // Editing is still off, so ReadOnly is not consulted: the handler receives the preset true, and
  // its inversion is what comes back.
  can = true;
  s.CanEditCell(2, 2, can);
  EXPECT_EQ(seen.ACol, 1);  // the base cell
  EXPECT_EQ(seen.ARow, 1);
  EXPECT_FALSE(can);
}

TEST(Dispatchers, IsFixedCellAsksTheHandlerOnlyForNormalCells) {
  CellStore s;
  int asked = 0;
  s.OnIsFixedCell = [&](TIsFixedCellArgs& a) {
    ++asked;
    a.IsFixed = a.ACol == 4;
  };
  // The flag is reset before each query so that a true cannot be left over from the previous one.
  // Fixed cells are settled before the handler is reached, which is why asked stays 0 at first.
  bool fixed = false;
  s.IsFixedCell(0, 3, fixed);
  EXPECT_TRUE(fixed);
  fixed = false;
  s.IsFixedCell(3, 0, fixed);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(asked, 0);
  fixed = false;
  s.IsFixedCell(4, 2, fixed);
  EXPECT_TRUE(fixed);
  fixed = false;
  s.IsFixedCell(3, 2, fixed);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(asked, 2);

  CellStore t;
  t.FixedRowAlways = true;
  t.OrigFixedRows = 1;
  t.SetFixedRows(0);
  t.SetRowCount(1);
  fixed = false;
  t.IsFixedCell(2, 1, fixed);  // the kept header row of an emptied grid
  EXPECT_TRUE(fixed);
}

TEST(Dispatchers, CheckTextsComeFromTheHandler) {
  CellStore s;
  std::string v;
  s.GetCheckTrue(1, 1, v);
  EXPECT_EQ(v, "Y");
  s.GetCheckFalse(1, 1, v);
  EXPECT_EQ(v, "N");
  // The handler starts from the default text, not from the caller's string: v holds "N" here and
  // the result is still "Yes".
  s.OnGetCheckTrue = [](TCheckTextArgs& a) { a.Value = a.Value + "es"; };
  s.GetCheckTrue(1, 1, v);
  EXPECT_EQ(v, "Yes");
}

TEST(UpdateLocking, NestedUpdatesDeliverOnceAtTheLastEnd) {
  CellStore s;
  RecordingListener l;
  s.SetListener(&l);
  // After the first EndUpdate one update is still open, so nothing is delivered and redraw stays
  // off. The last one sends both writes as a single rectangle from 0, 0 to 4, 4.
  s.BeginUpdate();
  s.BeginUpdate();
  s.SetCell(1, 1, "a");
  s.EndUpdate();
  EXPECT_TRUE(l.log.empty());
  EXPECT_FALSE(s.RedrawEnabled());
  s.SetCell(2, 2, "b");
  s.EndUpdate();
  ASSERT_EQ(l.log.size(), 1u);
  EXPECT_EQ(l.log[0], "cells 0 0 4 4");  // one repaint of everything
  EXPECT_TRUE(s.RedrawEnabled());

  l.log.clear();
  s.BeginUpdate();
  // The new count takes effect at once, which makes row 8 writable inside the update; just the
  // notification waits. A count change turns the delivery into a reset, which covers the cell
  // write as well.
  s.SetRowCount(9);
  s.SetCell(1, 8, "c");
  s.EndUpdate();
  EXPECT_EQ(l.log, std::vector<std::string>{"reset"});

  l.log.clear();
  s.EndUpdate();  // without a BeginUpdate: still a repaint
  EXPECT_EQ(l.log.size(), 1u);
  EXPECT_EQ(s.UpdateCount(), 0);
}

TEST(UpdateLocking, OutsideAnUpdateEveryChangeIsDeliveredAtOnce) {
  CellStore s;
  RecordingListener l;
  s.SetListener(&l);
  s.SetCell(1, 2, "x");
  s.SetRowCount(7);
  s.SetColCount(4);
  // Row and column entries give the first index and the number affected: 5 to 7 rows adds 2 from
  // row 5, and 5 to 4 columns removes 1 from column 4.
  EXPECT_EQ(l.log, (std::vector<std::string>{"cells 1 2 1 2", "rows+ 5 2", "cols- 4 1"}));
}

TEST(UpdateLocking, ResumePaintEndsEverySuspension) {
  CellStore s;
  RecordingListener l;
  s.SetListener(&l);
  s.SuspendPaint();
  s.BeginUpdate();
  s.SetRowCount(6);
  // One call closes both open suspensions and delivers the reset, but redraw is a separate state
  // that still needs an EndUpdate.
  s.ResumePaint();
  EXPECT_EQ(s.UpdateCount(), 0);
  EXPECT_FALSE(s.RedrawEnabled());  // until the next EndUpdate
  EXPECT_EQ(l.log, std::vector<std::string>{"reset"});  // nothing gathered is lost
  s.EndUpdate();
  EXPECT_TRUE(s.RedrawEnabled());
}

TEST(EditText, TagsGoOnlyFromHtmlTexts) {
  CellStore s;
  s.SetCell(1, 1, "<b>12</b>");
  s.SetCell(2, 1, "a<b>c");  // a plain comment that happens to hold "<b>"
  s.SetCell(3, 1, "x<br>y");
  EXPECT_EQ(s.GetEditText(1, 1), "12");
  EXPECT_EQ(s.GetEditText(2, 1), "a<b>c");
  EXPECT_EQ(s.GetEditText(3, 1), "x<br>y");
  s.EditWithTags = true;
  EXPECT_EQ(s.GetEditText(1, 1), "<b>12</b>");
  // Switched back so that the next result depends on EnableHTML alone. GetCellPlainText strips the
  // tags even with HTML off.
  s.EditWithTags = false;
  s.EnableHTML = false;
  EXPECT_EQ(s.GetEditText(1, 1), "<b>12</b>");
  EXPECT_EQ(s.GetCellPlainText(1, 1), "12");
}

TEST(EditText, ByDisplayedColumn) {
  CellStore s;
  Fill(s, 5, 3);
  // Displayed columns 0, 1, 2 are now the real 0, 2, 3. The edit calls and Col count displayed
  // columns while GetCell takes real ones, so displayed 1 reads and writes real column 2.
  s.HideColumn(1);
  EXPECT_EQ(s.GetEditText(1, 2), Name(2, 2));
  s.SetEditText(1, 2, "e");
  EXPECT_EQ(s.GetCell(2, 2), "e");
  s.Col = 1;
  s.Row = 2;
  EXPECT_EQ(s.GetCurrentCellText(), "e");
  s.SetCurrentCellText("f");
  EXPECT_EQ(s.GetCell(2, 2), "f");
}

TEST(SmallAccessors, ColourControlEllipsisAndEditingDone) {
  CellStore s;
  RecordingListener l;
  s.SetListener(&l);
  s.SetCellColor(2, 3, clWhite);
  EXPECT_EQ(s.GetCellBrushColor(2, 3), clWhite);
  EXPECT_EQ(l.log.back(), "cells 2 3 2 3");
  int widget = 0;
  s.GetCellProperties(1, 1).Control = &widget;
  EXPECT_EQ(s.GetCellControl(1, 1), &widget);
  EXPECT_EQ(s.GetCellControl(1, 2), nullptr);
  EXPECT_EQ(s.EllipsClick("abc"), "abc");
  s.OnEllipsClick = [](TEllipsClickArgs& a) { a.S += "!"; };
  EXPECT_EQ(s.EllipsClick("abc"), "abc!");
  int done = 0;
  s.EditingDone();
  s.OnEditingDone = [&] { ++done; };
  s.EditingDone();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s.StoredColCount(), 5);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST(Counts, FixedRowsAndColumnsStayBelowTheCounts) {
  CellStore s;  // 5 x 5, one fixed row and column
  try {
    s.SetFixedRows(5);
    FAIL() << "no exception";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Fixed row count must be less than row count");
  }
  EXPECT_THROW(s.SetFixedCols(-1), EExtGridError);
  s.SetFixedRows(3);
  // Three fixed rows do not fit into two rows, so the fixed count is cut to 1. By the same rule a
  // single column leaves 0 fixed ones.
  s.SetRowCount(2);
  EXPECT_EQ(s.FixedRows(), 1);
  s.SetRowCount(6);
  EXPECT_EQ(s.FixedRows(), 1);  // not raised again without FixedRowAlways
  s.SetColCount(1);
  EXPECT_EQ(s.FixedCols(), 0);
  // The flag outranks that rule at once: FixedCols reads 1 with a single column. Later
  // SetColCount(4) resets the fixed count although the column count was already 4, which undoes
  // SetFixedCols(2).
  s.FixedColAlways = true;
  EXPECT_EQ(s.FixedCols(), 1);
  s.SetColCount(4);
  EXPECT_EQ(s.FixedCols(), 1);
  s.SetFixedCols(2);
  s.SetColCount(4);  // with FixedColAlways and several columns: one
  EXPECT_EQ(s.FixedCols(), 1);
}

// Rows added in the hundreds of thousands (their array mapped aside as it is made)
// come empty at the default height, and the rows there before keep their texts,
// whether the array moves or grows in place.
TEST(Counts, ManyNewRowsAreEmptyAndTheOldOnesKeepTheirTexts) {
  for (const int reserveFirst : {0, 1}) {
    CellStore s;
    s.SetColCount(3);
    s.SetDefaultRowHeight(21);
    s.SetRowCount(4);
    for (int r = 0; r < 4; ++r) s.SetCell(2, r, Name(2, r));
    if (reserveFirst != 0) s.SetRowCount(200000), s.SetRowCount(4);
    s.SetRowCount(150001);
    ASSERT_EQ(s.RowCount(), 150001);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(s.GetCell(2, r), Name(2, r));
    int wrong = 0;
    for (int r = 4; r < s.RowCount(); ++r) {
      // Bad rows are counted and checked once, so a failure gives one message instead of one for
      // each of nearly 150000 rows.
      wrong += !s.GetCell(0, r).empty() || !s.GetCell(2, r).empty() || s.RowHeights(r) != 21;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Counts, FixedRowAlwaysKeepsTheHeaderAndParksTheSelection) {
  CellStore s;
  s.FixedRowAlways = true;
  s.OrigFixedRows = 1;
  s.Col = 2;
  s.Row = 3;
  s.Selection = {2, 3, 2, 3};
  // The selection is saved and parked at column 5, row 1, past the last column, 4, and the last
  // row, 0. Growing again restores the saved rectangle and Row.
  s.SetRowCount(1);
  EXPECT_EQ(s.FixedRows(), 1);
  EXPECT_TRUE(s.SelectionParked());
  EXPECT_EQ(s.Selection, (TGridRect{5, 1, 5, 1}));
  bool fixed = false;
  s.IsFixedCell(2, 1, fixed);
  EXPECT_TRUE(fixed);
  s.SetRowCount(5);
  EXPECT_FALSE(s.SelectionParked());
  EXPECT_EQ(s.Selection, (TGridRect{2, 3, 2, 3}));
  EXPECT_EQ(s.Row, 3);
  EXPECT_EQ(s.FixedRows(), 1);
  s.SetRowCount(2);  // a saved selection past the new end comes back inside
  s.SetRowCount(1);
  // The cut to 2 rows had moved Row from 3 to 1, so 1 is what was parked and comes back, although
  // row 2 exists again.
  s.SetRowCount(3);
  EXPECT_EQ(s.Row, 1);
}

TEST(Counts, ShrinkingKeepsTheCurrentCellInside) {
  CellStore s;
  s.Row = 4;
  s.Col = 4;
  s.Selection = {2, 2, 4, 4};
  // Each cut pulls the current cell to the last index left, row 2 and then column 1. The old block
  // is not clipped: the selection collapses onto the current cell.
  s.SetRowCount(3);
  s.SetColCount(2);
  EXPECT_EQ(s.Row, 2);
  EXPECT_EQ(s.Col, 1);
  EXPECT_EQ(s.Selection, (TGridRect{1, 2, 1, 2}));
}

}  // namespace
}  // namespace tarv::grid
