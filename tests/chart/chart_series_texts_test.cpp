// The chart component with real series: mark and legend texts, stored points,
// copies, samples, the series registry and the class switch.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/series_types.h"
#include "support/qt_fixtures.h"
#include "support/recording_paint_device.h"
#include "support/series_support.h"

namespace tarv::chart {
namespace {

using testing::FailureOf;
using testing::Values;

// The chart is declared after owner and so is destroyed first, while its series are still alive;
// owner then deletes the series, which are its children.
class SeriesInChart : public ::testing::Test {
 protected:
  // The size equals the rectangle the tests draw into, so positions asked of a series can be
  // compared with bitmap pixels. The fixed font keeps text widths repeatable.
  SeriesInChart() {
    chart.resize(480, 360);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
  }
  // Ownership goes to owner, so callers need not delete the series. Each y is added without an X,
  // which then counts up from 0 for a line; the points go in before the series joins the chart.
  template <class S = TLineSeries>
  S& Make(const std::string& name, std::vector<double> ys) {
    auto* s = new S(&owner);
    s->setObjectName(QString::fromStdString(name));
    for (double y : ys) s->AddValue(y);
    s->SetParentChart(&chart);
    return *s;
  }
  QObject owner;
  TChart chart;
};

TEST_F(SeriesInChart, MarkTexts) {
  TLineSeries& s = Make("s", {5, -5});
  s.PutLabel(0, "Lbl");
  s.Marks().SetStyle(smsLabelValue);
  EXPECT_EQ(s.GetMarkText(0), "Lbl 5");
  s.Marks().SetMultiLine(true);
  EXPECT_EQ(s.GetMarkText(0), "Lbl\r5");
  // -5 among 5 and -5: the mark shows 50 %, the legend -50 %.
  s.Marks().SetStyle(smsPercent);
  // The share is taken of the sum of absolute values: 5 + 5 = 10, so -5 is 50 %. The plain sum
  // would be 0 and give no share at all.
  EXPECT_EQ(s.GetMarkText(1), "50 %");
  EXPECT_EQ(s.LegendItemText(1, ltsPercent), "-50 %");
  EXPECT_EQ(s.LegendItemText(1, ltsRightValue), "-5") << "unlabelled: the bare value";
  // The literal is split because a hex escape takes in as many hex digits as follow: in one piece,
  // \x065 would be read as a single character instead of the separator 6 and the digit 5.
  EXPECT_EQ(s.LegendItemText(0, ltsRightValue), "Lbl\x06" "5");
  // A label of one blank gives no mark.
  s.PutLabel(1, " ");
  s.Marks().SetStyle(smsLabel);
  EXPECT_EQ(s.GetMarkText(1), "");
  // A point's own text, then the event.
  s.Marks().PointItem(0).Text() = {"one", "two"};
  // The item's own lines win over the style, which would give Lbl here. They are joined with \r\n,
  // unlike the single \r of a multi-line mark.
  EXPECT_EQ(s.GetMarkText(0), "one\r\ntwo");
  s.OnGetMarkText = [](TChartSeries&, int index, std::string& text) {
    text += "#" + std::to_string(index);
  };
  EXPECT_EQ(s.GetMarkText(0), "one\r\ntwo#0");
  // Mark widths are measured on the chart's canvas.
  EXPECT_GT(s.MarkTextWidth(0), 0);
  // Hidden marks count only the points whose own item shows.
  EXPECT_EQ(s.MaxMarkWidth(), s.MarkTextWidth(0));
  s.Marks().SetVisible(true);
  EXPECT_EQ(s.MaxMarkWidth(), std::max(s.MarkTextWidth(0), s.MarkTextWidth(1)));
}

TEST_F(SeriesInChart, MarkBoxesSitOnTheirPoints) {
  TChartSeries& s = Make<TChartSeries>("plain", {10, 30, 20, 25});
  s.Marks().SetVisible(true);
  s.Marks().SetStyle(smsValue);
  s.Marks().SetDrawEvery(2);
  std::vector<int> before;
  s.OnBeforeDrawMark = [&](TChartSeries&, int i) { before.push_back(i); };
  // Mark positions are filled in while drawing, so the bitmap has to be made before they are asked
  // for, though the image itself is not used.
  chart.MakeBitmap(clWhite, {0, 0, 480, 360});
  EXPECT_EQ(before, (std::vector<int>{0, 2}));
  for (int i : {0, 2}) {
    const TSeriesMarkPosition* p = s.Marks().Positions().PositionAt(i);
    ASSERT_NE(p, nullptr) << i;
    // Origin plus height is the row below the box, hence the - 1: a box that starts on row 100
    // with height 15 ends on row 114.
    EXPECT_EQ(p->BoxOrigin.y + p->BoxHeight - 1, s.YScreenPos(i)) << "bottom row on the point";
    EXPECT_EQ(p->BoxOrigin.x + p->BoxWidth / 2, s.XScreenPos(i)) << "centred";
    EXPECT_GT(p->BoxWidth, s.MarkTextWidth(i));
  }
  EXPECT_EQ(s.Marks().Positions().PositionAt(1), nullptr);
}

TEST_F(SeriesInChart, LegendListsSeriesAndValues) {
  TLineSeries& a = Make("Alpha", {1, 2, 3});
  TLineSeries& b = Make("Beta", {4, 5});
  // An inactive series stays in the legend while check boxes are shown, as it would otherwise have
  // no box to switch it on again; hence two items.
  b.SetActive(false);
  TCustomChartLegend& legend = chart.Legend();
  legend.SetCheckBoxes(true);
  QImage img = chart.MakeBitmap(clWhite, {0, 0, 480, 360});
  ASSERT_EQ(legend.Items().size(), 2u);
  EXPECT_EQ(legend.Items()[0].text, "Alpha");
  EXPECT_EQ(legend.Items()[1].text, "Beta");
  // The box of an item switches its series and the series linked to it.
  TLineSeries& twin = Make("Twin", {1});
  twin.SetShowInLegend(false);
  a.LinkedSeries = &twin;
  legend.ClickCheckBox(0);
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(twin.Active());
  // One active series without boxes: its values.
  legend.SetCheckBoxes(false);
  // Beta was switched off by hand and Twin through the link, so Alpha is now the one active series
  // and the legend changes from series names to its three values.
  a.SetActive(true);
  a.PutLabel(1, "mid");
  img = chart.MakeBitmap(clWhite, {0, 0, 480, 360});
  tarv::testing::SaveScreenshot(img, "chart_series_value_legend");
  ASSERT_EQ(legend.Items().size(), 3u);
  EXPECT_EQ(legend.Items()[0].text, "1");
  EXPECT_EQ(legend.Items()[1].text, "2");
}

TEST_F(SeriesInChart, StoredPoints) {
  TLineSeries& s = Make("s", {5, 6, 7});
  const std::string block = s.WriteData();
  // One byte for the kinds of data present, four for the count and eight for each value: 1 + 4 +
  // 24 = 29. The X places 0, 1, 2 are not stored; the reader counts them up again.
  EXPECT_EQ(block.size(), 1u + 4 + 3 * 8);
  EXPECT_EQ(block[0], 0);
  TLineSeries& back = Make("back", {});
  back.ReadData(block);
  EXPECT_EQ(Values(back.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Values(back.YValues()), (std::vector<double>{5, 6, 7}));
  EXPECT_TRUE(back.HasOwnData);
  // Labels, colours and X values round trip; a long label keeps 255 characters.
  s.PutLabel(1, std::string(300, 'q'));
  s.PutValueColor(2, clLime);
  s.PutXValue(0, -1);
  back.ReadData(s.WriteData());
  EXPECT_EQ(back.PointLabel(1), std::string(255, 'q'));
  EXPECT_EQ(back.ValueColor(2), clLime);
  EXPECT_EQ(back.XValue(0), -1);
  // A horizontal series keeps its mandatory values in X.
  THorizLineSeries& h = Make<THorizLineSeries>("h", {3, 4});
  // The values must land in the list that the target series uses for them, so both lists are
  // compared; filling them as for a line would swap the two.
  THorizLineSeries& hb = Make<THorizLineSeries>("hb", {});
  hb.ReadData(h.WriteData());
  EXPECT_EQ(Values(hb.XValues()), Values(h.XValues()));
  EXPECT_EQ(Values(hb.YValues()), Values(h.YValues()));
  // A block that does not hold what it says changes nothing.
  EXPECT_NE(FailureOf([&] { back.ReadData(std::string("\x00\x09\x00\x00\x00", 5)); }), "no failure");
  EXPECT_EQ(back.PointCount(), 3);
  EXPECT_EQ(SeriesDataKinds(s.StoredPoints(), true, s.GetSeriesColor()), 1 | 2 | 4);
}

TEST_F(SeriesInChart, AssignCopiesSettingsAndPointsOrSources) {
  TLineSeries& source = Make("source", {1, 2, 3});
  source.ValueFormat = "0.0";
  source.Marks().SetStyle(smsValue);
  // The target starts with a 9 so that appended points would show: the result must be 1, 2, 3 and
  // not 9, 1, 2, 3.
  TLineSeries& copy = Make("copy", {9});
  copy.AssignSeries(source);
  EXPECT_EQ(Values(copy.YValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(copy.ValueFormat, "0.0");
  EXPECT_EQ(copy.Marks().Style(), smsValue);
  // A series fed by another: the copy is fed by the same.
  TLineSeries& fed = Make("fed", {});
  fed.SetDataSource(&source);
  TLineSeries& copy2 = Make("copy2", {});
  copy2.AssignSeries(fed);
  ASSERT_EQ(copy2.DataSources().size(), 1u);
  // The copy is tied to source itself and not to fed, so it does not depend on the series it was
  // copied from.
  EXPECT_EQ(copy2.DataSources()[0], &source);
  EXPECT_EQ(copy2.PointCount(), 3);
}

TEST_F(SeriesInChart, SampleValues) {
  TLineSeries& s = Make("s", {});
  // Zero asks for the default number of points, 25 for a line, and does not mean an empty series.
  s.FillSampleValues(0);
  EXPECT_EQ(s.PointCount(), 25);
  for (int i = 0; i < s.PointCount(); ++i) EXPECT_GE(s.YValue(i), 0);
  s.SampleValueCount = 7;
  s.FillSampleValues(0);
  EXPECT_EQ(s.PointCount(), 7);
  EXPECT_EQ(FailureOf([&] { s.FillSampleValues(-1); }), "FillSampleValues NumValues must be > 0");
  EXPECT_EQ(s.PointCount(), 7);
  // A horizontal area shows ten; its values run along the vertical axis.
  THorizAreaSeries& h = Make<THorizAreaSeries>("h", {});
  h.FillSampleValues(0);
  EXPECT_EQ(h.PointCount(), 10);
  for (int i = 0; i < h.PointCount(); ++i) EXPECT_GE(h.XValue(i), 0);
}

// The registry is shared by the whole process, so it is emptied before each test, to start from a
// known state, and after it, to leave no types to the tests that follow.
class Registry : public SeriesInChart {
 protected:
  void SetUp() override { FreeSeriesTypes(); }
  void TearDown() override { FreeSeriesTypes(); }
};

TEST_F(Registry, StandardSeriesAndDescriptions) {
  TLineSeries& line = Make("line", {1});
  EXPECT_EQ(SeriesTypeDescription(line), "TLineSeries") << "not registered yet";
  RegisterStandardSeries();
  RegisterStandardSeries();
  // Registering twice must not double the entries: 9, not 18. The check is fatal because the lines
  // below use indices up to 7.
  ASSERT_EQ(SeriesTypes()->Count(), 9);
  EXPECT_EQ(SeriesTypes()->ItemAt(0).Description(), "Line");
  EXPECT_EQ(SeriesTypes()->ItemAt(1).Description(), "Bar");
  EXPECT_EQ(SeriesTypes()->ItemAt(2).Description(), "Horizontal\rBar");
  EXPECT_EQ(SeriesTypes()->ItemAt(2).gallerySeries, 2);
  EXPECT_EQ(SeriesTypes()->ItemAt(5).Description(), "Pie");
  EXPECT_EQ(SeriesTypes()->ItemAt(6).Description(), "Fast Line");
  EXPECT_EQ(SeriesTypes()->ItemAt(7).Description(), "Horizontal\rLine");
  EXPECT_EQ(SeriesTypes()->ItemAt(7).gallerySeries, 1);
  EXPECT_EQ(SeriesTypeDescription(line), "Line");
  // The description is looked up when it is asked for, not fixed at registration, so a text
  // changed afterwards shows at once. The texts are shared too, so the English one is put back
  // below.
  SetText(EngineText::Line, "Линия");
  EXPECT_EQ(SeriesTypeDescription(line), "Линия");
  SetText(EngineText::Line, EnglishText(EngineText::Line));
  EXPECT_EQ(SeriesTypeDescription(Make<TPointSeries>("p", {})), "Point");
}

TEST_F(Registry, NewSeriesTakeTheFirstFreeName) {
  TChartSeries* s1 = CreateSeriesInChart(&owner, &chart, LineSeriesClass());
  TChartSeries* s2 = CreateSeriesInChart(&owner, &chart, LineSeriesClass());
  TChartSeries* s3 = CreateSeriesInChart(&owner, &chart, PointSeriesClass());
  EXPECT_EQ(s1->objectName(), "Series1");
  EXPECT_EQ(s3->objectName(), "Series3");
  EXPECT_STREQ(s3->ClassName(), "TPointSeries");
  // Deleting a series takes it off the chart and frees its name. The next one fills the gap as
  // Series2 rather than going on to Series4, and the count is 3 - 1 + 1 = 3.
  delete s2;
  TChartSeries* again = CreateSeriesInChart(&owner, &chart, AreaSeriesClass());
  EXPECT_EQ(again->objectName(), "Series2");
  EXPECT_EQ(chart.SeriesCount(), 3);
  EXPECT_EQ(again->parent(), &owner);
}

TEST_F(Registry, SwitchKeepsValuesNamePlaceEventsAndDependents) {
  TLineSeries& first = Make("first", {0});
  // Held as a pointer because SwitchSeriesClass changes the variable itself to the new object. A
  // reference taken before the switch would still mean the old series.
  TChartSeries* series = &Make("Curve", {4, 5, 6});
  Make("last", {0});
  TLineSeries& fed = Make("fed", {});
  fed.SetDataSource(series);
  int clicks = 0;
  series->OnClick = [&](TChartSeries&, int, TMouseButton, TShiftState, int, int) { ++clicks; };
  // Kept for comparing addresses; it must not be dereferenced after the switch.
  TChartSeries* const old = series;
  SwitchSeriesClass(series, PointSeriesClass());
  ASSERT_NE(series, old);
  EXPECT_STREQ(series->ClassName(), "TPointSeries");
  EXPECT_EQ(series->objectName(), "Curve");
  EXPECT_EQ(Values(series->YValues()), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(chart.GetSeries(0), &first);
  EXPECT_EQ(chart.GetSeries(1), series) << "in the old one's place";
  EXPECT_EQ(chart.SeriesCount(), 4);
  ASSERT_EQ(fed.DataSources().size(), 1u);
  EXPECT_EQ(fed.DataSources()[0], series);
  series->OnClick(*series, 0, mbLeft, 0, 0, 0);
  EXPECT_EQ(clicks, 1);
  // The same class: nothing happens.
  TChartSeries* const kept = series;
  SwitchSeriesClass(series, PointSeriesClass());
  EXPECT_EQ(series, kept);
  TChartSeries* copy = DuplicateSeries(*series);
  EXPECT_STREQ(copy->ClassName(), "TPointSeries");
  EXPECT_EQ(copy->PointCount(), 3);
}

// A sloped line is whole: one pixel per step along its longer extent.
TEST_F(SeriesInChart, SlopedLinesHaveNoGaps) {
  TLineSeries& s = Make("s", {1, 2, 3});  // red, the first palette colour
  ASSERT_EQ(s.SeriesColor(), clRed);
  const QImage img = chart.MakeBitmap(clWhite, {0, 0, 480, 360});
  int red = 0;
  // Pixels have to match pure red exactly, so a smoothed line with blended edges would fall short
  // of the count.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) red += img.pixelColor(x, y) == QColor(255, 0, 0);
  // The longer extent gives the fewest pixels an unbroken line can have: 300 columns by 200 rows
  // take about 300 pixels, one in each column. Two are allowed for at the ends.
  const int steps = std::max(std::abs(s.XScreenPos(2) - s.XScreenPos(0)),
                             std::abs(s.YScreenPos(2) - s.YScreenPos(0)));
  EXPECT_GE(red, steps - 2);
}

// A chart as the windows show one, rendered offscreen at 96 DPI.
TEST_F(SeriesInChart, RendersTitledChartWithLegend) {
  chart.Title().SetText({"Apparent resistivity"});
  chart.Foot().SetText({"Profile 1"});
  chart.LeftAxis().Title().SetCaption("Ohm m");
  chart.BottomAxis().Title().SetCaption("x, m");
  TLineSeries& a = Make("a", {10, 20, 15, 30});
  a.SetTitle("Spacing 1");
  a.SetSeriesColor(clRed);
  TLineSeries& b = Make("b", {5, 8, 12, 9});
  b.SetTitle("Spacing 2");
  b.SetSeriesColor(clBlue);
  TPointSeries& p = Make<TPointSeries>("p", {25, 3});
  p.SetTitle("Marked");
  p.SetSeriesColor(clLime);
  chart.Legend().SetCheckBoxes(true);
  const QImage img = chart.MakeBitmap(clWhite, {0, 0, 480, 360});
  ASSERT_FALSE(img.isNull());
  tarv::testing::SaveScreenshot(img, "chart_component_render");
  auto count = [&](QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  };
  EXPECT_GT(count(QColor(255, 0, 0)), 50) << "the red line";
  EXPECT_GT(count(QColor(0, 0, 255)), 50) << "the blue line and the title";
  EXPECT_GT(count(QColor(0, 255, 0)), 10) << "the points";
  // The recorded primitives: titles, axis titles and legend entries in their places.
  tarv::testing::RecordingPaintDevice device(480, 360);
  // The bitmap shows that the colours arrive; this second drawing goes to a recording device to
  // get at the strings themselves.
  chart.DrawUnbuffered(&device, {0, 0, 480, 360});
  std::vector<std::string> texts;
  for (const auto& t : device.Engine().texts) texts.push_back(t.text);
  for (const char* expected : {"Apparent resistivity", "Profile 1", "Ohm m", "x, m", "Spacing 1",
                               "Spacing 2", "Marked"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  const TCustomChartLegend& legend = chart.Legend();
  ASSERT_EQ(legend.Items().size(), 3u);
  EXPECT_LT(legend.Items()[0].yText, legend.Items()[1].yText);
  EXPECT_GE(legend.ShapeBounds.Left, chart.ChartRectangle.Right);
}

}  // namespace
}  // namespace tarv::chart
