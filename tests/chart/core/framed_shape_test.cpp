/*
 * Checks the framed shape that draws a box with pen, brush, shadow, gradient, bevel and
 * transparency. The shape sits on a small panel that counts repaint requests and owns a canvas
 * which records drawing calls instead of painting. The tests set properties, draw into a rectangle
 * and compare the recorded operations, their order included. Drawings add to one log, so a test
 * that draws repeatedly clears it in between. The last test uses the canvas alone, for choosing a
 * brush colour that stays visible.
 */
#include "chart/core/framed_shape.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chart/core/recording_canvas.h"

namespace tarv::chart {
namespace {

class Panel : public TChartPanelLink {
 public:
  // Prepares a frame of 300 by 200 up front, so the tests can draw right away.
  Panel() { canvas.PrepareFrame(nullptr, false, {0, 0, 300, 200}); }
  TCanvas3D& ChartCanvas() override { return canvas; }
  // Counts instead of painting, so a test can tell one request from none or two.
  void Invalidate() override { ++invalidations; }
  RecordingCanvas canvas;
  int invalidations = 0;
};

class Shape : public ::testing::Test {
 protected:
  Shape() : shape(&panel) {}
  const std::vector<DrawOp>& Log() const { return panel.canvas.Log(); }
  std::vector<DrawOp> Of(DrawKind k) const { return panel.canvas.OfKind(k); }
  // Declared before the shape, which holds a pointer to it: members are built in this order and
  // destroyed in reverse, so the panel outlives the shape.
  Panel panel;
  TVuzShape shape;
};

TEST_F(Shape, ANewShape) {
  EXPECT_EQ(shape.BoundsWidth(), 1);
  EXPECT_EQ(shape.BoundsHeight(), 1);
  EXPECT_EQ(shape.Bevel(), bvNone);
  EXPECT_EQ(shape.BevelWidth(), 2);
  EXPECT_EQ(shape.Color(), clWhite);
  EXPECT_EQ(shape.ShapeStyle(), fosRectangle);
  EXPECT_EQ(shape.TextFormat(), ttfNormal);
  EXPECT_TRUE(shape.Visible());
  ASSERT_NE(shape.Shadow(), nullptr);
  EXPECT_EQ(shape.Shadow()->Color(), clBlack);
  EXPECT_EQ(shape.Shadow()->HorizSize(), 3);
  EXPECT_EQ(shape.Shadow()->VertSize(), 3);
  // The shadow's black is its default, so it does not count as a colour to store.
  EXPECT_FALSE(shape.Shadow()->IsColorStored());
  // A gradient is made on first request, so this has to be asked before anything calls Gradient().
  EXPECT_FALSE(shape.HasGradient());
  // Setting up the defaults must not request a repaint.
  EXPECT_EQ(panel.invalidations, 0);
  shape.SetBoundsWidth(20);
  shape.SetBoundsHeight(10);
  // The far edges are inclusive: a width of 20 from 0 ends at 19, and 10 rows end at 9.
  EXPECT_EQ(shape.ShapeBounds, (TRect{0, 0, 19, 9}));
}

TEST_F(Shape, ChangesRepaintThePanelOnlyWhenSomethingChanged) {
  // The steps share one shape and build on each other. Setting a value it already has costs no
  // repaint, nor does making the gradient; changing a part such as the pen or shadow does.
  // Removing the shadow comes last, because an earlier step still changes it.
  struct Step {
    const char* name;
    std::function<void()> change;
    int repaints;
  } steps[] = {
      {"same colour", [&] { shape.SetColor(clWhite); }, 0},
      {"colour", [&] { shape.SetColor(clRed); }, 1},
      {"same visible", [&] { shape.SetVisible(true); }, 0},
      {"hidden", [&] { shape.HideShape(); }, 1},
      {"bevel", [&] { shape.SetBevel(bvRaised); }, 1},
      {"same transparency", [&] { shape.SetTransparency(0); }, 0},
      {"brush", [&] { shape.Brush().SetStyle(bsCross); }, 1},
      {"pen", [&] { shape.Pen().SetWidth(2); }, 1},
      {"font", [&] { shape.Font().SetColor(clBlue); }, 1},
      {"shadow", [&] { shape.Shadow()->SetHorizSize(5); }, 1},
      {"gradient made", [&] { shape.Gradient(); }, 0},
      {"gradient", [&] { shape.Gradient().SetVisible(true); }, 1},
      {"no shadow", [&] { shape.SetShadow(nullptr); }, 1},
  };
  for (const Step& s : steps) {
    // The counter keeps running, so the difference belongs to this step alone.
    const int before = panel.invalidations;
    s.change();
    EXPECT_EQ(panel.invalidations - before, s.repaints) << s.name;
  }
  TVuzShape alone(nullptr);  // no panel: plain stores
  alone.SetColor(clRed);
  alone.SetVisible(false);
  EXPECT_EQ(alone.Color(), clRed);
  EXPECT_FALSE(alone.Visible());
}

TEST_F(Shape, TransparentOrClearShapesDrawNoShadow) {
  shape.SetTransparent(true);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  // A transparent shape leaves out its box as well as the shadow.
  EXPECT_TRUE(Log().empty());
  shape.SetTransparent(false);
  shape.Brush().SetStyle(bsClear);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  // The frame alone: one rectangle and nothing of the shadow.
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].kind, DrawKind::Rectangle);
  EXPECT_EQ(Log()[0].rect, (TRect{10, 10, 50, 40}));
  EXPECT_EQ(Log()[0].brush.style, bsClear);
}

TEST_F(Shape, ShadowTwiceWithTransparency) {
  // Without smoothing the shadow is drawn as plain rectangles, which can be counted.
  shape.Shadow()->SetSmooth(false);
  shape.SetTransparency(50);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  const auto rects = Of(DrawKind::Rectangle);
  // The shadow's own two strips, the outline copy moved by size + pen width, the box.
  ASSERT_EQ(rects.size(), 4u);
  // The shadow size 3 plus the pen width 1 move the box by 4, from 10, 10, 50, 40 to 14, 14, 54,
  // 44.
  EXPECT_EQ(rects[2].rect, (TRect{14, 14, 54, 44}));
  EXPECT_EQ(rects[2].pen.style, psClear);
  EXPECT_EQ(rects[2].brush.color, clBlack);
  EXPECT_EQ(rects[3].rect, (TRect{10, 10, 50, 40}));
  EXPECT_EQ(rects[3].brush.color, clWhite);
  EXPECT_EQ(rects[3].pen.style, psSolid);
  // The shape's blend covers just its own rectangle, not the moved shadow.
  auto blends = Of(DrawKind::Blend);
  ASSERT_EQ(blends.size(), 1u);
  EXPECT_EQ(blends[0].value, 50);
  EXPECT_EQ(blends[0].rect, (TRect{10, 10, 50, 40}));
  // A shadow with its own transparency blends inside the shape's and leaves the
  // shape's percent alone.
  panel.canvas.ClearLog();
  shape.Shadow()->SetTransparency(20);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  blends = Of(DrawKind::Blend);
  // The shape's blend is the last one recorded and the shadow's comes right before it, so both are
  // counted from the end.
  ASSERT_GE(blends.size(), 2u);
  EXPECT_EQ(blends.back().value, 50);
  EXPECT_EQ(blends[blends.size() - 2].value, 20);
  EXPECT_EQ(blends[blends.size() - 2].rect, (TRect{14, 14, 54, 44}));
  // Without transparency only the shadow's own drawing.
  panel.canvas.ClearLog();
  shape.SetTransparency(0);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  // The two shadow strips and the box; the moved copy is drawn just for a transparent shape.
  EXPECT_EQ(Of(DrawKind::Rectangle).size(), 3u);
}

TEST_F(Shape, RoundRectangleUsesSixteenPixelCorners) {
  shape.SetShapeStyle(fosRoundRectangle);
  // The corner stays 16 by 16 for a small and a large rectangle, so it does not grow with the
  // shape.
  for (TRect r : {TRect{10, 10, 50, 40}, TRect{0, 0, 300, 200}}) {
    panel.canvas.ClearLog();
    shape.DrawInRect(r, 0, 0);
    const auto round = Of(DrawKind::RoundRect);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0].rect, r);
    EXPECT_EQ(round[0].points[0], (TPoint{16, 16}));
  }
  EXPECT_TRUE(Of(DrawKind::Rectangle).empty());  // a rounded shape has no drop shadow
  panel.canvas.ClearLog();
  shape.Gradient().SetVisible(true);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  // The gradient is clipped to the same rounding, or it would fill the corners outside the
  // outline.
  const auto clip = Of(DrawKind::ClipRoundRect);
  ASSERT_EQ(clip.size(), 1u);
  EXPECT_EQ(clip[0].value, 16);
  EXPECT_EQ(Of(DrawKind::RoundRect).at(0).brush.style, bsClear);  // over the gradient
}

TEST_F(Shape, TurnedShapes) {
  TPoint c[4];
  // Turned by 90 degrees around the centre (5, 10). The top left corner lies at (-5, -10) from it
  // and moves to (-10, 5), which is (-5, 15). The others follow in the order top right, bottom
  // right, bottom left.
  RotatedRectCorners({0, 0, 10, 20}, 90, c);
  EXPECT_EQ(c[0], (TPoint{-5, 15}));
  EXPECT_EQ(c[1], (TPoint{-5, 5}));
  EXPECT_EQ(c[2], (TPoint{15, 5}));
  EXPECT_EQ(c[3], (TPoint{15, 15}));
  // Set so that the missing bevel below comes from the turning and not from the default of none.
  shape.SetBevel(bvLowered);
  shape.Gradient().SetVisible(true);
  shape.DrawInRect({0, 0, 10, 20}, 90, 0);
  const auto clip = Of(DrawKind::ClipPolygon);
  ASSERT_EQ(clip.size(), 1u);
  EXPECT_EQ(clip[0].points, (std::vector<TPoint>{c[0], c[1], c[2], c[3]}));
  const auto body = Of(DrawKind::Polygon);
  ASSERT_EQ(body.size(), 1u);
  // Clip and body use the same corners, so the gradient ends exactly at the outline.
  EXPECT_EQ(body[0].points, clip[0].points);
  EXPECT_TRUE(Of(DrawKind::Polyline).empty());   // no bevel
  EXPECT_TRUE(Of(DrawKind::Rectangle).empty());  // no shadow
}

TEST_F(Shape, BevelInsideTheFrame) {
  // Leaves just the frame and its bevel in the log.
  shape.SetShadow(nullptr);
  shape.SetBevel(bvLowered);
  shape.SetBevelWidth(1);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  const auto lines = Of(DrawKind::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.color, clBtnShadow);  // top and left
  // Drawing stops before the bottom edge 40, so the line starts on the last row, 39.
  EXPECT_EQ(lines[0].points.front(), (TPoint{10, 39}));
  EXPECT_EQ(lines[1].pen.color, clBtnHighlight);
  panel.canvas.ClearLog();
  shape.SetBevel(bvRaised);
  shape.DrawInRect({10, 10, 50, 40}, 0, 0);
  // Raised swaps the two colours: the light one now runs along the top and left.
  EXPECT_EQ(Of(DrawKind::Polyline).at(0).pen.color, clBtnHighlight);
}

TEST_F(Shape, AssignCopiesLookAndFrame) {
  // The values below differ from those of a new shape, so a property that is not copied shows up.
  TVuzShape other(&panel);
  other.SetBevel(bvRaised);
  other.SetColor(clYellow);
  other.SetShapeStyle(fosRoundRectangle);
  other.SetTextFormat(ttfHtml);
  other.SetTransparency(30);
  other.Gradient().SetStartColor(clRed);
  other.SetShadow(nullptr);
  other.Brush().SetStyle(bsCross);
  other.Pen().SetColor(clGreen);
  other.HideShape();
  other.Font().SetSize(14);
  shape.Assign(other);
  EXPECT_EQ(shape.Bevel(), bvRaised);
  EXPECT_EQ(shape.Color(), clYellow);
  EXPECT_EQ(shape.ShapeStyle(), fosRoundRectangle);
  EXPECT_EQ(shape.TextFormat(), ttfHtml);
  EXPECT_EQ(shape.Transparency(), 30);
  // The target had no gradient of its own, so assigning has to make one.
  EXPECT_EQ(shape.Gradient().StartColor(), clRed);
  // A missing shadow is copied as well: the target loses the one it was built with.
  EXPECT_EQ(shape.Shadow(), nullptr);
  EXPECT_EQ(shape.Brush().Style(), bsCross);
  EXPECT_EQ(shape.Pen().Color(), clGreen);
  EXPECT_FALSE(shape.Visible());
  EXPECT_EQ(shape.Font().Size(), 14);
}

TEST(AssignBrushContrast, APatternInTheBackgroundColourTurnsBlackOrWhite) {
  RecordingCanvas canvas;
  // A pattern equal to its background would vanish, so white on white turns black and black on
  // black turns white. Red on white is visible and stays, and a solid brush keeps its colour even
  // when it matches.
  struct Case {
    TBrushStyle style;
    TColor color, background, chosen;
  } cases[] = {{bsCross, clWhite, clWhite, clBlack},
               {bsCross, clBlack, clBlack, clWhite},
               {bsCross, clRed, clWhite, clRed},
               {bsSolid, clWhite, clWhite, clWhite}};
  for (const Case& c : cases) {
    TChartBrush brush;
    brush.SetStyle(c.style);
    AssignBrushContrast(canvas, c.color, brush, c.background);
    EXPECT_EQ(canvas.Brush().color, c.chosen);
    // The background is set on the canvas in all four cases, also where the brush colour was left
    // alone.
    EXPECT_EQ(canvas.GetBkColor(), c.background);
  }
}

}  // namespace
}  // namespace tarv::chart
