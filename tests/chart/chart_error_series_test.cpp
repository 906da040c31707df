/*
 * Drives the error-bar and high-low series against a recording canvas and checks the logged
 * drawing operations, mostly line ends and pen colours, so no pixels are compared. The drawing
 * tests add points, run the layout steps that give the bars their size, clear the log and then
 * draw, because anything logged before the clear would be counted too. Other tests need no
 * drawing: they check value extremes, default styles and accepted sources. The last two start and
 * stop the chart engine to check style records and the registered series types, and they free the
 * shared type list at both ends so that neither depends on what ran before.
 */
#include "chart/chart_error_series.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_series_styles.h"
#include "chart/core/chart_styles.h"
#include "chart/core/recording_canvas.h"
#include "chart/series_types.h"
#include "series_chart_fixture.h"

namespace tarv::chart {
namespace {

// A 400 x 200 chart rectangle; value x at pixel x, value y at pixel 100 - y / 2
// (the left axis runs -200..200).
class Spreads : public SeriesChartFixture {
 protected:
  Spreads() : SeriesChartFixture(-200, 200) {}
  ~Spreads() override {
    // Detaches while both the series and the panel still exist: series_ is destroyed right after
    // this body, the fixture base only later. Series that a test has already detached pass through
    // here a second time.
    for (auto& s : series_) s->SetParentChart(nullptr);
  }
  template <class S>
  S& Make() {
    // The series lives on the heap, so the returned reference stays valid when series_ grows on a
    // later Make.
    auto s = std::make_unique<S>();
    s->SetParentChart(&panel);
    s->SetDrawingCanvas(&canvas);
    S& ref = *s;
    series_.push_back(std::move(s));
    return ref;
  }
  // One point drawn after the layout pass; the lines in the error pen's colour.
  std::vector<DrawOp> ErrorLines(TCustomErrorSeries& s, int index) {
    // The layout steps must come before DrawValue. The red pen separates whiskers and caps from
    // the other lines a bar may draw, so a test using this helper must not use red for anything
    // else.
    s.SetCustomBarWidth(20);
    s.ErrorPen().SetColor(clRed);
    s.PrepareDrawing();
    int a = 0, b = 0;
    s.GetHorizMargins(a, b);  // sizes the bars
    s.CalcVisibleRange();
    canvas.ClearLog();
    s.DrawValue(index);
    std::vector<DrawOp> out;
    for (const DrawOp& op : canvas.OfKind(DrawKind::Line))
      if (op.pen.color == clRed) out.push_back(op);
    return out;
  }
  static int Length(const DrawOp& op) {
    // Sum of both axis distances, which is the true length only for horizontal or vertical lines.
    return std::abs(op.points[1].x - op.points[0].x) + std::abs(op.points[1].y - op.points[0].y);
  }

  std::vector<std::unique_ptr<TChartSeries>> series_;
};

TEST_F(Spreads, CapWidthFromErrorWidth) {
  struct Case {
    int width;
    TErrorWidthUnits units;
    int cap;
  };
  // The bar is 20 pixels wide, so 50 percent gives a cap of 10, and a width of 0 gives the full 20
  // just as 100 percent does. 7 pixels give 6: a cap centred on a whole pixel has equal halves,
  // here 3 and 3, so its length is even.
  for (const Case c : {Case{0, ewuPercent, 20}, Case{50, ewuPercent, 10}, Case{7, ewuPixels, 6},
                       Case{100, ewuPercent, 20}}) {
    auto& s = Make<TErrorSeries>();
    s.AddErrorBar(100, 50, 40);
    s.SetErrorWidth(c.width);
    s.SetErrorWidthUnits(c.units);
    const auto lines = ErrorLines(s, 0);
    ASSERT_EQ(lines.size(), 4u) << c.width;  // two whiskers, two caps
    // Caps are the horizontal ones, centred on the bar's middle.
    EXPECT_EQ(lines[1].points[0].y, lines[1].points[1].y);
    EXPECT_EQ(Length(lines[1]), c.cap) << c.width;
    // The two ends add up to twice the middle, whichever end was drawn first.
    EXPECT_EQ(lines[1].points[0].x + lines[1].points[1].x, 2 * 100);
    // Leaves the next case's series alone on the panel.
    s.SetParentChart(nullptr);
  }
}

TEST_F(Spreads, WhiskersSpanTheErrorAndMirrorBelowTheOrigin) {
  auto& s = Make<TErrorSeries>();
  s.AddErrorBar(100, 50, 40);  // Y 50 +- 20: pixels 65 .. 85
  auto lines = ErrorLines(s, 0);
  ASSERT_EQ(lines.size(), 4u);
  // Half of the error lies on either side of the value. The lower whisker comes first and ends at
  // value 30, 100 - 30 / 2 = 85; the upper one ends at value 70, 100 - 70 / 2 = 65.
  EXPECT_EQ(lines[0].points[1].y, 85);
  EXPECT_EQ(lines[2].points[1].y, 65);
  // An error bar whisker (top style) below the origin turns the other way.
  auto& up = Make<TErrorBarSeries>();
  up.AddErrorBar(100, 50, 40);
  auto& down = Make<TErrorBarSeries>();
  down.AddErrorBar(300, -50, 40);
  const auto a = ErrorLines(up, 0);
  const auto b = ErrorLines(down, 0);
  // One whisker and one cap, against the four lines of TErrorSeries, since this class starts with
  // the top style only.
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  const int dyUp = a[0].points[1].y - a[0].points[0].y;
  const int dyDown = b[0].points[1].y - b[0].points[0].y;
  // Without this check two whiskers of zero length would satisfy the mirror test below.
  EXPECT_NE(dyUp, 0);
  EXPECT_EQ(dyDown, -dyUp);
}

TEST_F(Spreads, ZeroErrorDrawsTheBarOnly) {
  auto& s = Make<TErrorBarSeries>();
  s.AddErrorBar(100, 50, 0);
  EXPECT_TRUE(ErrorLines(s, 0).empty());
  // Reads the log left by the ErrorLines call above. Either kind of rectangle counts as the bar;
  // only the absence of both fails.
  EXPECT_FALSE(canvas.OfKind(DrawKind::Rectangle).empty() && canvas.OfKind(DrawKind::FillRect).empty());
}

// The legend symbol: the error lines reach the rectangle's edges, the cap spans it.
TEST_F(Spreads, LegendLinesReachTheEdges) {
  auto& s = Make<TErrorSeries>();
  s.ErrorPen().SetColor(clRed);
  canvas.ClearLog();
  // Index -1 stands for no particular point. The rectangle runs from 10 to 30 across and from 20
  // to 40 down, hence the cap of 20. The upper whisker comes first here, the reverse of the order
  // in DrawValue.
  s.DrawLegendShape(-1, {10, 20, 30, 40});
  const auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].points[1].y, 20);  // up to the top
  EXPECT_EQ(Length(lines[1]), 20);      // a cap as wide as the rectangle
  EXPECT_EQ(lines[2].points[1].y, 40);  // down to the bottom
}

TEST_F(Spreads, ExtremesIncludeTheErrors) {
  auto& plain = Make<TErrorSeries>();
  plain.AddErrorBar(0, 1, 2);
  plain.AddErrorBar(1, 3, 1);
  // The extremes take the whole error on either side, not the drawn half: 3 + 1 = 4 and 1 - 2 =
  // -1.
  EXPECT_EQ(plain.MaxYValue(), 4);
  EXPECT_EQ(plain.MinYValue(), -1);
  auto& empty = Make<TErrorSeries>();
  // With no points both extremes are plain zeros.
  EXPECT_EQ(empty.MaxYValue(), 0);
  EXPECT_EQ(empty.MinYValue(), 0);
}

TEST_F(Spreads, PlainErrorSeriesKeepsOneColour) {
  auto& plain = Make<TErrorSeries>();
  plain.SetSeriesColor(clGreen);
  // The plain series passes its colour on to the error pen, while the bar series below keeps the
  // pen colour set before.
  EXPECT_EQ(plain.ErrorPen().Color(), clGreen);
  auto& bars = Make<TErrorBarSeries>();
  bars.ErrorPen().SetColor(clRed);
  bars.SetSeriesColor(clGreen);
  EXPECT_EQ(bars.ErrorPen().Color(), clRed);
  EXPECT_EQ(bars.ErrorStyle(), essTop);
  EXPECT_EQ(plain.ErrorStyle(), essTopBottom);
}

TEST_F(Spreads, HighLowBandLinesAndVerticals) {
  auto& s = Make<THighLowSeries>();
  s.HighBrush().SetStyle(bsSolid);
  // Three different pen colours let count() tell the high line, the low line and the verticals
  // apart.
  s.HighPen().SetColor(clRed);
  s.LowPen().SetColor(clBlue);
  s.Pen().SetColor(clGreen);
  auto pass = [&] {
    s.CalcVisibleRange();
    canvas.ClearLog();
    s.DrawAllValues();
  };
  auto count = [&](TColor c) {
    int n = 0;
    for (const DrawOp& op : canvas.OfKind(DrawKind::Line)) n += op.pen.color == c;
    return n;
  };
  s.AddHighLow(100, 50, 10);
  pass();
  // A single point draws nothing, not even its vertical; a band needs two neighbours.
  EXPECT_TRUE(canvas.Log().empty());
  s.AddHighLow(200, 60, 20);
  pass();
  // Two points make one segment: one filled polygon, one high line, one low line, and a vertical
  // at either point.
  EXPECT_EQ(canvas.OfKind(DrawKind::Polygon).size(), 1u);
  EXPECT_EQ(count(clRed), 1);
  EXPECT_EQ(count(clBlue), 1);
  EXPECT_EQ(count(clGreen), 2);
  // A null point in the middle: no band or line reaches it from either side.
  s.AddHighLow(300, 70, 30);
  s.AddHighLow(400, 80, 40);
  // Nulling index 2 drops the segments 1-2 and 2-3, so only 0-1 keeps its band.
  s.PutValueColor(2, clNone);
  pass();
  EXPECT_EQ(canvas.OfKind(DrawKind::Polygon).size(), 1u);
  EXPECT_EQ(count(clRed), 1);
  EXPECT_EQ(count(clGreen), 3);  // points 0, 1 and 3
  // The maximum is the high of point 3, the minimum the low of point 0, so both value lists take
  // part.
  EXPECT_EQ(s.MaxYValue(), 80);
  EXPECT_EQ(s.MinYValue(), 10);
}

TEST_F(Spreads, HighLowTakesOnlyHighLowSources) {
  auto& a = Make<THighLowSeries>();
  auto& b = Make<THighLowSeries>();
  auto& bars = Make<TErrorSeries>();
  EXPECT_TRUE(b.AcceptsSourceComponent(&a));
  EXPECT_FALSE(b.AcceptsSourceComponent(&bars));
}

// Records: common items, the class tail, the pointer flag and DrawEvery.
TEST_F(Spreads, StyleRecordTails) {
  // Starts from an empty type list, then lets the engine register its types.
  FreeSeriesTypes();
  StartChartEngine();
  auto& bars = Make<TErrorBarSeries>();
  auto& band = Make<THighLowSeries>();
  // The item counts pin the record layout. Items are read by position, so one added or dropped in
  // the middle would shift the rest.
  EXPECT_EQ(StyleItems(WriteSeriesStyle(bars), kSeriesSeparator).size(), 48u);
  EXPECT_EQ(StyleItems(WriteSeriesStyle(band), kSeriesSeparator).size(), 49u);
  EXPECT_EQ(StyleItems(WriteSeriesStyle(Make<TErrorSeries>()), kSeriesSeparator).size(), 44u);

  band.SetTransparency(30);
  band.LowPen().SetColor(clBlue);
  const std::string record = WriteSeriesStyle(band);
  auto& other = Make<THighLowSeries>();
  ASSERT_TRUE(ReadSeriesStyle(&other, record));
  EXPECT_EQ(other.Transparency(), 30);
  EXPECT_EQ(other.LowPen().Color(), clBlue);
  // An out-of-range transparency is left as it was, the items after it still read.
  std::vector<std::string> items;
  for (auto item : StyleItems(record, kSeriesSeparator)) items.emplace_back(item);
  // Item 46 holds the transparency and item 48, the last of 49, DrawEvery.
  items[46] = "150";
  items[48] = "5";
  // Joins with separators between items only, so the item count stays 49.
  std::string changed = items[0];
  for (std::size_t i = 1; i < items.size(); ++i) changed += std::string(1, kSeriesSeparator) + items[i];
  ASSERT_TRUE(ReadSeriesStyle(&other, changed));
  EXPECT_EQ(other.Transparency(), 30);
  EXPECT_EQ(other.Marks().DrawEvery(), 5);

  // "Error Bar" holds a blank and the word error: its records are never applied.
  bars.SetErrorWidth(77);
  auto& again = Make<TErrorBarSeries>();
  ASSERT_TRUE(ReadSeriesStyle(&again, WriteSeriesStyle(bars)));
  // ReadSeriesStyle returned true, yet the width is 100 and not the 77 in the record: success does
  // not mean that the items were applied.
  EXPECT_EQ(again.ErrorWidth(), 100);
  StopChartEngine();
  FreeSeriesTypes();
}

TEST(SpreadClasses, StatsPageUntilTheEngineStops) {
  FreeSeriesTypes();
  const int limit = AxisPixelLimit();
  StartChartEngine();
  // Puts back the limit read before the engine started, so the rest runs with the earlier value.
  SetAxisPixelLimit(limit);
  struct Entry {
    const TSeriesClass* cls;
    std::string name;
  };
  for (const Entry& e : {Entry{&ErrorBarSeriesClass(), "Error Bar"}, Entry{&ErrorSeriesClass(), "Error"},
                         Entry{&HighLowSeriesClass(), "High-Low"}}) {
    const TVuzSeriesType* t = SeriesTypes()->FindByClass(*e.cls);
    ASSERT_NE(t, nullptr) << e.name;
    EXPECT_EQ(t->Description(), e.name);
    EXPECT_EQ(t->GalleryPage(), "Stats");
    EXPECT_EQ(t->gallerySeries, 1);
  }
  TErrorBarSeries s;
  // The lookup must give the object's own class, not that of the closely related TErrorSeries.
  EXPECT_EQ(SeriesClassOf(s), &ErrorBarSeriesClass());
  StopChartEngine();
  for (const TSeriesClass* c : {&ErrorBarSeriesClass(), &ErrorSeriesClass(), &HighLowSeriesClass()})
    EXPECT_EQ(SeriesTypes()->FindByClass(*c), nullptr) << c->name;
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
