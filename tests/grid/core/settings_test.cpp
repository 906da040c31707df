/*
 * Fixes the initial values of the settings types and the rules by which their setters report
 * changes. Some setters notify only when the value differs, some only while the feature is active,
 * and the generic Set notifies on each write. The sort row is checked against a limit fetched
 * through a callback. Fitting a picture into a cell is tested as a pure size calculation at the
 * end.
 */
#include <gtest/gtest.h>

#include "grid/core/grid_settings.h"
#include "grid/core/grid_types.h"
#include "grid/core/view_settings.h"

namespace tarv::grid {
namespace {

TEST(GridSettings, NavigationStartsWithExactlyFiveOptionsOn) {
  const TNavigation n;
  // The switches that start off are listed by hand, so an option added to TNavigation is not
  // covered until it is added here or to the checks below.
  const bool flags[] = {n.AllowInsertRow,       n.AllowDeleteRow,        n.AdvanceOnEnter,
                        n.AdvanceInsert,        n.AutoGotoWhenSorted,    n.AutoGotoIncremental,
                        n.AutoComboDropSize,    n.AllowClipboardShortCuts, n.AllowRTFClipboard,
                        n.AllowSmartClipboard,  n.AllowClipboardAlways,  n.AdvanceAuto,
                        n.CursorWalkEditor,     n.MoveRowOnSort,         n.ImproveMaskSel,
                        n.AlwaysEdit,           n.LineFeedOnEnter,       n.KeepHorizScroll,
                        n.AllowFmtClipboard,    n.TabToNextAtEnd};
  for (bool f : flags) EXPECT_FALSE(f);
  EXPECT_TRUE(n.EditSelectAll);
  EXPECT_TRUE(n.SkipFixedCells);
  EXPECT_TRUE(n.AllowClipboardRowGrow);
  EXPECT_TRUE(n.AllowClipboardColGrow);
  EXPECT_TRUE(n.CopyHTMLTagsToClipboard);
  EXPECT_EQ(n.AdvanceDirection, adLeftRight);
  EXPECT_EQ(n.InsertPosition, pInsertBefore);
  EXPECT_EQ(n.HomeEndKey, heFirstLastColumn);

  TMouseActions m;
  m.DisjunctColSelect = true;
  m.DisjunctRowSelect = true;  // at run time the others stay as they were
  EXPECT_TRUE(m.DisjunctColSelect);
  EXPECT_EQ(TMouseActions{}.FixedRowsEdit, fceNone);
}

TEST(GridSettings, PrintAndOtherInitialValues) {
  TPrintSettings p;
  EXPECT_EQ(p.PageNumSep, "/");
  EXPECT_EQ(p.DateFormat, "dd/mm/yyyy");
  EXPECT_EQ(p.Borders, pbSingle);
  EXPECT_TRUE(p.Centered);
  EXPECT_TRUE(p.UseDisplayFont);
  EXPECT_EQ(p.FixedFont, TFont{});
  p.TitleLines = {"a", "b"};
  p.FooterSize = 7;
  TFont bold;
  bold.Style = 1;
  // The font is assigned by value, so the later change to the local one must reach neither these
  // settings nor their copy.
  p.HeaderFont = bold;
  bold.Size = 20;  // the settings keep their own copy
  TPrintSettings q;
  q = p;
  EXPECT_EQ(q.TitleLines, p.TitleLines);
  EXPECT_EQ(q.FooterSize, 7);
  EXPECT_EQ(q.HeaderFont.Style, 1);
  EXPECT_EQ(q.HeaderFont.Size, TFont{}.Size);

  // Each check builds a fresh object, so no earlier assignment can hide a wrong initial value.
  EXPECT_EQ(THTMLSettings{}.Width, 100);
  EXPECT_EQ(THTMLSettings{}.BorderSize, 1);
  EXPECT_EQ(TColumnSize{}.StretchColumn, -1);
  EXPECT_EQ(TColumnSize{}.Location, clRegistry);
  EXPECT_TRUE(TFilterData{}.CaseSensitive);
  EXPECT_EQ(TFilterData{}.Operation, foNONE);
  EXPECT_EQ(TControlLook{}.CheckSize, 15);
  EXPECT_EQ(TControlLook{}.ControlStyle, csWinXP);
  EXPECT_EQ(TSortSettings{}.IndexColor, clYellow);
  EXPECT_EQ(TGrouping{}.HeaderColor, clNone);
}

TEST(GridSettings, FilterColumnsBeyondSixteenBits) {
  TFilter f;
  // Add returns the new item by reference, which lets the column be set in place. 70000 exceeds
  // 65535, so a 16-bit field would lose it.
  f.Add().Column = 70000;
  EXPECT_EQ(f.Items.at(0).Column, 70000);
  EXPECT_EQ(f.Count(), 1);
}

TEST(GridSettings, CellNodeRepaintsOnlyOnANewValue) {
  TCellNode node;
  int changes = 0;
  node.OnChange = [&] { ++changes; };
  // These three writes repeat the initial values, so the zero below confirms both the defaults and
  // the silence on equal values.
  node.SetNodeIndent(12);
  node.SetShowTree(true);
  node.SetNodeType(cnXP);
  EXPECT_EQ(changes, 0);
  node.SetNodeIndent(16);
  node.SetShowTree(false);
  node.SetNodeType(cnFlat);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(node.NodeIndent(), 16);
  EXPECT_EQ(node.Color, clSilver);
}

TEST(GridSettings, BandsKeepTheirPeriodAndRepaintOnlyWhileActive) {
  TBands bands;
  int changes = 0;
  bands.OnChange = [&] { ++changes; };
  // Lengths and colours are stored while the bands are inactive, but nothing is repainted. The
  // period is 3 + 2 = 5.
  bands.SetPrimaryLength(3);
  bands.SetSecondaryLength(2);
  bands.SetPrimaryColor(clRed);
  EXPECT_EQ(bands.TotalLength(), 5);
  EXPECT_EQ(changes, 0);
  bands.SetActive(true);
  EXPECT_EQ(changes, 1);
  // Now that the bands are active, the colour and the length each add one notification, taking the
  // count from 1 to 3; the period becomes 1 + 2 = 3.
  bands.SetSecondaryColor(clBlue);
  bands.SetPrimaryLength(1);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(bands.TotalLength(), 3);
  bands.SetActive(false);
  EXPECT_EQ(changes, 4);  // switching off repaints too
}

TEST(GridSettings, SortRowStaysAtOrBelowTheFixedRows) {
  TSortSettings s;
  int fixedRows = 1;
  int changes = 0;
  // The limit is fetched through this callback, so the settings need no copy of the grid's fixed
  // row count.
  s.FixedRowsOf = [&] { return fixedRows; };
  s.OnChange = [&] { ++changes; };
  s.SetRow(1);  // equal to FixedRows is accepted
  EXPECT_EQ(s.Row(), 1);
  try {
    // One above the limit throws before anything is stored: the row stays 1 and no change is
    // counted.
    s.SetRow(fixedRows + 1);
    ADD_FAILURE() << "no error";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Sort row should be smaller than number of fixed rows");
  }
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(changes, 1);
  // Set takes a pointer to a member, so a plain field can be written and reported in one call
  // without a setter of its own.
  s.Set(&TSortSettings::Show, true);
  EXPECT_TRUE(s.Show);
  EXPECT_EQ(changes, 2);
}

TEST(GridSettings, RepaintingSettingsNotifyEveryWrite) {
  TControlLook look;
  TBackGround back;
  int changes = 0;
  look.OnChange = [&] { ++changes; };
  back.OnChange = [&] { ++changes; };
  // Both objects raise the same counter, one step for each write, which makes two in total.
  look.Set(&TControlLook::RadioSize, 12);
  back.Set(&TBackGround::Display, bdFixed);
  EXPECT_EQ(look.RadioSize, 12);
  EXPECT_EQ(back.Display, bdFixed);
  EXPECT_EQ(changes, 2);

  TColumnSize size;
  int stretches = 0;
  size.OnStretch = [&] { ++stretches; };
  size.SetStretch(true);
  EXPECT_TRUE(size.Stretch());
  EXPECT_EQ(stretches, 1);
}

TEST(PictureFitting, ModesAndMargins) {
  struct Case {
    TGridSize picture;
    int mode;
    int margin;
    TGridSize fitted;
  };
  const TGridSize cell{100, 100};
  // Mode 2 keeps the proportions and also enlarges, mode 4 keeps them but only shrinks, and mode 3
  // limits each side on its own. A margin of 20 leaves 80 by 80, so 200 by 100 is scaled by 0.4 to
  // 80 by 40.
  const Case cases[] = {
      {{200, 100}, 2, 0, {100, 50}},  {{200, 100}, 4, 0, {100, 50}},
      {{200, 100}, 3, 0, {100, 100}}, {{200, 100}, 0, 0, {200, 100}},
      {{200, 100}, 1, 0, {100, 100}}, {{50, 50}, 4, 0, {50, 50}},
      {{50, 50}, 2, 0, {100, 100}},   {{50, 50}, 3, 0, {50, 50}},
      {{100, 400}, 4, 0, {25, 100}},  {{200, 100}, 2, 20, {80, 40}},
      {{0, 0}, 2, 0, {0, 100}},       // no size: factors 1
      {{30, 70}, 2, 0, {43, 100}},    // 30 * 100/70 = 42.86
  };
  for (const Case& c : cases) {
    // Names the picture size and mode in a failure, since all cases share one check.
    SCOPED_TRACE(testing::Message() << c.picture.Width << "x" << c.picture.Height << " mode "
                                    << c.mode);
    EXPECT_EQ(FitPictureSize(c.picture, cell, c.margin, c.mode), c.fitted);
  }
}

}  // namespace
}  // namespace tarv::grid
