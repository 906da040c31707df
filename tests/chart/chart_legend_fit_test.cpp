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

}  // namespace
}  // namespace tarv::chart
