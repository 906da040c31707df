#include "chart/core/series_marks_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing_fakes.h"

namespace tarv::chart {
namespace {

using testing::RecordingPanel;

TSeriesMarkPosition Box(int x, int y, int w, int h) {
  TSeriesMarkPosition p;
  p.BoxOrigin = {x, y};
  p.BoxWidth = w;
  p.BoxHeight = h;
  p.ArrowStart = {x + w / 2, y + h + 10};
  p.ArrowEnd = {x + w / 2, y + h};
  return p;
}

class MarksDrawing : public ::testing::Test {
 protected:
  RecordingPanel panel;
  TSeriesMarks marks{&panel};
};

TEST_F(MarksDrawing, MarkAtOnlyEveryNthPoint) {
  for (int i = 0; i < 8; ++i) marks.Positions().Ensure(i).Assign(Box(10 * i, 0, 10, 10));
  marks.SetDrawEvery(3);
  struct Case {
    int x, expected;
  };
  // Stale boxes of points 1, 2, 4 ... are never found.
  const Case cases[] = {{5, 0}, {15, -1}, {25, -1}, {35, 3}, {45, -1}, {65, 6}, {75, -1}, {200, -1}};
  for (const Case& c : cases) EXPECT_EQ(MarkAt(marks, c.x, 5), c.expected) << c.x;
  marks.SetDrawEvery(1);
  EXPECT_EQ(MarkAt(marks, 15, 5), 1);
  EXPECT_EQ(MarkAt(marks, 15, 10), -1);  // the box's bottom edge is outside
}

TEST_F(MarksDrawing, ComputedPositionsAreRememberedCustomOnesKept) {
  TSeriesMarkPosition computed = Box(10, 20, 30, 12);
  DrawMarkBox(marks, nullptr, 2, computed, "a", clRed);
  ASSERT_NE(marks.Positions().PositionAt(2), nullptr);
  EXPECT_EQ(marks.Positions().PositionAt(2)->BoxOrigin, (TPoint{10, 20}));

  // A custom box stays where the user put it; with a fixed arrow start the arrow
  // keeps pointing at the current point.
  marks.Positions().SetCustom(2, Box(100, 100, 30, 12));
  TSeriesMarkPosition next = Box(10, 20, 30, 12);
  next.ArrowStart = {60, 70};
  next.ArrowStartFixed = true;
  DrawMarkBox(marks, nullptr, 2, next, "a", clRed);
  EXPECT_EQ(next.BoxOrigin, (TPoint{100, 100}));
  EXPECT_EQ(next.ArrowStart, (TPoint{60, 70}));
  TSeriesMarkPosition loose = Box(10, 20, 30, 12);
  DrawMarkBox(marks, nullptr, 2, loose, "a", clRed);
  EXPECT_EQ(loose.ArrowStart, Box(100, 100, 30, 12).ArrowStart);
}

TEST_F(MarksDrawing, BoxTextAndCallout) {
  marks.SetVisible(true);
  TMarksCallout callout(&panel, nullptr);
  TSeriesMarkPosition p = Box(10, 20, 30, 15);
  DrawMarkBox(marks, &callout, 0, p, "ab", clRed);
  const std::vector<DrawOp> texts = panel.canvas.OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ab");
  EXPECT_EQ(texts[0].points[0].x, 25);  // centred in the box
  EXPECT_FALSE(panel.canvas.OfKind(DrawKind::Rectangle).empty());
  // The callout's arrow pen is visible: its line from the box to the point.
  const std::vector<DrawOp> lines = panel.canvas.OfKind(DrawKind::Line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].points[0], p.ArrowEnd);
  EXPECT_EQ(lines[0].points[1], p.ArrowStart);

  // A text of one blank: the box alone.
  panel.canvas.ClearLog();
  DrawMarkBox(marks, nullptr, 1, p, " ", clRed);
  EXPECT_TRUE(panel.canvas.OfKind(DrawKind::Text).empty());
  EXPECT_FALSE(panel.canvas.OfKind(DrawKind::Rectangle).empty());
}

TEST_F(MarksDrawing, SymbolInThePointColourBeforeTheText) {
  marks.SetVisible(true);
  EXPECT_EQ(marks.SymbolIfAny(), nullptr);
  EXPECT_FALSE(marks.Symbol().Visible());
  marks.Symbol().SetVisible(true);
  marks.Symbol().SetShadow(nullptr);
  marks.SetShadow(nullptr);
  TSeriesMarkPosition p = Box(10, 20, 60, 15);
  DrawMarkBox(marks, nullptr, 0, p, "ab", clRed);
  const std::vector<DrawOp> boxes = panel.canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(boxes.size(), 2u);
  // Font height 13: (left + 4, top + 3, left + 12, top + 11) in the point's colour.
  EXPECT_EQ(boxes[1].rect, (TRect{14, 23, 22, 31}));
  EXPECT_EQ(boxes[1].brush.color, clRed);
  const std::vector<DrawOp> texts = panel.canvas.OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].points[0].x, (10 + 8 + 4 + 70) / 2);  // centred right of the symbol
}

TEST_F(MarksDrawing, OverlapMovesTheNewMark) {
  marks.SetShadow(nullptr);
  marks.Pen().SetVisible(false);
  marks.Positions().Ensure(0).Assign(Box(0, 100, 50, 20));
  TMarksOverlap overlap;
  TSeriesMarkPosition above = Box(10, 85, 50, 20);  // 5 pixels into it from above
  overlap.AvoidOverlap(marks, 0, 1, above);
  EXPECT_EQ(above.BoxOrigin.y, 80);
  EXPECT_EQ(above.ArrowEnd.y, 100);
  TSeriesMarkPosition below = Box(10, 115, 50, 20);
  overlap.AvoidOverlap(marks, 0, 1, below);
  EXPECT_EQ(below.BoxOrigin.y, 120);  // under it
}

}  // namespace
}  // namespace tarv::chart
