/*
 * Exercises a chart series together with the panel that shows it: points kept in step across
 * value, label and colour lists, colours and axes taken from the chart, the visible index range,
 * and drawing. The fixture supplies a panel for each test, and a series reaches it either as a
 * local through AddSeries or as an object the panel creates and owns. Changes travel back as
 * series events and repaints. The visible indexes are derived values: the axis range must be in
 * place first, then CalcVisibleRange or a paint works them out.
 */
#include "chart/chart_series.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_exception.h"
#include "support/series_support.h"

namespace tarv::chart {
namespace {

using testing::FailureOf;
using testing::Values;

// Records the points it is asked to draw.
class RecordingSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  // Replaces the painting of a point, so the order of the indexes in the list is the order in
  // which the series would paint.
  void DrawValue(int index) override { drawn.push_back(index); }
  std::vector<int> drawn;
};

class Series : public ::testing::Test {
 protected:
  Series() {
    panel.resize(400, 300);
    // Set by hand, because most tests place an axis without painting the panel first.
    panel.ChartRectangle = {100, 50, 500, 350};
  }
  // The horizontal axis fixed to lo .. hi across the chart rectangle.
  void FixBottomAxis(double lo, double hi, bool inverted = false) {
    // Goes from settings to derived values: direction and range, then the limits, then the
    // position. Tests that call CalcVisibleRange without a paint rely on these steps having run.
    panel.BottomAxis().SetInverted(inverted);
    panel.BottomAxis().SetMinMax(lo, hi);
    panel.BottomAxis().ComputeLimits();
    panel.BottomAxis().PlaceOnChart();
  }

  TCustomAxisPanel panel;
};

TEST_F(Series, NewSeriesIsEmptyUntilItJoinsAChart) {
  TChartSeries s;
  EXPECT_EQ(s.PointCount(), 0);
  EXPECT_EQ(s.MinXValue(), 0);
  EXPECT_EQ(s.MaxXValue(), 0);
  EXPECT_EQ(s.MinYValue(), 0);
  EXPECT_EQ(s.MaxYValue(), 0);
  EXPECT_EQ(s.FirstValueIndex(), -1);
  EXPECT_EQ(s.LastValueIndex(), -1);
  EXPECT_EQ(s.GetSeriesColor(), clDefault);
  EXPECT_EQ(s.GetHorizAxis(), nullptr);
  EXPECT_EQ(s.XValues().Order(), TChartListOrder::loAscending);
  EXPECT_EQ(s.YValues().Order(), TChartListOrder::loNone);
  EXPECT_TRUE(s.YMandatory());
  EXPECT_FALSE(s.Marks().Visible());
  EXPECT_EQ(s.Marks().Color(), clInfoBk);
  EXPECT_EQ(s.ListSubStyles(), (std::vector<std::string>{"Normal"}));
  EXPECT_EQ(s.LegendToValueIndex(3), 3);
  EXPECT_EQ(s.PointAtScreen(1, 1), -1);

  // Joining: the first free palette colour; a second series takes the next one.
  panel.AddSeries(&s);
  EXPECT_EQ(s.ParentChart(), &panel);
  EXPECT_EQ(s.GetSeriesColor(), PaletteColorAt({}, 0));
  // The series holds a choice of axis, not the axis itself: before joining the answer was null,
  // and now the chart supplies its standard bottom and left axes.
  EXPECT_EQ(s.GetHorizAxis(), &panel.BottomAxis());
  EXPECT_EQ(s.GetVertAxis(), &panel.LeftAxis());
  TChartSeries t;
  panel.AddSeries(&t);
  EXPECT_EQ(t.GetSeriesColor(), PaletteColorAt({}, 1));
  // The palette colour is kept apart from the stored one, so a series that was merely handed a
  // colour still reads as clDefault here.
  EXPECT_EQ(t.StoredSeriesColor(), clDefault);  // only handed out, not set

  // Leaving the chart forgets it and its axes.
  t.SetParentChart(nullptr);
  EXPECT_EQ(panel.SeriesCount(), 1);
  EXPECT_EQ(t.ParentChart(), nullptr);
  EXPECT_EQ(t.GetHorizAxis(), nullptr);
}

TEST_F(Series, SeriesOutlivingItsChartForgetsIt) {
  TChartSeries s;
  {
    // This chart dies before the series. The series is a local that the chart does not own, so the
    // chart has to clear the link and not delete it.
    TCustomAxisPanel chart;
    chart.AddSeries(&s);
    EXPECT_EQ(s.ParentChart(), &chart);
  }
  EXPECT_EQ(s.ParentChart(), nullptr);
  EXPECT_EQ(s.GetVertAxis(), nullptr);
  s.AddXYValue(1, 2);  // repaints nothing that is gone
  EXPECT_EQ(s.PointCount(), 1);
}

TEST_F(Series, SeriesFreedLeavesItsChart) {
  auto *s = panel.AddSeriesOfClass<TChartSeries>();
  EXPECT_EQ(panel.SeriesCount(), 1);
  EXPECT_EQ(s->parent(), &panel);  // the chart has no owner: it owns the series
  // Deleting the series directly is allowed although the panel owns it: it takes itself off the
  // panel's list, so the panel will not free it a second time.
  delete s;
  EXPECT_EQ(panel.SeriesCount(), 0);
  panel.AddSeriesOfClass<TChartSeries>();
  panel.AddSeriesOfClass<RecordingSeries>();
  // Frees by class: the plain series stays, since it is the base of RecordingSeries and not one
  // itself.
  panel.FreeAllSeriesOf<RecordingSeries>();
  EXPECT_EQ(panel.SeriesCount(), 1);
  panel.FreeAllSeries();
  EXPECT_EQ(panel.SeriesCount(), 0);
}

TEST_F(Series, AddingKeepsXAscending) {
  // Declared before the series: a series tells its listeners while it goes.
  std::vector<int> added;
  TChartSeries s;
  s.OnAfterAdd = [&](TChartSeries &, int index) { added.push_back(index); };
  // The result is the index where the point landed. X 3 goes to 0, X 1 is then put before it, also
  // at 0, and the listener is told these same indexes.
  EXPECT_EQ(s.AddXYValue(3, 30), 0);
  EXPECT_EQ(s.AddXYValue(1, 10), 0);
  EXPECT_EQ(s.AddXYValue(3, 31, "b"), 2);  // after the equal X
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 3, 3}));
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 30, 31}));
  EXPECT_EQ(added, (std::vector<int>{0, 0, 2}));
  // Only the labelled point made label entries: the first two stay absent.
  EXPECT_EQ(s.PointLabels().Count(), 3);
  EXPECT_EQ(s.PointLabel(2), "b");
  EXPECT_EQ(s.PointLabel(0), "");
  EXPECT_FALSE(s.HasPointColors());
  // AddValue adds at the next X.
  EXPECT_EQ(s.AddValue(7), 3);
  // The X given is the point's index, 3, and not the last X plus one, which would be 4. It equals
  // the two X values before it, so the point goes after them.
  EXPECT_EQ(s.XValue(3), 3);
  EXPECT_EQ(s.YValue(3), 7);
}

TEST_F(Series, OnBeforeAddRefusalChangesNothing) {
  TChartSeries s;
  s.AddXYValue(1, 1, "a", clRed);
  double seenX = 0;
  // The handler runs before the lists change and finds the candidate X in TempValue; returning
  // false refuses the point.
  s.OnBeforeAdd = [&](TChartSeries &self) {
    seenX = self.XValues().TempValue();
    return false;
  };
  bool afterAdd = false;
  s.OnAfterAdd = [&](TChartSeries &, int) { afterAdd = true; };
  // X 0.5 would land at index 0, in front of the existing point, so a half-done insertion would
  // push the red colour off index 0, which the last check would show.
  EXPECT_EQ(s.AddXYValue(0.5, 9, "b", clBlue), -1);
  EXPECT_EQ(seenX, 0.5);
  EXPECT_FALSE(afterAdd);
  EXPECT_EQ(s.PointCount(), 1);
  EXPECT_EQ(s.YValues().Count(), 1);
  EXPECT_EQ(s.PointLabels().Count(), 1);
  EXPECT_EQ(s.StoredPointColor(0), clRed);
}

TEST_F(Series, UpdatesHoldBackAddsAndNotifyOnceAtTheEnd) {
  int afterAdds = 0, refreshed = 0;
  TChartSeries s;
  panel.AddSeries(&s);
  s.OnAfterAdd = [&](TChartSeries &, int) { ++afterAdds; };
  panel.OnSeriesEvent = [&](TVuzSeriesEvent &e) {
    if (e.kind == TVuzSeriesEvent::DataRefreshed && e.Series == &s) ++refreshed;
  };
  // Updates nest by count. The two calls bring it to 2, the first EndUpdate to 1, and the second
  // to 0, where the chart gets a single DataRefreshed.
  s.BeginUpdate();
  s.BeginUpdate();
  for (int i = 0; i < 5; ++i) s.AddXYValue(i, i);
  s.EndUpdate();
  EXPECT_EQ(refreshed, 0);  // still inside the outer update
  s.EndUpdate();
  // The OnAfterAdd calls of the five points are dropped, not saved up; the one refresh stands for
  // them.
  EXPECT_EQ(afterAdds, 0);
  EXPECT_EQ(refreshed, 1);
  // The count stays at 0 and does not go to -1, so the point added next is reported as usual.
  s.EndUpdate();  // unmatched: nothing
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(s.UpdateCount(), 0);
  s.AddXYValue(9, 9);
  EXPECT_EQ(afterAdds, 1);
}

TEST_F(Series, NullPointsAndColours) {
  TChartSeries s;
  s.AddXYValue(0, 5);
  s.AddXYValue(1, -3);
  // A null point takes a place in the lists like other points, with 0 as its Y and clNone as its
  // colour.
  EXPECT_EQ(s.AddNoValue("a"), 2);
  EXPECT_TRUE(s.IsNoValue(2));
  EXPECT_EQ(s.PointLabel(2), "a");
  EXPECT_EQ(s.YValue(2), 0);
  s.SetColorEachPoint(true);
  EXPECT_EQ(s.ValueColor(2), clNone);  // even with ColorEachPoint
  // The null point's colour leaves the points added before it at clDefault.
  EXPECT_EQ(s.StoredPointColor(0), clDefault);
  // The Y extremes include the null point's 0.
  TChartSeries positive;
  positive.AddXYValue(0, 5);
  positive.AddNoValue();
  // The smallest real Y is 5, but the null point's 0 takes part, so the minimum drops to 0.
  EXPECT_EQ(positive.MinYValue(), 0);
  EXPECT_EQ(positive.MaxYValue(), 5);
}

TEST_F(Series, PointColours) {
  TChartSeries s;
  for (int i = 0; i < 3; ++i) s.AddXYValue(i, i);
  // Giving clDefault to a series without point colours does not create the list; the first real
  // colour does, and the other points then read as clDefault.
  s.PutValueColor(1, clDefault);
  EXPECT_FALSE(s.HasPointColors());
  s.PutValueColor(1, clRed);
  EXPECT_TRUE(s.HasPointColors());
  EXPECT_EQ(s.StoredPointColor(0), clDefault);
  EXPECT_EQ(s.StoredPointColor(1), clRed);
  EXPECT_EQ(s.StoredPointColor(2), clDefault);
  // Reading past the end gives clDefault, whereas writing there throws, as the calls below show.
  EXPECT_EQ(s.StoredPointColor(7), clDefault);
  EXPECT_EQ(s.ValueColor(1), clRed);
  EXPECT_THROW(s.PutValueColor(3, clRed), ChartException);
  EXPECT_THROW(s.PutValueColor(-1, clRed), ChartException);
  // Without colours of their own the points take the series colour, or with
  // ColorEachPoint palette entry i modulo its length.
  s.SetSeriesColor(clGreen);
  EXPECT_EQ(s.ValueColor(0), clGreen);
  s.SetColorEachPoint(true);
  panel.AddSeries(&s);
  panel.ColorPalette = {0x11, 0x22};
  // With two palette entries, point 2 takes entry 2 modulo 2 = 0, the same as point 0. Point 1
  // keeps red, since a colour of its own comes before the palette.
  EXPECT_EQ(s.ValueColor(0), 0x11);
  EXPECT_EQ(s.ValueColor(2), 0x11);
  EXPECT_EQ(s.ValueColor(1), clRed);
  panel.ColorPalette.clear();
  // An empty palette makes the chart fall back on the default one, so the modulo is not taken over
  // zero entries.
  EXPECT_EQ(s.ValueColor(2), DefaultPaletteColor(2));
  // A colour given when adding makes the list, clDefault elsewhere.
  TChartSeries t;
  t.AddXYValue(0, 0);
  t.AddXYValue(1, 1, "", clBlue);
  EXPECT_EQ(t.StoredPointColor(0), clDefault);
  EXPECT_EQ(t.StoredPointColor(1), clBlue);
}

TEST_F(Series, SeriesColourTellsTheChart) {
  std::vector<int> kinds;
  TChartSeries s;
  panel.AddSeries(&s);
  // Hooked up after the series has joined, so that events from joining do not get into the list.
  panel.OnSeriesEvent = [&](TVuzSeriesEvent &e) { kinds.push_back(e.kind); };
  s.SetSeriesColor(s.PaletteColor());  // the handed-out colour again: nothing
  EXPECT_TRUE(kinds.empty());
  s.SetSeriesColor(0x123456);
  EXPECT_EQ(s.GetSeriesColor(), 0x123456);
  EXPECT_EQ(s.PaletteColor(), 0x123456);
  s.SetTitle("t");
  s.SetActive(false);
  EXPECT_EQ(kinds, (std::vector<int>{TVuzSeriesEvent::Changed, TVuzSeriesEvent::TitleChanged,
                                     TVuzSeriesEvent::ActiveChanged}));
}

TEST_F(Series, DeletingChecksItsIndex) {
  TChartSeries s;
  for (int i = 0; i < 5; ++i) s.AddXYValue(i, 10 + i, "l" + std::to_string(i));
  s.PutValueColor(4, clRed);
  struct Case {
    int index;
    std::string message;
  } cases[] = {
      {5, "Series Delete: ValueIndex 5 out of bounds (0 to 4)."},
      {-1, "Series Delete: ValueIndex -1 out of bounds (0 to 4)."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FailureOf([&] { s.DeleteValue(c.index); }), c.message);
    EXPECT_EQ(s.PointCount(), 5);
  }
  EXPECT_EQ(FailureOf([&] { s.DeleteValues(0, 0); }),
            "Quantity of data points to delete must be greater than zero.");
  // Start plus quantity is what counts: 3 + 3 = 6 runs past the 5 points, although 3 alone is less
  // than the count.
  EXPECT_EQ(FailureOf([&] { s.DeleteValues(3, 3); }),
            "Quantity of data to delete must be less than Count.");
  EXPECT_EQ(FailureOf([&] { s.DeleteValues(-1, 2); }),
            "Series Delete: ValueIndex -1 out of bounds (0 to 4).");
  // The refused calls checked their arguments before touching the lists, so the five points are
  // still there.
  EXPECT_EQ(s.PointCount(), 5);
  EXPECT_THROW(s.PutXValue(5, 1), ChartException);
  EXPECT_THROW(s.PutYValue(-1, 1), ChartException);
  // A plain series has two lists, X at 0 and Y at 1, so 2 is already out of range.
  EXPECT_THROW(s.GetList(2), ChartException);
  EXPECT_EQ(&s.GetList(1), &s.YValues());

  // Deleting moves every parallel list together.
  s.DeleteValue(1);
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 2, 3, 4}));
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 12, 13, 14}));
  EXPECT_EQ(s.PointLabel(1), "l2");
  EXPECT_EQ(s.StoredPointColor(3), clRed);
  // The third argument closes the gap in X: after taking out 2 and 3, the remaining 0 and 4 become
  // 0 and 1, while labels and colours stay with their points.
  s.DeleteValues(1, 2, true);
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1}));  // renumbered
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 14}));
  EXPECT_EQ(s.PointLabel(1), "l4");
  EXPECT_EQ(s.StoredPointColor(1), clRed);
}

TEST_F(Series, ClearingAnEmptySeriesStillTells) {
  int cleared = 0;
  TChartSeries s;
  s.OnClearValues = [&](TChartSeries &) { ++cleared; };
  // The listener is told about the call itself, whether or not there were points to remove.
  s.ClearValues();
  EXPECT_EQ(cleared, 1);
  s.AddXYValue(1, 1, "a", clRed);
  s.ClearValues();
  EXPECT_EQ(cleared, 2);
  EXPECT_EQ(s.PointCount(), 0);
  EXPECT_FALSE(s.HasPointColors());
  EXPECT_EQ(s.PointLabels().Count(), 0);
}

TEST_F(Series, Axes) {
  TChartSeries s;
  panel.AddSeries(&s);
  TChartAxis &custom = panel.CustomAxes().Add();
  custom.SetHorizontal(true);
  // Giving a custom axis also switches the choice to aCustomHorizAxis; choosing a standard axis
  // drops the custom one again, and a null custom axis leads back to the bottom axis.
  s.SetCustomHorizAxis(&custom);
  EXPECT_EQ(s.HorizAxis(), aCustomHorizAxis);
  EXPECT_EQ(s.GetHorizAxis(), &custom);
  EXPECT_TRUE(s.IsAssociatedAxis(custom));
  EXPECT_FALSE(s.IsAssociatedAxis(panel.BottomAxis()));
  s.SetHorizAxis(aTopAxis);
  EXPECT_EQ(s.CustomHorizAxis(), nullptr);
  EXPECT_EQ(s.GetHorizAxis(), &panel.TopAxis());
  s.SetCustomHorizAxis(&custom);
  s.SetCustomHorizAxis(nullptr);
  EXPECT_EQ(s.HorizAxis(), aBottomAxis);
  EXPECT_EQ(s.GetHorizAxis(), &panel.BottomAxis());
  // Both axes: mapped on the bottom one, associated with both.
  s.SetHorizAxis(aBothHorizAxis);
  EXPECT_EQ(s.GetHorizAxis(), &panel.BottomAxis());
  EXPECT_TRUE(s.IsAssociatedAxis(panel.TopAxis()));
  EXPECT_EQ(s.ValueListOfAxis(panel.TopAxis()), &s.XValues());
  EXPECT_EQ(s.ValueListOfAxis(panel.LeftAxis()), &s.YValues());
  // The series uses the left axis, so the right one gets no value list; callers must expect null
  // for an axis that is not associated.
  EXPECT_EQ(s.ValueListOfAxis(panel.RightAxis()), nullptr);
  EXPECT_FALSE(s.IsAssociatedAxis(panel.DepthAxis()));
  // A custom axis that goes sends its series back to the standard axis.
  custom.SetHorizontal(false);
  s.SetCustomVertAxis(&custom);
  EXPECT_EQ(s.GetVertAxis(), &custom);
  // The reference named custom must not be used after this, as the axis it refers to is gone.
  panel.CustomAxes().Delete(0);
  EXPECT_EQ(s.VertAxis(), aLeftAxis);
  EXPECT_EQ(s.GetVertAxis(), &panel.LeftAxis());
}

TEST_F(Series, ExtremesFeedTheAutomaticRanges) {
  TChartSeries a, b;
  a.AddXYValue(2, 5);
  a.AddXYValue(4, -1);
  b.AddXYValue(-3, 100);
  panel.AddSeries(&a);
  panel.AddSeries(&b);
  EXPECT_EQ(panel.MinXValue(panel.BottomAxis()), -3);
  EXPECT_EQ(panel.MaxYValue(panel.LeftAxis()), 100);
  // Leaves the series out of the Y range alone: the maximum falls from 100 to 5, while its X of -3
  // still sets the horizontal minimum.
  b.SetExcludeFromAutoY(true);
  EXPECT_EQ(panel.MaxYValue(panel.LeftAxis()), 5);
  EXPECT_EQ(panel.MinXValue(panel.BottomAxis()), -3);
  // With every series of the axis inactive, the inactive ones still count.
  a.SetActive(false);
  b.SetActive(false);
  // The 4 comes from the first series, although it is inactive like the other one.
  EXPECT_EQ(panel.MaxXValue(panel.BottomAxis()), 4);
}

TEST_F(Series, VisibleRange) {
  // The points lie at X 0 to 4, so index and X agree. For 1.5 to 3.5 the points inside are 2 and
  // 3; drawing between points moves the last index one further, to 4, and leaves the first at 2. A
  // range before the points gives 0 and -1, a last index below the first, which stands for nothing
  // to draw.
  struct Case {
    const char *name;
    double lo, hi;
    bool between;
    int first, last;
  } cases[] = {
      {"inside, between points", 1.5, 3.5, true, 2, 4},
      {"inside, not between", 1.5, 3.5, false, 2, 3},
      {"beyond the last point", 5, 6, true, -1, -1},
      {"beyond, not between", 5, 6, false, -1, -1},
      {"before the first point", -3, -1, true, 0, 0},
      {"before, not between", -3, -1, false, 0, -1},
      {"all of it", -1, 9, false, 0, 4},
      {"on the points", 1, 3, false, 1, 3},
  };
  TChartSeries s;
  for (int x = 0; x < 5; ++x) s.AddXYValue(x, x);
  panel.AddSeries(&s);
  for (const Case &c : cases) {
    FixBottomAxis(c.lo, c.hi);
    // Must be set before the call below, which reads it to decide whether to take in the next
    // point.
    s.DrawBetweenPoints = c.between;
    s.CalcVisibleRange();
    EXPECT_EQ(s.FirstValueIndex(), c.first) << c.name;
    EXPECT_EQ(s.LastValueIndex(), c.last) << c.name;
  }
  // Unordered X, or the search switched off: every point.
  FixBottomAxis(5, 6);
  // The axis still shows 5 to 6, where there are no points, so getting 0 to 4 proves that the
  // search was skipped.
  s.CalcVisiblePoints = false;
  s.CalcVisibleRange();
  EXPECT_EQ(s.FirstValueIndex(), 0);
  EXPECT_EQ(s.LastValueIndex(), 4);
  s.CalcVisiblePoints = true;
  // The search relies on ascending X; without that order a point in view could be missed, so the
  // whole series is taken.
  s.XValues().SetOrder(TChartListOrder::loNone);
  s.CalcVisibleRange();
  EXPECT_EQ(s.LastValueIndex(), 4);
  s.ClearValues();
  s.CalcVisibleRange();
  EXPECT_EQ(s.FirstValueIndex(), -1);
}

TEST_F(Series, InvertedAxisDrawsFromTheLastPoint) {
  RecordingSeries s;
  for (int x = 0; x < 5; ++x) s.AddXYValue(x, x);
  panel.AddSeries(&s);
  FixBottomAxis(0.5, 3.5, true);
  s.DrawBetweenPoints = true;
  // From 0.5 to 3.5 the points 1 to 3 are inside, and drawing between points adds 4. The inverted
  // axis leaves this range in ascending order and changes only the drawing direction.
  s.CalcVisibleRange();
  EXPECT_EQ(s.FirstValueIndex(), 1);
  EXPECT_EQ(s.LastValueIndex(), 4);
  EXPECT_FALSE(s.DrawValuesForward());
  s.DrawAllValues();
  EXPECT_EQ(s.drawn, (std::vector<int>{4, 3, 2, 1}));
  // The index drawn first, hence 4 here and not the lower end of the range.
  EXPECT_EQ(s.FirstDrawnIndex(), 4);
}

TEST_F(Series, PagesOfPoints) {
  TChartSeries s;
  for (int x = 0; x < 12; ++x) s.AddXYValue(x, x);
  panel.AddSeries(&s);
  // Twelve points at 5 to a page make three pages: 0 to 4, 5 to 9, and a short one of 10 and 11.
  panel.SetMaxPointsPerPage(5);
  struct Case {
    int page, first, last;
  } cases[] = {{1, 0, 4}, {3, 10, 11}, {4, 5, 9}};
  for (const Case &c : cases) {
    // Page 4 is past the chart's pages: set it behind the chart's back.
    int first = 0, last = 0;
    if (c.page <= panel.PageCount()) {
      panel.SetPage(c.page);
      s.CalcFirstLastPage(first, last);
    } else {
      // For page 4 the start would be 15, past the 12 points; the answer is the last full page, 5
      // to 9, and not an empty range.
      const IndexRange r = FirstLastPage(s.PointCount(), 5, c.page);
      first = r.first, last = r.last;
    }
    EXPECT_EQ(first, c.first) << c.page;
    EXPECT_EQ(last, c.last) << c.page;
  }
}

TEST_F(Series, DepthPositions) {
  TChartSeries a, b;
  panel.AddSeries(&a);
  panel.AddSeries(&b);
  panel.SeriesDepthX = 10;
  a.SetZOrder(1);
  b.SetZOrder(1);
  b.Depth = 4;
  a.CalcDepthPositions();
  b.CalcDepthPositions();
  // Start is the Z order times the chart's depth per series, 1 * 10 = 10. A series without a depth
  // of its own ends one step on at 20 with its middle at 15; a depth of 4 ends at 14 with the
  // middle at 12.
  EXPECT_EQ(a.StartZ, 10);
  EXPECT_EQ(a.EndZ, 20);
  EXPECT_EQ(a.MiddleZ, 15);
  EXPECT_EQ(a.Marks().MarksZ, 15);
  EXPECT_EQ(b.EndZ, 14);
  EXPECT_EQ(b.MiddleZ, 12);
  EXPECT_TRUE(a.FirstInZOrder());
  // Both have Z order 1, and the one added earlier counts as the first of them.
  EXPECT_FALSE(b.FirstInZOrder());
  EXPECT_TRUE(a.HasSameZOrder(b));
  panel.DepthOrdering = false;
  // With depth ordering off, equal Z orders no longer count as shared.
  EXPECT_FALSE(a.HasSameZOrder(b));
}

// A series with an extra value list, as error and candle series have.
class ExtraListSeries : public TChartSeries {
 public:
  explicit ExtraListSeries(QObject *owner = nullptr) : TChartSeries(owner) {
    // Creating the list with the series as its owner is enough to make it one of the series'
    // lists: GetList finds it at index 2, after X and Y.
    extra = new TChartValueList(this, "Error");
  }
  int AddWithExtra(double x, double y, double e) {
    // The value must be parked before the point is added, because adding takes the temporary value
    // of each extra list and puts it at the index the X order gives.
    extra->SetTempValue(e);
    return AddXYValue(x, y);
  }
  TChartValueList *extra;
};

TEST_F(Series, ExtraListsMoveWithTheirPoints) {
  ExtraListSeries s;
  s.AddWithExtra(2, 20, 0.2);
  s.AddWithExtra(1, 10, 0.1);
  // The second point has the smaller X and goes to the front, taking its 0.1 with it.
  EXPECT_EQ(Values(*s.extra), (std::vector<double>{0.1, 0.2}));
  // Names are matched without regard to case, and an unknown name such as "High" yields the Y list
  // instead of null.
  EXPECT_EQ(&s.ValueListByName("ERROR"), s.extra);
  EXPECT_EQ(&s.ValueListByName("High"), &s.YValues());
  EXPECT_EQ(&s.GetList(2), s.extra);
  // Bulk: each point takes the extra value of its moment.
  s.extra->SetTempValue(0.9);
  const std::vector<double> xs{0, 3}, ys{0, 30};
  s.AddXYValues(xs, ys);
  // X 0 goes to the front and X 3 to the end, and both take the parked 0.9.
  EXPECT_EQ(Values(*s.extra), (std::vector<double>{0.9, 0.1, 0.2, 0.9}));
  s.DeleteValue(1);
  EXPECT_EQ(Values(*s.extra), (std::vector<double>{0.9, 0.2, 0.9}));
  // Copied from a series without the list: 0; into a plain series: dropped.
  panel.AddSeries(&s);
  TChartSeries plain;
  plain.AddXYValue(5, 50);
  panel.AddSeries(&plain);
  ExtraListSeries copy;
  panel.AddSeries(&copy);
  copy.SetDataSource(&plain);
  EXPECT_EQ(Values(*copy.extra), (std::vector<double>{0}));
  // A new source replaces the points copied from the earlier one.
  copy.SetDataSource(&s);
  EXPECT_EQ(Values(*copy.extra), Values(*s.extra));
}

TEST_F(Series, CheckOrderSortsByTheMandatoryValues) {
  TChartSeries s;
  s.AddXYValue(0, 30, "c");
  s.AddXYValue(1, 10, "a", clRed);
  s.AddXYValue(2, 20, "b");
  s.YValues().SetOrder(TChartListOrder::loAscending);
  // Sorts by Y and moves label and colour along with each value: 10 with "a" and red comes first,
  // and 30 with "c" goes last. X does not travel with the points but is numbered afresh, so "a"
  // goes from X 1 to 0.
  s.CheckOrder();
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1, 2}));  // renumbered
  EXPECT_EQ(s.PointLabel(0), "a");
  EXPECT_EQ(s.PointLabel(2), "c");
  EXPECT_EQ(s.StoredPointColor(0), clRed);
  EXPECT_EQ(s.StoredPointColor(1), clDefault);
}

TEST_F(Series, HorizontalSeriesSearchesAlongTheVerticalAxis) {
  TChartSeries s;
  s.SetHorizontal();
  // The orders are set the other way round because positions now lie in Y, and the visible range
  // can be searched only in an ascending list.
  s.YValues().SetOrder(TChartListOrder::loAscending);
  s.XValues().SetOrder(TChartListOrder::loNone);
  EXPECT_FALSE(s.YMandatory());
  EXPECT_EQ(&s.MandatoryValueList(), &s.XValues());
  for (int y = 0; y < 5; ++y) s.AddValue(100 + y);  // X = value, Y = next index
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{0, 1, 2, 3, 4}));
  panel.AddSeries(&s);
  panel.LeftAxis().SetMinMax(1.5, 3.5);
  panel.LeftAxis().ComputeLimits();
  panel.LeftAxis().PlaceOnChart();
  s.CalcVisibleRange();
  // The range 1.5 to 3.5 on the left axis holds Y 2 and 3, which are also the indexes; the values
  // from 100 up in X play no part in the search.
  EXPECT_EQ(s.FirstValueIndex(), 2);
  EXPECT_EQ(s.LastValueIndex(), 3);
  // Positions run along the left axis, but the values are in X, so the axis of the mandatory list
  // is the bottom one.
  EXPECT_EQ(s.MandatoryAxis(), &panel.BottomAxis());
}

TEST_F(Series, ChangesRepaintTheChart) {
  TChartSeries s;
  panel.AddSeries(&s);
  struct Case {
    const char *name;
    std::function<void()> change;
  } cases[] = {
      {"pen", [&] { s.Pen().SetWidth(3); }},         {"brush", [&] { s.Brush().SetColor(clRed); }},
      {"marks", [&] { s.Marks().SetStyle(smsXY); }}, {"point", [&] { s.AddXYValue(1, 1); }},
      {"label", [&] { s.PutLabel(0, "x"); }},
  };
  // The order of the table matters: the label case changes point 0, which the point case before it
  // has added.
  for (const Case &c : cases) {
    (void)panel.grab();
    // Painting leaves the canvas clean, so the dirty flag seen below comes from this one change.
    EXPECT_FALSE(panel.Canvas().IsDirty()) << c.name;
    c.change();
    EXPECT_TRUE(panel.Canvas().IsDirty()) << c.name;
  }
}

// The panel's drawing pass with a real series: only the visible points are
// drawn.
TEST_F(Series, DrawnByThePanelPass) {
  auto *s = panel.AddSeriesOfClass<RecordingSeries>();
  for (int x = 0; x < 100; ++x) s->AddXYValue(x, x % 7);
  panel.SetView3D(false);
  // No limits are computed by hand here; the paint does that. Of the points at X 0 to 99, those
  // from 11 to 20 fall inside 10.5 to 20.5.
  panel.BottomAxis().SetMinMax(10.5, 20.5);
  int before = 0, after = 0;
  s->BeforeDrawValues = [&](TChartSeries &) { ++before; };
  s->AfterDrawValues = [&](TChartSeries &) { ++after; };
  (void)panel.grab();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(s->FirstValueIndex(), 11);
  EXPECT_EQ(s->LastValueIndex(), 20);
  std::vector<int> expected;
  for (int i = 11; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(s->drawn, expected);
  // The left axis took the series' Y range.
  EXPECT_EQ(panel.LeftAxis().Minimum(), 0);
  // Y is X modulo 7, so it runs from 0 to 6. The drawn points reach both ends too, 14 giving 0 and
  // 13 giving 6.
  EXPECT_EQ(panel.LeftAxis().Maximum(), 6);
}

TEST_F(Series, DisplayTitle) {
  TChartSeries a, b, c;
  panel.AddSeries(&a);
  panel.AddSeries(&b);
  panel.AddSeries(&c);
  // Without a title or a name, the place in the chart counted from 1 is used; an object name comes
  // before that, and a title before both.
  EXPECT_EQ(SeriesDisplayTitle(c), "Series3");
  c.setObjectName("Curve");
  EXPECT_EQ(SeriesDisplayTitle(c), "Curve");
  c.SetTitle("x\x06y");
  // The control character in the title is shown as a space.
  EXPECT_EQ(SeriesDisplayTitle(c), "x y");
  EXPECT_EQ(panel.SeriesTitleLegend(2, false), "x y");
  TChartSeries alone;
  // Outside a chart there is no place to count, so nothing is left to build a title from.
  EXPECT_EQ(SeriesDisplayTitle(alone), "");
  b.SetShowInEditor(false);
  // The series hidden from the editor is left out, so the third series becomes the second entry.
  // Each entry carries its series pointer, and callers should use that rather than the position.
  const auto names = FillSeriesNames({&a, &b, &c}, true);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].text, "Series1");
  EXPECT_EQ(names[1].series, &c);
  // With false the entry shows the object name, although this series has a title as well.
  EXPECT_EQ(FillSeriesNames({&c}, false)[0].text, "Curve");
}

}  // namespace
}  // namespace tarv::chart
