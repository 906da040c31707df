/*
 * Checks the cell store's graphics and tree nodes through its data and arithmetic alone, with
 * nothing painted. A cell's graphic type decides where its state lives: in the graphic for plain
 * check boxes, in the cell's text for data and virtual ones, and in the index or the text for
 * radios. Sizes combine the graphic's fields with answers from a measurer, which must be set on
 * the store first. Nodes hide and show rows, so cell access uses shown rows while node calls use
 * real ones.
 */
#include <gtest/gtest.h>

#include "grid/core/cell_store.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::RecordingListener;

// Text 7 pixels a character and 14 high; images 16 x 16; pictures 200 x 100.
class FakeMeasurer : public TGridMeasurer {
 public:
  TGridSize TextSize(std::string_view text) const override {
    return {7 * static_cast<int>(text.size()), 14};
  }
  TGridSize ImageListSize() const override { return {16, 16}; }
  // The picture pointer is ignored, so the size tests can hand in a plain int where a real image
  // would be.
  TGridSize PictureSize(TCellType, const void*) const override { return {200, 100}; }
};

TEST(CheckBoxes, PlainBoxesKeepTheirStateApartFromTheText) {
  CellStore s;
  s.SetCell(2, 1, "text");
  EXPECT_EQ(s.GetCellType(2, 1), ctEmpty);  // never had a graphic
  bool state = true;
  EXPECT_FALSE(s.GetCheckBoxState(2, 1, state));
  EXPECT_FALSE(s.SetCellChecked(2, 1, true));  // no box: nothing changes
  EXPECT_FALSE(s.HasCellProperties(2, 1));

  // Set before the box is added, since the box is expected to come out with the matching vaCenter.
  s.VAlignment = vtaCenter;
  const TCellGraphic& g = s.AddCellCheckBox(2, 1, true, false);
  EXPECT_EQ(g.CellType, ctCheckBox);
  EXPECT_EQ(g.CellHAlign, haBeforeText);
  EXPECT_EQ(g.CellVAlign, vaCenter);
  EXPECT_TRUE(g.CellTransparent);
  EXPECT_TRUE(s.HasCheckBox(2, 1));
  EXPECT_TRUE(s.GetCheckBoxState(2, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(s.SetCellChecked(2, 1, false));
  EXPECT_TRUE(s.GetCheckBoxState(2, 1, state));
  EXPECT_FALSE(state);
  EXPECT_EQ(s.GetCell(2, 1), "text");
  EXPECT_TRUE(s.ToggleCellCheck(2, 1, false));
  EXPECT_TRUE(s.GetCellGraphic(2, 1)->CellBoolean);
  s.RemoveCellCheckBox(2, 1);
  EXPECT_EQ(s.GetCellType(2, 1), ctEmpty);
  EXPECT_EQ(s.GetCell(2, 1), "text");
}

TEST(CheckBoxes, DataBoxesKeepTheirStateInTheText) {
  CellStore s;
  // The cell's text is still empty, which is not the checked word, so the box reads as unchecked
  // although true was passed.
  s.AddCellCheckBox(1, 1, true, true);  // the state argument does not matter
  bool state = true;
  EXPECT_TRUE(s.GetCheckBoxState(1, 1, state));
  EXPECT_FALSE(state);
  EXPECT_TRUE(s.SetCellChecked(1, 1, true));
  EXPECT_EQ(s.GetCell(1, 1), "Y");
  EXPECT_TRUE(s.SetCellChecked(1, 1, false));
  EXPECT_EQ(s.GetCell(1, 1), "N");
  s.SetCell(1, 1, "y");  // compared with case
  EXPECT_TRUE(s.GetCheckBoxState(1, 1, state));
  EXPECT_FALSE(state);
  // The lower-case "y" counts as unchecked, so the toggle writes "Y" rather than "N".
  EXPECT_TRUE(s.ToggleCellCheck(1, 1, false));
  EXPECT_EQ(s.GetCell(1, 1), "Y");
  EXPECT_TRUE(s.ToggleCellCheck(1, 1, false));
  EXPECT_EQ(s.GetCell(1, 1), "N");

  // The handlers supply the words both for writing and for comparing: after "да" is stored,
  // reading the state must find it checked.
  s.OnGetCheckTrue = [](TCheckTextArgs& a) { a.Value = "да"; };
  s.OnGetCheckFalse = [](TCheckTextArgs& a) { a.Value = "нет"; };
  EXPECT_TRUE(s.SetCellChecked(1, 1, true));
  EXPECT_EQ(s.GetCell(1, 1), "да");
  EXPECT_TRUE(s.GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  s.ToggleCellCheck(1, 1, false);
  EXPECT_EQ(s.GetCell(1, 1), "нет");
}

TEST(CheckBoxes, VirtualBoxesAreNotOwnedByTheCell) {
  // Declared outside the store's block so that it outlives the store. The store only points at it,
  // and neither removal nor the store's destructor may delete it.
  TCellGraphic shared;
  shared.CellType = ctVirtCheckBox;
  {
    CellStore s;
    s.SetCellGraphicObject(3, 2, &shared);
    EXPECT_TRUE(s.HasCheckBox(3, 2));
    EXPECT_TRUE(s.SetCellChecked(3, 2, true));
    EXPECT_EQ(s.GetCell(3, 2), "Y");
    s.RemoveCellCheckBox(3, 2);  // only plain and data boxes go
    EXPECT_EQ(s.GetCellType(3, 2), ctVirtCheckBox);
    EXPECT_TRUE(s.RemoveCellGraphic(3, 2));
    EXPECT_EQ(s.GetCellType(3, 2), ctEmpty);
    // Attached again so that the store is destroyed while it still refers to the shared graphic.
    s.SetCellGraphicObject(3, 2, &shared);
  }
  EXPECT_EQ(shared.CellType, ctVirtCheckBox);  // still alive after the store went
}

TEST(CheckBoxes, ToggleAsksWhetherTheCellMayBeEdited) {
  CellStore s;
  // Editing is on for the grid, so it is the cell's ReadOnly that refuses the toggle. The last
  // argument of ToggleCellCheck decides whether that permission is asked for at all; with false
  // the box changes even in a read-only cell.
  s.Options |= goEditing;
  s.AddCellCheckBox(1, 2, false, false);
  s.GetCellProperties(1, 2).ReadOnly = true;
  EXPECT_FALSE(s.ToggleCellCheck(1, 2, true));
  EXPECT_FALSE(s.GetCellGraphic(1, 2)->CellBoolean);
  EXPECT_TRUE(s.ToggleCellCheck(1, 2, false));
  EXPECT_FALSE(s.ToggleCellCheck(2, 2, false));  // no box
}

TEST(CheckBoxes, RemoveKeepsOtherGraphics) {
  CellStore s;
  TCellGraphic& radio = s.CreateCellGraphic(1, 1);
  radio.CellType = ctRadio;
  s.RemoveCellCheckBox(1, 1);
  EXPECT_EQ(s.GetCellType(1, 1), ctRadio);
  s.CreateCellGraphic(2, 1).CellType = ctImages;
  s.RemoveCellCheckBox(2, 1);
  EXPECT_EQ(s.GetCellType(2, 1), ctImages);
  EXPECT_FALSE(s.RemoveCellGraphic(3, 3));
}

TEST(CheckBoxes, HitTestingWithAndWithoutPrecision) {
  CellStore s;
  s.AddCellCheckBox(1, 1, false, false);
  const TRect cell{100, 50, 180, 80};  // 80 x 30
  EXPECT_TRUE(s.IsCheckBoxHit(1, 1, 175, 78, cell));  // anywhere in the cell
  EXPECT_FALSE(s.IsCheckBoxHit(2, 1, 101, 51, cell));  // no box there
  s.MouseActions.PreciseCheckBoxCheck = true;
  struct Case {
    TCellVAlign v;
    TAlignment h;
    int x, y;
    bool hit;
  };
  // The precise box is 15 x 15 and sits 2 pixels in from an edge. At the top left it covers x 102
  // to 116 and y 52 to 66, so 117 and 67 miss. At the bottom it starts at 80 - 2 - 15 = 63.
  // Centred, it starts at 100 + (80 - 15) / 2 = 132, rounded down, and at the right at 180 - 2 -
  // 15 = 163, ending at 177.
  const Case cases[] = {
      {vaTop, taLeftJustify, 102, 52, true},     {vaTop, taLeftJustify, 117, 52, false},
      {vaTop, taLeftJustify, 116, 66, true},     {vaTop, taLeftJustify, 110, 67, false},
      {vaBottom, taLeftJustify, 105, 63, true},  {vaBottom, taLeftJustify, 105, 62, false},
      {vaCenter, taCenter, 132, 57, true},       {vaCenter, taCenter, 131, 57, false},
      {vaCenter, taRightJustify, 163, 71, true}, {vaCenter, taRightJustify, 178, 71, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    s.GetCellGraphic(1, 1)->CellVAlign = c.v;
    s.GetCellProperties(1, 1).Alignment = c.h;
    EXPECT_EQ(s.IsCheckBoxHit(1, 1, c.x, c.y, cell), c.hit);
  }
}

TEST(Radios, AdvanceWrapsAndFollowsTheText) {
  CellStore s;
  TCellGraphic& g = s.CreateCellGraphic(2, 2);
  g.CellType = ctRadio;
  g.RadioTexts = {"a", "b", "c"};
  // With -1 the current choice is looked up from the text. "zz" matches none of the radio texts,
  // so advancing starts at the first one.
  g.CellIndex = -1;
  s.SetCell(2, 2, "zz");  // not one of the texts
  s.AdvanceRadio(2, 2, false);
  EXPECT_EQ(s.GetCell(2, 2), "a");
  s.AdvanceRadio(2, 2, false);
  EXPECT_EQ(s.GetCell(2, 2), "b");
  EXPECT_EQ(g.CellIndex, -1);  // the text is the selection
  // An index of 0 or more takes over from the text: the text is "b", yet advancing goes from 2
  // round to 0 and not on to "c". The index and the text are then both updated.
  g.CellIndex = 2;
  s.AdvanceRadio(2, 2, false);
  EXPECT_EQ(g.CellIndex, 0);
  EXPECT_EQ(s.GetCell(2, 2), "a");
  int index = 9;
  EXPECT_TRUE(s.GetRadioIndex(2, 2, index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(s.IsRadioCell(2, 2));
  EXPECT_TRUE(s.HasCheckOrRadio(2, 2));
  EXPECT_EQ(s.GetRadioStrings(2, 2)->size(), 3u);
  s.Options |= goEditing;
  s.GetCellProperties(2, 2).ReadOnly = true;
  s.AdvanceRadio(2, 2, true);
  EXPECT_EQ(s.GetCell(2, 2), "a");
}

TEST(Graphics, AccessorsAnswerOnlyForTheirType) {
  CellStore s;
  TCellGraphic& c = s.CreateCellGraphic(1, 1);
  c.CellType = ctComment;
  c.CellText = "note";
  c.CellErrFrom = 2;
  c.CellErrLen = 3;
  std::string comment;
  EXPECT_TRUE(s.GetCellComment(1, 1, comment));
  EXPECT_EQ(comment, "note");
  int from = -1, len = -1;
  s.GetCellErrorRange(1, 1, from, len);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(len, 3);
  // A cell without a graphic resets the range to 0 instead of leaving the values from the call
  // before.
  s.GetCellErrorRange(3, 3, from, len);
  EXPECT_EQ(from, 0);
  int angle = 0;
  EXPECT_FALSE(s.GetRotatedAngle(1, 1, angle));
  TCellGraphic& r = s.CreateCellGraphic(2, 1);
  r.CellType = ctRotated;
  r.CellAngle = 90;
  EXPECT_TRUE(s.GetRotatedAngle(2, 1, angle));
  EXPECT_EQ(angle, 90);
  TCellGraphic& list = s.CreateCellGraphic(3, 1);
  list.CellType = ctImageList;
  list.CellIndex = 4;
  EXPECT_EQ(s.GetCellImageSource(3, 1).Index, 4);
  EXPECT_EQ(s.GetCellImageSource(1, 1).Index, -1);
  EXPECT_EQ(s.GetImagesList(3, 1), nullptr);

  TCellGraphic copy;
  copy.Assign(r);
  EXPECT_EQ(copy.CellType, ctRotated);
  EXPECT_EQ(copy.CellAngle, 90);
  EXPECT_EQ(copy.CellBitmap, nullptr);
}

TEST(Graphics, SizesByType) {
  CellStore s;
  FakeMeasurer m;
  s.SetMeasurer(&m);
  s.SetColWidths(1, 100);
  s.SetRowHeights(1, 100);
  struct Case {
    TCellType type;
    TCellHAlign h;
    bool horizontal;
    const char* text;
    TGridSize size;
  };
  const Case cases[] = {
      {ctCheckBox, haBeforeText, false, "", {15, 15}},
      {ctDataCheckBox, haLeft, false, "Y", {15, 15}},
      {ctBitmap, haLeft, false, "", {200, 100}},
      {ctBitmap, haLeft, false, "text", {0, 100}},  // over a text it takes no width
      {ctBitmap, haAfterText, false, "text", {200, 100}},
      {ctImageList, haBeforeText, false, "t", {16, 16}},
      {ctRadio, haLeft, true, "", {(7 + 12) + (14 + 12), 14}},
      {ctRadio, haLeft, false, "", {12 + 14, 28}},
      {ctProgressPie, haLeft, false, "", {20, 20}},
      {ctComment, haLeft, false, "", {0, 0}},
      {ctPicture, haLeft, false, "", {100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TCellGraphic& g = s.CreateCellGraphic(1, 1);
    g.CellType = c.type;
    g.CellHAlign = c.h;
    g.CellBoolean = c.horizontal;
    g.CellAngle = 2;  // proportional stretch for the picture
    g.CellBitmap = std::make_shared<int>(0);
    g.RadioTexts = {"a", "bb"};
    s.SetCell(1, 1, c.text);
    EXPECT_EQ(s.GetCellGraphicSize(1, 1), c.size);
  }
  TCellGraphic& b = s.CreateCellGraphic(1, 1);
  b.CellType = ctButton;
  // The low 16 bits hold the button's width and the high 16 its height. CellValue packs the left
  // and top offsets the same way, so in a cell at (10, 10) the button runs from (15, 13) to (45,
  // 33).
  b.CellIndex = 30 | (20 << 16);
  b.CellValue = 5 | (3 << 16);
  EXPECT_EQ(s.GetCellGraphicSize(1, 1), (TGridSize{30, 20}));
  EXPECT_EQ(s.GetCellButtonRect(1, 1, {10, 10, 110, 110}), (TRect{15, 13, 45, 33}));
  // Full height takes the row's 100 pixels in place of the packed 20 and drops the top offset,
  // while the width and left offset stay.
  b.CellVAlign = vaFull;
  EXPECT_EQ(s.GetCellGraphicSize(1, 1), (TGridSize{30, 100}));
  EXPECT_EQ(s.GetCellButtonRect(1, 1, {10, 10, 110, 110}), (TRect{15, 10, 45, 110}));
  EXPECT_EQ(s.GetPrintGraphicSize(1, 1, 2.0), (TGridSize{30, 20}));  // no full height

  TCellGraphic& p = s.CreateCellGraphic(1, 1);
  p.CellType = ctPicture;
  p.CellAngle = 0;
  p.CellBitmap = std::make_shared<int>(0);
  // The picture is divided by the factor and rounded to the nearest pixel: 200 / 3 gives 67 and
  // 100 / 3 gives 33.
  EXPECT_EQ(s.GetPrintGraphicSize(1, 1, 3.0), (TGridSize{67, 33}));
  TCellGraphic& im = s.CreateCellGraphic(1, 1);
  im.CellType = ctImages;
  im.ImageIndices = std::make_unique<TIntList>(1, 1);
  im.ImageIndices->SetStrValue("1,2,3");
  // Three 16-pixel images are stacked unless CellBoolean puts them side by side, which swaps the
  // sums to 48 x 16.
  EXPECT_EQ(s.GetCellGraphicSize(1, 1), (TGridSize{16, 48}));
  im.CellBoolean = true;
  EXPECT_EQ(s.GetCellGraphicSize(1, 1), (TGridSize{48, 16}));
  EXPECT_EQ(s.GetImagesList(1, 1)->Count(), 3);
}

TEST(Nodes, ContractAndExpandHideAndShowTheSpan) {
  CellStore s;
  Fill(s, 3, 12);
  s.AddNode(1, 4);  // rows 1-4
  s.AddNode(5, 0);  // up to the next node
  s.AddNode(8, 3);  // rows 8-10
  EXPECT_EQ(s.NodeCount(), 3);
  EXPECT_TRUE(s.HasNodes());
  EXPECT_EQ(s.GetNodeSpan(1), 4);
  EXPECT_EQ(s.GetNodeSpan(2), -1);
  EXPECT_EQ(s.GetTreeLineKind(1), 0);
  EXPECT_EQ(s.GetTreeLineKind(11), 1);

  // The node's own row stays visible and only rows 2 to 4 are hidden, so 12 rows become 9 and
  // shown row 2 is real row 5.
  s.ContractNode(1);
  EXPECT_TRUE(s.IsNodeContracted(1));
  EXPECT_EQ(s.RowCount(), 9);
  EXPECT_EQ(s.GetCell(2, 2), fixtures::Name(2, 5));
  s.ContractNode(5);  // real 5, shown as 2: hides 6 and 7
  EXPECT_EQ(s.RowCount(), 7);
  // The rows now shown are 0, 1, 5, 8 and onward, so the fourth of them is real row 8.
  EXPECT_EQ(s.RealRowIndex(3), 8);
  s.ExpandNode(1);
  EXPECT_FALSE(s.IsNodeContracted(1));
  EXPECT_EQ(s.RowCount(), 10);
  EXPECT_EQ(s.GetCell(2, 4), fixtures::Name(2, 4));
  s.ExpandNode(5);
  EXPECT_EQ(s.RowCount(), 12);

  s.CellNode.ExpandOne = true;
  s.ContractAllNodes();
  // The three nodes hide 3, 2 and 2 rows. Expanding node 8 brings back rows 9 and 10, leaving 3 +
  // 2 = 5 hidden.
  EXPECT_EQ(s.RowCount(), 12 - 3 - 2 - 2);
  s.ExpandNode(8);  // the others stay contracted
  EXPECT_EQ(s.NumHiddenRows(), 5);
  s.ExpandAllNodes();
  EXPECT_EQ(s.NumHiddenRows(), 0);
  // After all the hiding and showing, every row must be back at its original place with its own
  // text.
  for (int r = 0; r < 12; ++r) EXPECT_EQ(s.GetCell(1, r), fixtures::Name(1, r));

  s.RemoveNode(5);
  EXPECT_EQ(s.NodeCount(), 2);
  // Rows 0 to 2 remain, so the node on row 1 survives although its span of 4 reached further down.
  s.SetRowCount(3);  // the node of row 8 goes with its row
  EXPECT_EQ(s.NodeCount(), 1);
}

TEST(Nodes, GlyphHitAndTreeLines) {
  CellStore s;
  Fill(s, 2, 6);
  s.AddNode(1, 2);
  // A new node is at level 1: its glyph is the first 16 pixels.
  EXPECT_EQ(s.GetCellProperties(0, 1).NodeLevel, 1);
  EXPECT_TRUE(s.IsNodeGlyphHit(1, 8));
  EXPECT_FALSE(s.IsNodeGlyphHit(1, 20));
  // Each level moves the glyph 16 pixels to the right. At level 2 it lies strictly between 16 and
  // 32, so 20 hits while both borders miss. The level is read from the properties of column 0.
  s.GetCellProperties(0, 1).NodeLevel = 2;
  EXPECT_TRUE(s.IsNodeGlyphHit(1, 20));
  EXPECT_FALSE(s.IsNodeGlyphHit(1, 16));
  EXPECT_FALSE(s.IsNodeGlyphHit(1, 32));
  EXPECT_FALSE(s.IsNodeGlyphHit(2, 20));  // not a node row
  s.GetCellProperties(0, 3).NodeLevel = 1;
  EXPECT_EQ(s.GetTreeLineKind(2), 2);  // the next row is at least as deep
  EXPECT_EQ(s.GetTreeLineKind(3), 1);
}

}  // namespace
}  // namespace tarv::grid
