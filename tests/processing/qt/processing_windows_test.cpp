// The processing windows and commands over a fake main window: bars, titles,
// markers, the threshold line, the histogram points, the effect search's view, the
// merge dialog and the deletions, checked on what is handed to the charts and the
// host.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <set>
#include <tuple>

#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_value_tools.h"
#include "fake_host.h"
#include "processing/fixtures.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "processing/error_markers.h"
#include "processing/qt/processing_commands.h"
#include "processing/qt/histogram_window.h"
#include "processing/qt/error_distribution_window.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"

namespace tarv {
namespace {

using testing::FakeHost;

using testing::Row;

// A line of electrodes 1 m apart with unselected rows (0, 1, 2 + k, 3 + k), U/I 1 + i.
SurveyModel Line(int electrodes, int rows) {
  SurveyModel m = testing::LineSurvey(electrodes);
  // The receivers repeat every four rows: row 4 has the electrodes of row 0 again, with U/I 5
  // instead of 1.
  for (int i = 0; i < rows; ++i)
    m.Measurements.push_back(testing::With(Row(0, 1, 2 + i % 4, 3 + i % 4, 1.0 + i), col::Selected, 0));
  return m;
}

// Shared fixture: a test usually fills host.model, calls Make and then drives the commands or the
// form. The host is declared before the commands that refer to it, so it is destroyed after them.
struct Windows : ::testing::Test {
  FakeHost host;
  std::unique_ptr<ProcessingCommands> commands;
  int dialogs = 0;
  // May be called again, which builds new windows; references taken from form() before that are
  // then dangling. The row hook looks the commands up when it runs, so it reaches the current
  // ones. Before the first call the accessors below have nothing to return.
  void Make() {
    commands = std::make_unique<ProcessingCommands>(host, nullptr);
    host.onRowChanged = [this](int row) { commands->ProtocolRowChanged(row); };
  }
  TForm6& form() { return commands->Form6(); }
  chart::TBarSeries& bars() { return form().Series1(); }
  chart::TPointSeries& markers() { return form().Series3(); }
  // Lays the chart out so that bar and line pixels are known.
  void Layout() { (void)form().Chart1().grab(); }
  // Bar bounds come from the last drawing, so the chart is laid out first. The middle of the bar
  // is a point that a click surely hits.
  QPoint BarPoint(int index) {
    Layout();
    const TRect r = bars().CalcBarBounds(index);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

ErrorDistribution ThreeBars() {
  ErrorDistribution d;
  d.groupBy = ErrorGrouping::Measurement;
  d.titlePrefix = Message(67) + "2" + Message(68);
  d.bars = {{1, 0.01, 0x0000FF}, {2, 0.03, 0x00FF00}, {3, 0, 0xFF0000}};
  // A list holds the rows compared for its bar: bars 1 and 2 were compared with each other, bar 3
  // with nothing, hence its empty list and zero height.
  d.rowLists = {{0, 1}, {1, 0}, {}};
  // The mean of the two bars that have a partner: (0.01 + 0.03) / 2. The empty third bar does not
  // lower it.
  d.overallMean = 0.02;
  d.pairCount = 2;
  return d;
}

TEST_F(Windows, ThresholdTitleCountsBarsStrictlyAboveAndSelectsThem) {
  host.model = Line(6, 3);
  Make();
  form().ShowDistribution(ThreeBars());
  EXPECT_TRUE(form().isVisible());
  EXPECT_FALSE(form().windowFlags() & Qt::WindowStaysOnTopHint) << "the open dialog comes over it";
  EXPECT_EQ(form().size(), QSize(481, 309));
  ASSERT_EQ(bars().PointCount(), 3);
  EXPECT_EQ(bars().XValue(1), 2);
  EXPECT_EQ(bars().YValue(1), 0.03);
  EXPECT_EQ(bars().ValueColor(1), 0x00FF00);
  // The line starts at the overall mean. Of the heights 0.01, 0.03 and 0 one lies above 0.02,
  // hence 1/3 in the title.
  EXPECT_EQ(form().ChartTool1().Value(), 0.02);
  const std::string expected = Message(67) + "2" + Message(68) + " 0.02000, 1/3";
  ASSERT_EQ(form().Chart1().Title().Text().size(), 1u);
  EXPECT_EQ(form().Chart1().Title().Text()[0], expected);

  QTest::mouseClick(&form().SpeedButton1(), Qt::LeftButton);
  // The list of the second bar names rows 1 and 0, but the button ticks the bar's own row and
  // leaves the partner alone.
  EXPECT_EQ(host.model.Measurements[1][col::Selected], 1);
  EXPECT_EQ(host.model.Measurements[0][col::Selected], 0);

  // A bar exactly at the line is neither counted nor selected.
  host.model.Measurements[1][col::Selected] = 0;
  form().ChartTool1().SetValue(0.03);
  // The value is set without a mouse, so the end-of-drag handler is called by hand to recount. The
  // mean in the title stays at 0.02000; the count alone follows the line, and 0.03 is not above
  // 0.03.
  form().ChartTool1EndDragLine();
  EXPECT_EQ(form().Chart1().Title().Text()[0], Message(67) + "2" + Message(68) + " 0.02000, 0/3");
  form().SpeedButton1Click();
  for (const MeasurementRow& r : host.model.Measurements) EXPECT_EQ(r[col::Selected], 0);
  testing::SaveScreenshot(form().grab().toImage(), "tform6_three_bars");
}

// The rows the button ticks are an undo step of their own: a value typed just
// before, which the undo timer has not seen yet, stays when undo takes the ticks
// back.
TEST_F(Windows, SelectingTheRowsAboveTheLineIsAnUndoStepOfItsOwn) {
  host.model = Line(6, 3);
  Make();
  TakeHistorySnapshot(host.model);  // the timer saw the survey
  // Typed after the snapshot, so at this point the history does not hold it. If the button ticked
  // rows without first taking a step, this value and the ticks would fall into one step and be
  // undone together.
  host.model.Measurements[2][col::U] = 7;
  form().ShowDistribution(ThreeBars());
  QTest::mouseClick(&form().SpeedButton1(), Qt::LeftButton);
  ASSERT_EQ(host.model.Measurements[1][col::Selected], 1);
  EXPECT_EQ(host.undoSteps, 1);
  // The history now holds three states: the original survey, the one with U = 7, and the one with
  // the tick as well. Undo goes back from the third to the second.
  TakeHistorySnapshot(host.model);  // as the undo button does first
  ASSERT_TRUE(UndoLastChange(host.model, 0).restored);
  EXPECT_EQ(host.model.Measurements[1][col::Selected], 0) << "the ticks taken back";
  EXPECT_EQ(host.model.Measurements[2][col::U], 7) << "the value typed before them kept";
}

TEST_F(Windows, DraggingTheLineRewritesTheTitle) {
  host.model = Line(6, 3);
  Make();
  form().ShowDistribution(ThreeBars());
  Layout();
  chart::TChart& c = form().Chart1();
  const TRect r = c.ChartRectangle;
  const int x = (r.Left + r.Right) / 2;
  // The pixels are taken from the axis after Layout, since the scale is known only once the chart
  // has been drawn.
  const int y0 = c.LeftAxis().ValueToPixel(0.02);
  const int y1 = c.LeftAxis().ValueToPixel(0.005);
  const int fills = host.fills;
  // The handlers are called directly, so the flag is cleared before each event; otherwise a value
  // left by one event could reach the next.
  c.StopMouse = false;
  c.MouseDown(chart::mbLeft, chart::ssLeft, x, y0);
  c.StopMouse = false;
  c.MouseMove(chart::ssLeft, x, y1);
  c.StopMouse = false;
  c.MouseUp(chart::mbLeft, chart::ssLeft, x, y1);
  // A pixel stands for a small range of values, so the dropped line is checked to lie between 0
  // and 0.01 instead of being exactly 0.005. Any value in that range leaves the bars 0.01 and 0.03
  // above it, hence 2/3.
  EXPECT_LT(form().ChartTool1().Value(), 0.01);
  EXPECT_GT(form().ChartTool1().Value(), 0);
  EXPECT_EQ(c.Title().Text()[0], Message(67) + "2" + Message(68) + " 0.02000, 2/3");
  // The drag goes through the grid too: it must have been filled again at least once since the
  // count was taken.
  EXPECT_GT(host.fills, fills);
}

// Five rows; row 4 was compared with rows 2 and 0.
ErrorDistribution FiveRows() {
  ErrorDistribution d;
  d.groupBy = ErrorGrouping::Measurement;
  d.titlePrefix = "p";
  for (int i = 0; i < 5; ++i) d.bars.push_back({i + 1.0, 0.1 * (i + 1), 0xFF0000});
  d.rowLists.resize(5);
  // A flat list of three compared pairs, (4, 2), (2, 4) and (0, 4). The bar's own row may stand in
  // either place, and row 2 occurs twice, so the markers must handle repeats.
  d.rowLists[4] = {4, 2, 2, 4, 0, 4};
  d.rowLists[2] = {4, 2};
  d.rowLists[0] = {0, 4};
  return d;
}

// Mean errors near 4e-5: the left axis reads them as they are, each label once.
TEST_F(Windows, SmallMeanErrorsReadAsTheyAreOnTheLeftAxis) {
  host.model = Line(8, 5);
  Make();
  form().resize(TForm6::kWidth, TForm6::kHeight);
  ErrorDistribution d = FiveRows();
  const double heights[] = {3.1e-5, 4.2e-5, 3.8e-5, 4.6e-5, 2.9e-5};
  for (int i = 0; i < 5; ++i) d.bars[static_cast<std::size_t>(i)].height = heights[i];
  d.overallMean = 4e-5;
  form().ShowDistribution(d);
  Layout();
  testing::SaveScreenshot(form().grab().toImage(), "tform6_mean_errors_near_4e-5");
  const std::vector<chart::AxisLabel> labels = form().Chart1().LeftAxis().CalcLabels();
  ASSERT_GE(labels.size(), 3u);
  std::vector<std::string> texts;
  for (const chart::AxisLabel& l : labels) texts.push_back(l.text);
  // Ticks closer together than the last printed decimal would give neighbouring labels the same
  // text, for example 0.00004 twice; comparing neighbours catches that.
  for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << i;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0.00004"), texts.end()) << ::testing::PrintToString(texts);
}

// Every axis of the window shows at least three distinct labels over bar heights
// of any size, for few and for many bars (the electrodes' grouping).
TEST_F(Windows, BothAxesShowAtLeastThreeLabelsOverAnyHeights) {
  host.model = Line(8, 5);
  Make();
  form().resize(TForm6::kWidth, TForm6::kHeight);
  for (int count : {1, 2, 5, 48}) {
    // The 13 heights run from 1.2e-5 to 950 and are combined with four bar counts, so 52
    // distributions pass through the same window, which also shows that no axis range is left over
    // from the previous one.
    for (double top : {1.2e-5, 4.6e-5, 3e-4, 0.0014, 0.002, 0.009, 0.05, 0.31, 1.0, 1.7, 7.5, 42.0, 950.0}) {
      ErrorDistribution d;
      d.groupBy = count > 5 ? ErrorGrouping::Electrode : ErrorGrouping::Spacing;
      d.titlePrefix = "p";
      // The heights vary between 0.4 and 1 of the top: (i * 7) % 5 runs through 0, 2, 4, 1, 3,
      // which gives the factors 0.4, 0.7, 1, 0.55 and 0.85.
      for (int i = 0; i < count; ++i) d.bars.push_back({i + 1.0, top * (0.4 + 0.6 * ((i * 7) % 5) / 4.0), 0xFF0000});
      // Makes the highest bar exactly the top for each count. With one bar the formula alone would
      // give 0.4 of it, with two bars 0.7.
      d.bars.back().height = top;
      d.overallMean = top / 2;
      form().ShowDistribution(d);
      Layout();
      for (chart::TChartAxis* axis : {&form().Chart1().LeftAxis(), &form().Chart1().BottomAxis()}) {
        const std::vector<chart::AxisLabel> labels = axis->CalcLabels();
        std::set<std::string> texts;
        for (const chart::AxisLabel& l : labels) texts.insert(l.text);
        std::vector<std::string> all;
        for (const chart::AxisLabel& l : labels) all.push_back(l.text);
        // A single bar has a single position, so three different labels cannot be asked of the
        // bottom axis.
        if (count == 1 && axis == &form().Chart1().BottomAxis()) continue;
        EXPECT_GE(texts.size(), 3u) << count << " bars up to " << top << (axis == &form().Chart1().LeftAxis() ? " left: " : " bottom: ")
                                    << ::testing::PrintToString(all);
      }
    }
  }
}

TEST_F(Windows, ClickOnABarMakesItsRowCurrentAndMarksThePartners) {
  host.model = Line(8, 5);
  Make();
  form().ShowDistribution(FiveRows());
  // FiveRows sets no overall mean, yet the title gives 0.3000, the mean of the heights 0.1 to 0.5:
  // the figure is worked out from the bars. The count 5/5 means that the line lies below the
  // lowest bar.
  EXPECT_EQ(form().Chart1().Title().Text()[0], "p 0.3000, 5/5");
  const QPoint p = BarPoint(4);
  QTest::mouseClick(&form().Chart1(), Qt::LeftButton, {}, p);
  // Grid rows count from 1 because of the header, so bar index 4, which is row 4, becomes grid row
  // 5.
  EXPECT_EQ(host.currentGridRow, 5);
  EXPECT_EQ(host.model.Measurements[4][col::Selected], 0) << "a left click does not tick";
  // Own row lime, partners in the colour of their place; the grid's follow of the
  // click's own row change marks nothing twice.
  const std::vector<std::pair<int, std::int32_t>> expected = {
      {4, 0x00FF00}, {2, kCompareMarkerColours[1]}, {2, kCompareMarkerColours[2]},
      {4, 0x00FF00}, {0, kCompareMarkerColours[4]}, {4, 0x00FF00}};
  // Traced through the list 4, 2, 2, 4, 0, 4: places 0, 3 and 5 are the clicked row, places 1 and
  // 2 are row 2, and place 4 is row 0. The order is part of the check, since a later mark on the
  // same row covers an earlier one.
  EXPECT_EQ(host.markers, expected);
  // The lime bar point and three partners (the marker series keeps X ascending).
  std::multiset<std::tuple<double, double, std::int64_t>> points;
  // Collected in a multiset because the series sorts by X and so loses the order of marking, while
  // row 2 has two points that must both be counted.
  for (int i = 0; i < markers().PointCount(); ++i)
    points.insert({markers().XValue(i), markers().YValue(i), markers().ValueColor(i)});
  const std::multiset<std::tuple<double, double, std::int64_t>> expectedPoints = {
      {5, bars().YValue(4), 0x00FF00},
      {3, bars().YValue(2), kCompareMarkerColours[1]},
      {3, bars().YValue(2), kCompareMarkerColours[2]},
      {1, bars().YValue(0), kCompareMarkerColours[4]}};
  // Six marks in the grid but four points here: the clicked row is marked lime three times in the
  // grid and has one point on the chart.
  EXPECT_EQ(points, expectedPoints);
  testing::SaveScreenshot(form().grab().toImage(), "tform6_clicked_bar");

  host.markers.clear();
  QTest::mouseClick(&form().Chart1(), Qt::RightButton, {}, BarPoint(2));
  EXPECT_EQ(host.currentGridRow, 3);
  EXPECT_EQ(host.model.Measurements[2][col::Selected], 1) << "a right click ticks";
  // One row was ticked, so one grid row is refreshed instead of the whole grid being filled.
  EXPECT_EQ(host.refreshed, std::vector<std::size_t>{2});
}

TEST_F(Windows, GridRowChangesAreFollowedOnlyWhileVisible) {
  host.model = Line(8, 5);
  Make();
  form().ShowDistribution(FiveRows());
  commands->ProtocolRowChanged(0);
  // The list of row 0 is 0, 4: its own row in lime, then row 4 in the colour of place 1. Unlike a
  // click on a bar, this starts from the grid.
  EXPECT_EQ(host.markers, (std::vector<std::pair<int, std::int32_t>>{{0, 0x00FF00}, {4, kCompareMarkerColours[1]}}));
  // Moving the grid from here would raise another row change and call the follow again from within
  // itself.
  EXPECT_EQ(host.currentGridRow, 1) << "a follow moves no grid row";
  form().close();
  EXPECT_FALSE(form().isVisible());
  EXPECT_GE(host.redraws, 1) << "closing redraws the view";
  host.markers.clear();
  // The window object still exists and still has its bars after closing, so it is its visibility
  // that must stop the follow.
  commands->ProtocolRowChanged(4);
  EXPECT_TRUE(host.markers.empty());
}

TEST_F(Windows, OtherGroupingsOnlyClearTheMarkers) {
  host.model = Line(8, 5);
  Make();
  form().ShowDistribution(FiveRows());
  // Puts markers on the chart first, so that the check for zero points below can fail if they are
  // not removed.
  commands->ProtocolRowChanged(4);
  ASSERT_GT(markers().PointCount(), 0);
  ErrorDistribution byElectrode = FiveRows();
  byElectrode.groupBy = ErrorGrouping::Electrode;
  // Electrode bars do not stand for table rows, so there is no row for a click to go to: the grid
  // must stay at row 1 and receive no marks.
  byElectrode.rowLists.clear();
  form().ShowDistribution(byElectrode);
  host.markers.clear();
  QTest::mouseClick(&form().Chart1(), Qt::LeftButton, {}, BarPoint(4));
  EXPECT_EQ(markers().PointCount(), 0);
  EXPECT_TRUE(host.markers.empty());
  EXPECT_EQ(host.currentGridRow, 1);
}

// Markers of a per-measurement run sit at row positions; the electrode dispersion
// that follows shows its bars alone, over the electrodes' range.
TEST_F(Windows, TheDispersionAfterAPerMeasurementRunShowsNoOldMarkers) {
  host.model = Line(24, 0);
  // Here a runs from 0 to 20, which gives 21 pairs and 42 rows. The second row of a pair swaps
  // source and receiver of the first and differs by 0.5 in U/I, so each row has a partner and a
  // non-zero error.
  for (int a = 0; a + 3 < 24; ++a) {
    host.model.Measurements.push_back(Row(a, a + 1, a + 2, a + 3, 10.0 + a));
    host.model.Measurements.push_back(Row(a + 2, a + 3, a, a + 1, 10.5 + a));
  }
  Make();
  commands->N48Click();
  ASSERT_EQ(form().GroupBy(), ErrorGrouping::Measurement);
  // Row 30 lies beyond the number of electrodes, so its marker stands to the right of X = 24. If
  // it stayed, it would stretch the bottom axis of the dispersion past the 25 allowed below.
  commands->ProtocolRowChanged(30);
  ASSERT_GT(markers().PointCount(), 0);
  double far = 0;
  for (int i = 0; i < markers().PointCount(); ++i) far = std::max(far, markers().XValue(i));
  ASSERT_GT(far, 24);
  commands->N65Click();
  EXPECT_EQ(form().GroupBy(), ErrorGrouping::Electrode);
  EXPECT_EQ(markers().PointCount(), 0);
  ASSERT_GT(bars().PointCount(), 0);
  Layout();
  EXPECT_LE(form().Chart1().BottomAxis().Maximum(), 25);
  testing::SaveScreenshot(form().grab().toImage(), "tform6_dispersion_after_rows");
}

TEST_F(Windows, AChangedTableClearsTheBarsInsteadOfNamingOldRows) {
  host.model = Line(8, 5);
  Make();
  form().ShowDistribution(FiveRows());
  // Rows deleted elsewhere: the window's bars name rows that are gone.
  host.model.Measurements.resize(2);
  // Row 1 still exists after the cut, so checking the index alone would notice nothing. The window
  // has to see that the table is no longer the one its bars were made from, and forget them.
  commands->ProtocolRowChanged(1);
  EXPECT_TRUE(host.markers.empty());
  EXPECT_EQ(bars().PointCount(), 0);
  EXPECT_TRUE(form().RowLists().empty());
  EXPECT_TRUE(host.prompt.messages.empty()) << "no range error";
  // With the bars gone the button has nothing above the line and must not tick rows by their old
  // numbers.
  form().SpeedButton1Click();
  for (const MeasurementRow& r : host.model.Measurements) EXPECT_EQ(r[col::Selected], 0);

  // Same count, other rows (a sort): also forgotten.
  host.model = Line(8, 5);
  form().ShowDistribution(FiveRows());
  // The swap leaves five rows, so a comparison of row counts would miss it; the contents or their
  // order must be compared.
  std::swap(host.model.Measurements[0], host.model.Measurements[3]);
  commands->ProtocolRowChanged(4);
  EXPECT_TRUE(host.markers.empty());
  EXPECT_EQ(bars().PointCount(), 0);
}

TEST_F(Windows, MeanErrorsByMeasurementFillTheWindowAndNoPairLeavesItHidden) {
  host.model = Line(8, 0);
  // The first two rows are the same four electrodes with source and receiver exchanged, which
  // makes them a pair. The third has no counterpart, so its bar has zero height.
  host.model.Measurements = {Row(1, 2, 5, 6, 10), Row(5, 6, 1, 2, 11), Row(0, 1, 3, 4, 5)};
  Make();
  commands->N48Click();
  ASSERT_TRUE(form().isVisible());
  EXPECT_EQ(form().GroupBy(), ErrorGrouping::Measurement);
  ASSERT_EQ(bars().PointCount(), 3);
  // The error of a pair is the squared difference of the logarithms: for 10 and 11 it is 0.0953
  // squared, about 0.00908.
  const double e = std::pow(std::log(10.0) - std::log(11.0), 2);
  EXPECT_NEAR(bars().YValue(0), e, 1e-15);
  EXPECT_EQ(bars().YValue(2), 0);
  EXPECT_TRUE(bars().Locked && markers().Locked);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the title and leaves the mean and the count after it open.
  EXPECT_EQ(form().Chart1().Title().Text()[0].rfind(Message(67) + "1" + WithCounts(Message(68), {"1"}, MessageLanguage()), 0), 0u);

  form().hide();
  // The counterpart of the first row is gone, so no pair is left. The other command must then
  // report it, empty the bars of the previous run and leave the window hidden.
  host.model.Measurements = {Row(1, 2, 5, 6, 10), Row(0, 1, 3, 4, 5)};
  commands->N47Click();
  EXPECT_EQ(host.prompt.messages, std::vector<std::string>{Message(69)});
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(bars().PointCount(), 0);
}

// ---- Histogram.

struct Histogram : Windows {
  // Filled while the dialog is up. Runs append to these lists and nothing resets them or the flag,
  // so a test that runs twice clears what it checks again.
  std::vector<double> xs, ys;
  bool shown = false, logAxis = false;
  void Run(int parameter) {
    host.model.DisplayParameter = parameter;
    Make();
    // Stands in for the modal loop, which would wait for a user. It reads the series, takes the
    // picture and answers at once; if the command opens no dialog, it is not called and shown
    // stays false.
    commands->RunDialog = [this, parameter](QDialog& d) {
      shown = true;
      // The cast is unchecked and relies on this command opening the histogram window and no other
      // dialog.
      auto& h = static_cast<Tdistrfrm&>(d);
      logAxis = h.Chart1().BottomAxis().Logarithmic();
      for (int i = 0; i < h.Series1().PointCount(); ++i) {
        xs.push_back(h.Series1().XValue(i));
        ys.push_back(h.Series1().YValue(i));
      }
      d.resize(Tdistrfrm::kWidth, Tdistrfrm::kHeight);
      testing::SaveScreenshot(d.grab().toImage(), QStringLiteral("tdistrfrm_parameter_%1").arg(parameter));
      return int(QDialog::Accepted);
    };
    commands->N52Click();
  }
};

TEST_F(Histogram, ResistivitiesCountOnALogAxis) {
  host.model = Line(4, 3);
  const double rho[] = {10, 100, 1000};
  for (int i = 0; i < 3; ++i) host.model.Measurements[static_cast<std::size_t>(i)][col::Rho] = rho[i];
  Run(1);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(logAxis);
  ASSERT_EQ(xs.size(), 40u);
  EXPECT_DOUBLE_EQ(xs.front(), 10);
  EXPECT_DOUBLE_EQ(xs.back(), 1000);
  // The ends hold 10 and 1000. The value 100 is at 19.5 steps of 39 on the log scale and is
  // counted at index 20; the other 37 bars must be zero.
  for (std::size_t b = 0; b < 40; ++b) EXPECT_EQ(ys[b], (b == 0 || b == 20 || b == 39) ? 1 : 0) << b;
  EXPECT_EQ(commands->Distrfrm().size(), QSize(696, 375));
  EXPECT_FALSE(commands->Distrfrm().ChartTool1().Active()) << "no bound stored";
}

TEST_F(Histogram, ChargeabilityAndNonPositiveValuesUseALinearAxis) {
  host.model = Line(4, 3);
  // A negative and a zero value have no logarithm, so the range -2 to 4 can be shown only on a
  // linear axis.
  const double eta[] = {-2, 0, 4};
  for (int i = 0; i < 3; ++i) host.model.Measurements[static_cast<std::size_t>(i)][col::Eta] = eta[i];
  Run(4);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(logAxis);
  EXPECT_DOUBLE_EQ(xs.front(), -2);
  EXPECT_DOUBLE_EQ(xs.back(), 4);

  // U/I all at or below zero: the log axis has nothing to show and turns linear.
  xs.clear();
  shown = false;
  // The values are -1, -2 and -3, so the linear axis must begin at -3.
  for (int i = 0; i < 3; ++i) host.model.Measurements[static_cast<std::size_t>(i)][col::UI] = -1.0 - i;
  Run(2);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(logAxis);
  EXPECT_DOUBLE_EQ(xs.front(), -3);
}

TEST_F(Histogram, EqualValuesSpanOneDecadeAndNoValueShowsNothing) {
  host.model = Line(4, 2);
  // Equal values have no span, which would leave bars of zero width. The axis is widened to one
  // decade instead, and both rows are counted in the same bar near its middle.
  for (MeasurementRow& r : host.model.Measurements) r[col::Rho] = 50;
  Run(1);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(logAxis);
  EXPECT_NEAR(std::log10(xs.back()) - std::log10(xs.front()), 1.0, 1e-12);
  EXPECT_EQ(ys[20], 2);

  shown = false;
  // With each value missing there is no range to draw, and the command must return before opening
  // the dialog.
  for (MeasurementRow& r : host.model.Measurements) r[col::Rho] = MissingValue;
  Run(1);
  EXPECT_FALSE(shown);
}

// ---- P-effect.

TEST_F(Windows, EffectSearchShowsTheTypicalCurveWhileAskingAndRestoresTheView) {
  host.model = testing::Survey48();
  // The three settings differ from the 2, 2, 2 that the search uses, so a setting not switched, or
  // not put back, shows up in the checks.
  host.model.ViewMode = 1;
  host.model.GraphGrouping = 0;
  host.model.DisplayParameter = 1;
  Make();
  struct Seen {
    int view = -1, grouping = -1, parameter = -1;
    bool curve = false;
    std::size_t points = 0;
  } seen;
  // Runs inside the question, the only moment at which the temporary view and the curve can be
  // seen; by the time the command returns both are gone.
  host.prompt.whileAsking = [&] {
    seen = {host.model.ViewMode, host.model.GraphGrouping, host.model.DisplayParameter, host.typicalShown,
            host.typicalCurve.size()};
  };
  host.prompt.answer = std::nullopt;  // Cancel
  commands->N49Click();
  EXPECT_EQ(host.prompt.asked, 1);
  EXPECT_EQ(seen.view, 2);
  EXPECT_EQ(seen.grouping, 2);
  EXPECT_EQ(seen.parameter, 2);
  EXPECT_TRUE(seen.curve);
  EXPECT_GT(seen.points, 1u);
  EXPECT_FALSE(host.typicalShown);
  EXPECT_EQ(host.typicalRemoved, 1);
  EXPECT_EQ(host.model.ViewMode, 1);
  EXPECT_EQ(host.model.GraphGrouping, 0);
  EXPECT_EQ(host.model.DisplayParameter, 1);
  // The view is drawn at least twice: once with the effect view, once with the user's view
  // restored.
  EXPECT_GE(host.redraws, 2);
  for (const MeasurementRow& r : host.model.Measurements) EXPECT_EQ(r[col::Selected], 0) << "Cancel selects nothing";

  // C-effect on receivers; a failing search still takes the curve away.
  host.prompt.answer = "0.01";
  // The new hook records the grouping alone; the other fields keep what the first search left
  // there.
  host.prompt.whileAsking = [&] { seen.grouping = host.model.GraphGrouping; };
  commands->C1Click();
  EXPECT_EQ(seen.grouping, 4);
  EXPECT_EQ(host.typicalRemoved, 2);
  // The rows keep their group numbers while the list they point into is emptied, so the search
  // fails with an out-of-range error in the middle of its work.
  host.grouping = [](SurveyModel& m) { m.AbPairs.clear(); };  // groups that name no pair
  EXPECT_THROW(commands->N49Click(), std::out_of_range);
  // The error leaves the command, yet the curve has been taken away and the view put back. That
  // cleanup must therefore run on the way out of an exception too, not just after a normal return.
  EXPECT_EQ(host.typicalRemoved, 3);
  EXPECT_EQ(host.model.ViewMode, 1);
}

// ---- Spacing merge.

struct Merge : Windows {
  // Source (1, 2), receivers (5, 6) in spacing group 2 and (6, 7) in group 3.
  void SetUp() override {
    host.model = Line(10, 0);
    // U is set with a current of 1, so voltages and U/I have the same numbers and the sums are
    // easy to follow.
    auto row = [](int m, int n, double u, int group) {
      MeasurementRow r = Row(1, 2, m, n, MissingValue);
      r[col::U] = u;
      r[col::Current] = 1;
      r[col::SpacingGroup] = group;
      return r;
    };
    host.model.Measurements = {row(5, 6, 4, 2), row(6, 7, 3, 3), row(3, 4, 5, 0)};
    for (std::size_t i = 0; i < host.model.Measurements.size(); ++i) ComputeRowGeometry(i, host.model, host.currents);
    // The real grouping would replace the group numbers set by hand above. This one only provides
    // four spacings, which become the range 1 to 4 of the spin box.
    host.grouping = [](SurveyModel& m) { m.Spacings = {1, 2, 3, 4}; };
    Make();
  }
  QDialog* seen = nullptr;
  QString caption;
  int minimum = 0, maximum = 0;
  // Arms the dialog before the command is run. The spin value and the choice are captured by copy,
  // because the lambda is called after this function has returned.
  void Answer(int spin, bool ok) {
    commands->RunDialog = [=, this](QDialog& d) {
      seen = &d;
      caption = d.windowTitle();
      auto* s = d.findChild<QSpinBox*>();
      minimum = s->minimum();
      maximum = s->maximum();
      EXPECT_EQ(commands->SpacingMergeDialog, &d);
      // The box counts spacings from 1 and the highlight counts groups from 0, so the dialog opens
      // on group 0, and a spin value of 3 highlights group 2.
      EXPECT_EQ(commands->MergeHighlightGroup(), 0);
      s->setValue(spin);
      EXPECT_EQ(commands->MergeHighlightGroup(), spin - 1);
      EXPECT_EQ(host.highlights.back(), spin - 1);
      testing::SaveScreenshot(d.grab().toImage(), "spacing_merge_dialog");
      // On OK the button is really pressed, so its connections run; the value returned afterwards
      // is what the command sees as the result.
      if (ok) QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
      return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
  }
};

TEST_F(Merge, OkMergesTheChosenSpacingWithItsNeighbour) {
  // Spacing 3 is group 2, the dipole 5-6 with U = 4. It adjoins 6-7 with U = 3 at electrode 6, so
  // the two become one row 5-7 with U = 7, and three rows become two.
  Answer(3, true);
  const int repaints = host.repaints;
  commands->N38Click();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(caption, QStringLiteral("Суммирование разносов"));
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 4);
  EXPECT_EQ(host.protocolPageShown, 1);
  EXPECT_GE(host.groupings, 1);
  EXPECT_EQ(host.highlights.front(), 0);
  EXPECT_EQ(host.highlights.back(), -1) << "the triangles go";
  // At least two repaints: the triangles have to be redrawn when the value changes and again when
  // they go.
  EXPECT_GT(host.repaints, repaints + 1);
  ASSERT_EQ(host.model.Measurements.size(), 2u);
  const MeasurementRow& r = host.model.Measurements[0];
  EXPECT_EQ(r[col::M], 5);
  EXPECT_EQ(r[col::N], 7);
  EXPECT_DOUBLE_EQ(r[col::U], 7);
  EXPECT_EQ(commands->SpacingMergeDialog, nullptr);
  EXPECT_GE(host.redraws, 1);
  EXPECT_TRUE(host.prompt.messages.empty());
}

// Spacing 1 holds the dipole 3-4 only, which adjoins no other dipole of its source.
TEST_F(Merge, ASpacingThatMergesNothingSaysSo) {
  const MeasurementTable before = host.model.Measurements;
  const struct {
    int language;
    const char* text;
  } cases[] = {{kLanguageRussian,
                "Разнос 1 не суммирован: ни у одного его измерения нет соседнего приёмного диполя того же "
                "источника"},
               {kLanguageEnglish,
                "Spacing 1 was not merged: none of its measurements has an adjoining receiver dipole of the "
                "same source"}};
  for (const auto& c : cases) {
    // Restores the previous language at the end of each turn, so that the loop leaves nothing
    // behind for later tests.
    testing::MessageLanguageScope language(c.language);
    host.prompt.messages.clear();
    Answer(1, true);
    // Counted after Answer but before the command, so that any fill or redraw the command itself
    // causes is seen.
    const int fills = host.fills, redraws = host.redraws;
    commands->N38Click();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(host.model.Measurements, before);
    EXPECT_EQ(host.prompt.messages, std::vector<std::string>{c.text});
    // The grid and the view already show this table: a refill is a wait for nothing.
    EXPECT_EQ(host.fills, fills);
    EXPECT_EQ(host.redraws, redraws);
  }
}

TEST_F(Merge, ClosingWithoutOkChangesNoRow) {
  const MeasurementTable before = host.model.Measurements;
  Answer(3, false);
  commands->N38Click();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(host.model.Measurements, before);
  // A group of -1 means no highlight; it must be sent on cancel as well, or the triangles would
  // stay in the view.
  EXPECT_EQ(host.highlights.back(), -1);
  EXPECT_EQ(commands->SpacingMergeDialog, nullptr);
  EXPECT_EQ(commands->MergeHighlightGroup(), -1);
}

TEST_F(Merge, NoSpacingGroupDoesNothing) {
  // With no spacing there is no valid range for the spin box, so the command must stop after
  // regrouping and before the dialog; the answer armed below is never used.
  host.grouping = [](SurveyModel& m) { m.Spacings.clear(); };
  Answer(1, true);
  commands->N38Click();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(host.groupings, 1) << "the command regroups first, in any view";
  EXPECT_EQ(host.model.Measurements.size(), 3u);
}

// ---- Deletions and the electrode popup.

TEST_F(Windows, DeletingWithNothingSelectedReportsNoneAndKeepsTheWindow) {
  host.model = Line(8, 5);
  Make();
  form().ShowDistribution(FiveRows());
  commands->N41Click();
  // Zero deleted rows is reported like any other number, so the user sees that the command ran.
  // The table has not changed, so the window's bars still name the right rows.
  EXPECT_EQ(host.prompt.messages, std::vector<std::string>{"Удалено 0"});
  EXPECT_EQ(host.model.Measurements.size(), 5u);
  EXPECT_EQ(host.status.size(), 1u);
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(bars().PointCount(), 5) << "no row went: the bars stay";

  // Now one row goes and those after it move up, so the bars' row numbers would point at the wrong
  // rows.
  host.model.Measurements[1][col::Selected] = 1;
  commands->N41Click();
  EXPECT_EQ(host.prompt.messages.back(), "Удалено 1");
  EXPECT_EQ(host.model.Measurements.size(), 4u);
  EXPECT_EQ(bars().PointCount(), 0) << "rows went: the bars are forgotten";
}

TEST_F(Windows, DeletingIPUnselectsAndClearsTheChargeability) {
  host.model = Line(8, 4);
  for (MeasurementRow& r : host.model.Measurements) r[col::Eta] = 3;
  host.model.Measurements[2][col::Selected] = 1;
  host.model.Measurements[3][col::Selected] = 1;
  Make();
  form().ShowDistribution(FiveRows());
  // This removes the chargeability and not the rows: the table keeps its length and order, and the
  // window may stay open.
  commands->N64Click();
  for (std::size_t k : {2, 3}) {
    EXPECT_EQ(host.model.Measurements[k][col::Selected], 0);
    EXPECT_EQ(host.model.Measurements[k][col::Eta], MissingValue);
  }
  EXPECT_EQ(host.model.Measurements[1][col::Eta], 3);
  EXPECT_EQ(host.refreshed, (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(host.refreshCalls, 1) << "the rows are refreshed together";
  EXPECT_TRUE(form().isVisible());
}

TEST_F(Windows, HiddenCurvesAreDeletedOnlyInTheGraphsView) {
  host.model = Line(8, 8);
  // Eight rows over four groups, two in each. Group 1 holds rows 1 and 5, and its curve is the
  // hidden one below, so six rows remain.
  for (std::size_t i = 0; i < 8; ++i) host.model.Measurements[i][col::MnGroup] = static_cast<double>(i % 4);
  host.model.GraphGrouping = 3;  // iso-receivers
  host.curves = std::vector<CurveState>{{true, 2}, {false, 2}, {true, 2}, {true, 2}};
  Make();
  host.model.ViewMode = 1;
  // The hidden curve is already set, but the view is not the graphs, so the command must leave the
  // rows alone and only redraw.
  commands->N39Click();
  EXPECT_EQ(host.model.Measurements.size(), 8u);
  EXPECT_EQ(host.redraws, 1);

  host.model.ViewMode = 2;
  commands->N39Click();
  ASSERT_EQ(host.model.Measurements.size(), 6u);
  for (const MeasurementRow& r : host.model.Measurements) EXPECT_NE(r[col::MnGroup], 1);

  // Without a curve set nothing can be hidden.
  host.curves.reset();
  commands->N39Click();
  EXPECT_EQ(host.model.Measurements.size(), 6u);
  EXPECT_TRUE(host.prompt.messages.empty());
}

TEST_F(Windows, ElectrodePopupOpensOnARightPressOnADataCellOnly) {
  host.model = testing::Survey48();
  Make();
  int opened = 0;
  commands->OpenPopup = [&](QMenu& m) {
    ++opened;
    EXPECT_EQ(m.objectName(), "PopupMenu2");
  };
  // Three presses that must not open the menu: the first column, the header row, and a data cell
  // with another button. None of them may change the stored electrode either.
  commands->ExtStringGrid2MouseDown(0, 1, true);
  commands->ExtStringGrid2MouseDown(3, 0, true);
  commands->ExtStringGrid2MouseDown(3, 1, false);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(commands->PopupElectrode, -1);
  // The first column is a header, so column 7 stands for electrode 6.
  commands->ExtStringGrid2MouseDown(7, 2, true);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(commands->PopupElectrode, 6);

  // Everything is ticked first, so the menu action must also remove ticks: rows whose source lacks
  // electrode 6 end up unselected.
  for (MeasurementRow& r : host.model.Measurements) r[col::Selected] = 1;
  commands->PopupMenu2().findChild<QAction*>("N62")->trigger();
  int selected = 0;
  for (const MeasurementRow& r : host.model.Measurements) {
    const bool source = r[col::A] == 6 || r[col::B] == 6;
    EXPECT_EQ(r[col::Selected], source ? 1 : 0);
    selected += source;
  }
  // Makes sure the survey has sources at electrode 6; otherwise an action that merely clears all
  // ticks would pass.
  EXPECT_GT(selected, 0);
  EXPECT_GE(host.fills, 1);
  EXPECT_GE(host.repaints, 1);
}

TEST_F(Windows, WindowsAreTranslatedToTheProgramsLanguage) {
  {
    Make();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Распределение ошибок"));
    EXPECT_EQ(commands->Distrfrm().windowTitle(), QStringLiteral("Гистограмма параметра"));
  }
  // Lives to the end of the test, so the second Make builds its windows under English. The windows
  // take their texts when they are built, which is why they are made anew.
  testing::MessageLanguageScope english(kLanguageEnglish);
  Make();
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Errors distribution"));
  EXPECT_EQ(commands->Distrfrm().windowTitle(), QStringLiteral("Parameter histogram"));
  EXPECT_EQ(form().objectName(), "TForm6");
  // The names are looked up as object names, which must stay the same in both languages: code that
  // finds a child by name depends on them.
  for (const char* name : {"Chart1", "Series1", "Series2", "Series3", "ChartTool1", "SpeedButton1", "ToolBar1"})
    EXPECT_NE(form().findChild<QObject*>(name), nullptr) << name;
}

}  // namespace
}  // namespace tarv
