#include "chart/chart_axis.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "chart/qpainter_canvas.h"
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

// An axis measuring its labels with the fonts of the painting canvas.
struct PaintedChart : FakeAxisChart {
  QPainterCanvas painter;
  CanvasTextMetrics painted{painter};
  AxisTextMetrics& TextMetrics() override { return painted; }
};

TEST(StandardAxes, LabelRoomMeasuredInTheCanvasFonts) {
  PaintedChart chart;
  chart.rect = {0, 0, 400, 300};
  TChartAxis left(&chart);
  left.SetLabelStyle(talValue);  // no series to choose it from
  left.SetMinMax(0, 1000);
  left.ComputeLimits();
  left.PlaceOnChart();
  TVuzFont& font = left.LabelsFont();
  font.SetName("DejaVu Sans");
  // The band of a vertical axis is its widest value label ("1,000") and a blank.
  for (int size : {8, 16}) {
    font.SetSize(size);
    chart.painter.UseFont(font);
    const int want = chart.painter.TextWidth("1,000") + chart.painter.TextWidth(" ");
    EXPECT_EQ(left.LabelsBandSize(), want) << size;
  }
  const int big = left.LabelsBandSize();
  font.SetSize(8);
  EXPECT_LT(left.LabelsBandSize(), big);
  // Measuring outside a drawing pass gives what the pass itself measures.
  chart.painter.PrepareFrame(nullptr, nullptr, false, {0, 0, 40, 30});
  EXPECT_EQ(left.LabelsBandSize(), chart.painter.TextWidth("1,000") + chart.painter.TextWidth(" "));
  const int inPass = left.LabelsBandSize();
  chart.painter.FlushBuffer(nullptr);
  EXPECT_EQ(left.LabelsBandSize(), inPass);
  // Across a horizontal axis: the font height, and more lines of a label take more room.
  TChartAxis bottom(&chart);
  bottom.SetHorizontal(true);
  bottom.LabelsFont().Assign(font);
  chart.painter.UseFont(font);
  EXPECT_EQ(bottom.LabelsBandSize(), chart.painter.FontHeight());
  EXPECT_GT(chart.painter.FontHeight(), 0);
}

}  // namespace
}  // namespace tarv::chart
