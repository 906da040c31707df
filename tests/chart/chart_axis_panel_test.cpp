#include "chart/chart_axis_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

class AxisPanel : public ::testing::Test {
 protected:
  FakePanelSeries& Add(std::vector<double> xs, std::vector<double> ys) {
    owned_.push_back(std::make_unique<FakePanelSeries>(&panel.BottomAxis(), &panel.LeftAxis(),
                                                       std::move(xs), std::move(ys)));
    panel.AddSeries(owned_.back().get());
    return *owned_.back();
  }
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
  Add({0}, {0});
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel.IsAxisVisible(*panel.Axis(i))) << i;
}

TEST_F(AxisPanel, AxisRoomAndSeriesMargins) {
  panel.resize(400, 300);
  panel.DrawBounds = {0, 0, 400, 300};
  const TRect start{40, 20, 380, 280};
  struct Case {
    const char* name;
    bool pie;
  } cases[] = {{"axes in use", false}, {"pie first", true}};
  for (const Case& c : cases) {
    while (panel.SeriesCount() > 0) panel.RemoveSeriesAt(0);
    owned_.clear();
    FakePanelSeries& s = Add({0, 10}, {0, 5});
    s.usesAxes = !c.pie;
    s.margins = {6, 3, 5, 4};
    panel.ChartRectangle = start;
    panel.CalcAxisRect();
    const TRect r = panel.ChartRectangle;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(panel.Axis(i)->AxisShown(), !c.pie && (i == 0 || i == 2)) << c.name << i;
    if (c.pie) {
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
  panel.RemoveSeries(&series);
}

TEST_F(AxisPanel, LegendListingBuiltOncePerPass) {
  FakePanelSeries& a = Add({0}, {0});
  FakePanelSeries& b = Add({0}, {0});
  std::vector<PanelSeries*> seen;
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
  QCoreApplication::sendEvent(&panel, &leave);
  // Stage 5, outside a pass (repainting on).
  EXPECT_EQ(stages, (std::vector<int>{105}));
  EXPECT_EQ(panel.MaxPointCount(), 0);
  Add({0, 1, 2}, {0, 1, 2});
  FakePanelSeries& off = Add({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
  off.active = false;
  EXPECT_EQ(panel.MaxPointCount(), 3);
}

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
  s.page = panel.Page();
  EXPECT_EQ(panel.MinXValue(panel.BottomAxis()), 20);
  EXPECT_EQ(panel.MaxXValue(panel.BottomAxis()), 28);
  panel.SetPage(0);
  EXPECT_EQ(panel.Page(), 1);
  panel.SetPage(99);
  EXPECT_EQ(panel.Page(), 3);
  EXPECT_EQ(pageEvents, (std::vector<int>{3, 1, 3}));
  // Fewer pages than the current one: back to the last page.
  panel.SetMaxPointsPerPage(20);
  EXPECT_EQ(panel.Page(), 2);
  panel.SetMaxPointsPerPage(0);
  EXPECT_EQ(panel.PageCount(), 1);
  EXPECT_EQ(panel.Page(), 1);
}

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
  panel.ExchangeSeriesAt(0, 2);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&c, &b, &a}));
  EXPECT_EQ(group.Series(), (PanelSeriesList{&c, &a}));
  panel.MoveSeriesToEndAt(0);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &a, &c}));
  for (int index : {-1, 3}) {
    const std::string text = Message([&] { panel.GetSeries(index); });
    EXPECT_NE(text.find("index " + std::to_string(index)), std::string::npos) << text;
    EXPECT_NE(text.find("count 3"), std::string::npos) << text;
  }
  EXPECT_NE(Message([&] { panel.ExchangeSeriesAt(0, 3); }), "no failure");
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &a, &c}));
  panel.RemoveSeriesAt(-1);
  panel.RemoveSeries(&a);
  EXPECT_EQ(panel.SeriesList(), (PanelSeriesList{&b, &c}));
  EXPECT_EQ(group.Series(), (PanelSeriesList{&c}));
  EXPECT_EQ(kinds, (std::vector<int>{4, 4, 1}));
  b.active = false;
  EXPECT_EQ(panel.CountActiveSeries(), 1);
}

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

}  // namespace
}  // namespace tarv::chart
