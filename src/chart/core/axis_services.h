#pragma once
// What an axis asks of the chart that owns it (AxisChart), of the series that may
// label it (AxisSeries) and of the fonts it measures labels with (AxisTextMetrics).
// The chart panel and the series implement these; tests use small fakes. The axis
// never sees the panel class itself.
#include <string>
#include <string_view>

#include "platform/rect.h"

namespace tarv::chart {

class TChartAxisCore;
class TCanvas3D;
class TVuzCanvas;
class TVuzFont;

// Text extents in a font: the chart canvas in the program, fixed widths in tests.
class AxisTextMetrics {
 public:
  virtual ~AxisTextMetrics() = default;
  // Width of one line of text.
  virtual int TextWidth(TVuzFont& font, std::string_view text) = 0;
  virtual int FontHeight(TVuzFont& font) = 0;
};

// Measures on a canvas, selecting the font first.
class CanvasTextMetrics : public AxisTextMetrics {
 public:
  explicit CanvasTextMetrics(TVuzCanvas& canvas) : canvas_(canvas) {}
  int TextWidth(TVuzFont& font, std::string_view text) override;
  int FontHeight(TVuzFont& font) override;

 private:
  TVuzCanvas& canvas_;
};

// A series as an axis sees it.
class AxisSeries {
 public:
  virtual ~AxisSeries() = default;
  virtual bool Active() const = 0;
  // Drawn on this axis (uses axes and has it as its axis of that orientation).
  virtual bool IsAssociatedAxis(const TChartAxisCore& axis) const = 0;
  // A vertical series: its X values run along the horizontal axis.
  virtual bool YMandatory() const = 0;
  virtual bool XValuesDateTime() const = 0;
  virtual bool YValuesDateTime() const = 0;
  virtual int PointCount() const = 0;
  virtual double XValue(int index) const = 0;
  virtual double YValue(int index) const = 0;
  // The points drawn in this pass: FirstValueIndex .. LastValueIndex, -1 for none.
  virtual void CalcVisibleRange() = 0;
  virtual int FirstValueIndex() const = 0;
  virtual int LastValueIndex() const = 0;
  virtual std::string MarkText(int index) = 0;
  // Empty when the point has no label.
  virtual std::string PointLabel(int index) const = 0;
  // Some point has a non-empty label.
  virtual bool HasPointLabels() const = 0;
  virtual double MinZValue() const = 0;
  virtual double MaxZValue() const = 0;
  virtual std::string DisplayName() const = 0;
};

// The chart that owns an axis.
class AxisChart {
 public:
  virtual ~AxisChart() = default;

  // The axis joins the chart's axis list when made and leaves it when destroyed;
  // then the chart also moves the series drawn on it back to the standard axes.
  virtual void AxisCreated(TChartAxisCore& axis) = 0;
  virtual void AxisDestroyed(TChartAxisCore& axis) = 0;
  // The axis list in its order: bottom, top, left, right, depth, depth-top, custom.
  virtual int AxisCount() const = 0;
  virtual TChartAxisCore* Axis(int index) const = 0;

  // A property changed: repaint (nothing while the chart's repainting is off).
  virtual void AxisChanged(TChartAxisCore& axis) = 0;
  // The chart is being read from a stored form.
  virtual bool Loading() const { return false; }
  // False while the chart keeps saved scales for a zoom or scroll.
  virtual bool ScalesNotSaved() const { return true; }
  // Restores the saved scales of a zoom, when there are any.
  virtual void UndoZoom() {}
  // The value-to-pixel routines need not clamp.
  virtual bool FastCalculation() const { return false; }

  // The automatic range of the series drawn on the axis.
  virtual double SeriesExtent(const TChartAxisCore& axis, bool maximum, bool horizontal) = 0;
  virtual int SeriesCount() const = 0;
  virtual AxisSeries* Series(int index) const = 0;

  // The chart rectangle and the depth of the 3-D view in pixels.
  virtual TRect ChartRect() const = 0;
  virtual int ChartDepth() const { return 0; }
  // A rectangle at depth z as seen on the screen (itself in 2-D).
  virtual TRect ProjectRect(const TRect& rect, int z) const {
    (void)z;
    return rect;
  }
  // The canvas the axes draw on (none: they draw nothing), the 3-D view and its walls.
  virtual TCanvas3D* DrawingCanvas() { return nullptr; }
  virtual bool Is3DView() const { return false; }
  virtual bool HasView3DWalls() const { return false; }
  virtual int WallSizeForAxis(const TChartAxisCore& axis) const {
    (void)axis;
    return 0;
  }
  // The axis list's hook on the room reserved for labels.
  virtual int AdjustLabelsSize(const TChartAxisCore& axis, int size) {
    (void)axis;
    return size;
  }
  // The widest mark of the active series and the widest point label of all series.
  virtual int MaxMarkWidth() { return 0; }
  virtual int MaxLabelTextWidth() { return 0; }
  virtual AxisTextMetrics& TextMetrics() = 0;

  // The chart's label events. Series is null and index -1 for value labels.
  virtual void GetAxisLabel(TChartAxisCore& axis, AxisSeries* series, int index,
                            std::string& text) {
    (void)axis, (void)series, (void)index, (void)text;
  }
  virtual bool HasGetNextAxisLabel() const { return false; }
  virtual void GetNextAxisLabel(TChartAxisCore& axis, int labelIndex, double& labelValue,
                                bool& stop) {
    (void)axis, (void)labelIndex, (void)labelValue, (void)stop;
  }
};

}  // namespace tarv::chart
