// A legend of many items draws each of them inside its frame, in every place the
// legend goes and back.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "chart/chart.h"
#include "chart/chart_legend.h"
#include "chart/chart_line_series.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

class LegendOfTwentyItems : public ::testing::Test {
 protected:
  LegendOfTwentyItems() {
    chart.resize(700, 400);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
    for (int i = 0; i < 20; ++i) {
      auto* line = chart.AddSeriesOfClass<TLineSeries>();
      line->SetTitle(std::to_string(i));
      line->AddXYValue(0, i);
      line->AddXYValue(1, i + 1);
    }
    // The symbol after the text: its right edge is the item's.
    chart.Legend().Symbol().SetPosition(spRight);
    chart.Legend().SetMaxNumRows(30);
  }
  QImage Render() { return chart.MakeBitmap(clWhite, {0, 0, chart.width(), chart.height()}); }
  TChart chart;
};

TEST_F(LegendOfTwentyItems, EveryItemInsideTheFrameAtEveryPlaceAndBack) {
  TCustomChartLegend& legend = chart.Legend();
  for (const bool boxes : {false, true}) {
    legend.SetCheckBoxes(boxes);
    for (const TLegendAlignment place : {laRight, laBottom, laRight, laTop, laLeft, laRight}) {
      legend.SetAlignment(place);
      Render();
      const std::string where = std::string(boxes ? "boxes, " : "") + "alignment " + std::to_string(place);
      ASSERT_EQ(legend.Items().size(), 20u) << where;
      const TRect& frame = legend.ShapeBounds;
      for (const TLegendItem& item : legend.Items()) {
        EXPECT_GE(item.xText, frame.Left) << where << ": " << item.text;
        EXPECT_LE(item.symbolRect.Right, frame.Right) << where << ": " << item.text;
        EXPECT_GE(item.symbolRect.Top, frame.Top) << where << ": " << item.text;
        EXPECT_LE(item.symbolRect.Bottom, frame.Bottom) << where << ": " << item.text;
      }
      EXPECT_EQ(legend.Items().back().text, "19") << where;
    }
  }
}

// A legend placed by hand near the chart's right edge, or one of many items in a
// small chart, moved to each side: what it draws stays inside the chart, it keeps
// its items, and back at its place it is drawn as before.
TEST(LegendAtEverySide, StaysInsideTheChartAndComesBackAsItWas) {
  struct Case {
    int width, height, items;
    bool custom;
  };
  for (const Case c : {Case{700, 400, 6, true}, Case{360, 200, 40, false}, Case{360, 200, 40, true}}) {
    TChart chart;
    chart.resize(c.width, c.height);
    chart.setFont(tarv::testing::FixedFont());
    chart.SetView3D(false);
    for (int i = 0; i < c.items; ++i) {
      auto* line = chart.AddSeriesOfClass<TLineSeries>();
      line->SetTitle("curve " + std::to_string(i));
      line->AddXYValue(0, i);
      line->AddXYValue(1, i + 1);
    }
    TCustomChartLegend& legend = chart.Legend();
    legend.SetCheckBoxes(true);
    if (c.custom) {
      legend.SetLeft(c.width - 90);
      legend.SetTop(20);
    }
    auto render = [&] { (void)chart.MakeBitmap(clWhite, {0, 0, chart.width(), chart.height()}); };
    auto look = [&] {
      std::vector<int> out{legend.ShapeBounds.Left, legend.ShapeBounds.Top, legend.ShapeBounds.Right,
                           legend.ShapeBounds.Bottom};
      for (const TLegendItem& it : legend.Items()) out.insert(out.end(), {it.xText, it.yText, it.symbolRect.Top});
      return out;
    };
    render();
    const std::vector<int> before = look();
    for (const TLegendAlignment place : {laBottom, laTop, laLeft}) {
      const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.custom ? " custom" : "") +
                                ", alignment " + std::to_string(place);
      legend.SetAlignment(place);
      render();
      EXPECT_EQ(legend.ItemCount(), c.items) << where;
      ASSERT_FALSE(legend.Items().empty()) << where;
      const TRect& b = legend.ShapeBounds;
      EXPECT_GE(b.Left, 0) << where;
      EXPECT_GE(b.Top, 0) << where;
      EXPECT_LE(b.Right, chart.width()) << where;
      EXPECT_LE(b.Bottom, chart.height()) << where;
      // Across the chart the legend takes at most half of its height.
      if (!legend.IsVerticalLayout() && !c.custom) EXPECT_LE(b.Bottom - b.Top, c.height / 2) << where;
      for (const TLegendItem& item : legend.Items()) {
        EXPECT_GE(item.xText, b.Left) << where << ": " << item.text;
        EXPECT_LE(item.symbolRect.Right, b.Right) << where << ": " << item.text;
        EXPECT_LE(item.symbolRect.Bottom, b.Bottom) << where << ": " << item.text;
      }
      legend.SetAlignment(laRight);
      render();
      EXPECT_EQ(look(), before) << where;
    }
  }
}

}  // namespace
}  // namespace tarv::chart
