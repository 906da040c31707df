/*
 * Stands in for the chart and series that TChartAxisCore talks to, so axis code runs without a
 * real chart. Tests set the public fields and the overrides answer from them; AxisCreated and
 * AxisDestroyed keep the axis list, while changes and undoZooms count calls. Two optional
 * callbacks let a test supply or alter label texts and values. NeutralLocale swaps the engine's
 * number locale around a test, so expected label texts do not depend on the one set before.
 */
#pragma once
// A chart and series that axes can be tested against: the chart keeps an axis
// list, counts repaints, answers a settable series extent and measures text in
// fixed widths (7 pixels a character, 13 a line) on a recording canvas.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/core/chart_axis.h"
#include "chart/core/number_format.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart::testing {

class FakeAxisSeries : public AxisSeries {
 public:
  bool active = true;
  std::vector<const TChartAxisCore*> axes;  // the axes it is drawn on
  bool yMandatory = true;
  bool xDateTime = false;
  bool yDateTime = false;
  std::vector<double> x, y;
  std::vector<std::string> labels, marks;
  double minZ = 0, maxZ = 0;
  std::string name;
  // Both stay -1 until CalcVisibleRange runs; points added later need another call to be counted.
  int first = -1, last = -1;

  bool Active() const override { return active; }
  bool IsAssociatedAxis(const TChartAxisCore& axis) const override {
    return std::find(axes.begin(), axes.end(), &axis) != axes.end();
  }
  bool YMandatory() const override { return yMandatory; }
  bool XValuesDateTime() const override { return xDateTime; }
  bool YValuesDateTime() const override { return yDateTime; }
  // The longer list decides, so x and y should be filled to the same length: with 3 x and 5 y
  // values there are 5 points and XValue(3) throws std::out_of_range.
  int PointCount() const override { return static_cast<int>(std::max(x.size(), y.size())); }
  double XValue(int i) const override { return x.at(static_cast<std::size_t>(i)); }
  double YValue(int i) const override { return y.at(static_cast<std::size_t>(i)); }
  // The visible range is the full list: 5 points give 0 to 4, and no points give -1 to -1.
  void CalcVisibleRange() override {
    first = PointCount() > 0 ? 0 : -1;
    last = PointCount() - 1;
  }
  int FirstValueIndex() const override { return first; }
  int LastValueIndex() const override { return last; }
  std::string MarkText(int i) override {
    // A negative index becomes a huge unsigned number, so it too yields the empty text.
    return static_cast<std::size_t>(i) < marks.size() ? marks[static_cast<std::size_t>(i)] : "";
  }
  std::string PointLabel(int i) const override {
    return static_cast<std::size_t>(i) < labels.size() ? labels[static_cast<std::size_t>(i)] : "";
  }
  // A list of nothing but empty texts counts as having no labels.
  bool HasPointLabels() const override {
    return std::any_of(labels.begin(), labels.end(), [](const std::string& s) { return !s.empty(); });
  }
  double MinZValue() const override { return minZ; }
  double MaxZValue() const override { return maxZ; }
  std::string DisplayName() const override { return name; }
};

class FakeAxisChart : public AxisChart {
 public:
  // Plain pointers that the chart does not own; an axis is listed from AxisCreated to
  // AxisDestroyed, in order of creation.
  std::vector<TChartAxisCore*> axes;
  std::vector<AxisSeries*> series;
  // The automatic range: per axis when set, else these two values.
  double extentMin = 0, extentMax = 0;
  std::function<double(const TChartAxisCore&, bool maximum)> extent;
  bool loading = false;
  bool scalesNotSaved = true;
  bool fast = false;
  int changes = 0;
  int undoZooms = 0;
  TRect rect{0, 0, 400, 300};
  int depth = 0;
  int wallSize = 0;
  int maxMarkWidth = 0;
  int maxLabelTextWidth = 0;
  std::function<void(TChartAxisCore&, AxisSeries*, int, std::string&)> onGetAxisLabel;
  std::function<void(TChartAxisCore&, int, double&, bool&)> onGetNextAxisLabel;
  RecordingCanvas canvas;
  // Declared after canvas, which it is built on: members are constructed in this order.
  CanvasTextMetrics metrics{canvas};

  explicit FakeAxisChart(int charWidth = 7)
      : canvas(std::make_unique<FixedWidthMetrics>(charWidth, 13)) {}

  void AxisCreated(TChartAxisCore& axis) override { axes.push_back(&axis); }
  void AxisDestroyed(TChartAxisCore& axis) override {
    axes.erase(std::remove(axes.begin(), axes.end(), &axis), axes.end());
  }
  int AxisCount() const override { return static_cast<int>(axes.size()); }
  TChartAxisCore* Axis(int i) const override { return axes.at(static_cast<std::size_t>(i)); }
  void AxisChanged(TChartAxisCore&) override { ++changes; }
  bool Loading() const override { return loading; }
  bool ScalesNotSaved() const override { return scalesNotSaved; }
  void UndoZoom() override { ++undoZooms; }
  bool FastCalculation() const override { return fast; }
  // The extent callback wins over the two fixed values when set; the last flag is ignored.
  double SeriesExtent(const TChartAxisCore& axis, bool maximum, bool) override {
    if (extent) return extent(axis, maximum);
    return maximum ? extentMax : extentMin;
  }
  int SeriesCount() const override { return static_cast<int>(series.size()); }
  AxisSeries* Series(int i) const override { return series.at(static_cast<std::size_t>(i)); }
  TRect ChartRect() const override { return rect; }
  int ChartDepth() const override { return depth; }
  int WallSizeForAxis(const TChartAxisCore&) const override { return wallSize; }
  bool view3D = false;
  bool walls = false;
  TCanvas3D* DrawingCanvas() override { return &canvas; }
  bool Is3DView() const override { return view3D; }
  bool HasView3DWalls() const override { return walls; }
  int MaxMarkWidth() override { return maxMarkWidth; }
  int MaxLabelTextWidth() override { return maxLabelTextWidth; }
  AxisTextMetrics& TextMetrics() override { return metrics; }
  // Without a callback the text is left as the axis passed it.
  void GetAxisLabel(TChartAxisCore& axis, AxisSeries* s, int index, std::string& text) override {
    if (onGetAxisLabel) onGetAxisLabel(axis, s, index, text);
  }
  bool HasGetNextAxisLabel() const override { return static_cast<bool>(onGetNextAxisLabel); }
  // Calls the callback unchecked, so HasGetNextAxisLabel must be true first; an empty
  // std::function would throw std::bad_function_call.
  void GetNextAxisLabel(TChartAxisCore& axis, int index, double& value, bool& stop) override {
    onGetNextAxisLabel(axis, index, value, stop);
  }
};

// Label texts in the engine's neutral number locale for the test's length.
class NeutralLocale : public ::testing::Test {
 protected:
  // A derived fixture with its own SetUp or TearDown has to call these, or the locale is not
  // swapped or not put back.
  void SetUp() override {
    saved_ = EngineNumberLocale();
    SetEngineNumberLocale(NumberLocale{});
  }
  void TearDown() override { SetEngineNumberLocale(saved_); }
  NumberLocale saved_;
};

// A depth axis of the core (the program makes them as TChartDepthAxis).
class DepthAxisCore : public TChartAxisCore {
 public:
  explicit DepthAxisCore(AxisChart* chart) : TChartAxisCore(chart, true) {}
};

}  // namespace tarv::chart::testing
