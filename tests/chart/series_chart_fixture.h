#pragma once
// A chart rectangle of 400 x 200 pixels whose bottom axis runs 0..400 (value x at
// pixel x) and whose left axis runs over the given values (0..200 by default:
// value y at pixel 200 - y), with a recording canvas for the series to draw on.
#include <gtest/gtest.h>

#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart {

class SeriesChartFixture : public ::testing::Test {
 protected:
  explicit SeriesChartFixture(double yMin = 0, double yMax = 200) {
    canvas.PrepareFrame(nullptr, false, {0, 0, 500, 300});
    panel.ChartRectangle = {0, 0, 400, 200};
    Range(panel.BottomAxis(), 0, 400);
    Range(panel.LeftAxis(), yMin, yMax);
  }
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }

  TCustomAxisPanel panel;
  RecordingCanvas canvas;
};

}  // namespace tarv::chart
