#include <gtest/gtest.h>

#include "grid/core/cell_store.h"
#include "grid/core/view_sizing.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

// Rows 2 and 3 flagged in a disjunct row selection; the current cell is (1, 2).
TEST(DisjunctColours, FlaggedRowsShowTheSelectionUnlessAPressClearedThem) {
  CellStore s;
  fixtures::Fill(s, 5, 6);
  s.MouseActions.DisjunctRowSelect = true;
  s.SetRowSelect(2, true);
  s.SetRowSelect(3, true);
  s.Row = 2;
  s.Selection = {1, 4, 1, 4};
  struct Case {
    bool clearedOnPress;
    int col, row;
    TGridDrawState state;
    bool selected;
  };
  const Case cases[] = {
      {false, 2, 2, 0, true},           // flagged current row
      {false, 2, 3, 0, true},           // flagged row
      {false, 1, 4, 0, false},          // the plain selection does not show
      {false, 0, 3, gdFixed, false},    // fixed cells never
      {true, 2, 2, 0, false},           // the press cleared the current row
      {true, 2, 3, 0, true},            // other flagged rows stay until release
      {true, 1, 4, gdSelected, true},   // the range being dragged
  };
  for (const Case& c : cases) {
    s.ClearedOnPress = c.clearedOnPress;
    const TCellDrawColors d = s.GetCellDrawColors(c.col, c.row, c.state, true);
    SCOPED_TRACE(testing::Message() << c.clearedOnPress << " " << c.col << "," << c.row);
    EXPECT_EQ((d.State & gdSelected) != 0, c.selected);
    if (c.selected) {
      EXPECT_EQ(d.Brush.Color, s.SelectionColor);
      EXPECT_EQ(d.Font.Color, s.SelectionTextColor);
    }
  }
  // The content pass applies no selection.
  s.ClearedOnPress = false;
  EXPECT_EQ(s.GetCellDrawColors(2, 3, 0, false).Brush.Color, clWindow);
}

TEST(DisjunctColours, FlaggedColumnsAndPickedCells) {
  CellStore s;
  fixtures::Fill(s, 5, 5);
  s.MouseActions.DisjunctColSelect = true;
  s.SetColSelect(3, true);
  EXPECT_EQ(s.GetCellDrawColors(3, 2, 0, true).State, gdSelected);
  EXPECT_EQ(s.GetCellDrawColors(2, 2, 0, true).Brush.Color, clWindow);

  CellStore t;
  fixtures::Fill(t, 5, 5);
  t.MouseActions.DisjunctCellSelect = true;
  t.Col = 1;
  t.Row = 1;
  t.Selection = {1, 1, 1, 1};
  t.AddSelectedCell(3, 3);
  const TCellDrawColors picked = t.GetCellDrawColors(3, 3, 0, true);
  EXPECT_EQ(picked.Brush.Color, t.SelectionColor);
  EXPECT_TRUE(picked.State & gdSelected);
  // The current cell outside the list looks like a normal cell.
  const TCellDrawColors current = t.GetCellDrawColors(1, 1, gdSelected | gdFocused, true);
  EXPECT_FALSE(current.State & gdSelected);
  EXPECT_EQ(current.Brush.Color, t.Color);
}

// A 40 x 10 text in a cell of 104 x 54 (100 x 50 inside the 2-pixel margin).
TEST(RotatedText, StartPointAlignsTheBoundingBox) {
  struct Case {
    int angle;
    TAlignment h;
    TVAlignment v;
    int left, top;
  };
  const Case cases[] = {
      {0, taLeftJustify, vtaTop, 2, 2},      {0, taRightJustify, vtaBottom, 62, 42},
      {0, taCenter, vtaCenter, 32, 22},      {90, taLeftJustify, vtaTop, 2, 42},
      {90, taRightJustify, vtaBottom, 92, 52}, {90, taCenter, vtaCenter, 47, 47},
      {180, taLeftJustify, vtaTop, 42, 12},  {180, taCenter, vtaCenter, 72, 32},
      {180, taRightJustify, vtaBottom, 102, 52}, {270, taLeftJustify, vtaTop, 12, 2},
      {270, taCenter, vtaCenter, 57, 7},     {270, taRightJustify, vtaBottom, 102, 12},
  };
  for (const Case& c : cases) {
    TRect r{0, 0, 104, 54};
    RotatedTextOrigin(r, c.angle, c.h, c.v, 40, 10);
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(r.Left, c.left);
    EXPECT_EQ(r.Top, c.top);
    EXPECT_EQ(r.Right, 102);
    EXPECT_EQ(r.Bottom, 52);
  }
  // A text wider than the cell starts before its edge when centred.
  TRect r{0, 0, 24, 24};
  RotatedTextOrigin(r, 0, taCenter, vtaTop, 40, 10);
  EXPECT_EQ(r.Left, 2 + (20 - 40) / 2);
}

}  // namespace
}  // namespace tarv::grid
