/*
 * Checks the chart panel that ties series, axes, paging, legend, colours, tools, painting and
 * printing together. Fake series with settable fields stand in the panel's list, so a test can
 * change one property and read back ranges, visibility or order. Painting is started with grab(),
 * by events on a shown window or by printing, and handlers, tools and listeners record what
 * happened during the pass. The panel keeps plain pointers to its series, so a series must be
 * taken off the panel before it is destroyed, or outlive the panel.
 */
#include "chart/chart_axis_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "support/panel_fakes.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

// The order of the members matters: the panel is declared last and so destroyed first, while the
// series in its list still exist.
class AxisPanel : public ::testing::Test {
 protected:
  // The series is tied to the bottom and left axes. It lives on the heap, so the returned
  // reference stays valid when owned_ grows.
  FakePanelSeries& Add(std::vector<double> xs, std::vector<double> ys) {
    owned_.push_back(std::make_unique<FakePanelSeries>(&panel.BottomAxis(), &panel.LeftAxis(),
                                                       std::move(xs), std::move(ys)));
    panel.AddSeries(owned_.back().get());
    return *owned_.back();
  }
  // Gives the text of a ChartException, or "no failure" when the call returns normally. An
  // exception of another type passes through and fails the test.
  std::string Message(const std::function<void()>& call) {
    try {
      call();
    } catch (const ChartException& e) {
      return e.what();
    }
    return "no failure";
  }

  std::vector<std::unique_ptr<FakePanelSeries>> owned_;
  TCustomAxisPanel panel;
};

// The limit is shared by the whole process, so the old value is put back for later tests. It is
// first set to something else, so that the check passes only if the start writes it.
TEST(ChartEngine, StartSetsThePixelLimit) {
  const int before = AxisPixelLimit();
  SetAxisPixelLimit(32767);
  StartChartEngine();
  EXPECT_EQ(AxisPixelLimit(), 67108863);
  SetAxisPixelLimit(before);
}

TEST_F(AxisPanel, StandardAxesInTheirOrder) {
  ASSERT_EQ(panel.AxisCount(), 6);
  EXPECT_EQ(panel.Axis(0), &panel.BottomAxis());
  EXPECT_EQ(panel.Axis(2), &panel.LeftAxis());
  EXPECT_EQ(panel.AxisListItem(5), &panel.DepthTopAxis());
  EXPECT_TRUE(panel.RepaintEnabled());
  // Without series the four standard axes show, with automatic ranges 0..0.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(panel.IsAxisVisible(*panel.Axis(i))) << i;
    EXPECT_EQ(panel.MaxXValue(*panel.Axis(i)), 0);
    EXPECT_EQ(panel.MinYValue(*panel.Axis(i)), 0);
  }
  // A first active series without axes hides them all.
  FakePanelSeries& pie = Add({1}, {5});
  pie.usesAxes = false;
  // This second series does use axes and still does not bring them back: the first active one
  // decides.
  Add({0}, {0});
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel.IsAxisVisible(*panel.Axis(i))) << i;
}

TEST_F(AxisPanel, AxisRoomAndSeriesMargins) {
  panel.resize(400, 300);
  // No paint pass runs in this test, so the bounds and the chart rectangle are set by hand before
  // the layout steps are called.
  panel.DrawBounds = {0, 0, 400, 300};
  const TRect start{40, 20, 380, 280};
  struct Case {
    const char* name;
    bool pie;
  } cases[] = {{"axes in use", false}, {"pie first", true}};
  for (const Case& c : cases) {
    while (panel.SeriesCount() > 0) panel.RemoveSeriesAt(0);
    // Only after the panel has let go of the series; the other way round its list would point to
    // destroyed objects.
    owned_.clear();
    FakePanelSeries& s = Add({0, 10}, {0, 5});
    s.usesAxes = !c.pie;
    s.margins = {6, 3, 5, 4};
    // CalcAxisRect shrinks this rectangle in place, so each case has to start from the full one.
    panel.ChartRectangle = start;
    panel.CalcAxisRect();
    const TRect r = panel.ChartRectangle;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(panel.Axis(i)->AxisShown(), !c.pie && (i == 0 || i == 2)) << c.name << i;
    if (c.pie) {
      // Without axes no room is taken and the rectangle stays as it was set.
      EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}),
                (std::vector<int>{40, 20, 380, 280}));
      continue;
    }
    // The left and bottom axes take room for their labels; top and right are unused.
    EXPECT_GT(r.Left, start.Left);
    EXPECT_LT(r.Bottom, start.Bottom);
    EXPECT_EQ(r.Top, start.Top);
    EXPECT_EQ(r.Right, start.Right);
    EXPECT_EQ(panel.BottomAxis().StartPixel(), r.Left);
    // The margins run left, top, right, bottom. They move the ends of the axes inwards from the
    // rectangle: the bottom axis starts 6 later and ends 5 earlier, the left one 3 and 4.
    panel.ApplySeriesMargins();
    EXPECT_EQ(panel.BottomAxis().StartPixel(), r.Left + 6);
    EXPECT_EQ(panel.BottomAxis().EndPixel(), r.Right - 5);
    EXPECT_EQ(panel.LeftAxis().StartPixel(), r.Top + 3);
    EXPECT_EQ(panel.LeftAxis().EndPixel(), r.Bottom - 4);
  }
}

// Logs the stages it hears; a stage heard while the panel could repaint is logged
// 100 higher.
class StageTool : public TVuzCustomTool {
 public:
  StageTool(std::vector<int>& stages, TCustomAxisPanel& panel) : stages_(stages), panel_(panel) {}
  void ChartEvent(TChartToolEvent stage) override {
    stages_.push_back(static_cast<int>(stage) + (panel_.RepaintEnabled() ? 100 : 0));
  }

 private:
  std::vector<int>& stages_;
  TCustomAxisPanel& panel_;
};

// Notes that it was drawn and, if asked, changes the panel in the middle of the pass. The percent
// goes from 15 to 16 and from 16 back to 15, so every pass makes a real change and not a write of
// the same value.
class PaintedSeries : public FakePanelSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
  void DrawAllValues() override {
    drawn = true;
    // A change made while drawing must not ask for another pass.
    if (panelToTouch) panelToTouch->SetChart3DPercent(panelToTouch->Chart3DPercent() == 15 ? 16 : 15);
  }
  bool drawn = false;
  TCustomAxisPanel* panelToTouch = nullptr;
};

TEST_F(AxisPanel, PaintRunsThePassWithRepaintingOff) {
  std::vector<int> stages;
  panel.Tools().AddTool(new StageTool(stages, panel));
  PaintedSeries series(&panel.BottomAxis(), &panel.LeftAxis(), {0, 1, 2}, {3, 4, 5});
  series.panelToTouch = &panel;
  panel.AddSeries(&series);
  panel.resize(320, 240);
  panel.SetAxisBehind(false);
  (void)panel.grab();
  EXPECT_TRUE(series.drawn);
  // Axes after the series when they are not behind; every stage with repainting off.
  EXPECT_EQ(stages, (std::vector<int>{2, 1, 4, 3, 0}));
  EXPECT_TRUE(panel.RepaintEnabled());
  // The series is a local and is destroyed before the fixture's panel, so it has to leave the list
  // here.
  panel.RemoveSeries(&series);
}

// Left out of the vertical range, still drawn: alone on its axis the range is 0..0.
TEST_F(AxisPanel, SeriesExcludedFromTheVerticalRangeIsStillDrawn) {
  // The points reach from 3 to 5, yet the vertical range stays 0..0, while the horizontal one
  // still runs to 2. Exclusion in one direction leaves the other alone.
  PaintedSeries series(&panel.BottomAxis(), &panel.LeftAxis(), {0, 1, 2}, {3, 4, 5});
  series.excludeY = true;
  panel.AddSeries(&series);
  panel.resize(320, 240);
  (void)panel.grab();
  EXPECT_TRUE(series.drawn);
  EXPECT_TRUE(panel.LeftAxis().AxisShown());
  EXPECT_EQ(panel.MinYValue(panel.LeftAxis()), 0);
  EXPECT_EQ(panel.MaxYValue(panel.LeftAxis()), 0);
  EXPECT_EQ(panel.MaxXValue(panel.BottomAxis()), 2);
  panel.RemoveSeries(&series);
}

TEST_F(AxisPanel, LegendListingBuiltOncePerPass) {
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  std::vector<PanelSeries*> seen;
  // Runs inside the pass. Series a is switched off after the first question, and the answers stay
  // a, then b, with nullptr past the end of the listing.
  panel.OnBeforeDrawSeries = [&](TCustomAxisPanel& p) {
    seen.push_back(p.ActiveSeriesLegend(0));
    a.active = false;  // a change inside the pass does not reshuffle the listing
    seen.push_back(p.ActiveSeriesLegend(0));
    seen.push_back(p.ActiveSeriesLegend(1));
    seen.push_back(p.ActiveSeriesLegend(2));
  };
  panel.resize(200, 150);
  (void)panel.grab();
  EXPECT_EQ(seen, (std::vector<PanelSeries*>{&a, &a, &b, nullptr}));
  // After the pass the listing follows the series again.
  EXPECT_EQ(panel.ActiveSeriesLegend(0), &b);
}

TEST_F(AxisPanel, MouseLeavingTellsTheToolsAndPointCounts) {
  std::vector<int> stages;
  panel.Tools().AddTool(new StageTool(stages, panel));
  QEvent leave(QEvent::Leave);
  // sendEvent delivers at once, so the stage is logged when the call returns.
  QCoreApplication::sendEvent(&panel, &leave);
  // Stage 5, outside a pass (repainting on).
  EXPECT_EQ(stages, (std::vector<int>{105}));
  EXPECT_EQ(panel.MaxPointCount(), 0);
  Add({0, 1, 2}, {0, 1, 2});
  FakePanelSeries& off = Add({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
  off.active = false;
  // The five points of the inactive series do not count.
  EXPECT_EQ(panel.MaxPointCount(), 3);
}

// 25 points at 10 a page make three pages, the last holding points 20 to 24. With the last page
// not scaled to its points the range ends at 28, which is 20 plus their span of 4 times 10 / 5.
TEST_F(AxisPanel, Paging) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 25; ++i) xs.push_back(i), ys.push_back(i);
  FakePanelSeries& s = Add(xs, ys);
  s.perPage = 10;
  std::vector<int> pageEvents;
  panel.OnPageChange = [&](TCustomAxisPanel& p) { pageEvents.push_back(p.Page()); };
  panel.SetMaxPointsPerPage(10);
  panel.SetScaleLastPage(false);
  EXPECT_EQ(panel.PageCount(), 3);
  panel.SetPage(3);
  // The fake series does not follow the panel's page by itself; it has to be told before the
  // ranges are asked.
  s.page = panel.Page();
  EXPECT_EQ(panel.MinXValue(panel.BottomAxis()), 20);
  EXPECT_EQ(panel.MaxXValue(panel.BottomAxis()), 28);
  // A page out of range is brought to the nearest valid one, not refused, and the handler hears
  // the corrected number: 0 gives 1 and 99 gives 3.
  panel.SetPage(0);
  EXPECT_EQ(panel.Page(), 1);
  panel.SetPage(99);
  EXPECT_EQ(panel.Page(), 3);
  EXPECT_EQ(pageEvents, (std::vector<int>{3, 1, 3}));
  // Fewer pages than the current one: back to the last page.
  panel.SetMaxPointsPerPage(20);
  // 25 points at 20 a page make two pages, so page 3 no longer exists.
  EXPECT_EQ(panel.Page(), 2);
  // 0 turns paging off, which leaves a single page.
  panel.SetMaxPointsPerPage(0);
  EXPECT_EQ(panel.PageCount(), 1);
  EXPECT_EQ(panel.Page(), 1);
}

// A refused value must raise the error before anything is stored. Both ends of the percent range
// are inclusive, so 100 is accepted and 101 is not.
TEST_F(AxisPanel, InvalidSettingsKeepTheirValues) {
  panel.SetMaxPointsPerPage(7);
  EXPECT_EQ(Message([&] { panel.SetMaxPointsPerPage(-1); }), "MaxPointsPerPage must be >= 0");
  EXPECT_EQ(panel.MaxPointsPerPage(), 7);
  EXPECT_EQ(Message([&] { panel.SetChart3DPercent(0); }),
            "3D effect percent must be between 1 and 100");
  EXPECT_EQ(Message([&] { panel.SetChart3DPercent(101); }),
            "3D effect percent must be between 1 and 100");
  EXPECT_EQ(panel.Chart3DPercent(), 15);
  panel.SetChart3DPercent(100);
  EXPECT_EQ(panel.Chart3DPercent(), 100);
}

TEST_F(AxisPanel, SeriesListKeepsOrderGroupsAndChecksIndices) {
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  FakePanelSeries& c = Add({0}, {0});
  std::vector<int> kinds;
  panel.OnSeriesEvent = [&](TVuzSeriesEvent& e) { kinds.push_back(e.kind); };
  panel.AddSeries(&a);  // listed already: nothing
  EXPECT_EQ(panel.SeriesCount(), 3);
  TSeriesGroup& group = panel.Groups().Add("g");
  group.Add(&a);
  group.Add(&c);
  // Swapping a and c in the chart also swaps them in the group, whose order follows that of the
  // chart.
  panel.ExchangeSeriesAt(0, 2);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&c, &b, &a}));
  EXPECT_EQ(group.Series(), (PanelSeriesList{&c, &a}));
  panel.MoveSeriesToEndAt(0);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &a, &c}));
  // One index below the list and one just past its end; the message names both the index and the
  // count.
  for (int index : {-1, 3}) {
    const std::string text = Message([&] { panel.GetSeries(index); });
    EXPECT_NE(text.find("index " + std::to_string(index)), std::string::npos) << text;
    EXPECT_NE(text.find("count 3"), std::string::npos) << text;
  }
  // The failed exchange must leave the list untouched, as the next check shows.
  EXPECT_NE(Message([&] { panel.ExchangeSeriesAt(0, 3); }), "no failure");
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &a, &c}));
  // Removing at a bad index does nothing, unlike reading at one, which raises an error.
  panel.RemoveSeriesAt(-1);
  panel.RemoveSeries(&a);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &c}));
  // Leaving the chart also takes the series out of its groups.
  EXPECT_EQ(group.Series(), (PanelSeriesList{&c}));
  // Three events, for the exchange, the move and the removal; the refused exchange and the removal
  // at -1 add none.
  EXPECT_EQ(kinds, (std::vector<int>{4, 4, 1}));
  b.active = false;
  EXPECT_EQ(panel.CountActiveSeries(), 1);
}

// Adding and removing keep the list in order whatever end a series leaves from; a
// series listed twice by PutSeries loses its first entry, one no longer listed is
// neither removed nor refused.
TEST_F(AxisPanel, AddingAndRemovingKeepTheListInOrder) {
  struct Step {
    char op;  // 'a' add, 'r' remove, 'p' put series at index
    int series;
    int index = 0;
  };
  // Numbers name the series in the order they were made. Putting 0 at index 3 turns 0 1 2 3 4 into
  // 0 1 2 0 4, and removing 0 then leaves 1 2 0 4 with one event. Putting 5 over index 2 drops
  // series 2 without an event, so removing 2 is silent and adding it appends it again.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> list;
    std::vector<int> removed;
  } cases[] = {
      {"last first", {{'r', 4}, {'r', 3}}, {0, 1, 2}, {4, 3}},
      {"first first", {{'r', 0}, {'r', 1}}, {2, 3, 4}, {0, 1}},
      {"middle ones", {{'r', 2}, {'r', 1}, {'r', 3}}, {0, 4}, {2, 1, 3}},
      {"all from both ends", {{'r', 0}, {'r', 4}, {'r', 1}, {'r', 3}, {'r', 2}}, {}, {0, 4, 1, 3, 2}},
      {"twice removed", {{'r', 3}, {'r', 3}}, {0, 1, 2, 4}, {3}},
      {"a listed one is not added again", {{'a', 2}, {'r', 2}, {'a', 2}}, {0, 1, 3, 4, 2}, {2}},
      {"put twice, first entry goes", {{'p', 0, 3}, {'r', 0}}, {1, 2, 0, 4}, {0}},
      {"put twice, both go", {{'p', 0, 3}, {'r', 0}, {'r', 0}, {'a', 0}}, {1, 2, 4, 0}, {0, 0}},
      {"put twice, still listed", {{'p', 1, 4}, {'a', 1}}, {0, 1, 2, 3, 1}, {}},
      {"put twice at the end, first entry goes", {{'p', 1, 4}, {'r', 1}}, {0, 2, 3, 1}, {1}},
      {"put over the only entry", {{'p', 5, 2}, {'r', 2}, {'a', 2}, {'r', 5}}, {0, 1, 3, 4, 2}, {5}},
      {"put back to once", {{'p', 0, 4}, {'p', 4, 0}, {'r', 4}, {'r', 0}}, {1, 2, 3}, {4, 0}},
  };
  for (const Case& c : cases) {
    while (panel.SeriesCount() > 0) panel.RemoveSeriesAt(0);
    owned_.clear();
    std::vector<PanelSeries*> all;
    for (int i = 0; i < 6; ++i) all.push_back(&Add({0}, {0}));
    panel.RemoveSeries(all[5]);  // the sixth series is only put
    std::vector<PanelSeries*> removed;
    // Set only after the sixth series has been taken off, so that this preparation does not show
    // among the recorded removals.
    panel.OnSeriesEvent = [&](TVuzSeriesEvent& e) {
      if (e.kind == TVuzSeriesEvent::Removed) removed.push_back(e.Series);
    };
    for (const Step& step : c.steps) {
      PanelSeries* s = all[static_cast<size_t>(step.series)];
      if (step.op == 'a') panel.AddSeries(s);
      if (step.op == 'r') panel.RemoveSeries(s);
      if (step.op == 'p') panel.PutSeries(step.index, s);
    }
    // The handler refers to a vector of this round, and the next round begins by removing series,
    // so it must be gone before then.
    panel.OnSeriesEvent = nullptr;
    PanelSeriesList list, gone;
    for (int i : c.list) list.push_back(all[static_cast<size_t>(i)]);
    for (int i : c.removed) gone.push_back(all[static_cast<size_t>(i)]);
    EXPECT_EQ(panel.SeriesList(), list) << c.name;
    EXPECT_EQ(removed, gone) << c.name;
  }
}

// Mode 1 leaves the inactive series out of the listing, while mode 2 lists it all the same.
TEST_F(AxisPanel, LegendListingFollowsTheCheckMode) {
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  b.excludeX = true;
  b.active = false;
  panel.LegendCheckMode = 1;
  EXPECT_EQ(panel.ActiveSeriesLegend(0), &a);
  EXPECT_EQ(panel.ActiveSeriesLegend(1), nullptr);
  panel.LegendCheckMode = 2;
  EXPECT_EQ(panel.ActiveSeriesLegend(1), &b);
  EXPECT_EQ(panel.SeriesLegend(1, false), &b);
}

// Counts the page changes it hears.
class PageListener : public IChartEventListener {
 public:
  // The panel broadcasts events of several types through this one method; the cast picks out page
  // changes and lets the others pass uncounted.
  void ChartEvent(TVuzEvent& event) override {
    if (dynamic_cast<TChartChangePage*>(&event)) ++pages;
  }
  int pages = 0;
};

TEST_F(AxisPanel, PageChangesAreBroadcastToTheListeners) {
  std::vector<double> xs(25, 1.0);
  Add(xs, xs);
  auto listener = std::make_shared<PageListener>();
  panel.AddListener(listener);
  panel.SetMaxPointsPerPage(10);
  // Setting the page size is heard as a page change although the page itself is still 1.
  EXPECT_EQ(listener->pages, 1);
  panel.SetPage(2);
  EXPECT_EQ(listener->pages, 2);
  panel.SetPage(2);  // no change, nothing heard
  // -4 becomes page 1, a real change from page 2, and so is heard.
  panel.SetPage(-4);
  EXPECT_EQ(panel.Page(), 1);
  EXPECT_EQ(listener->pages, 3);
  panel.DetachListener(listener.get());
}

TEST_F(AxisPanel, ModelWritesWhileDrawingAskForNoSecondPaint) {
  PaintedSeries series(&panel.BottomAxis(), &panel.LeftAxis(), {0, 1, 2}, {3, 4, 5});
  series.panelToTouch = &panel;
  panel.AddSeries(&series);
  panel.resize(240, 180);
  panel.show();
  // A window receives paints only once it is exposed, so without this the counts below would mean
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // Paints still pending from showing the window are handled before the counter is installed.
  QCoreApplication::processEvents();
  tarv::testing::PaintCounter counter;
  panel.installEventFilter(&counter);
  const int percent = panel.Chart3DPercent();
  panel.Invalidate();
  // Several rounds, so that a second paint asked for during the first would have time to arrive
  // and be counted.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // The pass changed the depth percent, and painted once only.
  EXPECT_NE(panel.Chart3DPercent(), percent);
  EXPECT_EQ(counter.paints, 1);
  // A change outside the pass asks for one paint.
  panel.SetChart3DPercent(40);
  // Cleared before the events are handled, so the paint just asked for makes no change of its own.
  series.panelToTouch = nullptr;
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
  panel.removeEventFilter(&counter);
  panel.hide();
  panel.RemoveSeries(&series);
}

TEST_F(AxisPanel, FreeSeriesColours) {
  // With a on 0x00FF00 and the panel on 0x0000FF, the first colour free for b is 0xFF0000, and c
  // then gets 0x00FFFF. With four colours in the palette, index 5 wraps round to index 1.
  panel.ColorPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  panel.SetColor(0x0000FF);
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  FakePanelSeries& c = Add({0}, {0});
  a.color = 0x00FF00;
  // The panel colour counts only when the background is checked.
  EXPECT_EQ(panel.GetFreeSeriesColor(false, &b), 0x0000FF);
  EXPECT_EQ(panel.GetFreeSeriesColor(true, &b), 0xFF0000);
  EXPECT_FALSE(panel.IsFreeSeriesColor(0x00FF00, false, &b));
  // A series does not block its own colour, so asking on behalf of a finds it free.
  EXPECT_TRUE(panel.IsFreeSeriesColor(0x00FF00, false, &a));  // its own colour
  panel.AssignFreeSeriesColors();
  EXPECT_EQ(a.color, 0x00FF00);
  EXPECT_EQ(b.color, 0xFF0000);
  EXPECT_EQ(c.color, 0x00FFFF);
  // Every colour refused: the palette's last, untested.
  FakePanelSeries& d = Add({0}, {0});
  panel.AssignFreeSeriesColors();
  EXPECT_EQ(d.color, 0x00FFFF);
  EXPECT_EQ(panel.PaletteColorAt(5), 0x00FF00);
}

TEST_F(AxisPanel, ExchangingSeriesChangesTheirStoredOrder) {
  std::vector<PanelSeries*> components;
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  FakePanelSeries& c = Add({0}, {0});
  // A component that is not on the chart. It stands first and must keep that slot while the series
  // change places among the slots they hold.
  FakePanelSeries other(nullptr, nullptr, {}, {});
  components = {&other, &a, &b, &c};
  for (FakePanelSeries* s : {&a, &b, &c}) s->components = &components;
  panel.ExchangeSeriesAt(0, 2);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&c, &b, &a}));
  EXPECT_EQ(components, (std::vector<PanelSeries*>{&other, &c, &b, &a}));
  // The list goes from c, b, a to b, c, a, and moving its first to the end gives c, a, b. The
  // components follow both steps.
  panel.ExchangeSeries(&c, &b);
  EXPECT_EQ(components, (std::vector<PanelSeries*>{&other, &b, &c, &a}));
  panel.MoveSeriesToEndAt(0);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&c, &a, &b}));
  EXPECT_EQ(components, (std::vector<PanelSeries*>{&other, &c, &a, &b}));
  // A series without owner keeps the others' order as it is.
  c.components = nullptr;
  panel.ExchangeSeriesAt(0, 1);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&a, &c, &b}));
  EXPECT_EQ(components, (std::vector<PanelSeries*>{&other, &c, &a, &b}));
}

TEST_F(AxisPanel, TextWidthsOfLabelsAndMarks) {
  // Starts at -1 so that the 0 expected for an empty text must have been written by the call.
  int lines = -1;
  EXPECT_EQ(panel.MultiLineTextWidth("", lines), 0);
  EXPECT_EQ(lines, 0);
  const int wide = panel.Canvas().TextWidth("wwwwww");
  // The tests below tell the widths apart only if the font makes them differ.
  ASSERT_GT(wide, panel.Canvas().TextWidth("ii"));
  // A carriage return ends a line and does not open a new one at the end of the text, so this is
  // two lines; the width is that of the widest.
  EXPECT_EQ(panel.MultiLineTextWidth("ii\rwwwwww\r", lines), wide);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(panel.MaxLabelTextWidth(), 0);
  FakePanelSeries& a = Add({0, 1}, {0, 1});
  a.labels = {"ii", "ii\rwwwwww"};
  FakePanelSeries& off = Add({0}, {0});
  off.labels = {"wwwwwwwwwwww"};
  off.active = false;
  // Labels of every series, active or not; marks of the active ones.
  EXPECT_EQ(panel.MaxLabelTextWidth(), panel.Canvas().TextWidth("wwwwwwwwwwww"));
  a.markWidth = 30;
  off.markWidth = 50;
  EXPECT_EQ(panel.MaxMarkWidth(), 30);
}

// 25 points at 10 a page make three pages. Printing moves the panel through them, so the page
// shown before, 2, has to come back afterwards, also when a page fails.
TEST_F(AxisPanel, PrintsOnePrinterPagePerChartPage) {
  std::vector<double> xs;
  for (int i = 0; i < 25; ++i) xs.push_back(i);
  FakePanelSeries& s = Add(xs, xs);
  s.perPage = 10;
  panel.resize(300, 200);
  panel.setObjectName("Chart1");
  panel.SetMaxPointsPerPage(10);
  panel.SetPage(2);
  std::vector<int> printed;
  panel.OnBeforePrint = [&](TCustomVuzPanel&, QPaintDevice*, const TRect&) {
    printed.push_back(panel.Page());
  };
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("pages.pdf"));
  // Every page is drawn onto the printer, by the job's one painter.
  std::vector<QPainter*> painters;
  panel.OnAfterDraw = [&](TCustomVuzPanelExtended&) {
    QPainter* p = panel.Canvas().Painter();
    // A page drawn on another device is logged as a null painter, which the comparisons below
    // would catch.
    painters.push_back(p && p->device() == &printer ? p : nullptr);
  };
  panel.PrintPages(printer);
  panel.OnAfterDraw = nullptr;
  EXPECT_EQ(printed, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(painters.size(), 3u);
  EXPECT_NE(painters[0], nullptr);
  EXPECT_EQ(painters[1], painters[0]);
  EXPECT_EQ(painters[2], painters[0]);
  EXPECT_EQ(panel.Page(), 2);
  EXPECT_EQ(printer.docName(), "Chart1");
  QFile pdf(dir.filePath("pages.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // The character after Page matters: the file's page tree is of type /Pages, and a search without
  // it would count that too.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
                bytes.count("/Type /Page "),
            3);
  // A range of pages; a failure on the way aborts the job and puts the page back.
  printed.clear();
  panel.OnBeforePrint = [&](TCustomVuzPanel&, QPaintDevice*, const TRect&) {
    printed.push_back(panel.Page());
    // Page 2 has been printed by then, so the failure comes in the middle of a running job.
    if (panel.Page() == 3) throw ChartException("out of paper");
  };
  QPrinter failing;
  failing.setOutputFormat(QPrinter::PdfFormat);
  failing.setOutputFileName(dir.filePath("failed.pdf"));
  EXPECT_EQ(Message([&] { panel.PrintPages(failing, 2, 3); }), "out of paper");
  EXPECT_EQ(printed, (std::vector<int>{2, 3}));
  EXPECT_EQ(panel.Page(), 2);
  // Aborted where the printer can abort (a PDF file cannot), never left printing.
  EXPECT_NE(failing.printerState(), QPrinter::Active);
  // Pages beyond the chart's are not printed twice.
  printed.clear();
  panel.OnBeforePrint = [&](TCustomVuzPanel&, QPaintDevice*, const TRect&) {
    printed.push_back(panel.Page());
  };
  QPrinter wide;
  wide.setOutputFormat(QPrinter::PdfFormat);
  wide.setOutputFileName(dir.filePath("wide.pdf"));
  // The range -2 to 99 is cut to the pages that exist, 1 to 3.
  panel.PrintPages(wide, -2, 99);
  EXPECT_EQ(printed, (std::vector<int>{1, 2, 3}));
  // The canvas draws with painters of its own again.
  panel.OnBeforePrint = nullptr;
  EXPECT_FALSE(panel.MakePanelBitmap().isNull());
}

TEST_F(AxisPanel, CustomAxesFollowTheStandardOnes) {
  TChartAxis& custom = panel.CustomAxes().Add();
  EXPECT_EQ(panel.AxisCount(), 7);
  EXPECT_EQ(panel.AxisListItem(6), &custom);
  // One custom axis has index 0 only, so index 1 is refused with the count in the message. The
  // axis list numbers it 6, after the six standard ones.
  EXPECT_NE(Message([&] { panel.CustomAxes().GetAxis(1); }).find("count 1"), std::string::npos);
  panel.CustomAxes().Delete(0);
  EXPECT_EQ(panel.AxisCount(), 6);
  EXPECT_NE(Message([&] { panel.CustomAxes().Delete(0); }), "no failure");
}

TEST_F(AxisPanel, AssignCopiesSettingsAxesAndPagingNotSeriesOrTools) {
  TCustomAxisPanel source;
  source.SetChart3DPercent(40);
  source.SetAxisBehind(false);
  source.SetAxisVisible(false);
  source.SetClipPoints(false);
  source.SetView3DWalls(false);
  source.SetScaleLastPage(false);
  source.SetMaxPointsPerPage(12);
  source.ColorPalette = {0x010203, 0x040506};
  source.LeftAxis().SetTickLength(9);
  source.BottomAxis().SetMaximumOffset(7);
  source.CustomAxes().Add().SetTickLength(11);
  source.SetColor(0x336699);
  std::vector<int> stages;
  source.Tools().AddTool(new StageTool(stages, source));
  FakePanelSeries series(&source.BottomAxis(), &source.LeftAxis(), {0}, {0});
  // A series and a tool are attached to the source so that the counts of 0 below show they were
  // not carried over.
  source.AddSeries(&series);

  panel.Assign(source);
  EXPECT_EQ(panel.Chart3DPercent(), 40);
  EXPECT_FALSE(panel.AxisBehind());
  EXPECT_FALSE(panel.AxisVisible());
  EXPECT_FALSE(panel.ClipPoints());
  EXPECT_FALSE(panel.View3DWalls());
  EXPECT_FALSE(panel.ScaleLastPage());
  EXPECT_EQ(panel.MaxPointsPerPage(), 12);
  EXPECT_EQ(panel.ColorPalette, source.ColorPalette);
  EXPECT_EQ(panel.LeftAxis().TickLength(), 9);
  EXPECT_EQ(panel.BottomAxis().MaximumOffset(), 7);
  ASSERT_EQ(panel.CustomAxes().Count(), 1);
  EXPECT_EQ(panel.CustomAxes().GetAxis(0).TickLength(), 11);
  // The copy has an axis object of its own; sharing it would leave one chart with an axis the
  // other owns.
  EXPECT_NE(&panel.CustomAxes().GetAxis(0), &source.CustomAxes().GetAxis(0));
  EXPECT_EQ(panel.AxisCount(), 7);
  EXPECT_EQ(panel.Color(), 0x336699);
  EXPECT_EQ(panel.SeriesCount(), 0);
  EXPECT_EQ(panel.Tools().Count(), 0);
  // The assignment must leave repainting switched on.
  EXPECT_TRUE(panel.RepaintEnabled());
  // The axis setters copy into the chart's own axes.
  TCustomAxisPanel third;
  third.SetRightAxis(source.LeftAxis());
  EXPECT_EQ(third.RightAxis().TickLength(), 9);
  EXPECT_NE(&third.RightAxis(), &source.LeftAxis());
  // This local series is destroyed before the source panel, which was declared earlier, so it is
  // taken off first.
  source.RemoveSeries(&series);
}

TEST_F(AxisPanel, WholeListOperationsAndLegendTitles) {
  EXPECT_TRUE(panel.AllActive());  // empty list
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  a.name = "Apparent resistivity";
  b.name = "Chargeability";
  b.active = false;
  EXPECT_FALSE(panel.AllActive());
  EXPECT_EQ(panel.SeriesTitleLegend(0, true), "Apparent resistivity");
  // When only active series are listed, b has no entry, and an index past the end gives an empty
  // title instead of an error.
  EXPECT_EQ(panel.SeriesTitleLegend(1, true), "");
  EXPECT_EQ(panel.SeriesTitleLegend(1, false), "Chargeability");
  panel.SetAllActive(true);
  EXPECT_TRUE(b.active);
  std::vector<int> kinds;
  panel.OnSeriesEvent = [&](TVuzSeriesEvent& e) { kinds.push_back(e.kind); };
  FakePanelSeries c(&panel.BottomAxis(), &panel.LeftAxis(), {}, {});
  // Takes the place of b in the list and raises no event, unlike adding or removing.
  panel.PutSeries(1, &c);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&a, &c}));
  EXPECT_TRUE(kinds.empty());
  // Index 2 equals the count: putting replaces an entry and cannot append one.
  EXPECT_NE(Message([&] { panel.PutSeries(2, &c); }), "no failure");
  EXPECT_EQ(panel.AddGroup("g").Name(), "g");
  EXPECT_EQ(panel.Groups().Count(), 1);
  // Series c is a local of this test, so b goes back into its slot before c is destroyed.
  panel.PutSeries(1, &b);
}

TEST_F(AxisPanel, AxesAskTheChartForLabelsAndProjection) {
  std::vector<int> asked;
  panel.OnGetAxisLabel = [&](TChartAxisCore&, AxisSeries* s, int index, std::string& text) {
    asked.push_back(index);
    if (!s) text = "<" + text + ">";
  };
  // The calls go through the interface that the axes use to reach their chart, so they check how
  // the panel passes the questions on to its handlers.
  AxisChart& chart = panel;
  std::string text = "5";
  // The handler gets the text by reference and, as no series is given, wraps it: 5 becomes <5>.
  chart.GetAxisLabel(panel.LeftAxis(), nullptr, -1, text);
  EXPECT_EQ(text, "<5>");
  EXPECT_FALSE(chart.HasGetNextAxisLabel());
  panel.OnGetNextAxisLabel = [](TChartAxisCore&, int i, double& v, bool& stop) {
    // Index 3 gives the value 30 and asks to stop; lower indices would go on.
    v = i * 10;
    stop = i == 3;
  };
  ASSERT_TRUE(chart.HasGetNextAxisLabel());
  double value = 0;
  bool stop = false;
  chart.GetNextAxisLabel(panel.LeftAxis(), 3, value, stop);
  EXPECT_EQ(value, 30);
  EXPECT_TRUE(stop);
  EXPECT_FALSE(chart.FastCalculation());
  panel.AxesFastCalculation = true;
  EXPECT_TRUE(chart.FastCalculation());
  // After a 3-D pass a rectangle further back is seen shifted, as the canvas projects it.
  panel.resize(300, 200);
  (void)panel.grab();
  const TRect r{40, 30, 200, 150};
  // DepthX3D is read after the grab above, since the pass works it out. At that depth the
  // rectangle is shifted, at depth 0 it stays in place.
  const TRect back = chart.ProjectRect(r, panel.DepthX3D);
  ASSERT_TRUE(panel.View3D());
  ASSERT_GT(panel.DepthX3D, 0);
  EXPECT_NE(back.Left, r.Left);
  EXPECT_EQ(chart.ProjectRect(r, 0).Left, r.Left);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// The panel draws its axes through the painter: the bottom axis line, its ticks
// below it and its labels below them on the 96-DPI image.
TEST_F(AxisPanel, AxesAreDrawnOnThePanelImage) {
  FakePanelSeries& series = Add({0, 5, 10}, {0, 5, 10});
  (void)series;
  panel.resize(320, 240);
  // Grid lines are switched off so that they cannot colour the pixels examined below.
  panel.BottomAxis().Grid().SetVisible(false);
  panel.LeftAxis().Grid().SetVisible(false);
  const QImage image = panel.grab().toImage();
  tarv::testing::SaveScreenshot(image, "axes_on_panel");
  const TChartAxisCore& bottom = panel.BottomAxis();
  const int line = bottom.AxisLinePos();
  ASSERT_FALSE(bottom.TickPositions().empty());
  // The middle of the axis, where the line itself must be black.
  const int mid = (bottom.StartPixel() + bottom.EndPixel()) / 2;
  EXPECT_EQ(image.pixelColor(mid, line).rgb() & 0xFFFFFF, 0x000000u);
  const int tick = bottom.TickPositions()[1];
  EXPECT_EQ(image.pixelColor(tick, line + 4).rgb() & 0xFFFFFF, 0x808080u);
  // Between the ticks below the line nothing is drawn.
  EXPECT_EQ(image.pixelColor(tick + 3, line + 4).rgb() & 0xFFFFFF,
            image.pixelColor(2, 2).rgb() & 0xFFFFFF);
  // Some text pixels in the label band under the tick.
  int dark = 0;
  // The band is 14 rows high and 21 pixels wide around the tick. Pixels of grey below 100 count as
  // text, and more than five are asked for because the exact shape of the digits depends on the
  // font.
  for (int y = bottom.LabelsPos(); y < bottom.LabelsPos() + 14; ++y) {
    for (int x = tick - 10; x <= tick + 10; ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  EXPECT_GT(dark, 5);
  panel.RemoveSeries(&series);
}

}  // namespace
}  // namespace tarv::chart
