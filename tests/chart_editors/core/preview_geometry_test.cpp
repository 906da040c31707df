#include "chart_editors/core/preview_geometry.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(PreviewPaper, TakesEightyPercentOfTheConstrainingSideAndCentresTheOther) {
  const struct {
    int cw, ch, w, h;
    TRect paper;
  } cases[] = {
      // A4 portrait at 600 dpi in a wide client: 240 high from 30, 170 wide, centred.
      {400, 300, 4961, 7016, {115, 30, 285, 270}},
      // The same page on its side in a high client.
      {300, 400, 7016, 4961, {30, 115, 270, 285}},
      // The border rounds halves to even: 30.5 gives 30.
      {425, 305, 1, 1, {90, 30, 334, 274}},
      // The other side is the engine's MulDiv: 2.5 gives 3.
      {400, 300, 1, 96, {198, 30, 201, 270}},
      // A page without height takes the client's width; without width the client's
      // height; without either the client's height.
      {400, 300, 100, 0, {40, 150, 360, 150}},
      {400, 300, 0, 100, {200, 30, 200, 270}},
      {400, 300, 0, 0, {40, 0, 360, 300}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalcPaperRect(c.cw, c.ch, c.w, c.h), c.paper) << c.cw << " x " << c.ch << ", page " << c.w << " x " << c.h;
  }
}

TEST(PreviewPaper, MarginsArePercentsOfThePaperByMulDiv) {
  // 15 % of 170 is 25.5: MulDiv gives 26.
  EXPECT_EQ(CalcMarginsRect({115, 30, 285, 270}, kPreviewDefaultMargins), (TRect{141, 66, 259, 234}));
  EXPECT_EQ(CalcMarginsRect({10, 20, 110, 220}, {0, 10, 50, 25}), (TRect{10, 40, 60, 170}));
}

TEST(PreviewHitTest, CornersBeforeEdgesBeforeTheInsideWithinFourPixels) {
  const TRect m{100, 100, 300, 200};
  const struct {
    int x, y;
    int part;
  } cases[] = {
      {96, 150, ppLeft},  {96, 96, ppTopLeft},     {200, 150, ppWhole},   {300, 100, ppTopRight},
      {100, 200, ppBottomLeft}, {303, 203, ppBottomRight}, {304, 150, ppRight}, {200, 104, ppTop},
      {200, 196, ppBottom},
      // Five pixels off is not near; beside the rectangle, the edge's line still counts.
      {95, 150, ppNone},  {200, 95, ppNone},       {50, 100, ppTop},      {300, 400, ppRight},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewHitTest(m, c.x, c.y, true, true), c.part) << c.x << ", " << c.y;
  }
}

TEST(PreviewHitTest, WithoutResizingOnlyTheWholeRectangleAndWithoutMovingNotThat) {
  const TRect m{100, 100, 300, 200};
  EXPECT_EQ(PreviewHitTest(m, 96, 150, false, true), ppNone);
  EXPECT_EQ(PreviewHitTest(m, 96, 96, false, true), ppNone);
  EXPECT_EQ(PreviewHitTest(m, 102, 150, false, true), ppNone);  // near the edge, inside
  EXPECT_EQ(PreviewHitTest(m, 200, 150, false, true), ppWhole);
  EXPECT_EQ(PreviewHitTest(m, 200, 150, true, false), ppNone);
  EXPECT_EQ(PreviewHitTest(m, 96, 150, true, false), ppLeft);
}

class MarginsDrag : public ::testing::Test {
 protected:
  void Drag(int part, std::initializer_list<TPoint> moves) {
    for (const TPoint p : moves) DragMargins(m, part, p.x, p.y, paper, start);
  }
  const TRect paper{0, 0, 200, 100};
  TRect m{50, 20, 150, 80};
  TMarginsDragStart start{{100, 50}, {50, 20, 150, 80}};
};

TEST_F(MarginsDrag, AnEdgeStopsAPixelShortOfTheOppositeEdgeAndAtThePaper) {
  Drag(ppLeft, {{148, 50}, {149, 50}, {150, 50}, {170, 50}});
  EXPECT_EQ(m.Left, 149);
  Drag(ppLeft, {{10, 50}, {0, 50}, {-1, 50}});
  EXPECT_EQ(m.Left, 0);
  Drag(ppRight, {{1, 50}, {0, 50}});
  EXPECT_EQ(m.Right, 1);
  Drag(ppRight, {{200, 50}, {201, 50}});
  EXPECT_EQ(m.Right, 200);
  Drag(ppBottom, {{0, 21}, {0, 20}});
  EXPECT_EQ(m.Bottom, 21);
  Drag(ppTop, {{0, 20}, {0, 21}, {0, -1}});
  EXPECT_EQ(m.Top, 20);
  EXPECT_EQ(m, (TRect{0, 20, 200, 21}));
}

TEST_F(MarginsDrag, ACornerMovesOnlyWhenBothItsEdgesMay) {
  Drag(ppTopLeft, {{10, 10}});
  EXPECT_EQ(m, (TRect{10, 10, 150, 80}));
  Drag(ppTopLeft, {{160, 5}, {20, 90}, {-1, 5}});
  EXPECT_EQ(m, (TRect{10, 10, 150, 80}));
  Drag(ppBottomRight, {{190, 95}});
  EXPECT_EQ(m, (TRect{10, 10, 190, 95}));
  Drag(ppTopRight, {{195, 0}});
  Drag(ppBottomLeft, {{0, 100}});
  EXPECT_EQ(m, (TRect{0, 0, 195, 100}));
}

TEST_F(MarginsDrag, TheWholeRectangleFollowsTheMouseButStaysOnThePaperSizeKept) {
  Drag(ppWhole, {{130, 45}});
  EXPECT_EQ(m, (TRect{80, 15, 180, 75}));
  // Beyond the paper's right and bottom edges it stops at them...
  Drag(ppWhole, {{190, 95}});
  EXPECT_EQ(m, (TRect{100, 40, 200, 100}));
  // ...and at its left and top, however far the mouse went.
  Drag(ppWhole, {{-100000, -2000000000}});
  EXPECT_EQ(m, (TRect{0, 0, 100, 60}));
  // A rectangle larger than the paper keeps its size from the paper's left and top.
  start.margins = {-10, -10, 250, 120};
  Drag(ppWhole, {{100, 50}});
  EXPECT_EQ(m, (TRect{0, 0, 260, 130}));
}

TEST(MarginPercents, WholePercentsHalvesToEvenAndNoneForAPaperWithoutArea) {
  const TRect paper{0, 0, 200, 100};
  // 2.5 gives 2, 3.5 gives 4.
  EXPECT_EQ(MarginPercents({5, 25, 193, 75}, paper), (TRect{2, 25, 4, 25}));
  EXPECT_EQ(MarginPercents({100, 40, 200, 100}, {0, 0, 200, 100}), (TRect{50, 40, 0, 0}));
  EXPECT_EQ(MarginPercents({10, 10, 20, 20}, {0, 0, 0, 100}), std::nullopt);
  EXPECT_EQ(MarginPercents({10, 10, 20, 20}, {0, 0, 200, 0}), std::nullopt);
}

}  // namespace
}  // namespace tarv::chart
