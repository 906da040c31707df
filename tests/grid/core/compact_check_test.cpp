// Check boxes kept as bits of their rows answer as check boxes with their own object
// do, through every change the store makes to rows, columns and cells.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "grid/core/cell_store.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;

// Rows 0 to 8, so the boxes added on odd rows stand in rows 1, 3, 5 and 7. Of these just row 3
// divides by 3 and starts out checked.
constexpr int kRows = 9;

// Everything a caller can read of the shown cells, as one text.
std::string Look(CellStore& s) {
  // Look must use queries that leave a compact box as bits. The main test calls it before and
  // after a change and then counts boxes with objects, so a GetCellGraphic call in here would make
  // that count fail.
  std::ostringstream o;
  for (int r = 0; r < s.RowCount(); ++r) {
    for (int c = 0; c < s.StoredColCount(); ++c) {
      bool state = false;
      const bool box = s.GetCheckBoxState(c, r, state);
      bool edit = false;
      s.CanEditCell(c, r, edit);
      TAlignment h = taCenter;
      TVAlignment v = vtaCenter;
      s.GetCellAlignments(c, r, h, v);
      const TCellGraphicLayout l = s.GetCellGraphicLayout(c, r);
      const TGridSize size = s.GetCellGraphicSize(c, r);
      const TRect cell{0, 0, 60, 21};
      // The unary plus prints enum values as numbers. The graphic is compared by presence and
      // state, not by address, because the two stores hold different objects. One hit point lies
      // near the top-left corner and the other towards the lower right, so both the box and the
      // space beside it are probed.
      o << c << ',' << r << ": type " << +s.GetCellType(c, r) << " box " << box << state << '|' << s.GetCell(c, r)
        << '|' << s.GetCellForCopy(c, r) << "| props " << s.HasCellProperties(c, r) << " edit " << edit << " align "
        << +h << +v << " merge " << s.IsBaseCell(c, r) << s.IsMergedCell(c, r) << "| layout " << (l.Graphic != nullptr)
        << (l.Graphic ? l.Graphic->CellBoolean : false) << +l.HAlign << +l.VAlign << ' ' << l.Width << 'x'
        << l.Height << ' ' << l.DrawText << "| size " << size.Width << 'x' << size.Height << " hit "
        << s.IsCheckBoxHit(c, r, 4, 4, cell) << s.IsCheckBoxHit(c, r, 40, 15, cell) << '\n';
    }
  }
  return o.str();
}

struct Layout {
  const char* name;
  int cols;
  int checkCol;  // real column of the boxes
  TVAlignment valign;
};

// Boxes on every second row from row 1, checked on every third.
void AddBoxes(CellStore& s, const Layout& l, bool compact) {
  Fill(s, l.cols, kRows);
  // Set before the boxes are added, because a box keeps the alignment that was in force when it
  // was made.
  s.VAlignment = l.valign;
  s.Options |= goEditing;
  s.MouseActions.PreciseCheckBoxCheck = true;
  for (int r = 1; r < kRows; r += 2) {
    if (r == 5) s.SetCell(l.checkCol, r, "");  // an empty box copies as its check text
    const bool state = r % 3 == 0;
    // Both branches must describe the same box; they differ in the storage they ask for, bits of
    // the row or an object of its own.
    if (compact) {
      s.AddCheckBoxCell(l.checkCol, r, state);
    } else {
      s.AddCellCheckBox(l.checkCol, r, state, false);
    }
  }
}

struct Change {
  const char* name;
  std::function<void(CellStore&, int col)> apply;
  // False makes no demand that objects appear. It just skips the check that none were made, while
  // the two stores must still look alike.
  bool keepsBits;  // the boxes of the check column stay without objects
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"nothing", [](CellStore&, int) {}, true},
      {"toggle and set", [](CellStore& s, int c) {
         s.ToggleCellCheck(c, 3, true);
         s.ToggleCellCheck(c, 1, false);
         s.SetCellChecked(c, 5, true);
         s.SetCheckStateByDisplayColumn(s.RealToDisplayColumn(c), 7, true);
       }, true},
      {"sort by the boxes", [](CellStore& s, int c) {
         // Sorting names a displayed column while the boxes are placed by real column, hence the
         // conversion.
         s.SortSettings.Column = s.RealToDisplayColumn(c);
         s.SortRows();
       }, true},
      {"sort by texts descending", [](CellStore& s, int c) {
         // Picks a text column that is never the box column, so the boxes have to travel with
         // their rows.
         s.SortSettings.Column = c == 1 ? 2 : 1;
         s.SortSettings.Direction = sdDescending;
         s.SortRows();
       }, true},
      {"undo a sort", [](CellStore& s, int c) {
         s.SortSettings.Column = s.RealToDisplayColumn(c);
         s.SortRows();
         s.UndoSort();
       }, true},
      {"hide rows, toggle, show them", [](CellStore& s, int c) {
         s.HideRows(2, 5);
         s.ToggleCellCheck(c, 2, false);
         s.UnHideRowsAll();
       }, true},
      {"insert and remove rows", [](CellStore& s, int) {
         // The two new rows push old rows 4 and 5 to 6 and 7, so the removal takes the empty box
         // of row 5 with it. The swap then trades the box in row 1 for a new row without one.
         s.InsertRows(2, 2);
         s.RemoveRows(6, 2);
         s.SwapRows(1, 3);
       }, true},
      {"shrink and grow the rows", [](CellStore& s, int) {
         // Rows 5 and 7 lose their boxes with the cut, and the rows made afterwards must not show
         // old bits.
         s.SetRowCount(4);
         s.SetRowCount(kRows);
       }, true},
      {"insert a column before", [](CellStore& s, int) { s.InsertCols(0, 1); }, false},
      {"remove a column before", [](CellStore& s, int) { s.RemoveCols(0, 1); }, false},
      {"remove the box column", [](CellStore& s, int c) { s.RemoveCols(c, 1); }, false},
      {"move the box column", [](CellStore& s, int c) {
         // The box column is odd in every layout, so the target works out as 1 + 1 = 2 and is
         // never the column itself.
         s.ColumnMoved(s.RealToDisplayColumn(c), 1 + s.RealToDisplayColumn(c) % 2);
       }, false},
      {"hide rows, then insert a column", [](CellStore& s, int) {
         // Rows 1 and 3, both with boxes, are hidden while the columns shift, so hidden rows must
         // be adjusted along with the shown ones or their boxes come back in the wrong column.
         s.HideRows(1, 3);
         s.InsertCols(0, 2);
         s.UnHideRowsAll();
       }, false},
      {"drop the last columns", [](CellStore& s, int c) { s.SetColCount(c); }, true},
      {"clear part of the column", [](CellStore& s, int c) { s.ClearRect(c, 2, c, 5); }, true},
      {"free part of the column", [](CellStore& s, int c) { s.FreeCellProperties(c, 1, c, 3); }, true},
      {"clear a row and a cell", [](CellStore& s, int c) {
         s.ClearRowCells(1);
         s.ClearCellData(c, 3);
       }, true},
      {"remove a box", [](CellStore& s, int c) { s.RemoveCellCheckBox(c, 3); }, false},
      {"colour a box cell", [](CellStore& s, int c) { s.SetCellColor(c, 5, clRed); }, false},
      {"merge a box cell", [](CellStore& s, int c) { s.MergeCells(c, 3, 1, 2); }, false},
      {"a data box over a plain one", [](CellStore& s, int c) { s.AddCellCheckBox(c, 7, false, true); }, false},
      {"take the graphic and change it", [](CellStore& s, int c) { s.GetCellGraphic(c, 1)->CellBoolean = true; }, false},
      {"read-only through the properties", [](CellStore& s, int c) { s.GetCellProperties(c, 3).ReadOnly = true; }, false},
      {"properties swapped", [](CellStore& s, int c) {
         // Storing null hands back the properties of row 1, which then go to row 2. For a compact
         // box the store has to produce an object at this point, or the box would be lost on the
         // way.
         auto p = s.SetRawCellProperties(c, 1, nullptr);
         s.SetRawCellProperties(c, 2, std::move(p));
       }, false},
  };
  return changes;
}

const Layout kLayouts[] = {
    {"second column", 4, 1, vtaTop},
    {"centred", 4, 3, vtaCenter},
    {"last column kept compact", 32, 31, vtaBottom},
    {"beyond the compact columns", 34, 33, vtaTop},
};

TEST(CompactCheckBoxes, AnswerAsBoxesWithTheirOwnObjects) {
  for (const Layout& l : kLayouts) {
    for (const Change& ch : Changes()) {
      SCOPED_TRACE(std::string(l.name) + ": " + ch.name);
      CellStore objects, compact;
      AddBoxes(objects, l, false);
      AddBoxes(compact, l, true);
      // The stores must match before the change, or a later difference could not be blamed on it.
      // The assertion ends the test at the first layout where they do not.
      ASSERT_EQ(Look(compact), Look(objects));
      ch.apply(objects, l.checkCol);
      ch.apply(compact, l.checkCol);
      EXPECT_EQ(Look(compact), Look(objects));
      // Whatever stays hidden comes back the same too.
      objects.UnHideRowsAll();
      compact.UnHideRowsAll();
      EXPECT_EQ(Look(compact), Look(objects));
      // Dropping columns can take the check column away, and its cells may then no longer be asked
      // about, hence the test against StoredColCount.
      if (ch.keepsBits && l.checkCol < CellStore::kCompactCheckColumns && l.checkCol < compact.StoredColCount()) {
        int objectsMade = 0;
        for (int r = 0; r < compact.RowCount(); ++r) {
          // A check box that is not compact has an object, so this counts the boxes that lost
          // their bits during the change or while Look was reading them.
          if (compact.GetCellType(l.checkCol, r) == ctCheckBox && !compact.IsCompactCheckBox(l.checkCol, r))
            ++objectsMade;
        }
        EXPECT_EQ(objectsMade, 0);
      }
    }
  }
}

TEST(CompactCheckBoxes, ObjectIsMadeOnlyWhenAskedFor) {
  CellStore s;
  Fill(s, 3, 5);
  s.AddCheckBoxCell(1, 2, true);
  EXPECT_TRUE(s.IsCompactCheckBox(1, 2));
  EXPECT_FALSE(s.IsCompactCheckBox(1, 3));
  // Adding a compact box must allocate no cell properties in the store.
  EXPECT_FALSE(s.CellPropertiesMade());
  // Asking for the object makes it, with the state and place the bits stood for.
  TCellGraphic* g = s.GetCellGraphic(1, 2);
  ASSERT_NE(g, nullptr);
  // The object replaces the bits, so the state is kept in one place and a change through the
  // pointer cannot disagree with them.
  EXPECT_FALSE(s.IsCompactCheckBox(1, 2));
  EXPECT_EQ(g->CellType, ctCheckBox);
  EXPECT_TRUE(g->CellBoolean);
  EXPECT_EQ(g->CellHAlign, haBeforeText);
  EXPECT_TRUE(g->CellTransparent);
  const TCellProperties* p = s.GetRawCellProperties(1, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OwnerCol, 1);
  EXPECT_EQ(p->OwnerRow, 2);
  EXPECT_EQ(s.GetCellGraphic(1, 2), g);  // made once
  // A compact box over a cell with properties keeps them: it takes an object.
  s.SetCellColor(2, 3, clRed);
  // The colour gives the cell properties first. AddCheckBoxCell then has to build the box into
  // them, since bits alone would leave the colour behind.
  s.AddCheckBoxCell(2, 3, false);
  EXPECT_FALSE(s.IsCompactCheckBox(2, 3));
  EXPECT_EQ(s.GetCellBrushColor(2, 3), clRed);
  EXPECT_EQ(s.GetCellType(2, 3), ctCheckBox);
}

TEST(CompactCheckBoxes, BoxesMadeUnderAnotherAlignmentKeepTheirPlace) {
  CellStore s;
  Fill(s, 3, 5);
  s.AddCheckBoxCell(1, 1, true);
  s.VAlignment = vtaBottom;
  s.AddCheckBoxCell(1, 2, false);
  // The first box stays at the top although the store now aligns to the bottom, and the second
  // follows the new setting. Adding the second must not disturb the alignment or the checked state
  // of the first.
  EXPECT_EQ(s.GetCellGraphicLayout(1, 1).VAlign, vaTop);
  EXPECT_EQ(s.GetCellGraphicLayout(1, 2).VAlign, vaBottom);
  bool state = false;
  EXPECT_TRUE(s.GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
}

}  // namespace
}  // namespace tarv::grid
