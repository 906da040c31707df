/*
 * Pins down the drag and drop rules as plain functions, without a running drag. The source side
 * covers the drop effect, the format enumerator, the bytes handed over and the text built from a
 * selection. The target side covers which formats are accepted, which one is delivered, whether a
 * position allows a drop or scrolls, and where dropped text lands. RectMinus and RowsMinus then
 * work out what a move still has to clear at the source.
 */
#include "grid/core/drag_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarv::grid {
namespace {

TEST(DragRules, CtrlCopiesAndEverythingElseMoves) {
  EXPECT_EQ(DragEffect(true), ole::DROPEFFECT_COPY);
  EXPECT_EQ(DragEffect(false), ole::DROPEFFECT_MOVE);
}

TEST(DragRules, EnumeratorListsThreeOrFourFormatsAndStopsAtTheEnd) {
  EXPECT_EQ(TSourceEnumFormatEtc(false).Entries().size(), 3u);
  TSourceEnumFormatEtc column(true);
  ASSERT_EQ(column.Entries().size(), 4u);
  EXPECT_EQ(column.Entries()[3].Format, GridColumnFormatId());
  EXPECT_EQ(column.Entries()[3], (TFormatEtc{GridColumnFormatId(), ole::DVASPECT_CONTENT, -1, ole::TYMED_HGLOBAL}));

  TSourceEnumFormatEtc text(false);
  TFormatEtc out[10];
  int fetched = -1;
  // Asking for ten with three available gives S_FALSE, yet the three entries are delivered and
  // counted, so a caller must look at the fetched count and not at the result alone.
  EXPECT_EQ(text.Next(10, out, &fetched), ole::S_FALSE);
  EXPECT_EQ(fetched, 3);
  EXPECT_EQ(out[0].Format, ole::CF_TEXT);
  EXPECT_EQ(out[1].Format, ole::CF_UNICODETEXT);
  EXPECT_EQ(out[2].Format, RichTextFormatId());
  EXPECT_EQ(text.Next(1, out, &fetched), ole::S_FALSE);
  EXPECT_EQ(fetched, 0);

  EXPECT_EQ(text.Reset(), ole::S_OK);
  EXPECT_EQ(text.Skip(2), ole::S_OK);
  EXPECT_EQ(text.Position(), 2);
  const auto copy = text.Clone();
  EXPECT_EQ(copy->Position(), 2);
  EXPECT_EQ(copy->Next(1, out, &fetched), ole::S_OK);
  EXPECT_EQ(out[0].Format, RichTextFormatId());
  EXPECT_EQ(text.Position(), 2);  // the clone moves alone
  // Skipping five from position 2 stops at the end, 3, instead of running on to 7.
  EXPECT_EQ(text.Skip(5), ole::S_FALSE);
  EXPECT_EQ(text.Position(), 3);
}

TEST(DragRules, SourceDataAnswersOnlyWhatItHolds) {
  // The rich-text flag is shared state outside the test. It is saved here and put back at the end,
  // so that other tests see the value they expect; the EXPECT checks in between do not leave the
  // function early.
  const bool flag = RichTextDragFlag();
  SetRichTextDragFlag(false);
  // A column of -1 means that no column is dragged: the column format is then refused, while
  // column 7 is offered and delivered as a number.
  const TSourceData text{"ab", "{\\rtf1 ab}", -1};
  const TSourceData column{"", "", 7};
  const TFormatEtc columnFormat{GridColumnFormatId()};
  const TFormatEtc richFormat{RichTextFormatId()};
  EXPECT_EQ(SourceQueryGetData(text, {ole::CF_TEXT}), ole::S_OK);
  EXPECT_EQ(SourceQueryGetData(text, {ole::CF_UNICODETEXT}), ole::S_OK);
  EXPECT_EQ(SourceQueryGetData(text, columnFormat), ole::DV_E_FORMATETC);
  EXPECT_EQ(SourceQueryGetData(text, richFormat), ole::DV_E_FORMATETC);
  EXPECT_EQ(SourceQueryGetData(column, {ole::CF_TEXT}), ole::DV_E_FORMATETC);
  EXPECT_EQ(SourceQueryGetData(column, columnFormat), ole::S_OK);
  // Only the content aspect in global memory.
  EXPECT_EQ(SourceQueryGetData(text, {ole::CF_TEXT, 4, -1, ole::TYMED_HGLOBAL}), ole::DV_E_FORMATETC);
  EXPECT_EQ(SourceQueryGetData(text, {ole::CF_TEXT, ole::DVASPECT_CONTENT, -1, 3}), ole::DV_E_FORMATETC);
  SetRichTextDragFlag(true);
  EXPECT_EQ(SourceQueryGetData(text, richFormat), ole::S_OK);

  std::string block;
  EXPECT_EQ(SourceGetData(text, {ole::CF_TEXT}, block), ole::S_OK);
  // Text blocks include their terminator, hence the explicit lengths: 2 + 1 bytes here, (2 + 1) *
  // 2 for the Unicode form and 10 + 1 for the rich text. A plain literal would be cut at its first
  // zero byte.
  EXPECT_EQ(block, std::string("ab\0", 3));
  EXPECT_EQ(SourceGetData(text, {ole::CF_UNICODETEXT}, block), ole::S_OK);
  EXPECT_EQ(block, std::string("a\0b\0\0\0", 6));
  EXPECT_EQ(SourceGetData(text, richFormat, block), ole::S_OK);
  EXPECT_EQ(block, std::string("{\\rtf1 ab}\0", 11));
  EXPECT_EQ(SourceGetData(column, columnFormat, block), ole::S_OK);
  // The column index travels as four bytes, lowest first.
  EXPECT_EQ(block, std::string("\x07\0\0\0", 4));
  EXPECT_EQ(SourceGetData(column, {ole::CF_TEXT}, block), ole::DV_E_FORMATETC);
  // A refused request also empties the block, so the column bytes from the call before do not
  // linger.
  EXPECT_TRUE(block.empty());
  SetRichTextDragFlag(flag);
}

TEST(DragRules, AcceptanceAndWhatADropDelivers) {
  struct Case {
    int formats;
    bool acceptText, acceptFiles, acceptColumns, rich;
    bool accepted;
    TDropMain main;
    bool files;
  };
  const Case cases[] = {
      // A column drag always lists text: a text target takes it, and the column wins.
      {kDragText | kDragColumn | kDragRichText, true, false, false, false, true, TDropMain::Column, false},
      {kDragText | kDragColumn, false, false, false, false, false, TDropMain::Column, false},
      {kDragText | kDragFiles, true, true, false, false, true, TDropMain::Text, true},
      {kDragFiles, false, true, false, false, true, TDropMain::None, true},
      {kDragFiles, true, false, false, false, false, TDropMain::None, true},
      // Rich text counts only with the rich-text flag.
      {kDragRichText, true, false, false, false, false, TDropMain::None, false},
      {kDragText | kDragRichText, true, false, false, true, true, TDropMain::RichText, false},
      {kDragText | kDragRichText, true, false, false, false, true, TDropMain::Text, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptsDrag(c.formats, c.acceptText, c.acceptFiles, c.acceptColumns, c.rich), c.accepted) << c.formats;
    // PlanDrop sees the formats and the rich-text flag but not what the target accepts. Files
    // alone on a target that takes text are refused, yet the plan still has Files set, so
    // acceptance has to be tested separately.
    const TDropPlan plan = PlanDrop(c.formats, c.rich);
    EXPECT_EQ(plan.Main, c.main) << c.formats;
    EXPECT_EQ(plan.Files, c.files) << c.formats;
  }
}

TEST(DragRules, DragOverRefusalsAndScrolling) {
  struct Case {
    int col, row;
    bool columnDrag;
    int rowCount;
    bool fixedRowAlways;
    int topRow;
    bool allow;
    int scroll;
  };
  // One fixed column and row, rows 1 .. 4 visible from row 1.
  const Case cases[] = {
      {2, 2, false, 20, false, 1, true, 0},
      {2, 0, false, 20, false, 1, false, 0},   // the header row takes no text
      {2, 0, false, 1, true, 1, true, 0},      // unless it is all there is
      {-1, 2, false, 20, false, 1, false, 0},  // beside the cells
      {2, 5, false, 20, false, 1, true, 1},    // just below the visible rows
      {2, 0, false, 20, false, 3, false, -1},  // over the header of a scrolled grid
      {2, 0, true, 20, false, 1, true, 0},     // a column lands on the header
      {2, 2, true, 20, false, 1, false, 0},
      {0, 0, true, 20, false, 1, false, 0},
  };
  // The first row below the visible ones is TopRow + VisibleRowCount = 1 + 4 = 5; it scrolls by 1
  // and still allows the drop. Row 0 with TopRow 3 scrolls by -1 although the drop is refused, so
  // Scroll counts even where Allow is false.
  for (const Case& c : cases) {
    TDragOverInput in;
    in.Col = c.col;
    in.Row = c.row;
    in.ColumnDrag = c.columnDrag;
    in.FixedCols = 1;
    in.FixedRows = 1;
    in.TopRow = c.topRow;
    in.VisibleRowCount = 4;
    in.RowCount = c.rowCount;
    in.FixedRowAlways = c.fixedRowAlways;
    const TDragOverResult r = DragOverRules(in);
    EXPECT_EQ(r.Allow, c.allow) << c.col << "," << c.row;
    EXPECT_EQ(r.Scroll, c.scroll) << c.col << "," << c.row;
  }
}

TEST(DragRules, TextDropPlan) {
  TTextDropInput in;
  in.Col = 2;
  in.Row = 3;
  in.TextCols = 2;
  in.TextRows = 2;
  in.FixedCols = 1;
  in.FixedRows = 1;
  in.RowCount = 6;
  in.ColCount = 3;
  in.TopRow = 1;
  EXPECT_EQ(TextDropColumn(in), 2);
  TTextDropPlan plan = PlanTextDrop(in);
  EXPECT_EQ(plan.Insert, 0);
  // Two text columns from column 2 would reach 2 + 2 - 1 = 3, but ColCount 3 ends the grid at 2.
  // The two rows, 3 and 4, fit.
  EXPECT_EQ(plan.Selection, (TGridRect{2, 3, 2, 4}));  // clipped at the last column

  in.InsertRows = true;
  in.TopRow = 3;
  plan = PlanTextDrop(in);
  EXPECT_EQ(plan.Insert, 2);
  // The drop row is the top visible row here; the view moves on by one row, not by the two
  // inserted.
  EXPECT_EQ(plan.NewTopRow, 4);

  in.RowSelect = true;
  // Row selection overrides the column under the mouse: the text starts at the first column after
  // the fixed one, or at column 0 once entire rows are dragged.
  EXPECT_EQ(TextDropColumn(in), 1);
  in.EntireRows = true;
  EXPECT_EQ(TextDropColumn(in), 0);
  in.Col = 0;
  plan = PlanTextDrop(in);
  EXPECT_EQ(plan.Col, 0);
  // The text goes in from column 0, but the selection leaves out the fixed column and starts at 1.
  EXPECT_EQ(plan.Selection, (TGridRect{1, 3, 2, 4}));

  TTextDropInput single;
  single.Row = 0;
  single.Col = 1;
  single.TextCols = 1;
  single.TextRows = 1;
  single.RowCount = 1;
  single.ColCount = 3;
  single.FixedRowAlways = true;
  // The grid consists of its header row alone. The drop moves from row 0 to row 1, which lies past
  // RowCount 1, so a row is inserted although InsertRows was not set.
  EXPECT_EQ(PlanTextDrop(single).Row, 1);
  EXPECT_EQ(PlanTextDrop(single).Insert, 1);  // the row it lands in is made
}

class DragText : public ::testing::Test {
 protected:
  DragText() {
    g.SetColCount(3);
    g.SetRowCount(5);
    for (int r = 0; r < 5; ++r) {
      // Each text is the column digit followed by the row digit, so "21" is column 2, row 1, and a
      // joined string shows where its parts came from.
      for (int c = 0; c < 3; ++c) g.SetCell(c, r, std::to_string(c) + std::to_string(r));
    }
  }
  CellStore g;
};

TEST_F(DragText, DisjunctRowsJoinWithoutAFinalLineBreak) {
  g.MouseActions.DisjunctRowSelect = true;
  for (int r : {1, 2, 4}) g.SetRowSelect(r, true);
  // The rectangle supplies the columns 1 to 2 here; the rows come from the row selection, which is
  // why 2 and 4 appear although the rectangle covers row 1 alone.
  EXPECT_EQ(SelectionDragText(g, {1, 1, 2, 1}, false), "11\t21\r\n12\t22\r\n14\t24");
}

TEST_F(DragText, RowsOfTheRectangleRichAndMultilineCells) {
  EXPECT_EQ(SelectionDragText(g, {1, 2, 2, 3}, false), "12\t22\r\n13\t23");
  // Whole rows only with row selection.
  EXPECT_EQ(SelectionDragText(g, {1, 2, 1, 2}, true), "12");
  g.Options |= goRowSelect;
  // Together, the last argument and goRowSelect widen the columns from 1 .. 1 to the full 0 .. 2.
  EXPECT_EQ(SelectionDragText(g, {1, 2, 1, 2}, true), "02\t12\t22");
  g.SetCell(1, 2, "{\\rtf1\\ansi plain}");
  g.SetCell(2, 2, "a\r\nb");
  // Rich text is reduced to its plain text. Without quoting, the line break inside a cell goes out
  // as it is and looks just like the end of a row.
  EXPECT_EQ(SelectionDragText(g, {1, 2, 2, 2}, false), "plain\ta\r\nb");
  g.Multilinecells = true;
  g.QuoteMultiLine = true;
  // With both settings on, the cell is quoted and its CR LF shrinks to a single line feed, which
  // tells it apart from a row end.
  EXPECT_EQ(SelectionDragText(g, {1, 2, 2, 2}, false), "plain\t\"a\nb\"");
}

TEST(DragRules, WhatAMoveLeavesToClear) {
  const TGridRect source{1, 1, 3, 3};
  // A target of all -1 stands for no target, so the whole source remains to be cleared.
  EXPECT_EQ(RectMinus(source, {-1, -1, -1, -1}), (std::vector<TGridRect>{source}));
  EXPECT_EQ(RectMinus(source, {5, 5, 6, 6}), (std::vector<TGridRect>{source}));
  EXPECT_TRUE(RectMinus(source, {0, 0, 4, 4}).empty());
  EXPECT_EQ(RectMinus(source, {2, 2, 4, 4}), (std::vector<TGridRect>{{1, 1, 3, 1}, {1, 2, 1, 3}}));
  // The remainder comes in a fixed order that the comparison depends on: full-width strips above
  // and below, then the pieces left and right of the hole. Here that is 3 + 3 + 1 + 1 = 8 cells,
  // the nine of the source less the one in the middle.
  EXPECT_EQ(RectMinus(source, {2, 2, 2, 2}),
            (std::vector<TGridRect>{{1, 1, 3, 1}, {1, 3, 3, 3}, {1, 2, 1, 2}, {3, 2, 3, 2}}));
  EXPECT_EQ(RowsMinus({1, 2, 3, 7}, {0, 2, 4, 3}), (std::vector<int>{1, 7}));
  EXPECT_EQ(RowsMinus({1, 2}, {-1, -1, -1, -1}), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tarv::grid
