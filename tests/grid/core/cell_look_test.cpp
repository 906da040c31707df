/*
 * Exercises the answers a CellStore gives before anything is painted or moved: colours, alignment,
 * texts, graphic size, approval of a new current cell and the list of picked cells. The tests
 * build a store, mostly filled by a fixture, set its public fields and then ask their queries.
 * Event handlers are lambdas that capture locals by reference, so a test sees both what the store
 * proposed and what it did with the handler's reply. Coordinates run column first, then row, and
 * rectangles run left, top, right, bottom.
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

TEST(CellLook, HandlerSeesActiveCellAndCellColoursFirst) {
  CellStore s;
  Fill(s, 5, 5);
  s.ActiveCellShow = true;
  s.Row = 2;
  s.Col = 3;
  TGetCellColorArgs* seen = nullptr;
  TBrush seenBrush;
  TFont seenFont;
  s.OnGetCellColor = [&](TGetCellColorArgs& a) {
    seen = &a;
    // The copies are taken before the handler changes anything, so they show the store's proposal
    // and not the handler's own lime.
    seenBrush = a.ABrush;
    seenFont = a.AFont;
    if (a.ACol == 4) a.ABrush.Color = clLime;  // the handler has the last word
  };
  // Column 0 of the current row and row 0 of the current column are the active
  // headers; a cell of its own colours overrides them.
  TBrush brush;
  TFont font;
  s.GetCellColor(0, 2, 0, brush, font);
  EXPECT_EQ(seenBrush.Color, clGray);
  EXPECT_EQ(seenFont.Style, fsBold);
  // Cell (3, 0) heads the current column. Its own red and blue replace the header colours, while
  // the bold style, which its properties leave unset, still comes from the active header.
  s.GetCellProperties(3, 0).SetBrushColor(clRed);
  s.GetCellProperties(3, 0).FontColor = clBlue;
  s.GetCellColor(3, 0, gdFixed, brush, font);
  EXPECT_EQ(seenBrush.Color, clRed);
  EXPECT_EQ(seenFont.Color, clBlue);
  EXPECT_EQ(seenFont.Style, fsBold);
  ASSERT_NE(seen, nullptr);
  brush = {};
  s.GetCellColor(4, 1, 0, brush, font);
  EXPECT_EQ(brush.Color, clLime);
  brush = {};
  font = {};
  s.GetCellColor(1, 1, 0, brush, font);  // neither active nor coloured
  EXPECT_EQ(seenBrush.Color, clWindow);
  EXPECT_EQ(seenFont.Style, 0);
}

TEST(CellLook, DrawColorsOfNormalFixedAndSelectedCells) {
  CellStore s;
  Fill(s, 5, 5);
  s.Selection = {2, 2, 3, 3};
  s.GetCellProperties(1, 1).SetBrushColor(clYellow);
  s.GetCellProperties(1, 1).SetBrushColorTo(clWhite);
  s.GetCellProperties(1, 1).FontSize = 12;
  s.GetCellProperties(1, 1).FontName = "Arial";

  TCellDrawColors d = s.GetCellDrawColors(1, 1, 0, true);
  EXPECT_EQ(d.Brush.Color, clYellow);
  EXPECT_EQ(d.ColorTo, clWhite);
  EXPECT_EQ(d.Font.Size, 12);
  EXPECT_EQ(d.Font.Name, "Arial");
  EXPECT_EQ(d.State, 0);

  d = s.GetCellDrawColors(0, 2, 0, true);
  EXPECT_EQ(d.Brush.Color, clBtnFace);
  EXPECT_EQ(d.Font.Style, fsBold);  // the fixed font
  // The call passed state 0, so the fixed flag was worked out from the position, column 0.
  EXPECT_EQ(d.State, gdFixed);

  d = s.GetCellDrawColors(2, 3, 0, true);
  // Red is the low byte: 182 + 202 * 256 + 234 * 65536 = 15387318.
  EXPECT_EQ(d.Brush.Color, 15387318);  // RGB 182, 202, 234
  EXPECT_EQ(d.Font.Color, clBlack);
  EXPECT_EQ(d.State, gdSelected);
  d = s.GetCellDrawColors(2, 3, 0, false);  // the content pass applies no selection
  EXPECT_EQ(d.Brush.Color, clWindow);
  s.ShowSelection = false;
  EXPECT_EQ(s.GetCellDrawColors(2, 3, 0, true).Brush.Color, clWindow);
  s.ShowSelection = true;
  s.FixedFooters = 1;  // the footer row is fixed, never selected
  // Five rows make row 4 the footer. The selection is stretched over it so that (2, 4) is both
  // selected and fixed, and fixed has to win.
  s.Selection = {1, 1, 4, 4};
  d = s.GetCellDrawColors(2, 4, 0, true);
  EXPECT_EQ(d.State, gdFixed);
  EXPECT_EQ(d.Brush.Color, clBtnFace);
}

TEST(CellLook, BandsAlternateOnNormalRowsOnly) {
  CellStore s;
  Fill(s, 6, 8);
  s.FixedRightCols = 1;
  s.FixedFooters = 1;
  s.Bands.SetPrimaryColor(clYellow);
  s.Bands.SetSecondaryColor(clAqua);
  s.Bands.SetActive(true);
  s.GetCellProperties(2, 2).SetBrushColor(clRed);  // a cell's own colour wins
  struct Case {
    int col, row;
    TColor brush;
  };
  // Bands count from the first normal row, not from row 0: with one row per band, row 1 gives (1 -
  // 1) % 2 = 0, primary, and row 6 gives (6 - 1) % 2 = 1, secondary. Column 5 and row 7 are the
  // fixed right column and the footer of this 6 by 8 grid, so they keep clBtnFace.
  for (const Case& c : {Case{1, 1, clYellow}, Case{1, 2, clAqua}, Case{3, 3, clYellow}, Case{4, 6, clAqua},
                        Case{2, 2, clRed}, Case{0, 3, clBtnFace}, Case{2, 0, clBtnFace},
                        Case{5, 3, clBtnFace}, Case{2, 7, clBtnFace}}) {
    EXPECT_EQ(s.GetCellDrawColors(c.col, c.row, 0, false).Brush.Color, c.brush) << c.col << "," << c.row;
  }
  // Two primary rows and one secondary row make a period of 3: rows 1 and 2 are yellow, row 3 is
  // aqua, and row 4 starts over, as (4 - 1) % 3 = 0.
  s.Bands.SetPrimaryLength(2);
  EXPECT_EQ(s.GetCellDrawColors(1, 2, 0, false).Brush.Color, clYellow);
  EXPECT_EQ(s.GetCellDrawColors(1, 3, 0, false).Brush.Color, clAqua);
  EXPECT_EQ(s.GetCellDrawColors(1, 4, 0, false).Brush.Color, clYellow);
  // A period of 0 has no band colour.
  s.Bands.SetPrimaryLength(0);
  s.Bands.SetSecondaryLength(0);
  EXPECT_EQ(s.GetCellDrawColors(1, 1, 0, false).Brush.Color, clWindow);
  // The lengths go back to 1 first, so that clWindow below can only come from switching the bands
  // off, not from an empty period.
  s.Bands.SetPrimaryLength(1);
  s.Bands.SetSecondaryLength(1);
  s.Bands.SetActive(false);
  EXPECT_EQ(s.GetCellDrawColors(1, 1, 0, false).Brush.Color, clWindow);
}

TEST(CellLook, FixedCellsAreNotAskedAbout) {
  CellStore s;
  Fill(s, 5, 5);
  std::vector<std::pair<int, int>> asked;
  s.OnIsFixedCell = [&](TIsFixedCellArgs& a) { asked.emplace_back(a.ACol, a.ARow); };
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 5; ++r) s.GetCellDrawColors(c, r, 0, true);
  }
  for (const auto& [c, r] : asked) {
    EXPECT_GE(c, 1);
    EXPECT_GE(r, 1);
  }
  // Without this check the loop above would also pass if the handler had not been called at all.
  EXPECT_FALSE(asked.empty());
}

TEST(CellLook, AlignmentNumbersCellPropertiesAndTheHandler) {
  struct Case {
    std::string text;
    bool autoNum;
    int props;  // -1 none, else the cell's alignment
    bool handler;
    TAlignment expected;
  };
  const Case cases[] = {
      {"12.5", true, -1, false, taRightJustify},
      {"12.5", false, -1, false, taLeftJustify},
      {"abc", true, -1, false, taLeftJustify},
      {"-7", true, taCenter, false, taCenter},     // the cell's Alignment wins
      {"-7", true, taLeftJustify, false, taLeftJustify},
      {"-7", true, -1, true, taCenter},            // the handler has the last word
  };
  for (const Case& c : cases) {
    CellStore s;
    s.SetCell(1, 1, c.text);
    s.AutoNumAlign = c.autoNum;
    s.VAlignment = vtaBottom;
    // Alignment is assigned only where a case names one. An assigned taLeftJustify counts as a
    // choice: "-7" stays left, though AutoNumAlign sends a number without one to the right, as the
    // first case shows.
    if (c.props >= 0) s.GetCellProperties(1, 1).Alignment = static_cast<TAlignment>(c.props);
    if (c.handler) {
      s.OnGetAlignment = [](TGetAlignmentArgs& a) {
        EXPECT_EQ(a.VAlign, vtaBottom);
        a.HAlign = taCenter;
      };
    }
    TAlignment h = taLeftJustify;
    TVAlignment v = vtaTop;
    s.GetCellAlignments(1, 1, h, v);
    EXPECT_EQ(h, c.expected) << c.text;
    EXPECT_EQ(v, vtaBottom);
  }
}

TEST(CellLook, FormattedDisplayedAndCopiedTexts) {
  CellStore s;
  s.SetCell(1, 1, "3.14159");
  s.SetCell(2, 1, "abc");
  EXPECT_EQ(s.GetFormattedCell(1, 1), "3.14159");
  std::vector<int> asked;
  // Until a handler is set, the number is shown as stored. The handler is offered "%.2f" and may
  // replace it; the format left in the arguments is applied, so 3.14159 becomes 3.142 with "%.3f".
  s.OnGetFloatFormat = [&](TGetFloatFormatArgs& a) {
    asked.push_back(a.ACol);
    EXPECT_TRUE(a.IsFloat);
    EXPECT_EQ(a.FloatFormat, "%.2f");
    a.FloatFormat = "%.3f";
  };
  EXPECT_EQ(s.GetFormattedCell(1, 1), "3.142");
  EXPECT_EQ(s.GetFormattedCell(2, 1), "abc");  // not a number: not asked
  EXPECT_EQ(asked, std::vector<int>{1});

  s.AddCellCheckBox(3, 1, true, false);
  EXPECT_EQ(s.GetCellForCopy(3, 1), "Y");
  s.SetCellChecked(3, 1, false);
  EXPECT_EQ(s.GetCellForCopy(3, 1), "N");
  s.SetCell(3, 1, "own");
  EXPECT_EQ(s.GetCellForCopy(3, 1), "own");
  EXPECT_EQ(s.GetCellForDisplay(2, 1), "abc");

  // The merge starts at column 1, row 2 and spans 2 columns and 1 row, so (2, 2) is a covered cell
  // whose base is (1, 2).
  s.MergeCells(1, 2, 2, 1);
  s.LoadCell(2, 2, "raw");  // the stored cell itself, not its base
  EXPECT_EQ(s.GetRawCell(2, 2), "raw");
  EXPECT_EQ(s.GetRawCell(1, 2), "");
  std::vector<int> sel;
  s.OnSelectionChanged = [&](int l, int t, int r, int b) { sel = {l, t, r, b}; };
  s.SelectionChanged(1, 2, 3, 4);
  EXPECT_EQ(sel, (std::vector<int>{1, 2, 3, 4}));
}

TEST(CellLook, GraphicLayoutBySizeAndText) {
  struct FixedMeasurer : TGridMeasurer {
    TGridSize TextSize(std::string_view) const override { return {}; }
    TGridSize ImageListSize() const override { return {16, 12}; }
    TGridSize PictureSize(TCellType, const void*) const override { return {30, 20}; }
  } measurer;
  CellStore s;
  s.SetMeasurer(&measurer);
  EXPECT_EQ(s.GetCellGraphicLayout(1, 1).Graphic, nullptr);
  EXPECT_TRUE(s.GetCellGraphicLayout(1, 1).DrawText);
  s.AddCellCheckBox(1, 1, true, false);
  TCellGraphicLayout l = s.GetCellGraphicLayout(1, 1);
  EXPECT_EQ(l.Width, 15);
  EXPECT_EQ(l.Height, 15);
  EXPECT_TRUE(l.DrawText);
  EXPECT_EQ(l.HAlign, haBeforeText);
  s.AddCellCheckBox(2, 1, true, true);
  EXPECT_FALSE(s.GetCellGraphicLayout(2, 1).DrawText);
  TCellGraphic& g = s.CreateCellGraphic(3, 1);
  g.CellType = ctDataImage;
  l = s.GetCellGraphicLayout(3, 1);
  EXPECT_EQ(l.Width, 16);
  EXPECT_EQ(l.Height, 12);
  EXPECT_FALSE(l.DrawText);
  g.CellType = ctButton;
  // A button's size is packed into CellIndex, width in the low 16 bits and height above. The shift
  // binds tighter than the or, giving 40 + 18 * 65536 = 1179688.
  g.CellIndex = 40 | 18 << 16;
  l = s.GetCellGraphicLayout(3, 1);
  EXPECT_EQ(l.Width, 40);
  EXPECT_EQ(l.Height, 18);
  g.CellType = ctRadio;
  EXPECT_FALSE(s.GetCellGraphicLayout(3, 1).DrawText);
  g.CellType = ctProgressPie;
  // CellIndex still holds the button's packed size here, so a width of 20 shows that the pie does
  // not read it.
  EXPECT_EQ(s.GetCellGraphicLayout(3, 1).Width, 20);
}

TEST(CellSelection, EventsReportRealColumnsAndARefusalChangesNothing) {
  CellStore s;
  Fill(s, 7, 6);
  s.HideColumn(2);
  s.Col = 1;
  s.Row = 1;
  std::vector<std::string> log;
  s.OnRowChanging = [&](TRowChangingArgs& a) { log.push_back("row " + std::to_string(a.OldRow) + ">" + std::to_string(a.NewRow)); };
  s.OnColChanging = [&](TColChangingArgs& a) { log.push_back("col " + std::to_string(a.OldCol) + ">" + std::to_string(a.NewCol)); };
  s.OnCellChanging = [&](TCellChangingArgs& a) {
    log.push_back("cell " + std::to_string(a.NewCol) + "," + std::to_string(a.NewRow));
  };
  EXPECT_TRUE(s.ApproveCellSelection(2, 3));  // displayed 2 is real 3
  // The handlers share one log, so this also fixes their order: row, column, then the cell as a
  // whole, with real column numbers throughout.
  EXPECT_EQ(log, (std::vector<std::string>{"row 1>3", "col 1>3", "cell 3,3"}));
  EXPECT_EQ(s.EditOrigText, Name(3, 3));
  EXPECT_EQ(s.Col, 1);  // approving does not move

  s.OnCellChanging = [](TCellChangingArgs& a) { a.Allow = false; };
  EXPECT_FALSE(s.ApproveCellSelection(3, 3));
  s.OnCellChanging = nullptr;
  s.InNavigation = true;  // Enter navigation fires it itself
  int cellEvents = 0;
  s.OnCellChanging = [&](TCellChangingArgs&) { ++cellEvents; };
  EXPECT_TRUE(s.ApproveCellSelection(3, 3));
  EXPECT_EQ(cellEvents, 0);
  s.InNavigation = false;

  EXPECT_FALSE(s.ApproveCellSelection(0, 3));  // fixed
  EXPECT_FALSE(s.ApproveCellSelection(2, 0));
  // Seven columns less the hidden one leave displayed 0 to 5, so displayed 6 does not exist.
  EXPECT_FALSE(s.ApproveCellSelection(6, 2));  // outside
  s.OnSelectCell = [](TSelectCellArgs& a) { a.CanSelect = a.ACol != 4; };
  EXPECT_FALSE(s.ApproveCellSelection(3, 2));  // displayed 3 is real 4
  EXPECT_TRUE(s.ApproveCellSelection(4, 2));
}

TEST(CellSelection, EditingFollowsTheTargetCell) {
  CellStore s;
  Fill(s, 5, 5);
  s.Options |= goEditing;
  s.OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = a.ACol != 2; };
  EXPECT_TRUE(s.ApproveCellSelection(2, 2));
  EXPECT_EQ(s.Options & goEditing, 0u);  // read-only target: editing off
  // Taking the flag also clears it, hence true and then false for the same question.
  EXPECT_TRUE(s.TakeSkipRepaint());
  EXPECT_FALSE(s.TakeSkipRepaint());
  s.Col = 2;
  EXPECT_TRUE(s.ApproveCellSelection(3, 2));
  EXPECT_NE(s.Options & goEditing, 0u);  // and back on at the next editable one
  EXPECT_EQ(s.EditStartText, Name(3, 2));
  s.AddCellCheckBox(2, 3, true, false);  // check boxes leave editing alone
  EXPECT_TRUE(s.ApproveCellSelection(2, 3));
  // OnCanEditCell refuses column 2 and would have switched editing off, as it did for (2, 2).
  EXPECT_NE(s.Options & goEditing, 0u);
  CellStore n;
  n.AddNode(2, 0);
  EXPECT_FALSE(n.ApproveCellSelection(0, 3));
}

TEST(CellSelection, NavigationColumnAndInputRange) {
  CellStore s;
  Fill(s, 6, 7);
  EXPECT_EQ(s.FirstNavColumn(), 1);
  s.FixedFooters = 1;
  s.FixedRightCols = 1;
  EXPECT_EQ(s.IORange(), (TGridRect{0, 0, 5, 6}));
  // The 6 by 7 grid loses one column and one row at each side: columns 1 to 4 and rows 1 to 5
  // remain.
  s.IncludeFixedCells = false;
  EXPECT_EQ(s.IORange(), (TGridRect{1, 1, 4, 5}));
  EXPECT_TRUE(s.IsFixed(5, 2));
  EXPECT_TRUE(s.IsFixed(2, 6));
  EXPECT_FALSE(s.IsFixed(2, 2));
  CellStore t;
  t.SetFixedCols(0);
  // With no fixed column, a node still keeps column 0 out of navigation, so the answer stays 1.
  t.AddNode(1, 0);
  EXPECT_EQ(t.FirstNavColumn(), 1);
}

TEST(SelectedCells, FarRowsAndColumnsStayApart) {
  CellStore s;
  Fill(s, 5, 6);
  s.MouseActions.DisjunctCellSelect = true;
  // Rows and columns past 16 bits must not meet the cells they would wrap onto.
  const TGridCoord cells[] = {{3, 70000}, {70000, 3}, {3, 4464}, {4464, 3}, {3, 65536 + 3}};
  // 70000 - 65536 = 4464, so with 16-bit places (3, 70000) and (3, 4464) would be one entry, and
  // the last cell would become (3, 3).
  for (const TGridCoord& c : cells) s.AddSelectedCell(c.X, c.Y);
  s.AddSelectedCell(3, 70000);  // listed once
  EXPECT_EQ(s.SelectedCells().size(), 5u);
  for (const TGridCoord& c : cells) EXPECT_TRUE(s.IsSelectedCell(c.X, c.Y)) << c.X << "," << c.Y;
  EXPECT_FALSE(s.IsSelectedCell(3, 3));
  s.RemoveSelectedCell(3, 70000);
  EXPECT_FALSE(s.IsSelectedCell(3, 70000));
  EXPECT_TRUE(s.IsSelectedCell(3, 4464));
  // Listed cells count as selected while the disjunct selection is on.
  s.AddSelectedCell(2, 4);
  EXPECT_TRUE(s.CellInSelection(2, 4));
  s.MouseActions.DisjunctCellSelect = false;
  EXPECT_FALSE(s.CellInSelection(2, 4));
  s.ClearSelectedCells();
  EXPECT_TRUE(s.SelectedCells().empty());
}

}  // namespace
}  // namespace tarv::grid
