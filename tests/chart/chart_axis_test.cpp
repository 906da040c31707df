#include "chart/chart_axis.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "support/axis_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakeAxisChart;

TEST(StandardAxes, MadeInTheChartsOrderWithTheirPlaces) {
  FakeAxisChart chart;
  auto axes = CreateStandardAxes(chart);
  ASSERT_EQ(chart.AxisCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(chart.Axis(i), axes[static_cast<std::size_t>(i)].get());
  const TChartAxis& bottom = *axes[0];
  const TChartAxis& top = *axes[1];
  const TChartAxis& left = *axes[2];
  const TChartAxis& right = *axes[3];
  EXPECT_TRUE(bottom.Horizontal() && !bottom.OtherSide() && bottom.Visible());
  EXPECT_TRUE(top.Horizontal() && top.OtherSide());
  EXPECT_EQ(top.ZPosition(), 100);
  EXPECT_EQ(left.Title().Angle(), 90);
  EXPECT_TRUE(!right.Horizontal() && right.OtherSide());
  EXPECT_EQ(right.Title().Angle(), 270);
  for (std::size_t i : {4u, 5u}) {
    EXPECT_NE(dynamic_cast<TChartDepthAxis*>(axes[i].get()), nullptr) << i;
    EXPECT_TRUE(axes[i]->IsDepthAxis());
    EXPECT_FALSE(axes[i]->Visible());
  }
  EXPECT_TRUE(axes[4]->OtherSide());
  EXPECT_FALSE(axes[5]->OtherSide());
  for (const auto& a : axes) EXPECT_FALSE(a->IsCustomAxis());
  // An axis made after the six is a custom axis.
  TChartAxis custom(&chart);
  EXPECT_TRUE(custom.IsCustomAxis());
  // Turning one depth axis turns the other.
  axes[5]->SetInverted(true);
  EXPECT_TRUE(axes[4]->Inverted());
}

TEST(StandardAxes, WatchersSeeAnAxisGo) {
  FakeAxisChart chart;
  auto axis = std::make_unique<TChartAxis>(&chart);
  QPointer<QObject> watcher(axis.get());
  EXPECT_FALSE(watcher.isNull());
  axis.reset();
  EXPECT_TRUE(watcher.isNull());
  EXPECT_EQ(chart.AxisCount(), 0);  // it left the chart's list
}

}  // namespace
}  // namespace tarv::chart
