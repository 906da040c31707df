#include "chart/chart_line_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"
#include "support/drawing_fakes.h"

namespace tarv::chart {
namespace {

using testing::Segment;
using testing::Segments;

// A chart whose rectangle is 0..100 both ways and whose axes run 0..100, so that a
// value x is pixel x and a value y is pixel 100 - y; the series draw on a
// recording canvas.
class LineFamily : public ::testing::Test {
 protected:
  LineFamily() {
    canvas.PrepareFrame(nullptr, false, {0, 0, 200, 200});
    panel.ChartRectangle = {0, 0, 100, 100};
    Range(panel.BottomAxis(), 0, 100);
    Range(panel.LeftAxis(), 0, 100);
  }
  ~LineFamily() override {
    for (auto& s : series_) s->SetParentChart(nullptr);
  }
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  template <class S>
  S& Add(std::vector<double> xs, std::vector<double> pixelYs) {
    auto s = std::make_unique<S>();
    s->SetParentChart(&panel);
    s->SetDrawingCanvas(&canvas);
    for (std::size_t i = 0; i < xs.size(); ++i) s->AddXYValue(xs[i], 100 - pixelYs[i]);
    S& ref = *s;
    series_.push_back(std::move(s));
    return ref;
  }
  void Draw(TCustomSeries& s) {
    s.CalcVisibleRange();
    s.DrawAllValues();
  }

  TCustomAxisPanel panel;
  RecordingCanvas canvas;
  std::vector<std::unique_ptr<TCustomSeries>> series_;
};

using Segs = std::vector<Segment>;

TEST_F(LineFamily, LinesStairsAndInvertedStairs) {
  struct Case {
    bool stairs, inverted;
    Segs expected;
  };
  const std::vector<Case> cases = {
      {false, false, {{{10, 50}, {20, 40}}, {{20, 40}, {30, 45}}}},
      {true, false, {{{10, 50}, {20, 50}}, {{20, 50}, {20, 40}}, {{20, 40}, {30, 40}}, {{30, 40}, {30, 45}}}},
      {true, true, {{{10, 50}, {10, 40}}, {{10, 40}, {20, 40}}, {{20, 40}, {20, 45}}, {{20, 45}, {30, 45}}}},
  };
  for (const Case& c : cases) {
    TLineSeries& s = Add<TLineSeries>({10, 20, 30}, {50, 40, 45});
    ASSERT_EQ(s.CalcXPos(1), 20);
    ASSERT_EQ(s.CalcYPos(1), 40);
    s.SetStairs(c.stairs);
    s.SetInvertedStairs(c.inverted);
    canvas.ClearLog();
    Draw(s);
    EXPECT_EQ(Segments(canvas), c.expected) << "stairs " << c.stairs << " inverted " << c.inverted;
    s.SetParentChart(nullptr);
  }
}

TEST_F(LineFamily, SamePixelAndNullPoints) {
  TLineSeries& same = Add<TLineSeries>({10, 10, 20}, {50, 50, 40});
  Draw(same);
  EXPECT_EQ(Segments(canvas), (Segs{{{10, 50}, {20, 40}}}));
  same.SetParentChart(nullptr);

  canvas.ClearLog();
  TLineSeries& gap = Add<TLineSeries>({10, 20, 30, 40}, {50, 40, 45, 60});
  gap.PutValueColor(1, clNone);
  Draw(gap);
  // Into the null point drawn, out of it not.
  EXPECT_EQ(Segments(canvas), (Segs{{{10, 50}, {20, 40}}, {{30, 45}, {40, 60}}}));
}

TEST_F(LineFamily, EntryFromBeforeTheVisibleRange) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 10; ++i) {
    xs.push_back(10.0 * i);
    ys.push_back(i % 2 == 0 ? 80 : 40);  // pixel heights
  }
  Range(panel.BottomAxis(), 45, 100);
  TLineSeries& s = Add<TLineSeries>(xs, ys);
  Draw(s);
  ASSERT_EQ(s.FirstValueIndex(), 5);
  Segs lines = Segments(canvas);
  ASSERT_FALSE(lines.empty());
  // At the left edge (value 45) half-way between points 4 (80) and 5 (40).
  EXPECT_EQ(lines[0], (Segment{{0, 60}, {s.CalcXPos(5), 40}}));

  canvas.ClearLog();
  s.SetStairs(true);
  Draw(s);
  lines = Segments(canvas);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].a, (TPoint{0, 80}));  // point 4's height
}

TEST_F(LineFamily, ClicksOnPointsAndSegments) {
  TLineSeries& s = Add<TLineSeries>({10, 20, 30, 40, 50}, {50, 40, 45, 40, 40});
  s.CalcVisibleRange();
  struct Case {
    int x, y, expected;
  };
  const Case cases[] = {
      {20, 40, 1},  {40, 40, 3},
      {46, 41, 4},  // one pixel off the middle of 3-4, nearer 4
      {44, 41, 3},  // nearer 3
      {45, 42, -1}, // two pixels off
      {90, 90, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(s.PointAtScreen(c.x, c.y), c.expected) << c.x << ',' << c.y;
  // A segment that starts at a null point is not clickable.
  s.PutValueColor(3, clNone);
  EXPECT_EQ(s.PointAtScreen(46, 41), -1);
}

TEST_F(LineFamily, PointSeriesClicksOnlyOnSymbols) {
  TPointSeries& s = Add<TPointSeries>({10, 30}, {50, 50});
  s.Pointer().SetHorizSize(3);
  s.Pointer().SetVertSize(3);
  s.CalcVisibleRange();
  std::vector<int> clicked;
  s.OnClickPointer = [&](TCustomSeries&, int index, int, int) { clicked.push_back(index); };
  EXPECT_EQ(s.PointAtScreen(12, 50), 0);
  EXPECT_EQ(clicked, (std::vector<int>{0}));
  EXPECT_EQ(s.PointAtScreen(13, 50), -1);
  EXPECT_EQ(s.PointAtScreen(20, 50), -1);  // between the points: no line to hit

  // A point styled psNothing is neither drawn nor clickable.
  s.OnGetPointerStyle = [](TChartSeries&, int index) { return index == 0 ? psNothing : psCircle; };
  EXPECT_EQ(s.PointAtScreen(11, 50), -1);  // its symbol does not count
  EXPECT_EQ(s.PointAtScreen(31, 50), 1);
  Draw(s);
  const std::vector<DrawOp> ellipses = canvas.OfKind(DrawKind::Ellipse);
  EXPECT_FALSE(ellipses.empty());
  for (const DrawOp& e : ellipses) EXPECT_EQ(e.rect, (TRect{27, 47, 33, 53}));
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());
}

TEST_F(LineFamily, StackedSeries) {
  TLineSeries& a = Add<TLineSeries>({0, 1}, {0, 0});
  TLineSeries& b = Add<TLineSeries>({0, 1}, {0, 0});
  Range(panel.BottomAxis(), 0, 1);
  a.PutYValue(0, 1), a.PutYValue(1, 2);
  b.PutYValue(0, 3), b.PutYValue(1, 4);
  a.SetStacked(cssStack);
  EXPECT_EQ(b.Stacked(), cssStack);  // the same class follows
  EXPECT_EQ(b.SumStackedValues(0, false), 1);
  EXPECT_EQ(b.CalcYPos(0), panel.LeftAxis().ValueToPixel(4));
  EXPECT_EQ(b.CalcYPos(1), panel.LeftAxis().ValueToPixel(6));
  EXPECT_EQ(b.MaxYValue(), 6);

  a.SetStacked(cssStack100);
  EXPECT_EQ(a.CalcYPos(0), panel.LeftAxis().ValueToPixel(25));
  EXPECT_EQ(a.CalcYPos(1), panel.LeftAxis().ValueToPixel(100.0 * 2 / 6));
  EXPECT_EQ(b.CalcYPos(0), panel.LeftAxis().ValueToPixel(100));
  EXPECT_EQ(b.CalcYPos(1), panel.LeftAxis().ValueToPixel(100));
  EXPECT_EQ(a.MaxYValue(), 100);
  EXPECT_EQ(a.MinYValue(), 0);
}

TEST_F(LineFamily, AreaDownToItsOrigin) {
  TAreaSeries& s = Add<TAreaSeries>({10, 20}, {95, 90});  // values 5 and 10
  s.SetUseYOrigin(true);
  s.SetYOrigin(0);
  EXPECT_EQ(s.MinYValue(), 0);
  EXPECT_EQ(s.MaxYValue(), 10);
  Draw(s);
  const std::vector<DrawOp> polygons = canvas.OfKind(DrawKind::Polygon);
  ASSERT_EQ(polygons.size(), 1u);
  const int zero = panel.LeftAxis().ValueToPixel(0);
  EXPECT_EQ(polygons[0].points, (std::vector<TPoint>{{10, zero}, {10, 95}, {20, 90}, {20, zero}}));
}

TEST_F(LineFamily, LegendSymbolOfALineWithPoints) {
  TLineSeries& s = Add<TLineSeries>({10}, {50});
  s.Pointer().SetVisible(true);
  s.DrawLegendShape(-1, {0, 0, 12, 12});
  const std::vector<DrawOp> boxes = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(boxes.size(), 1u);
  // Half sizes at most a third of 12: a box of 2 * 4 + 1 pixels.
  EXPECT_LE(boxes[0].rect.Right - boxes[0].rect.Left, 9);
  EXPECT_EQ(Segments(canvas).size(), 1u);  // the line through it
}

TEST_F(LineFamily, ShadowAndOutlinePassesComeFirst) {
  TLineSeries& s = Add<TLineSeries>({10, 20}, {50, 40});
  s.SetSeriesColor(clRed);
  s.Shadow().SetColor(clGray);
  s.Shadow().SetBothSizes(3);
  s.OutLine().SetVisible(true);
  s.OutLine().SetColor(clBlue);
  s.OutLine().SetWidth(2);
  Draw(s);
  const std::vector<DrawOp> lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  // Shadow: shifted by its offsets, in its colour.
  EXPECT_EQ(lines[0].points[0], (TPoint{13, 53}));
  EXPECT_EQ(lines[0].pen.color, clGray);
  // Outline: 2 * 1 + 2 + 1 pixels wide, in its colour; then the line itself.
  EXPECT_EQ(lines[1].pen.width, 5);
  EXPECT_EQ(lines[1].pen.color, clBlue);
  EXPECT_EQ(lines[2].points[0], (TPoint{10, 50}));
  EXPECT_EQ(lines[2].pen.color, clRed);
  EXPECT_EQ(lines[2].pen.width, 1);
  EXPECT_EQ(s.SeriesColor(), clRed);
}

TEST_F(LineFamily, EachSegmentInTheColourOfThePointItEndsAt) {
  TLineSeries& s = Add<TLineSeries>({10, 20, 30}, {50, 40, 45});
  s.SetSeriesColor(clRed);
  s.PutValueColor(1, clGreen);
  s.PutValueColor(2, clBlue);
  Draw(s);
  std::vector<DrawOp> lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.color, clRed);  // one colour without ColorEachPoint
  s.SetColorEachPoint(true);
  canvas.ClearLog();
  Draw(s);
  lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.color, clGreen);
  EXPECT_EQ(lines[1].pen.color, clBlue);
  s.SetColorEachLine(false);
  canvas.ClearLog();
  Draw(s);
  EXPECT_EQ(canvas.OfKind(DrawKind::Line)[1].pen.color, clRed);
}

TEST_F(LineFamily, AreaStairsAndStackingFollowsTheClass) {
  TAreaSeries& s = Add<TAreaSeries>({10, 20}, {50, 40});
  s.SetStairs(true);
  Draw(s);
  const std::vector<DrawOp> boxes = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(boxes.size(), 1u);
  const int bottom = panel.LeftAxis().EndPixel();
  // From the previous point to X + 1, between the origin and the step height.
  EXPECT_EQ(boxes[0].rect, (TRect{10, 50, 21, bottom}));

  TAreaSeries& other = Add<TAreaSeries>({10, 20}, {50, 40});
  TLineSeries& line = Add<TLineSeries>({10, 20}, {50, 40});
  s.SetMultiArea(maStacked);
  EXPECT_EQ(other.Stacked(), cssStack);
  EXPECT_EQ(line.Stacked(), cssNone);  // another family
}

TEST_F(LineFamily, MarginsForSymbolsStairsAndMarks) {
  TLineSeries& s = Add<TLineSeries>({10}, {50});
  int a = 0, b = 0;
  s.GetVertMargins(a, b);
  EXPECT_EQ(a, 0);
  s.Pointer().SetVisible(true);
  s.GetVertMargins(a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);
  s.Marks().SetVisible(true);
  s.MarksCallout().SetLength(20);
  s.GetVertMargins(a, b);
  EXPECT_EQ(a, 20);  // the value side takes the marks' arrow
  EXPECT_EQ(b, 5);
  TPointSeries& p = Add<TPointSeries>({10}, {50});
  EXPECT_EQ(p.MarksCallout().Length(), 0);
  EXPECT_FALSE(p.MarksCallout().IsLengthStored());
}

TEST_F(LineFamily, HorizontalLineRunsAlongTheVerticalAxis) {
  auto s = std::make_unique<THorizLineSeries>();
  s->SetParentChart(&panel);
  s->SetDrawingCanvas(&canvas);
  // X is the value, Y ascending; pixels (10, 50), (20, 40), (30, 45) again.
  s->AddXYValue(10, 50);
  s->AddXYValue(30, 55);
  s->AddXYValue(20, 60);
  Draw(*s);
  EXPECT_EQ(Segments(canvas), (Segs{{{10, 50}, {30, 45}}, {{30, 45}, {20, 40}}}));
  // Its origin is the horizontal axis' start.
  EXPECT_EQ(s->OriginPosition(0), panel.BottomAxis().StartPixel());
  series_.push_back(std::move(s));
}

TEST_F(LineFamily, VerticalMarksGoUpByTheCallout) {
  TLineSeries& s = Add<TLineSeries>({10}, {50});
  s.MarksCallout().SetDistance(3);
  TSeriesMarkPosition p;
  p.ArrowStart = p.ArrowEnd = {10, 50};
  p.BoxOrigin = {0, 35};
  p.BoxWidth = 20;
  p.BoxHeight = 15;
  s.DrawMark(0, "m", p);
  ASSERT_NE(s.Marks().Positions().PositionAt(0), nullptr);
  EXPECT_EQ(s.Marks().Positions().PositionAt(0)->BoxOrigin, (TPoint{0, 24}));
  EXPECT_EQ(p.ArrowStart, (TPoint{10, 47}));
  EXPECT_EQ(s.Marks().MarksZ, s.StartZ);
}

// In 3-D each segment is a plane between the series' depths; a segment steeper
// than the chart's depth slope is shaded, and a line height adds a top face.
TEST_F(LineFamily, RibbonsIn3D) {
  TView3DOptions options;
  canvas.PrepareFrame(&options, true, {0, 0, 200, 200});
  TLineSeries& s = Add<TLineSeries>({10, 20, 30}, {50, 20, 40});
  s.SetSeriesColor(0x808080);
  s.StartZ = 0;
  s.EndZ = 10;
  Draw(s);
  std::vector<DrawOp> planes = canvas.OfKind(DrawKind::Polygon);
  ASSERT_EQ(planes.size(), 2u);
  // Up 30 over 10 pixels is steeper than the slope 1 of a chart without depth.
  EXPECT_NE(planes[0].brush.color, TColor{0x808080});
  EXPECT_EQ(planes[1].brush.color, TColor{0x808080});

  canvas.ClearLog();
  s.SetLineHeight(5);
  Draw(s);
  planes = canvas.OfKind(DrawKind::Polygon);
  // Top face and plane per segment, and the end face at the last point.
  EXPECT_EQ(planes.size(), 5u);
}

// In 3-D the stair planes of a horizontal series swap their roles: normal stairs
// step along the vertical axis first.
TEST_F(LineFamily, StairPlanesIn3DSwapForHorizontalSeries) {
  TView3DOptions options;
  canvas.PrepareFrame(&options, true, {0, 0, 200, 200});
  struct Case {
    bool horizontal, inverted;
    TPoint corner;
  };
  // Pixels (10, 50) then (30, 40).
  const std::vector<Case> cases = {{false, false, {30, 50}}, {false, true, {10, 40}},
                                   {true, false, {10, 40}},  {true, true, {30, 50}}};
  for (const Case& c : cases) {
    std::unique_ptr<TCustomSeries> s;
    if (c.horizontal) {
      s = std::make_unique<THorizLineSeries>();
    } else {
      s = std::make_unique<TLineSeries>();
    }
    s->SetParentChart(&panel);
    s->SetDrawingCanvas(&canvas);
    s->AddXYValue(10, 50);
    s->AddXYValue(30, 60);
    s->SetStairs(true);
    s->SetInvertedStairs(c.inverted);
    s->StartZ = 0;
    s->EndZ = 10;
    canvas.ClearLog();
    Draw(*s);
    const std::vector<DrawOp> planes = canvas.OfKind(DrawKind::Polygon);
    ASSERT_EQ(planes.size(), 2u);
    const TPoint corner = canvas.ProjectPoint(c.corner.x, c.corner.y, 0);
    const auto has = [&](const DrawOp& op) {
      return std::find(op.points.begin(), op.points.end(), corner) != op.points.end();
    };
    EXPECT_TRUE(has(planes[0]) && has(planes[1])) << c.horizontal << c.inverted;
    s->SetParentChart(nullptr);
  }
}

TEST_F(LineFamily, AreaLegendBoxInItsAreaLookOrGradient) {
  TAreaSeries& s = Add<TAreaSeries>({10}, {50});
  s.SetSeriesColor(clRed);
  s.SetAreaColor(clBlue);
  s.DrawLegendShape(-1, {0, 0, 12, 12});
  std::vector<DrawOp> boxes = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].brush.color, clBlue);
  EXPECT_EQ(boxes[0].pen.color, clBlack);
  canvas.ClearLog();
  s.AreaLinesPen().SetColor(clDefault);  // the point's colour
  s.DrawLegendShape(-1, {0, 0, 12, 12});
  boxes = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].pen.color, clRed);
  canvas.ClearLog();
  s.Gradient().SetVisible(true);
  s.DrawLegendShape(-1, {0, 0, 12, 12});
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());
  EXPECT_FALSE(canvas.Log().empty());
}

TEST_F(LineFamily, AreaIn3DClosesItsBandAtTheLastPoint) {
  TView3DOptions options;
  canvas.PrepareFrame(&options, true, {0, 0, 200, 200});
  TAreaSeries& s = Add<TAreaSeries>({10, 20, 30}, {50, 40, 45});
  s.StartZ = 0;
  s.EndZ = 10;
  s.LinePen().SetVisible(false);
  Draw(s);
  // Per slice its top plane and its face; the end edge once, at the last point.
  EXPECT_EQ(canvas.OfKind(DrawKind::Polygon).size(), 2u * 2 + 1);
}

// Stacked series share the depth slot of the series before them; the first one
// of the chart opens a slot of its own, so the chart's depth counts it.
TEST_F(LineFamily, StackedSeriesShareTheSlotBeforeThem) {
  struct Case {
    std::vector<bool> area;  // else a line; the areas are stacked
    int depthMax;
    std::vector<int> depth;
  };
  const std::vector<Case> cases = {
      {{false, true, true}, 0, {0, 0, 0}},  // both areas on the line's slot
      {{true, true, false}, 1, {1, 1, 0}},  // the areas behind the line
      {{true, true}, 0, {0, 0}},
      {{false, false, true, false}, 2, {2, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    for (auto& s : series_) s->SetParentChart(nullptr);
    series_.clear();
    for (bool area : c.area) {
      if (area) {
        Add<TAreaSeries>({10}, {50}).SetMultiArea(maStacked);
      } else {
        Add<TLineSeries>({10}, {50});
      }
    }
    std::vector<int> depth;
    EXPECT_EQ(CalcSeriesZOrder(panel.SeriesList(), true, true, false), c.depthMax);
    for (PanelSeries* s : panel.SeriesList()) depth.push_back(s->ZOrder());
    EXPECT_EQ(depth, c.depth);
    // Turned towards the viewer the slots keep their order from 0.
    if (c.area.front()) {
      CalcSeriesZOrder(panel.SeriesList(), true, true, true);
      EXPECT_EQ(panel.SeriesList().front()->ZOrder(), 0);
    }
  }
}

TEST_F(LineFamily, StackedAreasDrawEachPointFromTheValueAxisStart) {
  TAreaSeries& area = Add<TAreaSeries>({10, 20}, {50, 40});
  EXPECT_TRUE(area.DrawSeriesForward(0));
  panel.LeftAxis().SetInverted(true);
  EXPECT_TRUE(area.DrawSeriesForward(0));  // not stacked: the chart's view decides
  area.SetMultiArea(maStacked100);
  EXPECT_FALSE(area.DrawSeriesForward(0));
  panel.LeftAxis().SetInverted(false);
  EXPECT_TRUE(area.DrawSeriesForward(1));
}

// A horizontal series whose first visible point is not its first enters at the
// bottom edge, at the X interpolated between the two points (stairs: the X of
// the point before).
TEST_F(LineFamily, HorizontalEntryFromBelowTheVisibleRange) {
  Range(panel.LeftAxis(), 45, 100);
  auto s = std::make_unique<THorizLineSeries>();
  s->CalcVisiblePoints = true;
  s->SetParentChart(&panel);
  s->SetDrawingCanvas(&canvas);
  for (int i = 0; i < 10; ++i) s->AddXYValue(i % 2 == 0 ? 80 : 40, 10.0 * i);
  Draw(*s);
  ASSERT_EQ(s->FirstValueIndex(), 5);
  Segs lines = Segments(canvas);
  ASSERT_FALSE(lines.empty());
  // Value 45 at the bottom edge lies half-way between points 4 (X 80) and 5 (X 40).
  EXPECT_EQ(lines[0], (Segment{{60, 100}, {40, s->CalcYPos(5)}}));

  canvas.ClearLog();
  s->SetStairs(true);
  Draw(*s);
  lines = Segments(canvas);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].a, (TPoint{80, 100}));
  series_.push_back(std::move(s));
}

// A canvas that draws true 3-D also gets the band's other face, the stair
// rectangles at the back depth and the band's edge at the first point.
TEST_F(LineFamily, AreaOnATrueDepthCanvas) {
  TView3DOptions options;
  struct Case {
    bool stairs;
    std::size_t plain, deep;
  };
  // Plain: per slice a top plane (stairs: two) and a face, one end edge. True
  // depth: a second face per slice and the first point's edge.
  for (const Case c : {Case{false, 2 * 2 + 1, 2 * 3 + 2}, Case{true, 2 * 3 + 1, 2 * 4 + 2}}) {
    for (bool deep : {false, true}) {
      testing::TrueDepthCanvas deepCanvas;
      RecordingCanvas& target = deep ? static_cast<RecordingCanvas&>(deepCanvas) : canvas;
      target.PrepareFrame(&options, true, {0, 0, 200, 200});
      target.ClearLog();
      TAreaSeries& s = Add<TAreaSeries>({10, 20, 30}, {50, 40, 45});
      s.SetDrawingCanvas(&target);
      s.SetStairs(c.stairs);
      s.StartZ = 0;
      s.EndZ = 10;
      s.LinePen().SetVisible(false);
      Draw(s);
      EXPECT_EQ(target.OfKind(DrawKind::Polygon).size(), deep ? c.deep : c.plain)
          << "stairs " << c.stairs << " deep " << deep;
      if (deep) {
        // The edge at the first point closes the band at X 10 from its top to the origin.
        const TPoint top = target.ProjectPoint(10, 50, 0), back = target.ProjectPoint(10, 100, 10);
        bool found = false;
        for (const DrawOp& op : target.OfKind(DrawKind::Polygon)) {
          for (const TPoint& p : op.points) found = found || p == top;
          for (const TPoint& p : op.points) found = found && (p.x >= top.x) && p.x <= back.x;
          if (found) break;
        }
        EXPECT_TRUE(found);
      }
      s.SetParentChart(nullptr);
    }
  }
}

TEST_F(LineFamily, GallerySubStyles) {
  TLineSeries& line = Add<TLineSeries>({}, {});
  EXPECT_EQ(line.ListSubStyles().size(), 9u);
  line.ApplySubStyle(1);
  EXPECT_TRUE(line.Stairs());
  TPointSeries& point = Add<TPointSeries>({}, {});
  EXPECT_EQ(point.ListSubStyles()[9], "Circle");
  point.ApplySubStyle(9);
  EXPECT_EQ(point.Pointer().Style(), psCircle);
  EXPECT_EQ(point.Pointer().HorizSize(), 8);
  TAreaSeries& area = Add<TAreaSeries>({}, {});
  area.ApplySubStyle(7);
  EXPECT_EQ(area.MultiArea(), maStacked100);
}

}  // namespace
}  // namespace tarv::chart

#include <QImage>

#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// On the panel's own pass: a red line and blue circles on the 96-DPI image.
TEST(LineFamilyOnThePanel, LineAndPointsDrawnInTheirColours) {
  TCustomAxisPanel panel;
  panel.resize(320, 240);
  panel.SetView3D(false);
  TLineSeries line;
  TPointSeries points;
  line.SetSeriesColor(clRed);
  points.SetSeriesColor(clBlue);
  points.Pointer().SetStyle(psCircle);
  for (int i = 0; i <= 10; ++i) {
    line.AddXYValue(i, i);
    points.AddXYValue(i, 10 - i);
  }
  line.SetParentChart(&panel);
  points.SetParentChart(&panel);
  const QImage image = panel.grab().toImage();
  tarv::testing::SaveScreenshot(image, "line_and_points");
  int red = 0, blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y) & 0xFFFFFF;
      red += c == 0xFF0000;
      blue += c == 0x0000FF;
    }
  }
  EXPECT_GT(red, 150);        // a diagonal across the chart
  EXPECT_GT(blue, 11 * 20);   // eleven filled circles
  // The line passes through the point (2, 2), inside the chart rectangle.
  const TRect r = panel.ChartRectangle;
  const int cx = line.CalcXPos(2), cy = line.CalcYPos(2);
  EXPECT_TRUE(cx > r.Left && cx < r.Right && cy > r.Top && cy < r.Bottom);
  bool near = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) near |= (image.pixel(cx + dx, cy + dy) & 0xFFFFFF) == 0xFF0000;
  EXPECT_TRUE(near);
  line.SetParentChart(nullptr);
  points.SetParentChart(nullptr);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// A failing style event ends at the paint boundary of the panel.
TEST(LineFamilyOnThePanel, AFailingStyleEventDoesNotLeaveThePaint) {
  TCustomAxisPanel panel;
  panel.resize(200, 150);
  TPointSeries points;
  points.AddXYValue(1, 1);
  points.AddXYValue(2, 2);
  points.SetParentChart(&panel);
  int calls = 0;
  points.OnGetPointerStyle = [&](TChartSeries&, int) -> TSeriesPointerStyle {
    ++calls;
    throw std::runtime_error("style failed");
  };
  EXPECT_NO_THROW((void)panel.grab());
  EXPECT_GE(calls, 1);
  points.SetParentChart(nullptr);
}

}  // namespace
}  // namespace tarv::chart

#include <functional>

#include "chart/qpainter_canvas.h"

namespace tarv::chart {
namespace {

// A canvas that takes no second drawing of a shape for exact: each marker is drawn
// before the segment that leaves its point and again after it.
class TwiceDrawingCanvas : public QPainterCanvas {
 public:
  bool OverdrawIsExact() const override { return false; }
};

struct MarkerCase {
  const char* name;
  std::vector<double> xs, ys;  // pixels: x right, y down on a 0..100 chart
  std::function<void(TCustomSeries&)> look;
  bool pointSeries = false;
};

struct Drawn {
  QImage image;
  int styleCalls = 0;
};

// The series drawn on a buffered 120 x 120 pass on white, as the chart draws it.
Drawn DrawSeries(QPainterCanvas& canvas, const MarkerCase& c) {
  TCustomAxisPanel panel;
  panel.ChartRectangle = {0, 0, 100, 100};
  for (TChartAxisCore* axis : {&panel.BottomAxis(), &panel.LeftAxis()}) {
    axis->SetMinMax(0, 100);
    axis->ComputeLimits();
    axis->PlaceOnChart();
  }
  std::unique_ptr<TCustomSeries> s;
  if (c.pointSeries) {
    s = std::make_unique<TPointSeries>();
  } else {
    s = std::make_unique<TLineSeries>();
    s->Pointer().SetVisible(true);
  }
  s->SetParentChart(&panel);
  s->SetDrawingCanvas(&canvas);
  s->SetSeriesColor(clRed);
  s->Pointer().SetStyle(psCircle);
  s->Pointer().SetHorizSize(4);
  s->Pointer().SetVertSize(4);
  for (std::size_t i = 0; i < c.xs.size(); ++i) s->AddXYValue(c.xs[i], 100 - c.ys[i]);
  Drawn out;
  s->OnGetPointerStyle = [&](TChartSeries& series, int) {
    ++out.styleCalls;
    return static_cast<TCustomSeries&>(series).Pointer().Style();
  };
  if (c.look) c.look(*s);
  canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 120, 120});
  canvas.RestoreDefaults();
  canvas.SetBrushColor(clWhite);
  canvas.FillRect({0, 0, 120, 120});
  s->CalcVisibleRange();
  s->DrawAllValues();
  canvas.FlushBuffer(nullptr);
  out.image = canvas.Buffer().copy();
  s->SetParentChart(nullptr);
  return out;
}

bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

// A marker drawn once lies over the two segments that meet at its point and under
// the later ones, as it did when it was drawn again after the segment leaving it:
// the same pixels for every look, and each point's style asked once where the
// canvas takes a second drawing for exact. Looks that blend with what lies beneath
// keep both drawings.
TEST(LineFamilyMarkers, DrawnOnceWhereASecondDrawingChangesNoPixel) {
  const std::vector<double> zigzagX = {10, 30, 14, 50, 52, 54, 80, 20, 90};
  const std::vector<double> zigzagY = {50, 20, 48, 80, 80, 81, 10, 50, 90};
  const auto nullAt = [](int i) { return [i](TCustomSeries& s) { s.PutValueColor(i, clNone); }; };
  const std::vector<MarkerCase> once = {
      {"circles", zigzagX, zigzagY, {}},
      {"rectangles, wide pen", zigzagX, zigzagY,
       [](TCustomSeries& s) {
         s.Pointer().SetStyle(psRectangle);
         s.Pointer().Pen().SetWidth(2);
       }},
      {"triangles without a pen", zigzagX, zigzagY,
       [](TCustomSeries& s) {
         s.Pointer().SetStyle(psTriangle);
         s.Pointer().Pen().SetVisible(false);
       }},
      {"crosses, thick line", zigzagX, zigzagY,
       [](TCustomSeries& s) {
         s.Pointer().SetStyle(psDiagCross);
         s.LinePen().SetWidth(3);
       }},
      {"diamonds, hatched", zigzagX, zigzagY,
       [](TCustomSeries& s) {
         s.Pointer().SetStyle(psDiamond);
         s.Pointer().Brush().SetStyle(bsDiagCross);
       }},
      {"dots", zigzagX, zigzagY, [](TCustomSeries& s) { s.Pointer().SetStyle(psSmallDot); }},
      {"a colour per point", zigzagX, zigzagY,
       [](TCustomSeries& s) {
         s.SetColorEachPoint(true);
         for (int i = 0; i < s.PointCount(); ++i) s.PutValueColor(i, i % 2 ? clBlue : clGreen);
       }},
      {"stairs", zigzagX, zigzagY, [](TCustomSeries& s) { static_cast<TLineSeries&>(s).SetStairs(true); }},
      {"points only", zigzagX, zigzagY, {}, true},
      {"a point on the one before", {10, 10, 20, 20, 30}, {50, 50, 40, 40, 60}, {}},
      {"a null point", zigzagX, zigzagY, nullAt(3)},
      {"a null first point", zigzagX, zigzagY, nullAt(0)},
      {"a null last point", zigzagX, zigzagY, nullAt(8)},
      {"one point", {40}, {40}, {}},
  };
  const std::vector<MarkerCase> twice = {
      {"markers xor the chart", zigzagX, zigzagY,
       [](TCustomSeries& s) { s.Pointer().Pen().SetMode(pmXor); }},
      {"half-transparent markers", zigzagX, zigzagY, [](TCustomSeries& s) { s.Pointer().SetTransparency(50); }},
  };
  for (const auto* cases : {&once, &twice}) {
    for (const MarkerCase& c : *cases) {
      QPainterCanvas exact;
      TwiceDrawingCanvas old;
      const Drawn a = DrawSeries(exact, c), b = DrawSeries(old, c);
      EXPECT_TRUE(a.image == b.image) << c.name;
      EXPECT_TRUE(HasInk(a.image)) << c.name;
      if (a.image != b.image) tarv::testing::SaveScreenshot(a.image, QString("markers_once_") + c.name);
      const bool nulls = std::string(c.name).find("null") != std::string::npos;
      if (cases == &twice) {
        EXPECT_EQ(a.styleCalls, b.styleCalls) << c.name;
      } else if (!nulls) {
        EXPECT_EQ(a.styleCalls, static_cast<int>(c.xs.size())) << c.name;
      } else {
        EXPECT_LT(a.styleCalls, b.styleCalls) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace tarv::chart
