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
  std::vector<DrawOp> DrawPoint(TCustomBarSeries& s, int i) {
    canvas.ClearLog();
    s.DrawValue(i);
    return canvas.Log();
  }

  TCustomAxisPanel panel;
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
