#include "grid/core/view_sizing.h"

#include <gtest/gtest.h>

#include "grid/core/cell_store.h"
#include "grid/core/grid_types.h"

namespace tarv::grid {
namespace {

TEST(GridSizing, ContentSizesAddMarginsAndLines) {
  // Widest cell 50, grid line 1, margin 2: 50 + 2 + 2 + 2.
  EXPECT_EQ(ContentColumnWidth(50, 1, 2), 56);
  // Tallest cell 13: 2 + 13 + 2, no extra allowance.
  EXPECT_EQ(ContentRowHeight(13, 1, 2), 17);
  // A full-cell graphic of 40 in a column of nothing wider ends at exactly 40.
  EXPECT_EQ(ContentColumnWidth(FullGraphicNeed(40, 1, 2), 1, 2), 40);
}

TEST(GridSizing, RowHeightForLines) {
  EXPECT_EQ(RowHeightForLines(13, 3, 4, 0, 0), 46);  // 4 + 3 x (13 + 1)
  EXPECT_EQ(RowHeightForLines(13, 1, 0, 22, 0), 22);  // raised to the minimum
  EXPECT_EQ(RowHeightForLines(13, 10, 0, 0, 60), 60);  // capped
}

TEST(GridSizing, MaxLinesOfTexts) {
  const std::vector<std::string> texts{"one", "a\r\nb\r\nc", "x\r\ny"};
  EXPECT_EQ(MaxLinesOfTexts(texts, false), 1);
  EXPECT_EQ(MaxLinesOfTexts(texts, true), 3);
  EXPECT_EQ(MaxLinesOfTexts({}, true), 1);
}

TEST(GridSizing, RotatedTextOriginByAngle) {
  struct Case {
    int angle;
    TAlignment h;
    TVAlignment v;
    int left, top;
  };
  // Rectangle (0, 0, 100, 60) shrinks to (2, 2, 98, 58); text extent 30 x 10.
  const Case cases[] = {
      {0, taLeftJustify, vtaTop, 2, 2},
      {90, taLeftJustify, vtaTop, 2, 2 + 30},    // its own width below the top
      {180, taLeftJustify, vtaTop, 2 + 30, 2 + 10},  // cx right, cy down
      {270, taLeftJustify, vtaTop, 2 + 10, 2},
      {0, taRightJustify, vtaBottom, 98 - 30, 58 - 10},
      {0, taCenter, vtaCenter, 2 + (96 - 30) / 2, 2 + (56 - 10) / 2},
      {-30, taLeftJustify, vtaTop, 2, 2 + 15},  // negative angles are quadrant 1
  };
  for (const Case& c : cases) {
    TRect r{0, 0, 100, 60};
    RotatedTextOrigin(r, c.angle, c.h, c.v, 30, 10);
    EXPECT_EQ(r.Left, c.left) << c.angle;
    EXPECT_EQ(r.Top, c.top) << c.angle;
    EXPECT_EQ(r.Right, 98);
    EXPECT_EQ(r.Bottom, 58);
  }
}

TEST(GridSizing, StretchedWidth) {
  // Client 300: column 1 of four takes 300 - (50 + 60 + 70) - 1.
  EXPECT_EQ(StretchedWidth({50, 64, 60, 70}, 1, 300, 64), 119);
  // The others wider than the client area: the default width.
  EXPECT_EQ(StretchedWidth({200, 64, 200, 200}, 2, 300, 64), 64);
  EXPECT_EQ(StretchedWidth({50, 60, 70, 64}, -1, 300, 64), 119);  // -1: the last
  EXPECT_EQ(StretchedWidth({64}, 0, 300, 64), 300);               // one column: the client width
  EXPECT_THROW(
      {
        try {
          StretchedWidth({1, 2, 3, 4}, 4, 300, 64);
        } catch (const EExtGridError& e) {
          EXPECT_STREQ(e.what(), "Stretch column index out of range");
          throw;
        }
      },
      EExtGridError);
}

TEST(GridSizing, ProportionalSizeRoundsHalvesToEven) {
  EXPECT_EQ(ProportionalSize(40, 100, 50), 80);
  EXPECT_EQ(ProportionalSize(5, 3, 2), 8);  // 7.5
  EXPECT_EQ(ProportionalSize(3, 3, 2), 4);  // 4.5
  EXPECT_EQ(ProportionalSize(64, 400, 200), 128);
  EXPECT_EQ(ProportionalSize(64, 400, 0), 64);  // nothing to scale from
}

TEST(GridSizing, ScrollScaleAndHint) {
  EXPECT_EQ(GridMulDiv(1, 1, 2), 1);  // halves away from zero
  EXPECT_EQ(GridMulDiv(-1, 1, 2), -1);
  EXPECT_EQ(ScrollPositionToCell(0, 1000, 20, 1), 1);
  EXPECT_EQ(ScrollPositionToCell(127, 1000, 20, 1), 980);
  // The thumb in the middle of the track: about FixedRows + (1000 - visible - fixed) / 2.
  const int mid = ScrollPositionToCell(64, 1000, 20, 1);
  EXPECT_NEAR(mid, 1 + (1000 - 20 - 1) / 2, 5);
  EXPECT_EQ(ScrollHintText(true, mid), "Row : " + std::to_string(mid));
  EXPECT_EQ(ScrollHintText(false, 7), "Col : 7");
}

TEST(GridSizing, ProportionalThumb) {
  // Everything fits: nothing changes.
  EXPECT_FALSE(ProportionalThumb(500, 20, 400, 0, 3, false).changed);
  // Half of 1000 pixels shows: r = 0.5, Max = round(127.5 / 0.5) = 255, Page = 129.
  const TThumbInfo t = ProportionalThumb(520, 20, 1000, 240, 0, false);
  EXPECT_TRUE(t.changed);
  EXPECT_EQ(t.Max, 255);
  EXPECT_EQ(t.Page, 129);
  EXPECT_EQ(t.Position, 64);  // 240 / 480 x 128
}

TEST(GridSizing, IntegralGridHeight) {
  EXPECT_EQ(IntegralGridHeight(100, 22, false, 16), 100 - 12 - 1);
  EXPECT_EQ(IntegralGridHeight(100, 22, true, 16), 100 + 22 - 12 - 16 - 1);
}

TEST(GridSizing, FollowFormSize) {
  const TFormFollow grow = FollowFormSize(200, 100, 450, 330, 400, 300);
  EXPECT_TRUE(grow.apply);
  EXPECT_EQ(grow.Width, 250);
  EXPECT_EQ(grow.Height, 130);
  EXPECT_FALSE(FollowFormSize(200, 100, 200, 300, 400, 300).apply);  // width would be 0
}

TEST(GridSizing, FooterTemplate) {
  const auto cell = [](int col) { return "c" + std::to_string(col); };
  struct Case {
    const char* tmpl;
    const char* shown;
  };
  const Case cases[] = {
      {"<#1> and <#2>", "c1 and c2"},
      {"a<#x>b", "ab"},         // not a number: dropped
      {"a<#9>b", "ab"},         // no such column: dropped, never read
      {"a<#>b", "ab"},
      {"<#1> tail <#", "c1 tail <#"},  // no closing mark: the rest stays
      {"x <#2 y", "x <#2 y"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFooterTemplate(c.tmpl, 4, cell), c.shown) << c.tmpl;
}

TEST(GridSizing, TextWidthCacheMeasuresEachPairOnce) {
  int calls = 0;
  TTextWidthCache cache([&](const TFont& f, std::string_view t) {
    ++calls;
    return static_cast<int>(t.size()) * f.Size;
  });
  TFont small;
  TFont big;
  big.Size = 12;
  EXPECT_EQ(cache.Width(small, "abc"), 24);
  EXPECT_EQ(cache.Width(small, "abc"), 24);
  EXPECT_EQ(cache.Width(big, "abc"), 36);  // another font is another pair
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(cache.Misses(), 2u);
  cache.Clear();
  EXPECT_EQ(cache.Width(small, "abc"), 24);
  EXPECT_EQ(calls, 3);
}

// Scrolling places cell controls only in a grid that ever made a property object.
TEST(GridSizing, CellPropertiesMadeOnlyWhenCreated) {
  CellStore s;
  s.SetRowCount(4);
  s.SetCell(1, 1, "text");
  EXPECT_EQ(s.GetCellControl(1, 1), nullptr);
  EXPECT_FALSE(s.CellPropertiesMade());
  s.GetCellProperties(1, 2);
  EXPECT_TRUE(s.CellPropertiesMade());
  CellStore t;
  t.SetRowCount(4);
  t.SetRawCellProperties(1, 1, std::make_unique<TCellProperties>(&t, 1, 1));
  EXPECT_TRUE(t.CellPropertiesMade());
}

}  // namespace
}  // namespace tarv::grid
