// The pie series on a recording canvas: slices, explosion, the other slice and
// its legend, several pies, marks, the hit test, the chart's 3-D view, the
// gallery and the registration; and one full pass on a shown chart.
#include "chart/chart_pie_series.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_legend.h"
#include "chart/core/recording_canvas.h"
#include "chart/core/series_registry.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

constexpr double kPiValue = std::numbers::pi;

// A chart rectangle of 200 x 200 pixels: a disc of radius 100 around (100, 100)
// when the marks are hidden.
class Pies : public ::testing::Test {
 protected:
  // PrepareFrame gets no view options and false for 3-D, so slices reach the log as Pie
  // operations; the 3-D test prepares the frame a second time. No layout runs, so the pixel
  // numbers in the tests follow straight from this rectangle.
  Pies() {
    canvas.PrepareFrame(nullptr, false, {0, 0, 400, 300});
    panel.ChartRectangle = {0, 0, 200, 200};
  }
  // The destructor's body runs before any member is destroyed, so every series leaves its chart
  // while the panel and the other pies are still alive.
  ~Pies() override {
    for (auto& s : series_) s->SetParentChart(nullptr);
  }
  // The returned reference stays valid when more pies are added: series_ holds pointers, so its
  // growth moves those and not the series. The pie joins the panel before it has values, and
  // joining already changes the panel's 3-D view.
  TPieSeries& Add(std::vector<double> values) {
    auto s = std::make_unique<TPieSeries>();
    s->SetParentChart(&panel);
    s->SetDrawingCanvas(&canvas);
    s->Marks().SetVisible(false);
    for (double v : values) s->AddValue(v);
    TPieSeries& ref = *s;
    series_.push_back(std::move(s));
    return ref;
  }
  // The series' part of a pass, as the chart runs it.
  std::vector<DrawOp> Pass(TPieSeries& s) {
    // The log is cleared first, so the result holds the slices of this pass alone. The order
    // matters: DoBeforeDrawValues works out the disc and may narrow the panel's rectangle to one
    // pie's cell, and DoAfterDrawValues puts the rectangle back.
    canvas.ClearLog();
    s.PrepareDrawing();
    s.CalcVisibleRange();
    s.DoBeforeDrawValues();
    s.DrawAllValues();
    s.DoAfterDrawValues();
    return canvas.OfKind(DrawKind::Pie);
  }

  // Members are destroyed in reverse order, so the series go before the canvas and the panel whose
  // addresses they were given.
  TCustomAxisPanel panel;
  RecordingCanvas canvas;
  std::vector<std::unique_ptr<TPieSeries>> series_;
};

TEST_F(Pies, SlicesOfOneOneTwoCloseTheDiscExactly) {
  // The total is 4, so the slices take 90, 90 and 180 degrees. Screen y grows downwards, which
  // puts 12 o'clock at (100, 0).
  TPieSeries& s = Add({1, 1, 2});
  const std::vector<DrawOp> pies = Pass(s);
  ASSERT_EQ(pies.size(), 3u);
  EXPECT_EQ(pies[0].rect, (TRect{0, 0, 200, 200}));
  // Counter-clockwise from 3 o'clock: to 12, to 9, then round to 3 again.
  EXPECT_EQ(pies[0].points[0], (TPoint{200, 100}));
  EXPECT_EQ(pies[0].points[1], (TPoint{100, 0}));
  EXPECT_EQ(pies[1].points[1], (TPoint{0, 100}));
  EXPECT_EQ(pies[2].points[1], (TPoint{200, 100}));
  const TPieAngles& a = s.SliceAngles();
  EXPECT_DOUBLE_EQ(a[1].AngleTo, kPiValue);
  // The comparison is exact on purpose: the last slice has to end on the full turn itself, as a
  // sum of rounded shares could leave a gap.
  EXPECT_EQ(a[2].AngleTo, 360 * kDegreesToRadians);
}

TEST_F(Pies, AnglesFollowEveryChangeWithoutClearingTheValues) {
  TPieSeries& s = Add({1, 1});
  Pass(s);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[0].AngleTo, kPiValue);
  // The values are now 1, 1, 2, so slice 0 falls from half of the turn to a quarter, pi / 2.
  s.AddValue(2);
  EXPECT_EQ(Pass(s).size(), 3u) << "the added point has its slice";
  EXPECT_DOUBLE_EQ(s.SliceAngles()[0].AngleTo, kPiValue / 2);
  // The index comes first, then the value: point 2 becomes 0, and slice 0 is 1 of 2 again. With
  // 180 degrees the same shares end at pi / 2 and pi, and after point 0 is deleted the remaining 1
  // and 0 give the first slice all of pi.
  s.PutYValue(2, 0);
  Pass(s);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[0].AngleTo, kPiValue);
  s.SetAngleSize(180);
  Pass(s);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[1].AngleTo, kPiValue);
  s.DeleteValue(0);
  Pass(s);
  ASSERT_EQ(s.SliceAngles().size(), 2u);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[0].AngleTo, kPiValue);
  // A hit test between passes reads the table of the points as they are now.
  EXPECT_EQ(s.PointAtScreen(100, 50), 0);
  EXPECT_EQ(s.PointAtScreen(100, 150), -1) << "a half pie";
}

TEST_F(Pies, ZeroValuesGiveTheFirstSliceTheWholeSpan) {
  // A total of zero gives no shares to divide by. The first slice takes the full turn and the
  // later ones are empty, starting and ending at 2 pi.
  TPieSeries& s = Add({0, 0, 0});
  Pass(s);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[0].AngleTo, 2 * kPiValue);
  EXPECT_DOUBLE_EQ(s.SliceAngles()[2].AngleFrom, 2 * kPiValue);
}

TEST_F(Pies, HalfPieSpansThreeToNineOClock) {
  TPieSeries& s = Add({1, 1});
  s.SetAngleSize(180);
  const std::vector<DrawOp> pies = Pass(s);
  ASSERT_EQ(pies.size(), 2u);
  EXPECT_EQ(pies[0].points[0], (TPoint{200, 100}));
  EXPECT_EQ(pies[1].points[1], (TPoint{0, 100}));
}

TEST_F(Pies, OnePointDrawsTheWholeDisc) {
  TPieSeries& s = Add({7});
  const std::vector<DrawOp> pies = Pass(s);
  ASSERT_EQ(pies.size(), 1u);
  // A full turn ends where it starts, so both points coincide. The hit test 80 pixels below the
  // centre shows that this is treated as the whole disc and not as an empty slice.
  EXPECT_EQ(pies[0].points[0], pies[0].points[1]);
  EXPECT_EQ(s.PointAtScreen(100, 180), 0);
}

TEST_F(Pies, RotationIsStoredModuloThreeSixty) {
  TPieSeries& s = Add({1});
  // 370 leaves 10 after division by 360. A negative angle keeps its sign, so -30 is not turned
  // into 330.
  s.SetRotationAngle(370);
  EXPECT_EQ(s.RotationAngle(), 10);
  EXPECT_DOUBLE_EQ(s.RotationRadians(), 10 * kDegreesToRadians);
  s.SetRotationAngle(-30);
  EXPECT_EQ(s.RotationAngle(), -30);
  // The dark pen is limited, not wrapped: 300 becomes 255.
  s.SetDarkPen(300);
  EXPECT_EQ(s.DarkPen(), 255);
}

TEST_F(Pies, ExplodeBiggestMovesTheBiggestSliceAndShrinksTheDisc) {
  TPieSeries& s = Add({1, 2, 1});
  s.SetExplodeBiggest(30);
  // The setter has already marked slice 1, the value 2, before any pass has run.
  EXPECT_EQ(s.SliceExplode().Value(1), 30);
  const std::vector<DrawOp> pies = Pass(s);
  ASSERT_EQ(pies.size(), 3u);
  // The biggest slice's middle points left (pi); its shift is 30 % of the radius
  // and the disc lost half of it on either side.
  EXPECT_TRUE(s.ExplodeActive());
  // The slice runs from 90 to 270 degrees, so it moves only sideways: 30 % of 100 is 30, and 15
  // comes off the left and the right while top and bottom stay.
  EXPECT_EQ(s.Disc().CircleBounds, (TRect{15, 0, 185, 200}));
  EXPECT_EQ(s.RadiusX(), 85);
  // The shift is taken from the reduced radius: 30 % of 85 is 25.5, which comes out as 26 pixels,
  // negative because the slice points left.
  const TPoint shift = s.SliceShift(1);
  EXPECT_EQ(shift, (TPoint{-26, 0}));
  EXPECT_EQ(pies[1].rect, (TRect{15 - 26, 0, 185 - 26, 200}));
  EXPECT_EQ(pies[0].rect, (TRect{15, 0, 185, 200}));
  // A click on the moved slice, left of where the disc was.
  EXPECT_EQ(s.PointAtScreen(-5, 100), 1);
}

TEST_F(Pies, ExplodedThreeDPassDrawsBackSlicesFirst) {
  TView3DOptions options;
  // With the 3-D flag set the slices are drawn as polygons, which is why the checks at the end
  // look for that kind and for no Pie.
  canvas.PrepareFrame(&options, true, {0, 0, 400, 300});
  TPieSeries& s = Add({1, 1, 1, 1});
  s.SetSliceExplode(3, 10);
  // No chart pass gives the pie its depth here, so the test sets it. The steps are written out
  // instead of calling Pass because the order is read once the angles exist and before anything is
  // drawn.
  s.StartZ = 0;
  s.EndZ = 20;
  canvas.ClearLog();
  s.PrepareDrawing();
  s.CalcVisibleRange();
  s.DoBeforeDrawValues();
  std::vector<int> order;
  // The four quarters' keys: 45, 45, 135, 135 degrees from the top.
  for (int i : ExplodedSliceOrder(s.SliceAngles(), 0, 3, 0, 360)) order.push_back(i);
  // The middles lie at 45, 135, 225 and 315 degrees, and the top is at 90. Equal keys keep the
  // order of the points, so a sort that swaps equal slices would fail here.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  s.DrawAllValues();
  EXPECT_FALSE(canvas.OfKind(DrawKind::Polygon).empty()) << "3-D slices are polygons";
  EXPECT_TRUE(canvas.OfKind(DrawKind::Pie).empty());
}

TEST_F(Pies, DeactivatingGivesTheChartItsViewBack) {
  // The view must be set before Add, because joining the chart is the moment when the pie
  // remembers 345 and 20 and puts its own 315 and 360 in place.
  panel.View3DOptions().SetElevation(345);
  panel.View3DOptions().SetRotation(20);
  TPieSeries& s = Add({1});
  EXPECT_EQ(panel.View3DOptions().Elevation(), 315);
  EXPECT_EQ(panel.View3DOptions().Rotation(), 360);
  s.SetActive(false);
  EXPECT_EQ(panel.View3DOptions().Elevation(), 345);
  EXPECT_EQ(panel.View3DOptions().Rotation(), 20);
  s.SetActive(true);
  EXPECT_EQ(panel.View3DOptions().Elevation(), 315);
  // Leaving the chart gives the view back just as deactivating does, so a removed pie leaves no
  // trace in it.
  s.SetParentChart(nullptr);
  EXPECT_EQ(panel.View3DOptions().Elevation(), 345);
}

TEST_F(Pies, CircledMakesTheDiscRoundOnTheScreen) {
  panel.ChartRectangle = {0, 0, 400, 200};
  TPieSeries& s = Add({1});
  TPieSeries& other = Add({1});
  other.SetCustomXRadius(30);
  EXPECT_EQ(s.CustomXRadius(), 30) << "the pies share their radii";
  // Zero takes the custom radius away, so the radii come from the rectangle again: half of the
  // height 200 gives 100.
  s.SetCustomXRadius(0);
  s.SetCircled(true);
  EXPECT_TRUE(other.Circled());
  // Two active pies would otherwise divide the rectangle between them, and RadiusY would not be
  // 100.
  s.SetMultiPie(mpDisabled);
  s.DoBeforeDrawValues();
  // The offscreen screen has square pixels.
  EXPECT_NEAR(s.RadiusX(), s.RadiusY(), 1);
  EXPECT_EQ(s.RadiusY(), 100);
}

TEST_F(Pies, DefaultBackColourPrintsWhite) {
  TPieSeries& s = Add({1});
  // The default is resolved at each call, so it follows the panel's colour and the printing state
  // without being set again. A colour of the pie's own replaces the panel's.
  panel.SetColor(clYellow);
  EXPECT_EQ(s.ResolvedBackColor(), clYellow);
  panel.SetIsPrinting(true);
  EXPECT_EQ(s.ResolvedBackColor(), clWhite);
  panel.SetIsPrinting(false);
  s.SetCircleBackColor(clRed);
  EXPECT_EQ(s.ResolvedBackColor(), clRed);
}

// ---- The other slice.

class OtherSlice : public Pies {
 protected:
  // The values add up to 100, so each is its own percentage: 3 and 2 lie below 10 and are grouped,
  // 50 and 45 stay.
  TPieSeries& Grouped() {
    TPieSeries& s = Add({});
    s.AddValue(50, "a");
    s.AddValue(45, "b");
    s.AddValue(3, "c");
    s.AddValue(2, "d");
    s.OtherSlice().SetStyle(poBelowPercent);
    s.OtherSlice().SetValue(10);
    return s;
  }
};

TEST_F(OtherSlice, SmallPointsJoinOneSliceAtTheEnd) {
  TPieSeries& s = Grouped();
  EXPECT_EQ(Pass(s).size(), 3u) << "grouped points draw nothing";
  ASSERT_EQ(s.PointCount(), 5);
  // A grouped point remains in the series and is recognised by its X of -1. The slice that stands
  // for the group is an appended point with the largest 32-bit integer as its X and 3 + 2 = 5 as
  // its value.
  EXPECT_EQ(s.XValue(2), -1);
  EXPECT_EQ(s.XValue(3), -1);
  EXPECT_EQ(s.XValue(4), 2147483647.0);
  EXPECT_EQ(s.YValue(4), 5);
  EXPECT_EQ(s.PointLabel(4), "Other");
  // The appended 5 must not enter the total. With 105 the first slice would be less than half and
  // would miss pi.
  EXPECT_EQ(s.PieValues().TotalABS(), 100) << "the total of the real points";
  const TPieAngles& a = s.SliceAngles();
  EXPECT_DOUBLE_EQ(a[0].AngleTo, kPiValue);
  EXPECT_NEAR(a[4].AngleTo - a[4].AngleFrom, 0.05 * 2 * kPiValue, 1e-12);
  EXPECT_EQ(a[4].AngleTo, 2 * kPiValue);
  // The next pass regroups from scratch: still one other slice.
  Pass(s);
  EXPECT_EQ(s.PointCount(), 5);
  EXPECT_EQ(s.YValue(4), 5);
}

TEST_F(OtherSlice, MainLegendAndOwnLegend) {
  TPieSeries& s = Grouped();
  Pass(s);
  EXPECT_EQ(s.CountLegendItems(), 3);
  EXPECT_EQ(s.LegendToValueIndex(0), 0);
  EXPECT_EQ(s.LegendToValueIndex(1), 1);
  EXPECT_EQ(s.LegendToValueIndex(2), 4);
  // PaintingLegend decides which points are counted and numbered. For the slice's own legend items
  // 0 and 1 are the grouped points 2 and 3; with null the numbering is the main legend's, where
  // item 2 is point 4.
  s.PaintingLegend = &s.OtherSlice().Legend();
  EXPECT_EQ(s.CountLegendItems(), 2);
  EXPECT_EQ(s.LegendToValueIndex(0), 2);
  EXPECT_EQ(s.LegendToValueIndex(1), 3);
  s.PaintingLegend = nullptr;
  EXPECT_FALSE(s.OtherSlice().Legend().Visible()) << "made hidden";
}

TEST_F(OtherSlice, AValueAtTheThresholdStays) {
  // 10 of 100 is exactly 10 percent and only smaller shares are grouped, so no point is added.
  // Below the value 20 the same 10 is grouped, and the other slice makes a third point.
  TPieSeries& s = Add({90, 10});
  s.OtherSlice().SetStyle(poBelowPercent);
  s.OtherSlice().SetValue(10);
  Pass(s);
  EXPECT_EQ(s.PointCount(), 2);
  s.OtherSlice().SetStyle(poBelowValue);
  s.OtherSlice().SetValue(20);
  Pass(s);
  EXPECT_EQ(s.PointCount(), 3);
  EXPECT_EQ(s.XValue(1), -1);
}

TEST_F(OtherSlice, EmptyTextReadsOtherAndIsNotStored) {
  TPieSeries& s = Add({});
  EXPECT_EQ(s.OtherSlice().Text(), "Other");
  // The word is supplied on reading only, so the stored text still tells a default from a text
  // that was set.
  EXPECT_EQ(s.OtherSlice().StoredText(), "");
  s.OtherSlice().SetText("Rest");
  EXPECT_EQ(s.OtherSlice().Text(), "Rest");
  EXPECT_EQ(s.OtherSlice().StoredText(), "Rest");
}

TEST_F(OtherSlice, CustomMarkPositionSurvivesTheNextPass) {
  TPieSeries& s = Grouped();
  Pass(s);
  TSeriesMarkPosition placed;
  placed.BoxOrigin = {300, 10};
  placed.BoxWidth = 20;
  placed.BoxHeight = 12;
  // Point 4 is the other slice, which each pass makes anew, so its mark's place has to be carried
  // over to the new point.
  s.Marks().Positions().SetCustom(4, placed);
  Pass(s);
  const TSeriesMarkPosition* p = s.Marks().Positions().PositionAt(4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsCustom);
  EXPECT_EQ(p->BoxOrigin, (TPoint{300, 10}));
}

TEST_F(OtherSlice, StoredDataOmitTheOtherSlice) {
  TPieSeries& s = Grouped();
  Pass(s);
  // The grouped 3 and 2 are stored with their own values. Were the 5 stored too, it would come
  // back as a real point beside them.
  const StoredSeriesPoints stored = s.StoredPoints();
  EXPECT_EQ(stored.y, (std::vector<double>{50, 45, 3, 2}));
  EXPECT_EQ(stored.labels.size(), 4u);
  EXPECT_EQ(s.PointCount(), 5) << "the pie itself keeps it until the next pass";
}

// ---- Several pies.

TEST_F(Pies, SeveralPiesShareTheRectangleInAGrid) {
  panel.ChartRectangle = {0, 0, 300, 400};
  std::vector<TPieSeries*> pies;
  for (int i = 0; i < 9; ++i) pies.push_back(&Add({1}));
  TPieSeries& last = *pies.back();
  last.DoBeforeDrawValues();
  // Each cell is 100 x 100 pixels. The ninth pie has index 8, which is column 2 and row 2 counted
  // from 0; the fourth row stays empty.
  EXPECT_EQ(panel.ChartRectangle, (TRect{200, 200, 300, 300})) << "3 columns, 4 rows";
  // The rectangle must be restored after each pie, or the next one would divide a single cell
  // instead of the whole area.
  last.DoAfterDrawValues();
  EXPECT_EQ(panel.ChartRectangle, (TRect{0, 0, 300, 400}));
  // Only active pies count for the grid. Two are left, so the second gets the lower half, from 200
  // to 400.
  for (int i = 2; i < 9; ++i) pies[static_cast<std::size_t>(i)]->SetActive(false);
  pies[1]->DoBeforeDrawValues();
  EXPECT_EQ(panel.ChartRectangle, (TRect{0, 200, 300, 400})) << "two pies in one column";
  pies[1]->DoAfterDrawValues();
  pies[1]->SetMultiPie(mpDisabled);
  pies[1]->DoBeforeDrawValues();
  EXPECT_EQ(panel.ChartRectangle, (TRect{0, 0, 300, 400}));
  pies[1]->DoAfterDrawValues();
}

// ---- Marks and gallery.

TEST_F(Pies, MarksStandOutsideTheDiscAndAvoidEachOther) {
  TPieSeries& s = Add({});
  s.AddValue(1, "first");
  s.AddValue(1, "second");
  // Each tiny slice takes 0.01 of 2.02, less than 2 degrees, so without moving their marks would
  // land on nearly the same spot.
  s.AddValue(0.01, "x");
  s.AddValue(0.01, "y");
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsLabel);
  Pass(s);
  // Pass does not include the marks, which need this call of their own.
  s.DrawMarks();
  const TSeriesMarkPosition* top = s.Marks().Positions().PositionAt(0);
  ASSERT_NE(top, nullptr);
  // Slice 0's middle is at 45 degrees: the box right of and above the arrow end.
  EXPECT_GT(top->ArrowEnd.x, s.CenterX());
  EXPECT_EQ(top->BoxOrigin.x, top->ArrowEnd.x);
  EXPECT_EQ(top->BoxOrigin.y, top->ArrowEnd.y - top->BoxHeight);
  const TSeriesMarkPosition* x = s.Marks().Positions().PositionAt(2);
  const TSeriesMarkPosition* y = s.Marks().Positions().PositionAt(3);
  ASSERT_TRUE(x && y);
  const TRect a = x->BoxRect(), b = y->BoxRect();
  // The comparisons are strict, so boxes that merely touch do not count as overlapping.
  const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  EXPECT_FALSE(overlap) << "the tiny slices' marks are moved apart";
}

TEST_F(Pies, SubStyleMarksLeavesAAndB) {
  TPieSeries& s = Add({5, 6, 7});
  const std::vector<std::string> names = s.ListSubStyles();
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[4], "Marks");
  // The index counts from 0 in the list above. Applying this style replaces the points, so nothing
  // of 5, 6 and 7 remains.
  s.ApplySubStyle(4);
  ASSERT_EQ(s.PointCount(), 2);
  EXPECT_EQ(s.PointLabel(0), "A");
  EXPECT_EQ(s.YValue(0), 30);
  EXPECT_EQ(s.PointLabel(1), "B");
  EXPECT_EQ(s.YValue(1), 70);
  s.ApplySubStyle(5);
  EXPECT_EQ(s.AngleSize(), 180);
}

TEST_F(Pies, SampleValuesAreWholeNumbersWithRepeatingLabels) {
  TPieSeries& s = Add({});
  // Sixteen points go twice through the eight labels, so point 8 starts again with the first one.
  s.FillSampleValues(16);
  ASSERT_EQ(s.PointCount(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(s.YValue(i), std::floor(s.YValue(i)));
    EXPECT_GE(s.YValue(i), 1);
    EXPECT_LE(s.YValue(i), 1000);
  }
  EXPECT_EQ(s.PointLabel(0), "Cars");
  EXPECT_EQ(s.PointLabel(7), "Chairs");
  EXPECT_EQ(s.PointLabel(8), "Cars");
}

TEST(PieRegistry, StandardSeriesInTheGalleryOrder) {
  // The registry is shared by the whole process. Emptying it first keeps types registered
  // elsewhere out of the order checked here, and emptying it at the end leaves nothing for later
  // tests.
  FreeSeriesTypes();
  RegisterStandardSeries();
  const TVuzSeriesTypes* types = SeriesTypes();
  ASSERT_NE(types, nullptr);
  std::vector<std::string> names;
  std::vector<int> counts;
  for (int i = 0; i < types->Count(); ++i) {
    names.push_back(types->ItemAt(i).Description());
    counts.push_back(types->ItemAt(i).gallerySeries);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Line", "Bar", "Horizontal\rBar", "Area", "Point", "Pie",
                                             "Fast Line", "Horizontal\rLine", "Horizontal\rArea"}));
  // The counts stand in the order of the names: the pie, at index 5, shows one series in the
  // gallery.
  EXPECT_EQ(counts, (std::vector<int>{2, 2, 2, 2, 2, 1, 2, 1, 1}));
  EXPECT_EQ(types->ItemAt(5).seriesClass, &PieSeriesClass());
  FreeSeriesTypes();
}

// ---- A full pass.

TEST(PieChart, OnePaintIsOnePassWhileTheOtherSliceRegroups) {
  TChart chart;
  chart.resize(300, 240);
  auto* pie = chart.AddSeriesOfClass<TPieSeries>();
  for (double v : {50.0, 45.0, 3.0, 2.0}) pie->AddValue(v);
  pie->OtherSlice().SetStyle(poBelowPercent);
  pie->OtherSlice().SetValue(10);
  pie->OtherSlice().Legend().SetVisible(true);
  pie->OtherSlice().Legend().SetCustomPosition(true);
  int passes = 0;
  chart.OnAfterDraw = [&](TCustomVuzPanelExtended&) { ++passes; };
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  // Several rounds of events give a repaint that was requested during the drawing the time to run.
  // Grouping changes the points in the middle of a pass; if that asked for a new paint, passes
  // would exceed 1.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(passes, 1);
  EXPECT_FALSE(chart.Canvas().IsDirty());
  EXPECT_EQ(pie->PointCount(), 5);
  EXPECT_EQ(chart.Legend().ItemCount(), 3) << "the main legend lists 50, 45 and Other";
  const std::vector<TLegendItem>& own = pie->OtherSlice().Legend().Items();
  ASSERT_EQ(own.size(), 2u) << "its own legend lists 3 and 2";
  EXPECT_NE(own[0].text.find('3'), std::string::npos);
  EXPECT_NE(own[1].text.find('2'), std::string::npos);
  // The pointer has to be null again after the own legend is painted, or the main legend would be
  // given the grouped points.
  EXPECT_EQ(pie->PaintingLegend, nullptr);
  // passes is declared after the chart and so is destroyed before it; the handler that refers to
  // it must be gone by then.
  chart.OnAfterDraw = nullptr;
}

}  // namespace
}  // namespace tarv::chart
