#include "chart/chart_tools.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "support/axis_fakes.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

// A chart with its six standard axes, a series list and a tool list.
class FakeToolChart : public testing::FakeAxisChart, public ToolChart {
 public:
  FakeToolChart() : axesOwned(CreateStandardAxes(*this)) {}
  ~FakeToolChart() override {
    tools.ForgetAxes();
    tools.Clear();
  }
  TChartTools& Tools() override { return tools; }
  void Invalidate() override { ++invalidations; }
  const PanelSeriesList& SeriesList() const override { return seriesList; }
  int AxisListCount() const override { return AxisCount(); }
  TChartAxis* AxisListItem(int index) const override {
    return dynamic_cast<TChartAxis*>(Axis(index));
  }
  TChartAxis& Standard(int i) { return *axesOwned[static_cast<size_t>(i)]; }

  TChartTools tools{*this};
  PanelSeriesList seriesList;
  int invalidations = 0;
  std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> axesOwned;
};

// Logs the stages it hears.
class LogTool : public TVuzCustomTool {
 public:
  LogTool(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void ChartEvent(TChartToolEvent stage) override {
    log_.push_back(name_ + std::to_string(static_cast<int>(stage)));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// A series that tools can watch.
class QtSeries : public QObject, public testing::FakePanelSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
};

TEST(ChartTools, ToolLivesInOneChartInAttachOrder) {
  FakeToolChart a, b;
  auto* first = new TVuzCustomTool;
  auto* second = new TVuzCustomTool;
  a.tools.AddTool(first);
  a.tools.AddTool(second);
  EXPECT_EQ(a.tools.GetTool(0), first);
  EXPECT_EQ(a.tools.GetTool(1), second);
  EXPECT_EQ(first->ParentChart(), &a);
  EXPECT_EQ(first->Description(), "");
  const int before = a.invalidations;
  b.tools.AddTool(first);
  EXPECT_EQ(a.tools.Count(), 1);
  EXPECT_EQ(a.tools.GetTool(0), second);
  EXPECT_EQ(b.tools.Count(), 1);
  EXPECT_EQ(first->ParentChart(), &b);
  // Leaving a chart for another does not repaint the old one; leaving for none does.
  EXPECT_EQ(a.invalidations, before);
  second->SetParentChart(nullptr);
  EXPECT_EQ(a.invalidations, before + 1);
  EXPECT_EQ(a.tools.Count(), 0);
  delete second;
  // A freed tool leaves its chart's list.
  delete first;
  EXPECT_EQ(b.tools.Count(), 0);
}

TEST(ChartTools, GetToolChecksItsIndex) {
  FakeToolChart chart;
  chart.tools.AddTool(new TVuzCustomTool);
  for (int index : {-1, 1, 5}) {
    try {
      chart.tools.GetTool(index);
      ADD_FAILURE() << index;
    } catch (const ChartException& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("index " + std::to_string(index)), std::string::npos) << text;
      EXPECT_NE(text.find("count 1"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(chart.tools.Count(), 1);
}

TEST(ChartTools, StagesReachActiveToolsInOrder) {
  FakeToolChart chart;
  std::vector<std::string> log;
  chart.tools.AddTool(new LogTool(log, "a"));
  auto* b = new LogTool(log, "b");
  chart.tools.AddTool(b);
  chart.tools.AddTool(new LogTool(log, "c"));
  b->SetActive(false);
  chart.tools.Broadcast(cteBeforeDraw);
  chart.tools.Broadcast(cteMouseLeave);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "c2", "a5", "c5"}));
  chart.tools.Clear();
  EXPECT_EQ(chart.tools.Count(), 0);
}

TEST(ChartTools, SeriesToolForgetsAFreedSeries) {
  FakeToolChart chart;
  auto* tool = new TVuzCustomToolSeries;
  chart.tools.AddTool(tool);
  auto series = std::make_unique<QtSeries>(&chart.Standard(1), &chart.Standard(3),
                                           std::vector<double>{0}, std::vector<double>{0});
  tool->SetSeries(series.get());
  EXPECT_EQ(tool->Series(), series.get());
  EXPECT_EQ(tool->HorizontalAxis(), &chart.Standard(1));
  EXPECT_EQ(tool->VerticalAxis(), &chart.Standard(3));
  series.reset();
  EXPECT_EQ(tool->Series(), nullptr);
  // Now it answers the standard axes: bottom and left without series.
  EXPECT_EQ(tool->HorizontalAxis(), &chart.Standard(0));
  EXPECT_EQ(tool->VerticalAxis(), &chart.Standard(2));
}

TEST(ChartTools, SeriesToolWithoutSeriesAnswersTheAxesInUse) {
  FakeToolChart chart;
  auto* tool = new TVuzCustomToolSeries;
  chart.tools.AddTool(tool);
  testing::FakePanelSeries onTopRight(&chart.Standard(1), &chart.Standard(3), {0}, {0});
  chart.seriesList.push_back(&onTopRight);
  EXPECT_EQ(tool->HorizontalAxis(), &chart.Standard(1));
  EXPECT_EQ(tool->VerticalAxis(), &chart.Standard(3));
  // Once the bottom and left axes are used too, they win.
  testing::FakePanelSeries onBottomLeft(&chart.Standard(0), &chart.Standard(2), {0}, {0});
  chart.seriesList.push_back(&onBottomLeft);
  EXPECT_EQ(tool->HorizontalAxis(), &chart.Standard(0));
  EXPECT_EQ(tool->VerticalAxis(), &chart.Standard(2));
  // Inactive series do not count.
  onBottomLeft.active = false;
  onTopRight.active = false;
  EXPECT_EQ(tool->HorizontalAxis(), &chart.Standard(0));
}

TEST(ChartTools, AxisToolFollowsItsAxis) {
  FakeToolChart chart, other;
  auto* tool = new TVuzCustomToolAxis;
  tool->SetAxis(&chart.Standard(2));
  // The tool joins the axis' chart.
  EXPECT_EQ(tool->ParentChart(), &chart);
  EXPECT_EQ(chart.tools.Count(), 1);
  const int ids[] = {0, 1, 2, 3, 4, 5};
  for (int id : ids) {
    tool->SetAxis(&chart.Standard(id));
    EXPECT_EQ(tool->AxisID(), id);
  }
  tool->SetAxisID(2);
  EXPECT_EQ(tool->Axis(), &chart.Standard(2));
  EXPECT_EQ(tool->AxisID(), 2);
  TChartAxis custom(&chart);
  tool->SetAxis(&custom);
  EXPECT_EQ(tool->AxisID(), 6);
  // A stored number the chart has no axis for leaves the tool on its chart, without axis.
  tool->SetAxisID(40);
  EXPECT_EQ(tool->Axis(), nullptr);
  EXPECT_EQ(tool->AxisID(), -1);
  EXPECT_EQ(tool->ParentChart(), &chart);
  // An axis of another chart moves the tool there.
  tool->SetAxis(&other.Standard(3));
  EXPECT_EQ(chart.tools.Count(), 0);
  EXPECT_EQ(other.tools.Count(), 1);
  // A freed axis leaves the tool without one.
  {
    TChartAxis gone(&other);
    tool->SetAxis(&gone);
  }
  EXPECT_EQ(tool->Axis(), nullptr);
}

}  // namespace
}  // namespace tarv::chart
