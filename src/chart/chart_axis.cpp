/*
 * Builds a chart's standard axes as Qt objects around the core axis; the constructors only choose
 * between plain and depth axis, and the setup for each place follows construction.
 */
#include "chart/chart_axis.h"

namespace tarv::chart {

TChartAxis::TChartAxis(AxisChart* chart, QObject* parent) : TChartAxis(chart, false, parent) {}

TChartAxis::TChartAxis(AxisChart* chart, bool depthAxis, QObject* parent)
    : QObject(parent), TChartAxisCore(chart, depthAxis) {}

TChartDepthAxis::TChartDepthAxis(AxisChart* chart, QObject* parent)
    : TChartAxis(chart, true, parent) {}

std::unique_ptr<TChartAxis> MakeStandardAxis(AxisChart& chart, StandardAxis which) {
  // Both depth places need the depth class, whose constructor passes true to the core; the others
  // get the plain axis.
  const bool depth = which == StandardAxis::Depth || which == StandardAxis::DepthTop;
  std::unique_ptr<TChartAxis> axis =
      depth ? std::make_unique<TChartDepthAxis>(&chart) : std::make_unique<TChartAxis>(&chart);
  SetupStandardAxis(*axis, which);
  return axis;
}

std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> CreateStandardAxes(AxisChart& chart) {
  std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> axes;
  // The slot number is also the StandardAxis value, so the enumeration must run from 0 without
  // gaps.
  for (int i = 0; i < kStandardAxisCount; ++i) {
    axes[static_cast<std::size_t>(i)] = MakeStandardAxis(chart, static_cast<StandardAxis>(i));
  }
  return axes;
}

}  // namespace tarv::chart
