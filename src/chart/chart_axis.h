#pragma once
// The chart axis as a Qt object, so that tools and series can watch it with a
// QPointer, and the factory of a chart's six standard axes. Everything the axis
// does is in chart/core/chart_axis.h.
#include <QObject>
#include <array>
#include <memory>

#include "chart/core/chart_axis.h"

namespace tarv::chart {

class TChartAxis : public QObject, public TChartAxisCore {
 public:
  explicit TChartAxis(AxisChart* chart, QObject* parent = nullptr);

 protected:
  TChartAxis(AxisChart* chart, bool depthAxis, QObject* parent);
};

// Invisible by default; its labels name the series by depth unless the series
// have depths of their own; turning it over turns the other depth axis too.
class TChartDepthAxis : public TChartAxis {
 public:
  explicit TChartDepthAxis(AxisChart* chart, QObject* parent = nullptr);
};

// One standard axis, set up for its place; it joins the chart's axis list.
std::unique_ptr<TChartAxis> MakeStandardAxis(AxisChart& chart, StandardAxis which);
// Bottom, top, left, right, depth and depth-top, made in that order.
std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> CreateStandardAxes(AxisChart& chart);

}  // namespace tarv::chart
