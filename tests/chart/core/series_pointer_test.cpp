/*
 * Draws point symbols, callouts and mark arrows on canvases that log their operations, then
 * compares the logged shapes and coordinates with values worked out by hand. Most pointer tests
 * share a fixture whose pointer belongs to a recording panel, so Draw lands on that panel's canvas
 * and property changes show up in its invalidation count. The log accumulates over calls, so it is
 * cleared between shapes that are compared separately. The 3-D test brings its own canvases and
 * depth source, because the choice between ball and ellipse depends on both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "chart/core/series_marks.h"
#include "chart/core/series_pointer.h"
#include "support/drawing_fakes.h"

namespace tarv::chart {
namespace {

using testing::RecordingPanel;
using testing::Segment;
using testing::Segments;
using testing::TrueDepthCanvas;

using Points = std::vector<TPoint>;

class Pointer : public ::testing::Test {
 protected:
  // Declared before the pointer, which receives its address on construction.
  RecordingPanel panel;
  TSeriesPointer pointer{&panel, nullptr};
  RecordingCanvas& canvas() { return panel.canvas; }
};

TEST_F(Pointer, EachStyleDrawsItsShapeAroundThePoint) {
  struct Case {
    TSeriesPointerStyle style;
    int h, v;
    DrawKind kind;
    TRect rect;  // for boxes and ellipses
    Points points;  // polygons, pixels
    std::vector<Segment> lines;
  };
  // The sizes are half sizes around the point (10, 10): h = 4 spans x from 6 to 14. Lines end one
  // pixel further, so v = 3 gives y from 7 to 14, and the diagonal running down to the left starts
  // at x = 12 and ends at 7, one past 8. The small dot stays a single pixel whatever the sizes
  // are.
  const std::vector<Case> cases = {
      // Sizes 4: a 9 x 9 square, the rectangle call reaching Right + 1, Bottom + 1.
      {psRectangle, 4, 4, DrawKind::Rectangle, {6, 6, 15, 15}, {}, {}},
      {psCircle, 3, 3, DrawKind::Ellipse, {7, 7, 13, 13}, {}, {}},
      {psTriangle, 4, 4, DrawKind::Polygon, {}, {{6, 14}, {14, 14}, {10, 6}}, {}},
      {psDownTriangle, 4, 4, DrawKind::Polygon, {}, {{6, 6}, {14, 6}, {10, 14}}, {}},
      {psLeftTriangle, 4, 3, DrawKind::Polygon, {}, {{6, 10}, {14, 13}, {14, 7}}, {}},
      {psRightTriangle, 4, 3, DrawKind::Polygon, {}, {{14, 10}, {6, 13}, {6, 7}}, {}},
      {psDiamond, 4, 2, DrawKind::Polygon, {}, {{6, 10}, {10, 8}, {14, 10}, {10, 12}}, {}},
      {psSmallDot, 4, 4, DrawKind::Pixel, {}, {{10, 10}}, {}},
      {psCross, 2, 3, DrawKind::Line, {}, {}, {{{10, 7}, {10, 14}}, {{8, 10}, {13, 10}}}},
      {psDiagCross, 2, 3, DrawKind::Line, {}, {}, {{{8, 7}, {13, 14}}, {{12, 7}, {7, 14}}}},
      {psStar, 2, 3, DrawKind::Line, {},  {},
       {{{10, 7}, {10, 14}}, {{8, 10}, {13, 10}}, {{8, 7}, {13, 14}}, {{12, 7}, {7, 14}}}},
  };
  for (const Case& c : cases) {
    canvas().ClearLog();
    pointer.DrawPointer(canvas(), false, 10, 10, c.h, c.v, clRed, c.style);
    const std::vector<DrawOp> ops = canvas().OfKind(c.kind);
    // Equal counts mean that nothing of another kind was drawn beside the expected shape.
    EXPECT_EQ(canvas().Log().size(), ops.size()) << "style " << int(c.style);
    if (c.kind == DrawKind::Line) {
      EXPECT_EQ(Segments(canvas()), c.lines) << "style " << int(c.style);
      continue;
    }
    ASSERT_EQ(ops.size(), 1u) << "style " << int(c.style);
    // An empty point list marks the rows that are described by their rectangle instead.
    if (c.points.empty()) {
      EXPECT_EQ(ops[0].rect, c.rect) << "style " << int(c.style);
    } else {
      EXPECT_EQ(ops[0].points, c.points) << "style " << int(c.style);
    }
  }
  canvas().ClearLog();
  // Kept out of the table because this style has no drawing kind to look for: the whole log must
  // stay empty.
  pointer.DrawPointer(canvas(), false, 10, 10, 4, 4, clRed, psNothing);
  EXPECT_TRUE(canvas().Log().empty());
}

// What a drawn symbol looks like, in the words the style list uses.
std::string DrawnShape(const std::vector<DrawOp>& log) {
  if (log.empty()) return "Nothing";
  const DrawOp& op = log.front();
  switch (op.kind) {
    case DrawKind::Pixel:
      return log.size() == 1 ? "Small Dot" : "?";
    case DrawKind::Ellipse:
      // Equal width and height decide the name, so the caller has to draw with equal half sizes to
      // get a circle or a square.
      return op.rect.Width() == op.rect.Height() ? "Circle" : "Ellipse";
    case DrawKind::Rectangle:
      return op.rect.Width() == op.rect.Height() ? "Square" : "Rectangle";
    case DrawKind::Polygon: {
      const std::vector<TPoint>& p = op.points;
      if (p.size() == 4) return "Diamond";
      if (p.size() != 3) return "?";
      // The apex is the corner off the line through the other two.
      for (std::size_t a = 0; a < 3; ++a) {
        const TPoint& b = p[(a + 1) % 3];
        const TPoint& c = p[(a + 2) % 3];
        // y grows downwards, so an apex with the smaller y points up. For (6, 14), (14, 14), (10,
        // 6) the match comes at a = 2: the other two share y = 14, x = 10 is their middle, and 6 <
        // 14 gives "Triangle".
        if (b.y == c.y && p[a].x == (b.x + c.x) / 2) return p[a].y < b.y ? "Triangle" : "Down Triangle";
        if (b.x == c.x && p[a].y == (b.y + c.y) / 2) return p[a].x < b.x ? "Left Triangle" : "Right Triangle";
      }
      return "?";
    }
    case DrawKind::Line: {
      // Upright and level lines count as straight, the rest as slanted; two of one kind, or two of
      // both, tell the three line styles apart.
      int straight = 0, slanted = 0;
      for (const DrawOp& line : log) {
        if (line.kind != DrawKind::Line) return "?";
        const TPoint& a = line.points[0];
        const TPoint& b = line.points[1];
        (a.x == b.x || a.y == b.y ? straight : slanted)++;
      }
      if (straight == 2 && slanted == 0) return "Cross";
      if (straight == 0 && slanted == 2) return "Diagonal Cross";
      if (straight == 2 && slanted == 2) return "Star";
      return "?";
    }
    default:
      return "?";
  }
}

// The style list's names say what each style draws, at the sizes charts use.
TEST_F(Pointer, EveryStyleIsDrawnAsItsNameSays) {
  // Indexes just outside the list give an empty name instead of failing.
  EXPECT_EQ(PointerStyleName(-1), "");
  EXPECT_EQ(PointerStyleName(kPointerStyleCount), "");
  for (int size : {2, 4, 8}) {
    // The loop index serves both as the enum value and as the index of the name, so the two orders
    // have to change together.
    for (int style = 0; style < kPointerStyleCount; ++style) {
      canvas().ClearLog();
      pointer.DrawPointer(canvas(), false, 20, 20, size, size, clRed, static_cast<TSeriesPointerStyle>(style));
      EXPECT_EQ(DrawnShape(canvas().Log()), PointerStyleName(style)) << "style " << style << ", size " << size;
    }
  }
}

TEST_F(Pointer, DefaultColoursFollowThePoint) {
  struct Case {
    TColor brush;
    TBrushStyle style;
    TColor pen;
    bool penVisible;
    TColor expectedBrush;
    TPenStyle expectedPenStyle;
    TColor expectedPen;
  };
  const Case cases[] = {
      {clDefault, bsSolid, clBlack, true, clRed, psSolid, clBlack},
      {clDefault, bsCross, clBlack, true, clBlack, psSolid, clBlack},  // hatched: black
      {clBlue, bsSolid, clDefault, true, clBlue, psSolid, clRed},      // pen of the point colour
      {clBlue, bsSolid, clGreen, false, clBlue, psClear, clBlack},
  };
  for (const Case& c : cases) {
    pointer.Brush().SetColor(c.brush);
    pointer.Brush().SetStyle(c.style);
    pointer.Pen().SetColor(c.pen);
    pointer.Pen().SetVisible(c.penVisible);
    // Starts each row from a default pen, so that a colour or style left by the previous row
    // cannot satisfy the checks.
    canvas().SetPen(PenState{});
    pointer.PrepareCanvas(canvas(), clRed);
    EXPECT_EQ(canvas().Brush().color, c.expectedBrush);
    EXPECT_EQ(canvas().Pen().style, c.expectedPenStyle);
    // A hidden pen is judged by its clear style alone; the pen colour in the last row is not
    // compared.
    if (c.penVisible) {
      EXPECT_EQ(canvas().Pen().color, c.expectedPen);
    }
  }
}

TEST_F(Pointer, MarginsGrowToTheHalfSizeAndOne) {
  struct Case {
    bool visible, inflate;
    int margin, expected;
  };
  // With half size 4 the pointer needs 4 + 1 = 5 pixels. A margin of 2 grows to 5, while 7 is
  // already enough and stays. A hidden pointer, or one that does not inflate margins, leaves the 2
  // alone.
  const Case cases[] = {{true, true, 2, 5}, {true, true, 7, 7}, {false, true, 2, 2}, {true, false, 2, 2}};
  for (const Case& c : cases) {
    pointer.SetVisible(c.visible);
    pointer.SetInflateMargins(c.inflate);
    int left = c.margin, right = c.margin, top = c.margin, bottom = c.margin;
    // The horizontal size is not set here, so this half relies on the default of 4.
    pointer.CalcHorizMargins(left, right);
    pointer.SetVertSize(4);
    pointer.CalcVertMargins(top, bottom);
    EXPECT_EQ(left, c.expected);
    EXPECT_EQ(right, c.expected);
    EXPECT_EQ(top, c.expected);
    EXPECT_EQ(bottom, c.expected);
  }
}

TEST_F(Pointer, SizesMustBePositive) {
  for (int bad : {0, -3}) {
    try {
      pointer.SetHorizSize(bad);
      FAIL() << bad;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "Pointer size must be greater than zero");
    }
    EXPECT_THROW(pointer.SetVertSize(bad), ChartException);
  }
  // The rejected values must not have been stored: both sizes still hold their defaults.
  EXPECT_EQ(pointer.HorizSize(), 4);
  EXPECT_EQ(pointer.VertSize(), 4);
  const int before = panel.invalidations;
  pointer.SetHorizSize(6);
  EXPECT_EQ(pointer.SavedHorizSize, 6);
  EXPECT_EQ(panel.invalidations, before + 1);
  // Setting the value it already has must not ask for another repaint.
  pointer.SetHorizSize(6);
  EXPECT_EQ(panel.invalidations, before + 1);
}

TEST_F(Pointer, DrawUsesThePanelCanvasSizesTransparencyAndGradient) {
  pointer.SetHorizSize(2);
  pointer.SetVertSize(3);
  pointer.SetTransparency(40);
  pointer.Draw(50, 60, clRed, psCircle);
  std::vector<DrawOp> log = canvas().Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, DrawKind::Ellipse);
  // Half sizes 2 and 3 around (50, 60) give 48 to 52 and 57 to 63. The blend that follows covers
  // one more pixel to the right and below, hence 53 and 64, and carries the transparency of 40.
  EXPECT_EQ(log[0].rect, (TRect{48, 57, 52, 63}));
  EXPECT_EQ(log[1].kind, DrawKind::Blend);
  EXPECT_EQ(log[1].rect, (TRect{48, 57, 53, 64}));
  EXPECT_EQ(log[1].value, 40);

  // A series pointer's gradient ends in the point's colour, clipped to the shape.
  canvas().ClearLog();
  // Back to opaque, so this part is about the gradient alone.
  pointer.SetTransparency(0);
  pointer.Gradient().SetVisible(true);
  // Read after the gradient is switched on, which may itself invalidate. Draw changes the end
  // colour, and if that counted as a property change, painting would request another paint.
  const int before = panel.invalidations;
  pointer.Draw(50, 60, clBlue, psCircle);
  EXPECT_EQ(pointer.Gradient().EndColor(), clBlue);
  EXPECT_EQ(panel.invalidations, before);
  EXPECT_EQ(canvas().OfKind(DrawKind::ClipEllipse).size(), 1u);
  // The clip starts one pixel inside the ellipse at the left and top: 49 and 58 against 48 and 57.
  // Its removal is checked next, since a clip left behind would cut off later drawing.
  EXPECT_EQ(canvas().OfKind(DrawKind::ClipEllipse)[0].rect, (TRect{49, 58, 52, 63}));
  EXPECT_EQ(canvas().OfKind(DrawKind::RemoveClip).size(), 1u);
}

// A solid circle is a ball at the middle depth where the canvas draws true 3-D,
// else the flat circle at the front depth.
TEST(PointerIn3D, CircleIsABallOnlyOnATrueDepthCanvas) {
  // Three distinct depths, so a result shows which of them was used.
  struct Depths : PointerDepths {
    int PointerStartZ() const override { return 10; }
    int PointerMiddleZ() const override { return 15; }
    int PointerEndZ() const override { return 20; }
  } depths;
  TView3DOptions options;
  struct Case {
    bool trueDepth, draw3D;
    std::size_t spheres, ellipses;
  };
  for (const Case c : {Case{true, true, 1, 0}, Case{true, false, 0, 1}, Case{false, true, 0, 1}}) {
    TrueDepthCanvas deep;
    RecordingCanvas flat;
    // Both canvases exist in every round, so the sphere count can be checked even when the flat
    // one is drawn on.
    RecordingCanvas& canvas = c.trueDepth ? static_cast<RecordingCanvas&>(deep) : flat;
    canvas.PrepareFrame(&options, true, {0, 0, 200, 200});
    TSeriesPointer pointer(nullptr, &depths);
    pointer.SetDraw3D(c.draw3D);
    pointer.DrawPointer(canvas, true, 50, 60, 3, 3, clRed, psCircle);
    EXPECT_EQ(deep.spheres.size(), c.spheres) << c.trueDepth << c.draw3D;
    EXPECT_EQ(canvas.OfKind(DrawKind::Ellipse).size(), c.ellipses) << c.trueDepth << c.draw3D;
    if (c.spheres == 1) {
      // Centre at the middle depth 15, with the half size 3 as radius.
      EXPECT_EQ(deep.spheres[0], (TrueDepthCanvas::Sphere{50, 60, 15, 3.0}));
    }
    if (c.ellipses == 1) {
      // The flat circle's corner is (50 - 3, 60 - 3) at the start depth 10, projected by the same
      // canvas that drew it.
      const TPoint topLeft = canvas.ProjectPoint(47, 57, 10);
      EXPECT_EQ(canvas.OfKind(DrawKind::Ellipse)[0].rect.Left, topLeft.x);
      EXPECT_EQ(canvas.OfKind(DrawKind::Ellipse)[0].rect.Top, topLeft.y);
    }
  }
}

TEST(Callout, ArrowHeadOrEndSymbol) {
  RecordingPanel panel;
  TCallout callout(&panel, nullptr);
  EXPECT_TRUE(callout.Visible());
  EXPECT_FALSE(callout.Draw3D());
  EXPECT_EQ(callout.Color(), clBlack);
  EXPECT_EQ(callout.ArrowHeadSize(), 8);
  RecordingCanvas& canvas = panel.canvas;

  // No head: the line from the box to the point, then the symbol at the point.
  callout.DrawCallout(canvas, clRed, {100, 100}, {100, 70}, 0);
  // The point is passed first and the box end second, but the line runs from the box to the point.
  EXPECT_EQ(Segments(canvas), (std::vector<Segment>{{{100, 70}, {100, 100}}}));
  ASSERT_EQ(canvas.OfKind(DrawKind::Rectangle).size(), 1u);
  // The default symbol is a rectangle of half size 4: 100 - 4 = 96, and 100 + 4 + 1 = 105.
  EXPECT_EQ(canvas.OfKind(DrawKind::Rectangle)[0].rect, (TRect{96, 96, 105, 105}));

  // A solid head: a filled arrow and no symbol.
  canvas.ClearLog();
  callout.SetArrowHead(ahSolid);
  callout.DrawCallout(canvas, clRed, {100, 100}, {100, 70}, 0);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());
  EXPECT_FALSE(canvas.OfKind(DrawKind::Polygon).empty());

  // Hidden callout, visible arrow: only the line.
  canvas.ClearLog();
  callout.SetArrowHead(ahNone);
  // Visibility governs the symbol at the point; the arrow line has its own pen and is still drawn.
  callout.SetVisible(false);
  callout.DrawCallout(canvas, clRed, {100, 100}, {100, 70}, 0);
  EXPECT_EQ(Segments(canvas).size(), 1u);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());
}

TEST(MarksCallout, ArrowLengthMovesBoxAndArrow) {
  RecordingPanel panel;
  TMarksCallout callout(&panel, nullptr);
  EXPECT_FALSE(callout.Visible());
  EXPECT_EQ(callout.Arrow().Color(), clWhite);
  EXPECT_EQ(callout.Length(), 8);
  // A length equal to the default needs no storing.
  EXPECT_FALSE(callout.IsLengthStored());
  callout.SetDistance(3);
  TSeriesMarkPosition p;
  p.ArrowStart = {50, 100};
  p.ArrowEnd = {50, 100};
  p.BoxOrigin = {40, 90};
  callout.ApplyArrowLength(p);
  // Length 8 plus distance 3 lifts the box and the arrow's end by 11: 90 to 79 and 100 to 89. The
  // arrow's start rises by the distance alone, 100 to 97, which leaves an arrow of 97 - 89 = 8.
  EXPECT_EQ(p.BoxOrigin, (TPoint{40, 79}));
  EXPECT_EQ(p.ArrowEnd, (TPoint{50, 89}));
  EXPECT_EQ(p.ArrowStart, (TPoint{50, 97}));
  // InitLength changes the default as well, not just the current length.
  callout.InitLength(0);
  EXPECT_EQ(callout.DefaultLength(), 0);
}

}  // namespace
}  // namespace tarv::chart
