/*
 * Checks the drawing layer by running it against a canvas that records each operation, with the
 * pen, brush, font and geometry in force, instead of painting. A test sets up a font, pen, brush,
 * gradient or shadow, draws through it, then reads the recorded operations back by kind and
 * compares coordinates, colours and order. The log grows until it is cleared, so tests that draw
 * in several stages clear it between them or index past the earlier entries. Flat tests run
 * without view options, while the later ones add an oblique projection and check where depth moves
 * things. Expected numbers are exact pixels, so a change in rounding or in an edge's one-pixel
 * allowance shows up here.
 */
#include "chart/core/canvas.h"

#include <gtest/gtest.h>

#include "chart/core/chart_colors.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart {
namespace {

// A flat 200 x 400 pass; characters 8 pixels wide, lines 13 high.
class Canvas : public ::testing::Test {
 protected:
  // Fixed metrics make text sizes plain arithmetic: "ab" is 2 * 8 = 16 wide and 13 high on any
  // machine, whatever fonts are installed.
  Canvas() : canvas(std::make_unique<FixedWidthMetrics>(8, 13)) {
    // Null options and a false 3-D flag give a flat pass. The rectangle also sets the bounds to
    // which transparency captures are cut.
    canvas.PrepareFrame(nullptr, false, {0, 0, 200, 400});
  }
  // Returns a snapshot by value, so a test must call it again after more drawing or after
  // ClearLog.
  std::vector<DrawOp> Fills() const { return canvas.OfKind(DrawKind::FillRect); }
  RecordingCanvas canvas;
};

TEST_F(Canvas, TextWidthAddsTheChartFontShadow) {
  EXPECT_EQ(canvas.TextWidth("abcde"), 40);
  TVuzFont font;
  canvas.UseFont(font);
  EXPECT_EQ(canvas.TextWidth("abcde"), 40);
  // The canvas reads the shadow from the selected font when it measures, so these changes count
  // without another UseFont call. The size of the offset is added whatever its sign: 40 + 3 = 43
  // wide and 13 + 2 = 15 high.
  font.Shadow().SetHorizSize(-3);
  font.Shadow().SetVertSize(2);
  EXPECT_EQ(canvas.TextWidth("abcde"), 43);
  EXPECT_EQ(canvas.TextHeight("abcde"), 15);
  EXPECT_EQ(canvas.FontHeight(), 15);
}

TEST_F(Canvas, ShadowTextGoesFirstAndMovesTheTextAwayFromANegativeShadow) {
  TVuzFont font;
  font.SetColor(clNavy);
  font.Shadow().SetHorizSize(-3);
  font.Shadow().SetVertSize(2);
  font.Shadow().SetColor(clGray);
  canvas.UseFont(font);
  canvas.TextOut(50, 60, "ab");
  const auto texts = canvas.OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  // With a shadow of -3 across and 2 down, the shadow keeps x = 50 and the text moves right to 53,
  // so the pair never extends left of the requested position. Vertically the shadow is the one
  // that moves, from 60 to 62.
  EXPECT_EQ(texts[0].points[0], (TPoint{50, 62}));
  EXPECT_EQ(texts[0].color, clGray);
  EXPECT_EQ(texts[1].points[0], (TPoint{53, 60}));
  EXPECT_EQ(texts[1].color, clNavy);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Blend).empty());
  // A transparent shadow goes through a blend, whose area must cover text plus shadow: 2 * 8 + 3 =
  // 19 wide and 13 + 2 = 15 high. Right alignment makes x = 50 the right edge, so the area starts
  // at 31.
  font.Shadow().SetTransparency(30);
  canvas.ClearLog();
  canvas.ChangeTextAlign(TA_RIGHT);
  canvas.TextOut(50, 60, "ab");
  const auto blends = canvas.OfKind(DrawKind::Blend);
  ASSERT_EQ(blends.size(), 1u);
  EXPECT_EQ(blends[0].value, 30);
  EXPECT_EQ(blends[0].rect, (TRect{50 - 19, 62, 50, 62 + 15}));  // right-aligned shadow text
}

TEST_F(Canvas, RotatedTextUsesTenthsOfDegrees) {
  struct Case {
    double angle;
    // Whole turns are taken off only above 360 degrees: 365 becomes 5, giving 50, but 720 stops at
    // 360 and gives 3600, not 0. Negative angles keep their sign, and 45.25 gives 452.5, which
    // ends as 452.
    int escapement;
  } cases[] = {{720, 3600}, {-30, -300}, {90, 900}, {365, 50}, {45.25, 452}};
  for (const Case& c : cases) {
    canvas.ClearLog();
    canvas.RotatedTextOut(10, 10, "x", c.angle);
    const auto texts = canvas.OfKind(DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].font.escapement, c.escapement) << c.angle;
    EXPECT_TRUE(texts[0].font.antialiased);
    EXPECT_EQ(texts[0].brush.style, bsClear);
  }
  EXPECT_EQ(canvas.Font().escapement, 0);  // the rotated copy is gone
}

TEST_F(Canvas, OutlinedAndGradientText) {
  TVuzFont font;
  font.OutLine().SetVisible(true);
  font.OutLine().SetColor(clRed);
  canvas.UseFont(font);
  canvas.TextOut(5, 5, "ab");
  auto paths = canvas.OfKind(DrawKind::TextPath);
  ASSERT_EQ(paths.size(), 1u);
  // One path operation does both jobs: the pen carries the outline colour and the brush the font
  // colour. That is why no plain Text operation may appear beside it.
  EXPECT_TRUE(paths[0].flag);  // stroked and filled in the font colour
  EXPECT_EQ(paths[0].pen.color, clRed);
  EXPECT_EQ(paths[0].brush.color, clBlack);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Text).empty());

  canvas.ClearLog();
  // A font colour of clNone means there is nothing to fill with, so only the outline remains.
  font.SetColor(clNone);
  canvas.UseFont(font);
  canvas.TextOut(5, 5, "ab");
  EXPECT_FALSE(canvas.OfKind(DrawKind::TextPath).at(0).flag);  // stroked only

  canvas.ClearLog();
  font.OutLine().SetVisible(false);
  font.Gradient().SetVisible(true);
  canvas.UseFont(font);
  canvas.TextOut(5, 5, "ab");
  // Gradient text is a gradient fill seen through the glyph shapes: clip to the text path, paint
  // the bands, remove the clip. A clip left behind would cut off everything drawn afterwards.
  ASSERT_EQ(canvas.OfKind(DrawKind::ClipTextPath).size(), 1u);
  EXPECT_FALSE(canvas.OfKind(DrawKind::ClipTextPath)[0].flag);
  EXPECT_EQ(canvas.OfKind(DrawKind::RemoveClip).size(), 1u);
  EXPECT_EQ(Fills().size(), 13u);  // the text rectangle is 13 high: 13 bands
  EXPECT_TRUE(canvas.OfKind(DrawKind::TextPath).empty());
  EXPECT_TRUE(canvas.ActiveClip().empty());
}

// Clips behave as a stack: RemoveClip takes off the latest one, here the ellipse, and the
// rectangle applies again. Each clip therefore needs its own removal.
TEST_F(Canvas, ASecondClipBeforeRemovalLeavesTheFirstActive) {
  canvas.ClipToRect({0, 0, 50, 50});
  canvas.ClipToEllipse({10, 10, 20, 20}, false);
  canvas.RemoveClip();
  ASSERT_EQ(canvas.ActiveClip().size(), 1u);
  EXPECT_EQ(canvas.ActiveClip()[0].kind, DrawKind::ClipRect);
  canvas.RemoveClip();
  EXPECT_TRUE(canvas.ActiveClip().empty());
}

TEST_F(Canvas, PenSelection) {
  TChartPen pen;
  pen.SetWidth(3);
  pen.SetEndStyle(esFlat);
  pen.SetStyle(psDash);
  // The colour argument replaces the pen's own colour for this selection only; the later UsePen
  // call goes back to the pen's black.
  canvas.UsePenWithColor(pen, clRed);
  EXPECT_TRUE(canvas.Pen().geometric);
  EXPECT_EQ(canvas.Pen().endStyle, esFlat);
  EXPECT_EQ(canvas.Pen().width, 3);
  EXPECT_EQ(canvas.Pen().color, clRed);
  pen.SetSmallDots(true);
  pen.SetSmallSpace(2);
  pen.SetMode(pmXor);
  canvas.UsePen(pen);
  EXPECT_TRUE(canvas.Pen().smallDots);
  EXPECT_EQ(canvas.Pen().smallSpace, 2);
  EXPECT_EQ(canvas.Pen().mode, pmXor);
  EXPECT_EQ(canvas.Pen().color, clBlack);
  const PenState before = canvas.Pen();
  // Selecting a hidden pen changes just the style. Lime must not reach the canvas, and width, mode
  // and the dot settings stay as the previous pen left them, hence the comparison with a saved
  // copy.
  TChartHiddenPen hidden;
  hidden.SetColor(clLime);
  canvas.UsePen(hidden);
  PenState clear = before;
  clear.style = psClear;
  EXPECT_EQ(canvas.Pen(), clear);  // the style and nothing else
  TChartPen dotted;
  dotted.SetStyle(psDot);
  // This setting lives outside the canvas, so it must be put back to false or later tests would
  // inherit it. The checks in between are non-fatal, so the reset runs even when one fails.
  ChartCanvasSettings().widthOneStyledPensAsZero = true;
  canvas.UsePen(dotted);
  EXPECT_EQ(canvas.Pen().width, 0);
  ChartCanvasSettings().widthOneStyledPensAsZero = false;
  canvas.UsePen(dotted);
  EXPECT_EQ(canvas.Pen().width, 1);
  // A plain TPen is selected as non-geometric, unlike the chart pen with a flat end style above.
  TPen plain;
  plain.SetWidth(4);
  canvas.UsePen(plain);
  EXPECT_FALSE(canvas.Pen().geometric);
  // Monochrome overrides even an explicitly passed colour: red becomes black for pens, and the
  // brush test below expects white for a solid brush.
  canvas.SetMonochrome(true);
  canvas.UsePenWithColor(plain, clRed);
  EXPECT_EQ(canvas.Pen().color, clBlack);
  // The spacing decides the kind of pen: 0 gives a non-geometric one, 3 a geometric one.
  EXPECT_EQ(CreateSmallDotsPen(clBlue, 0).smallSpace, 0);
  EXPECT_FALSE(CreateSmallDotsPen(clBlue, 0).geometric);
  EXPECT_TRUE(CreateSmallDotsPen(clBlue, 3).geometric);
}

TEST_F(Canvas, BrushSelectionAndTheTransparentBackgroundMarker) {
  TChartBrush brush;
  brush.SetStyle(bsCross);
  canvas.UseBrushWithColor(brush, clRed, clBlue);
  EXPECT_EQ(canvas.Brush().color, clRed);
  EXPECT_EQ(canvas.Brush().style, bsCross);
  EXPECT_EQ(canvas.GetBkMode(), OPAQUE);
  EXPECT_EQ(canvas.GetBkColor(), clBlue);
  // The marker switches the background mode and is not stored as a colour, so the blue from the
  // previous call is still there.
  canvas.UseBrushWithColor(brush, clRed, kTransparentBackground);
  EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(canvas.GetBkColor(), clBlue);
  // For pattern styles the foreground colour is carried by the text colour and the second colour
  // by the background colour, while the mode remains TRANSPARENT.
  brush.SetStyle(bsFirstPattern + 2);
  canvas.UseBrushWithColor(brush, clLime, clAqua);
  EXPECT_EQ(canvas.Brush().style, bsFirstPattern + 2);
  EXPECT_EQ(canvas.TextColor(), clLime);
  EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(canvas.GetBkColor(), clAqua);
  canvas.SetBrushStyle(bsSolid);
  // Darkening subtracts the amount from each channel, 200 - 64 = 136. A solid brush takes the
  // result as its own colour; with a hatch style, as in the next case, the background colour takes
  // it: 200 - 100 = 100.
  canvas.DarkenBrush(RGBColor(200, 200, 200), 64);
  EXPECT_EQ(canvas.Brush().color, RGBColor(136, 136, 136));
  canvas.SetBrushStyle(bsCross);
  canvas.DarkenBrush(RGBColor(200, 200, 200), 100);
  EXPECT_EQ(canvas.GetBkColor(), RGBColor(100, 100, 100));
  canvas.SetMonochrome(true);
  TChartBrush solid;
  canvas.UseBrush(solid, clRed);
  EXPECT_EQ(canvas.Brush().color, clWhite);
}

TEST_F(Canvas, FontSelectionZoomAndRestoreDefaults) {
  TVuzFont font;
  font.SetSize(10);
  font.SetColor(clRed);
  font.SetInterCharSize(2);
  // The zoom is set before UseFont, which applies it: 10 points * 150% = 15 points, and 15 * 96 /
  // 72 = 20 pixels. The height is negative, as Windows fonts use for character height.
  canvas.SetFontZoom(150);
  canvas.UseFont(font);
  EXPECT_EQ(canvas.Font().height, -20);  // 15 points at 96 dpi
  EXPECT_EQ(canvas.Font().color, clRed);
  EXPECT_EQ(canvas.Font().interCharSize, 2);
  EXPECT_EQ(canvas.CurrentChartFont(), &font);
  EXPECT_EQ(font.LastCanvas(), &canvas);
  // Restoring defaults also drops the link to the chart font, so its shadow, outline and gradient
  // no longer affect text.
  canvas.RestoreDefaults();
  EXPECT_EQ(canvas.CurrentChartFont(), nullptr);
  EXPECT_EQ(canvas.Font().name, "Arial");
  EXPECT_EQ(canvas.Font().height, -11);
  EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(canvas.Brush(), BrushState{});
}

TEST_F(Canvas, MonochromeChangeMarksDirtyAndRepaints) {
  TView3DOptions o;
  int repaints = 0;
  o.repaint = [&] { ++repaints; };
  canvas.PrepareFrame(&o, false, {0, 0, 10, 10});
  canvas.ClearDirty();
  // Setting the value it already has must do nothing; only a real change marks the canvas dirty
  // and calls the repaint callback from the options, once.
  canvas.SetMonochrome(false);
  EXPECT_FALSE(canvas.IsDirty());
  canvas.SetMonochrome(true);
  EXPECT_TRUE(canvas.IsDirty());
  EXPECT_EQ(repaints, 1);
}

TEST_F(Canvas, GradientFillBands) {
  // A rectangle one pixel high draws nothing at all. At 300 high the count is capped at 256 bands,
  // so some bands are more than one row high and the tiling check below guards against gaps
  // between them.
  canvas.GradientFill({0, 0, 50, 1}, clRed, clBlue, gdTopBottom, 50);
  EXPECT_TRUE(Fills().empty());
  canvas.GradientFill({0, 0, 50, 300}, clRed, clBlue, gdTopBottom, 50);
  auto bands = Fills();
  ASSERT_EQ(bands.size(), 256u);
  EXPECT_EQ(bands.front().rect.Bottom, 300);
  EXPECT_EQ(bands.front().brush.color, clRed);  // start colour at the bottom
  EXPECT_EQ(bands.back().rect.Top, 0);
  EXPECT_EQ(bands.back().brush.color, clBlue);  // end colour at the top
  // The bands tile the rectangle.
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].rect.Bottom, bands[i - 1].rect.Top);
  canvas.ClearLog();
  canvas.GradientFill({0, 0, 10, 20}, clRed, clBlue, gdBottomTop, 50);
  EXPECT_EQ(Fills().front().brush.color, clBlue);
  canvas.ClearLog();
  canvas.GradientFill({0, 0, 20, 10}, clRed, clBlue, gdLeftRight, 50);
  EXPECT_EQ(Fills().front().rect, (TRect{19, 0, 20, 10}));  // start colour at the right
  EXPECT_EQ(Fills().front().brush.color, clRed);
  EXPECT_EQ(canvas.Brush(), BrushState{});  // the brush comes back
}

TEST_F(Canvas, GradientStepsFollowTheBalance) {
  // Balance 50 is linear: with three rows the middle band lies halfway, so 200 and 100 become 100
  // and 50. Balance 100 bends the curve towards the start colour but still reaches the end colour
  // in the last band.
  canvas.GradientFill({0, 0, 1, 3}, RGBColor(0, 0, 0), RGBColor(200, 100, 0), gdTopBottom, 50);
  auto b = Fills();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[1].brush.color, RGBColor(100, 50, 0));
  canvas.ClearLog();
  canvas.GradientFill({0, 0, 1, 3}, RGBColor(0, 0, 0), RGBColor(200, 100, 0), gdTopBottom, 100);
  b = Fills();
  // ((1 + 1) / 3) ^ 2 = 0.444: 88.9 and 44.4.
  EXPECT_EQ(b[1].brush.color, RGBColor(89, 44, 0));
  EXPECT_EQ(b[2].brush.color, RGBColor(200, 100, 0));
}

TEST_F(Canvas, ThreeColourTopBottomRunsEndMidStart) {
  TVuzGradient g;
  g.SetStartColor(clRed);
  g.SetMidColor(clLime);
  g.SetEndColor(clBlue);
  g.SetBalance(0);  // not used with a middle colour
  g.FillRect(canvas, {0, 0, 10, 100});
  const auto b = Fills();
  // The 100 rows split into two halves of 50, top half first, and each half is painted from its
  // bottom row upwards. Both halves meet in the middle colour, at rows 49 and 50.
  ASSERT_EQ(b.size(), 100u);
  // Top half: bands from its bottom (mid) up to its top (end).
  EXPECT_EQ(b[0].rect, (TRect{0, 49, 10, 50}));
  EXPECT_EQ(b[0].brush.color, clLime);
  EXPECT_EQ(b[49].rect, (TRect{0, 0, 10, 1}));
  EXPECT_EQ(b[49].brush.color, clBlue);
  EXPECT_EQ(b[50].rect, (TRect{0, 99, 10, 100}));
  EXPECT_EQ(b[50].brush.color, clRed);
  EXPECT_EQ(b[99].rect, (TRect{0, 50, 10, 51}));
  EXPECT_EQ(b[99].brush.color, clLime);
}

TEST_F(Canvas, RadialGradientRings) {
  struct Case {
    TRect r;
    // The ring count is limited to 256, as the 300-wide case shows. Rectangles of size 1 or 0 get
    // no rings but still receive the single background fill.
    std::size_t ellipses;
  } cases[] = {{{0, 0, 10, 10}, 11}, {{0, 0, 11, 10}, 11}, {{0, 0, 300, 20}, 256},
               {{0, 0, 1, 1}, 0},    {{5, 5, 5, 5}, 0}};
  for (const Case& c : cases) {
    canvas.ClearLog();
    TVuzGradient g;
    g.SetStartColor(clRed);
    g.SetEndColor(clBlue);
    g.FillRadial(canvas, c.r);
    const auto e = canvas.OfKind(DrawKind::Ellipse);
    EXPECT_EQ(e.size(), c.ellipses) << c.r.Right;
    ASSERT_EQ(Fills().size(), 1u);
    EXPECT_EQ(Fills()[0].brush.color, clBlue);  // the end colour everywhere first
    EXPECT_TRUE(canvas.ActiveClip().empty());
    if (!e.empty()) {
      // Rings go from the largest to the smallest, each painting over the middle of the one
      // before, so the last one sets the centre colour. Reversing the order would leave only the
      // outermost ring visible.
      EXPECT_EQ(e.back().brush.color, clRed);  // the start colour in the centre
      EXPECT_EQ(e.back().pen.style, psClear);
    }
  }
  canvas.ClearLog();
  TVuzGradient g;
  g.FillRadial(canvas, {0, 0, 10, 10});
  const auto e = canvas.OfKind(DrawKind::Ellipse);
  EXPECT_EQ(e.front().rect, (TRect{1, 1, 11, 11}));  // centre moved by one: 6 +- 5
  EXPECT_EQ(e.back().rect, (TRect{6, 6, 6, 6}));
}

TEST_F(Canvas, GradientPolygonClipsToTheQuad) {
  TVuzGradient g;
  const TPoint quad[4] = {{0, 0}, {10, 0}, {12, 8}, {2, 8}};
  g.FillPolygon(canvas, quad);
  ASSERT_EQ(canvas.OfKind(DrawKind::ClipPolygon).size(), 1u);
  // The points span 0 to 12 across and 0 to 8 down. Right and bottom edges are exclusive, so the
  // bounds become 13 and 9; without the extra one, the last row and column of the quad would stay
  // unpainted.
  EXPECT_EQ(Fills().size(), 9u);  // bounds one beyond the points: 9 rows
  EXPECT_EQ(Fills()[0].rect, (TRect{0, 8, 13, 9}));
  EXPECT_TRUE(canvas.ActiveClip().empty());
}

TEST_F(Canvas, SmallShadowsAreFilledRectanglesAndLargerOnesLines) {
  TVuzShadow s;
  s.SetBothSizes(1);
  s.DrawRectAtZ(canvas, {10, 10, 50, 30}, 0);
  auto rects = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(rects.size(), 2u);
  // The rectangle moved by 1 is (11, 11, 51, 31). Only the strips showing below and to the right
  // are painted, and each reaches one pixel beyond the moved edge.
  EXPECT_EQ(rects[0].rect, (TRect{11, 30, 51, 32}));
  EXPECT_EQ(rects[1].rect, (TRect{50, 11, 52, 32}));
  EXPECT_EQ(rects[0].pen.style, psClear);
  EXPECT_EQ(rects[0].brush.color, clSilver);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Line).empty());

  canvas.ClearLog();
  s.SetBothSizes(3);
  s.SetColor(RGBColor(0, 0, 0));
  s.DrawRectAtZ(canvas, {10, 10, 50, 30}, 0);
  const auto lines = canvas.OfKind(DrawKind::Line);
  // A shadow of size 3 takes three lines along the bottom and three along the right side, plus one
  // pixel per step for the corner. Each step outwards is lighter by 255 / 3 = 85, so black is
  // followed by 85 and the shadow fades.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].points[0], (TPoint{13, 30}));
  EXPECT_EQ(lines[0].points[1], (TPoint{50, 30}));
  EXPECT_EQ(lines[0].pen.color, clBlack);
  EXPECT_EQ(lines[1].pen.color, RGBColor(85, 85, 85));  // lightened by 255 / 3
  EXPECT_EQ(lines[3].points[0], (TPoint{50, 13}));
  EXPECT_EQ(canvas.OfKind(DrawKind::Pixel).size(), 3u);
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());

  canvas.ClearLog();
  // A shadow colour of clNone switches the shadow off completely: not even a clip or a pen-less
  // shape is recorded.
  s.SetColor(clNone);
  s.DrawRectAtZ(canvas, {10, 10, 50, 30}, 0);
  EXPECT_TRUE(canvas.Log().empty());
}

TEST_F(Canvas, ShadowTransparencyBlendsTheMovedRectangle) {
  TVuzShadow s;
  s.SetBothSizes(4);
  s.SetSmooth(false);
  s.SetTransparency(40);
  s.DrawRectAtZ(canvas, {10, 10, 50, 30}, 0);
  const auto blends = canvas.OfKind(DrawKind::Blend);
  ASSERT_EQ(blends.size(), 1u);
  // Moving the rectangle by 4 gives (14, 14, 54, 34), and the captured area is one larger at the
  // right and bottom.
  EXPECT_EQ(blends[0].rect, (TRect{14, 14, 55, 35}));
  EXPECT_EQ(blends[0].value, 40);
}

TEST_F(Canvas, EllipseShadowIsARadialGradientInAnEllipticClip) {
  TVuzShadow s;
  s.SetBothSizes(2);
  s.SetColor(RGBColor(100, 100, 100));
  s.DrawEllipseAtZ(canvas, {0, 0, 10, 10}, 0);
  const auto clips = canvas.OfKind(DrawKind::ClipEllipse);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].rect, (TRect{2, 2, 12, 12}));
  const auto e = canvas.OfKind(DrawKind::Ellipse);
  ASSERT_EQ(e.size(), 11u);
  // Channels are clamped, not wrapped: 100 - 128 ends at 0, while the rim is 100 + 32 = 132.
  EXPECT_EQ(e.back().brush.color, RGBColor(0, 0, 0));  // darker by 128 in the middle
  EXPECT_EQ(Fills()[0].brush.color, RGBColor(132, 132, 132));  // lighter by 32 at the rim
}

TEST_F(Canvas, BevelFrameShrinksTheRectangle) {
  TRect r{10, 10, 40, 30};
  canvas.BevelFrame(r, clWhite, clGray, 3);
  // Each of the three passes draws a light top-left and a dark bottom-right polyline, then moves
  // all sides in by one. The caller's rectangle is changed in place, leaving the area inside the
  // frame.
  EXPECT_EQ(r, (TRect{13, 13, 37, 27}));
  const auto lines = canvas.OfKind(DrawKind::Polyline);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].points, (std::vector<TPoint>{{10, 29}, {10, 10}, {39, 10}}));
  EXPECT_EQ(lines[0].pen.color, clWhite);
  EXPECT_EQ(lines[1].points, (std::vector<TPoint>{{39, 10}, {39, 29}, {9, 29}}));
  EXPECT_EQ(lines[1].pen.color, clGray);
}

TEST_F(Canvas, TransparencyKeepsSevenBitsAndIsSkippedWhileMetafiling) {
  // Only the low seven bits of the value are kept, so 130 - 128 = 2. The captured area is also cut
  // to the canvas bounds, which turns the left edge from -5 into 0.
  auto blend = canvas.StartTransparency({-5, 10, 30, 20}, 130);
  EXPECT_EQ(canvas.Transparency(), 2u);
  EXPECT_EQ(blend->rect, (TRect{0, 10, 30, 20}));
  canvas.FinishTransparency(std::move(blend));
  EXPECT_EQ(canvas.OfKind(DrawKind::Blend).size(), 1u);
  canvas.SetMetafiling(true);
  // Start and finish stay paired even when no blend is made, so FinishTransparency has to accept
  // whatever StartTransparency returns while metafiling or outside the bounds.
  canvas.FinishTransparency(canvas.StartTransparency({0, 0, 5, 5}, 50));
  EXPECT_EQ(canvas.OfKind(DrawKind::Blend).size(), 1u);
  canvas.SetMetafiling(false);
  // Entirely outside the bounds: nothing to capture.
  canvas.FinishTransparency(canvas.StartTransparency({500, 500, 600, 600}, 50));
  EXPECT_EQ(canvas.OfKind(DrawKind::Blend).size(), 1u);
}

// A 3-D pass: oblique at 45 degrees, chart rectangle (0, 0, 200, 100), depth 40.
class Canvas3D : public Canvas {
 protected:
  Canvas3D() {
    // Replaces the flat frame that the base fixture prepared. The projection is set after it,
    // since both the frame and the depth are needed before anything is drawn at a depth.
    canvas.PrepareFrame(&options, true, {0, 0, 200, 100});
    canvas.SetProjection(40, {0, 0, 200, 100});
  }
  TView3DOptions options;
};

TEST_F(Canvas3D, DepthOperationsProjectThenDraw) {
  canvas.LineAtZ(100, 50, 110, 50, 10);
  const auto line = canvas.OfKind(DrawKind::Line).at(0);
  // In this oblique view a depth of z moves a point right by z and up by z, so (100, 50) at depth
  // 10 lands on (110, 40).
  EXPECT_EQ(line.points, (std::vector<TPoint>{{110, 40}, {120, 40}}));
  canvas.RectCoordsAtZ(0, 0, 10, 10, 5);
  const auto quad = canvas.OfKind(DrawKind::Polygon).at(0);
  EXPECT_EQ(quad.points, (std::vector<TPoint>{{5, -5}, {15, -5}, {15, 5}, {5, 5}}));
  // The projected corners stay available in quadPoints after the call, clockwise from the top
  // left, so index 2 is the bottom right.
  EXPECT_EQ(canvas.quadPoints[2], (TPoint{15, 5}));
  canvas.ClearLog();
  canvas.DepthLine(0, 0, 0, 20);
  EXPECT_EQ(canvas.OfKind(DrawKind::Line).at(0).points, (std::vector<TPoint>{{0, 0}, {20, -20}}));
  // The bounds are one larger at the right and bottom than the projected corners, which makes them
  // usable as an exclusive rectangle for fills.
  EXPECT_EQ(canvas.ProjectedBounds({0, 0, 10, 10}, 5), (TRect{5, -5, 16, 6}));
  EXPECT_EQ(canvas.ProjectRect({0, 0, 10, 10}, 5), (TRect{5, -5, 15, 5}));
  canvas.ClearLog();
  canvas.SuspendRotation();
  // Suspension is counted, so nested callers can each suspend and resume. Depth counts again only
  // after the second resume; a plain on/off flag would fail on the second line.
  canvas.SuspendRotation();
  canvas.LineAtZ(100, 50, 110, 50, 10);
  canvas.ResumeRotation();
  canvas.LineAtZ(100, 50, 110, 50, 10);
  canvas.ResumeRotation();
  canvas.LineAtZ(100, 50, 110, 50, 10);
  const auto lines = canvas.OfKind(DrawKind::Line);
  EXPECT_EQ(lines[0].points[0], (TPoint{100, 50}));
  EXPECT_EQ(lines[1].points[0], (TPoint{100, 50}));  // still suspended once
  EXPECT_EQ(lines[2].points[0], (TPoint{110, 40}));
}

TEST_F(Canvas3D, GradientQuadAtADepthClipsToTheProjectedQuad) {
  TVuzGradient g;
  const TPoint quad[4] = {{0, 10}, {10, 10}, {10, 20}, {0, 20}};
  g.FillQuadAtZ(canvas, quad, 5);
  const auto clip = canvas.OfKind(DrawKind::ClipPolygon).at(0);
  EXPECT_EQ(clip.points, (std::vector<TPoint>{{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
  // The fill covers the bounds of the projected quad, x from 5 to 16 and y from 5 to 16, and
  // starts with the bottom row.
  EXPECT_EQ(canvas.OfKind(DrawKind::FillRect).front().rect, (TRect{5, 15, 16, 16}));
}

TEST_F(Canvas3D, TextAtADepthFollowsTheZoom) {
  options.SetZoom(200);
  // The frame is prepared again after each change of options, before the text is drawn.
  canvas.PrepareFrame(&options, true, {0, 0, 200, 100});
  canvas.SetProjection(40, {0, 0, 200, 100});
  TVuzFont font;
  canvas.UseFont(font);
  canvas.TextOutAtZ(100, 50, 0, "a");
  const auto t = canvas.OfKind(DrawKind::Text).at(0);
  // The point is the centre of the chart rectangle and has depth 0, so doubling the zoom leaves it
  // in place and only the font grows: 16 * 96 / 72 = 21.3, giving -21. The enlarged font is
  // temporary, as the next check shows.
  EXPECT_EQ(t.points[0], (TPoint{100, 50}));
  EXPECT_EQ(t.font.height, -21);  // 16 points
  EXPECT_EQ(canvas.Font().height, -11);
  options.SetZoomText(false);
  canvas.PrepareFrame(&options, true, {0, 0, 200, 100});
  canvas.TextOutAtZ(100, 50, 0, "a");
  EXPECT_EQ(canvas.OfKind(DrawKind::Text).at(1).font.height, -11);
}

TEST_F(Canvas3D, EllipseAtZInEachProjection) {
  canvas.EllipseAtZ(0, 0, 10, 10, 5);
  EXPECT_EQ(canvas.OfKind(DrawKind::Ellipse).at(0).rect, (TRect{5, -5, 15, 5}));
  RecordingCanvas flat;
  flat.PrepareFrame(nullptr, false, {0, 0, 50, 50});
  flat.EllipseAtZ(0, 0, 10, 10, 5);
  // Without 3-D the depth is ignored, and the rectangle grows by one at the right and bottom,
  // unlike in the oblique case above.
  EXPECT_EQ(flat.OfKind(DrawKind::Ellipse).at(0).rect, (TRect{0, 0, 11, 11}));
  RecordingCanvas turned;
  TView3DOptions o;
  o.SetOrthogonal(false);
  turned.PrepareFrame(&o, true, {0, 0, 50, 50});
  turned.SetProjection(10, {0, 0, 50, 50});
  turned.EllipseAtZ(0, 0, 10, 10, 5);
  // Under a free rotation an ellipse no longer maps to an upright one, so it is built from points:
  // 64 along the outline, and 63 polygons for the filled area.
  EXPECT_EQ(turned.OfKind(DrawKind::Polygon).size(), 63u);
  EXPECT_EQ(turned.OfKind(DrawKind::Polyline).at(0).points.size(), 64u);
}

}  // namespace
}  // namespace tarv::chart
