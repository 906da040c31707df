#include "chart/chart_bar_series.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A chart rectangle of 600 x 200 pixels; the bottom axis runs 0..600 (value x is
// pixel x), the left one as given (0..200 by default: value y is pixel 200 - y).
class Bars : public ::testing::Test {
 protected:
  Bars() {
    canvas.PrepareFrame(nullptr, false, {0, 0, 700, 300});
    panel.ChartRectangle = {0, 0, 600, 200};
    Range(panel.BottomAxis(), 0, 600);
    Range(panel.LeftAxis(), 0, 200);
  }
  ~Bars() override {
    for (auto& s : series_) s->SetParentChart(nullptr);
  }
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  template <class S = TBarSeries>
  S& Add(std::vector<double> xs, std::vector<double> ys, TMultiBar mode = mbSide) {
    auto s = std::make_unique<S>();
    s->SetParentChart(&panel);
    s->SetDrawingCanvas(&canvas);
    s->SetMultiBar(mode);
    for (std::size_t i = 0; i < xs.size(); ++i) s->AddXYValue(xs[i], ys[i]);
    S& ref = *s;
    series_.push_back(std::move(s));
    return ref;
  }
  // The layout pass and the bar size, as the chart runs them before drawing.
  void Prepare() {
    for (auto& s : series_) s->PrepareDrawing();
    for (auto& s : series_) {
      int a = 0, b = 0;
      s->GetHorizMargins(a, b);
      s->GetVertMargins(a, b);
      s->CalcVisibleRange();
    }
  }
  // An orthogonal 3-D view at 45 degrees; the series spans depths 0 .. depth.
  void Orthogonal3D(TCustomBarSeries& s, int depth) {
    options3D.SetOrthogonal(true);
    options3D.SetOrthoAngle(45);
    canvas.PrepareFrame(&options3D, true, {0, 0, 700, 300});
    s.StartZ = 0;
    s.MiddleZ = depth / 2;
    s.EndZ = depth;
  }
  std::vector<DrawOp> DrawPoint(TCustomBarSeries& s, int i) {
    canvas.ClearLog();
    s.DrawValue(i);
    return canvas.Log();
  }

  TCustomAxisPanel panel;
  TView3DOptions options3D;
  RecordingCanvas canvas;
  std::vector<std::unique_ptr<TCustomBarSeries>> series_;
};

TEST_F(Bars, OneSideSeriesOfTenPointsOnSixHundredPixels) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 10; ++i) {
    xs.push_back(30 + 60 * i);
    ys.push_back(i);
  }
  TBarSeries& s = Add(xs, ys);
  Prepare();
  EXPECT_EQ(s.Layout().barSlots, 11);
  EXPECT_EQ(s.Layout().numSideBars, 1);
  EXPECT_EQ(s.BarSize(), 38);  // slot 54, round(37.8)
  int left = 0, right = 0;
  s.GetHorizMargins(left, right);
  EXPECT_EQ(left, 38);
  EXPECT_EQ(right, 38);
}

TEST_F(Bars, ThreeSideSeriesAroundTheCategory) {
  std::vector<TBarSeries*> three;
  for (int k = 0; k < 3; ++k) {
    three.push_back(&Add({300}, {10}));
    three.back()->SetCustomBarWidth(20);
  }
  Prepare();
  EXPECT_EQ(three[0]->CategoryStart(0), 270);
  EXPECT_EQ(three[1]->CategoryStart(0), 290);
  EXPECT_EQ(three[2]->CategoryStart(0), 310);
  // The horizontal family is another one: it neither joins nor shifts them.
  THorizBarSeries& h = Add<THorizBarSeries>({5}, {100});
  h.SetCustomBarHeight(20);
  Prepare();
  EXPECT_EQ(three[2]->Layout().numSideBars, 3);
  EXPECT_EQ(h.Layout().numSideBars, 1);
}

TEST_F(Bars, StackedSeriesStartWhereTheSameSignEnds) {
  TBarSeries& a = Add({100}, {5}, mbStacked);
  // A bar series joining an mbStacked one takes its mode.
  auto b = std::make_unique<TBarSeries>();
  b->SetDrawingCanvas(&canvas);
  b->AddXYValue(100, -3);
  b->SetParentChart(&panel);
  EXPECT_EQ(b->MultiBar(), mbStacked);
  TBarSeries& second = *b;
  series_.push_back(std::move(b));
  TBarSeries& third = Add({100}, {4}, mbStacked);
  Range(panel.LeftAxis(), -10, 10);  // value v at pixel 100 - 10 v
  Prepare();
  EXPECT_EQ(third.StackedOrigin(0, false), 5);
  EXPECT_EQ(third.BarOriginPos(0), 50);
  EXPECT_EQ(third.ValueEndPos(0), 10);
  EXPECT_EQ(second.BarOriginPos(0), 100);
  EXPECT_EQ(second.ValueEndPos(0), 130);
  EXPECT_EQ(a.BarOriginPos(0), 100);
  EXPECT_EQ(third.MaxYValue(), 9);
  EXPECT_EQ(second.MinYValue(), -3);
}

TEST_F(Bars, FullStackWithZeroTotalStaysAtTheAxisZero) {
  TBarSeries& a = Add({100, 200}, {0, 1}, mbStacked100);
  TBarSeries& b = Add({100, 200}, {0, 3}, mbStacked100);
  Range(panel.LeftAxis(), -100, 100);  // zero at pixel 100, not the panel's top
  Prepare();
  EXPECT_EQ(b.ValueEndPos(0), 100);
  EXPECT_EQ(b.BarOriginPos(0), 100);
  EXPECT_EQ(a.ValueEndPos(1), 75);   // 25 %
  EXPECT_EQ(b.ValueEndPos(1), 0);    // 100 %
  EXPECT_EQ(b.BarOriginPos(1), 75);
  EXPECT_EQ(a.MaxYValue(), 100);
  EXPECT_EQ(a.MinYValue(), 0);
}

TEST_F(Bars, OriginOffStartsAtTheAxisEnd) {
  TBarSeries& s = Add({100}, {50});
  s.SetUseYOrigin(false);
  Range(panel.LeftAxis(), 20, 120);
  Prepare();
  EXPECT_EQ(s.BarOriginPos(0), panel.LeftAxis().EndPixel());
  s.SetUseYOrigin(true);
  EXPECT_EQ(s.MinYValue(), 0);  // the origin widens the range
}

TEST_F(Bars, NullPointsDrawNothing) {
  TBarSeries& s = Add({100}, {50});
  s.AddNoValueXY(200, 40);
  Prepare();
  EXPECT_TRUE(DrawPoint(s, 1).empty());
  EXPECT_FALSE(DrawPoint(s, 0).empty());
}

TEST_F(Bars, ZeroHeightAndThinBars) {
  TBarSeries& s = Add({100, 200}, {0, 50});
  s.SetSeriesColor(clRed);
  Prepare();
  // Visible pen: a line in the bar colour, then the rectangle.
  auto ops = DrawPoint(s, 0);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, DrawKind::Line);
  EXPECT_EQ(ops[0].pen.color, clRed);
  EXPECT_EQ(ops[1].kind, DrawKind::Rectangle);
  // Hidden pen: one pixel high.
  s.BarPen().SetVisible(false);
  ops = DrawPoint(s, 0);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, DrawKind::Rectangle);
  EXPECT_EQ(std::abs(ops[0].rect.Bottom - ops[0].rect.Top), 1);
  // A 3-pixel bar under a 4-pixel pen: the outline in the bar colour fills it.
  s.BarPen().SetVisible(true);
  s.BarPen().SetWidth(4);
  s.SetCustomBarWidth(2);
  Prepare();
  ops = DrawPoint(s, 1);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].rect.Right - ops[0].rect.Left, 3);
  EXPECT_EQ(ops[0].pen.color, clRed);
  EXPECT_EQ(ops[0].pen.width, 4);
  EXPECT_EQ(ops[0].brush.style, bsClear);
}

TEST_F(Bars, RelativeGradientFromWhiteToBlack) {
  TBarSeries& s = Add({100, 200, 300}, {0, 50, 100});
  s.SetSeriesColor(clBlack);
  s.Gradient().SetRelative(true);
  s.Gradient().SetStartColor(clWhite);
  const std::vector<TColor> want{clWhite, RGBColor(127, 127, 127), clBlack};
  for (int i = 0; i < 3; ++i) {
    s.BarColor = s.ValueColor(i);
    EXPECT_EQ(s.GradientEndColor(i), want[static_cast<std::size_t>(i)]);
  }
  // Bars under the origin stay in range.
  s.AddXYValue(400, -50);
  s.BarColor = clBlack;
  EXPECT_EQ(s.GradientEndColor(3), clWhite);
  s.SetBarStyle(bsRectGradient);
  Prepare();
  const auto ops = DrawPoint(s, 1);
  EXPECT_GE(ops.size(), 2u);
}

TEST_F(Bars, ClickOnTheRightEdgeHitsOneFurtherMisses) {
  TBarSeries& s = Add({100, 300}, {50, 80});
  s.SetCustomBarWidth(20);
  Prepare();
  const int left = s.CategoryStart(1);
  EXPECT_EQ(left, 290);
  EXPECT_EQ(s.PointAtScreen(left + 20, 150), 1);
  EXPECT_EQ(s.PointAtScreen(left + 21, 150), -1);
  EXPECT_EQ(s.PointAtScreen(left, 119), -1);  // above the value end at 120
  EXPECT_EQ(s.PointAtScreen(100, 175), 0);
}

TEST_F(Bars, HorizontalBarsMirrorTheVerticalOnes) {
  THorizBarSeries& h = Add<THorizBarSeries>({300}, {100});
  h.SetCustomBarHeight(20);
  Prepare();
  const TRect r = h.CalcBarBounds(0);
  EXPECT_EQ(r.Left, 0);    // origin 0 on the bottom axis
  EXPECT_EQ(r.Right, 300);
  EXPECT_EQ(r.Top, 90);    // category 100 at pixel 100, bar 20 high
  EXPECT_EQ(r.Bottom, 109);
  EXPECT_EQ(h.PointAtScreen(150, 100), 0);
  EXPECT_EQ(h.PointAtScreen(301, 100), -1);
  EXPECT_EQ(h.PointAtScreen(150, 111), -1);
}

// Marks point at the middle of the bar's value end, a callout length above it (below
// a bar hanging under its origin); with AutoMarkPosition a later mark moves off
// an earlier one it would cover.
TEST_F(Bars, MarksStandBesideTheBarEnds) {
  TBarSeries& s = Add({100, 300}, {50, -50}, mbNone);
  Range(panel.LeftAxis(), -100, 100);  // value 0 at pixel 100
  s.SetCustomBarWidth(20);
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsValue);
  s.Marks().Callout().SetLength(20);
  Prepare();
  EXPECT_EQ(s.XScreenPos(0), 90);   // the bar's left edge
  EXPECT_EQ(s.YScreenPos(0), 50);   // its value end
  s.DrawMarks();
  const TSeriesMarkPosition* up = s.Marks().Positions().PositionAt(0);
  const TSeriesMarkPosition* down = s.Marks().Positions().PositionAt(1);
  ASSERT_TRUE(up && down);
  EXPECT_EQ(up->ArrowStart.x, 100);
  EXPECT_EQ(up->ArrowStart.y, 50);
  EXPECT_EQ(up->ArrowEnd.x, 100);
  EXPECT_EQ(up->ArrowEnd.y, 30);
  EXPECT_EQ(up->BoxOrigin.y + up->BoxHeight - 1, 30) << "the box sits on the arrow's end";
  EXPECT_EQ(up->BoxOrigin.x, 100 - up->BoxWidth / 2);
  // The hanging bar's value end is at 150: its mark goes under it.
  EXPECT_EQ(down->ArrowStart.y, 150);
  EXPECT_EQ(down->BoxOrigin.y, 150 - down->BoxHeight + 1 + 20 + down->BoxHeight);
  EXPECT_GT(down->BoxOrigin.y, 150);
}

TEST_F(Bars, AutoMarkPositionMovesLaterMarksOffEarlierOnes) {
  TBarSeries& s = Add({100, 110}, {50, 60}, mbNone);
  s.SetCustomBarWidth(20);
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsValue);
  for (bool autoPosition : {false, true}) {
    s.SetAutoMarkPosition(autoPosition);
    Prepare();
    s.DrawMarks();
    const TRect first = s.Marks().Positions().PositionAt(0)->BoxRect();
    const TRect second = s.Marks().Positions().PositionAt(1)->BoxRect();
    if (!autoPosition) {
      EXPECT_EQ(second.Top, first.Top - 10) << "ten pixels higher, overlapping";
    } else {
      EXPECT_LE(second.Bottom, first.Top) << "moved up off the first mark";
      EXPECT_EQ(second.Left, first.Left + 10) << "moved only vertically";
    }
  }
}

TEST_F(Bars, HorizontalMarksStandRightOfTheBarEnd) {
  THorizBarSeries& h = Add<THorizBarSeries>({300}, {100}, mbNone);
  h.SetCustomBarHeight(20);
  h.Marks().SetVisible(true);
  h.Marks().SetStyle(smsValue);
  h.Marks().Callout().SetLength(20);
  Prepare();
  EXPECT_EQ(h.XScreenPos(0), 300);  // the value end
  EXPECT_EQ(h.YScreenPos(0), 90);   // the bar's top edge
  h.DrawMarks();
  const TSeriesMarkPosition* p = h.Marks().Positions().PositionAt(0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ArrowStart.x, 300);
  EXPECT_EQ(p->ArrowStart.y, 100);
  EXPECT_EQ(p->ArrowEnd.x, 320);
  EXPECT_EQ(p->ArrowEnd.y, 100);
  EXPECT_NEAR(p->BoxOrigin.x, 320, 1);
  EXPECT_NEAR(p->BoxOrigin.y + p->BoxHeight / 2, 100, 1) << "centred on the bar";
}

// Visible marks ask the value axis for room on the side the bars grow to.
TEST_F(Bars, MarksTakeRoomBeyondTheBarEnds) {
  TBarSeries& s = Add({100, 300}, {50, 80});
  s.Marks().SetVisible(false);
  Prepare();
  int top = 0, bottom = 0;
  s.GetVertMargins(top, bottom);
  EXPECT_EQ(top, 0) << "no room without marks";
  s.Marks().SetVisible(true);
  TCanvas3D& c = panel.ChartCanvas();
  c.UseFont(s.Marks().Font());
  const int frame = s.Marks().Pen().Visible() ? 2 * s.Marks().Pen().Width() : 0;
  const int m = c.FontHeight() + 20 + frame + 1;
  s.GetVertMargins(top, bottom);
  EXPECT_EQ(top, m);
  EXPECT_EQ(bottom, 0);
  s.AddXYValue(500, -10);
  s.GetVertMargins(top, bottom);
  EXPECT_EQ(bottom, m) << "a bar under the origin needs room below";
  EXPECT_EQ(top, m);
  s.DeleteValue(2);
  panel.LeftAxis().SetInverted(true);
  s.GetVertMargins(top, bottom);
  EXPECT_EQ(top, 0) << "an inverted axis grows its bars downwards";
  EXPECT_EQ(bottom, m);
  panel.LeftAxis().SetInverted(false);
  s.SetUseYOrigin(false);
  s.ClearValues();
  s.AddXYValue(1, -5);
  s.GetVertMargins(top, bottom);
  EXPECT_EQ(top, m) << "bars from the axis end grow upwards";
  EXPECT_EQ(bottom, 0);
}

// Grouped bars share the first family member's depth slot; mbNone bars and the
// side-all layout keep their own.
TEST_F(Bars, GroupedBarsShareOneDepthSlot) {
  TBarSeries& a = Add({100}, {10});
  TBarSeries& b = Add({100}, {20});
  int counter = -1;
  a.CalcZOrder(counter);
  b.CalcZOrder(counter);
  EXPECT_EQ(a.ZOrder(), b.ZOrder());
  a.SetMultiBar(mbNone);
  counter = -1;
  a.CalcZOrder(counter);
  b.CalcZOrder(counter);
  EXPECT_NE(a.ZOrder(), b.ZOrder());
  panel.DepthOrdering = true;
  a.SetMultiBar(mbSide);
  counter = -1;
  a.CalcZOrder(counter);
  b.CalcZOrder(counter);
  EXPECT_TRUE(a.HasSameZOrder(b));
  a.SetMultiBar(mbSideAll);
  EXPECT_FALSE(a.HasSameZOrder(b));
}

// A triangle bar in 3-D is hit where its projected triangle lies.
TEST_F(Bars, PyramidHitsAreTestedOnTheProjectedTriangle) {
  TBarSeries& s = Add({100}, {100}, mbNone);
  s.SetCustomBarWidth(40);
  s.SetBarStyle(bsPyramid);
  Prepare();
  // Flat: base 80..120 at pixel 200, apex (100, 100).
  EXPECT_EQ(s.PointAtScreen(100, 150), 0);
  EXPECT_EQ(s.PointAtScreen(82, 110), -1) << "beside the slope";
  Orthogonal3D(s, 100);
  const TPoint apex = canvas.ProjectPoint(100, 100, 50);
  const TPoint left = canvas.ProjectPoint(80, 200, 0), right = canvas.ProjectPoint(120, 200, 0);
  ASSERT_NE(apex, (TPoint{100, 100})) << "the projection moves the apex";
  const TPoint centre{(apex.x + left.x + right.x) / 3, (apex.y + left.y + right.y) / 3};
  EXPECT_EQ(s.PointAtScreen(centre.x, centre.y), 0);
  EXPECT_EQ(s.PointAtScreen(left.x - 1, left.y - 1), -1);
  EXPECT_EQ(s.PointAtScreen(apex.x, apex.y - 2), -1);
  canvas.PrepareFrame(nullptr, false, {0, 0, 700, 300});
}

// Tick lines cross the bar at the value axis' ticks strictly inside it; in 3-D
// each goes on along the side face that faces the viewer.
TEST_F(Bars, TickLinesCrossTheBarAndRunAlongTheVisibleSideInDepth) {
  TBarSeries& s = Add({100}, {100}, mbNone);
  s.SetCustomBarWidth(40);
  s.TickLines().SetVisible(true);
  Prepare();
  (void)panel.LeftAxis().CalcLabels();
  int inside = 0;
  for (int p : panel.LeftAxis().TickPositions()) inside += p > 100 && p < 200;
  ASSERT_GT(inside, 1);
  auto lines = [&] {
    int n = 0;
    for (const DrawOp& op : canvas.Log()) n += op.kind == DrawKind::Line;
    return n;
  };
  DrawPoint(s, 0);
  EXPECT_EQ(lines(), inside) << "flat: one line per tick";
  Orthogonal3D(s, 40);
  s.TickLines().SetVisible(false);
  DrawPoint(s, 0);
  const int cube = lines();
  s.TickLines().SetVisible(true);
  DrawPoint(s, 0);
  EXPECT_EQ(lines() - cube, 2 * inside) << "3-D: and one along the depth";
  const TRect b = s.BarBounds;
  const int tick = [&] {
    for (int p : panel.LeftAxis().TickPositions())
      if (p > 100 && p < 200) return p;
    return 0;
  }();
  const TPoint from = canvas.ProjectPoint(b.Right, tick, 0), to = canvas.ProjectPoint(b.Right, tick, 40);
  bool found = false;
  for (const DrawOp& op : canvas.Log())
    found = found || (op.kind == DrawKind::Line && op.points.size() == 2 && op.points[0] == from && op.points[1] == to);
  EXPECT_TRUE(found) << "along the right face, which this view shows";
  canvas.PrepareFrame(nullptr, false, {0, 0, 700, 300});
}

// In a rotated 3-D view the gradient fills the projected front face, moved inside
// the outline by the pen width.
TEST_F(Bars, RotatedGradientFillsTheProjectedFace) {
  TBarSeries& s = Add({100}, {100}, mbNone);
  s.SetCustomBarWidth(40);
  s.SetBarStyle(bsRectGradient);
  s.BarPen().SetWidth(2);
  Prepare();
  TView3DOptions options;
  options.SetOrthogonal(false);
  options.SetRotation(340);
  options.SetElevation(345);
  canvas.PrepareFrame(&options, true, {0, 0, 700, 300});
  ASSERT_FALSE(canvas.Projection().IsOrthogonal());
  s.StartZ = 10;
  s.EndZ = 40;
  DrawPoint(s, 0);
  const TRect b = s.BarBounds;
  TPoint want[4];
  canvas.ProjectRectCorners({b.Left, std::min(b.Top, b.Bottom), b.Right, std::max(b.Top, b.Bottom)}, 10, want);
  const int in[4][2] = {{2, 2}, {-2, 2}, {-2, -2}, {2, -2}};
  std::vector<TPoint> inside;
  for (int k = 0; k < 4; ++k) inside.push_back({want[k].x + in[k][0], want[k].y + in[k][1]});
  bool found = false;
  for (const DrawOp& op : canvas.Log()) found = found || (op.kind == DrawKind::ClipPolygon && op.points == inside);
  EXPECT_TRUE(found);
  canvas.PrepareFrame(nullptr, false, {0, 0, 700, 300});
}

// The legend symbol's background is the bar brush's colour.
TEST_F(Bars, LegendBackgroundIsTheBarBrushColour) {
  TBarSeries& s = Add({100}, {10});
  TColor back = clWhite;
  TBrushStyle style = bsSolid;
  s.BarBrush().SetStyle(bsCross);
  s.BarBrush().SetColor(clYellow);
  s.AdjustLegendCanvas(0, back, style);
  EXPECT_EQ(back, clYellow);
  EXPECT_EQ(style, bsCross);
  s.BarBrush().SetColor(clDefault);
  panel.SetColor(clAqua);
  s.AdjustLegendCanvas(0, back, style);
  EXPECT_EQ(back, clAqua);
}

// Sub-styles: the shapes, then the layouts; a class without stacked styles maps
// the same numbers past them.
class NoStackBars : public TBarSeries {
 public:
  bool ListsStackStyles() const override { return false; }
};

TEST_F(Bars, GallerySubStylesAndSamples) {
  TBarSeries& s = Add({}, {});
  std::vector<std::string> names = s.ListSubStyles();
  const std::vector<std::string> want{"Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient",
                                      "Stack", "Stack 100%", "Self Stacked", "Sides", "Side All"};
  EXPECT_EQ(names, want);
  const std::vector<std::pair<int, TMultiBar>> modes{
      {6, mbStacked}, {7, mbStacked100}, {8, mbSelfStack}, {9, mbSide}, {10, mbSideAll}};
  for (auto [index, mode] : modes) {
    s.ApplySubStyle(index);
    EXPECT_EQ(s.MultiBar(), mode) << index;
  }
  s.ApplySubStyle(2);
  EXPECT_EQ(s.BarStyle(), bsPyramid);
  s.ApplySubStyle(1);
  EXPECT_TRUE(s.ColorEachPoint());
  NoStackBars plain;
  names = plain.ListSubStyles();
  EXPECT_EQ(names.size(), 8u);
  plain.ApplySubStyle(6);
  EXPECT_EQ(plain.MultiBar(), mbSide);
  plain.ApplySubStyle(7);
  EXPECT_EQ(plain.MultiBar(), mbSideAll);

  s.Gradient().SetVisible(false);
  s.PrepareForGallery(true);
  EXPECT_EQ(s.BarWidthPercent(), 85);
  EXPECT_EQ(s.BarStyle(), bsRectGradient);
  EXPECT_TRUE(s.Gradient().Visible());
  EXPECT_EQ(s.MultiBar(), mbNone);

  // Samples: six alone, X only where the family has X values of its own.
  s.SetMultiBar(mbSide);
  EXPECT_EQ(s.NumSampleValues(), 6);
  s.FillSampleValues();
  ASSERT_EQ(s.PointCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.XValue(i), i);
  TBarSeries& other = Add({10, 25, 40, 55}, {1, 2, 3, 4});
  EXPECT_EQ(s.NumSampleValues(), 4);
  s.FillSampleValues();
  ASSERT_EQ(s.PointCount(), 4);
  bool own = false;
  for (int i = 0; i < 4; ++i) own = own || s.XValue(i) != i;
  EXPECT_TRUE(own);
  (void)other;
}

// The error chart: no outline, one colour per point, no grouping, half-width bars,
// X in insertion order; a press on a bar reports its index.
TEST(ErrorChart, BarsInInsertionOrderAndClicksByIndex) {
  TChart chart;
  chart.resize(480, 300);
  chart.SetView3D(false);
  chart.Legend().SetVisible(false);
  TBarSeries bars;
  bars.BarPen().SetVisible(false);
  bars.SetColorEachPoint(true);
  bars.Marks().SetVisible(false);
  bars.SetMultiBar(mbNone);
  bars.SetBarWidthPercent(50);
  bars.XValues().SetOrder(TChartListOrder::loNone);
  const std::vector<double> xs{3, 1, 2, 5, 4};
  const std::vector<TColor> colors{clRed, clBlue, clLime, clYellow, clFuchsia};
  for (std::size_t i = 0; i < xs.size(); ++i) bars.AddXYValue(xs[i], 1.0 + i, "", colors[i]);
  bars.SetParentChart(&chart);
  const QImage image = chart.grab().toImage();
  tarv::testing::SaveScreenshot(image, "error_chart_bars");
  int clicked = -1;
  // The press reaches the panel's click event.
  TCustomAxisPanel& panel = chart;
  panel.OnClickSeries = [&](TCustomAxisPanel&, PanelSeries&, int index, TMouseButton, TShiftState,
                            int, int) { clicked = index; };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bars.XValue(i), xs[static_cast<std::size_t>(i)]);
    const TRect r = bars.CalcBarBounds(i);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const QRgb want = qRgb(GetRValue(colors[static_cast<std::size_t>(i)]),
                           GetGValue(colors[static_cast<std::size_t>(i)]),
                           GetBValue(colors[static_cast<std::size_t>(i)]));
    EXPECT_EQ(image.pixel(cx, cy) & 0xFFFFFF, want & 0xFFFFFF) << "bar " << i;
    clicked = -1;
    chart.MouseDown(mbLeft, ssLeft, cx, cy);
    chart.MouseUp(mbLeft, ssLeft, cx, cy);
    EXPECT_EQ(clicked, i);
  }
  bars.SetParentChart(nullptr);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// Many bars per pixel column: leaving out the covered ones changes no pixel. A
// style event (which rules the skipping out) gives the full drawing to compare.
TEST(ManyBars, CoveredBarsLeftOutDrawTheSamePixels) {
  TCustomAxisPanel panel;
  panel.resize(300, 200);
  panel.SetView3D(false);
  TBarSeries bars;
  bars.BarPen().SetVisible(false);
  bars.SetColorEachPoint(true);
  bars.Marks().SetVisible(false);
  bars.SetMultiBar(mbNone);
  for (int i = 0; i < 5000; ++i)
    bars.AddXYValue(i, (i * 37) % 101 - 20, "", RGBColor(i % 256, (i * 7) % 256, (i * 13) % 256));
  bars.SetParentChart(&panel);
  const QImage skipped = panel.grab().toImage();
  bars.OnGetBarStyle = [](TCustomBarSeries&, int, TBarStyle& s) { s = bsRectangle; };
  panel.Invalidate();
  const QImage full = panel.grab().toImage();
  tarv::testing::SaveScreenshot(skipped, "many_bars");
  EXPECT_EQ(skipped, full);
  bars.SetParentChart(nullptr);
}

}  // namespace
}  // namespace tarv::chart
