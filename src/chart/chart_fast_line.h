#pragma once
// The light line series: one polyline through the points in one pen, no point
// symbols, areas or point colours. A pass reduces each run of points in one pixel
// column to its first, lowest, highest and last point, so a million points cost
// what the chart's width costs. With AutoRepaint off an added point runs no pass:
// its segment is overlay state over the cached picture until the next pass.
#include <string>
#include <vector>

#include "chart/chart_line_series.h"

namespace tarv::chart {

class TFastLineSeries : public TCustomLineSeries {
 public:
  explicit TFastLineSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "TFastLineSeries"; }
  std::string EditorClassName() const override { return "TFastLineSeriesEditor"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    return dynamic_cast<const TFastLineSeries *>(&s);
  }

  bool AutoRepaint = true;
  bool DrawAllPoints() const { return drawAllPoints_; }
  void SetDrawAllPoints(bool v) { ChangeValue(drawAllPoints_, v); }
  bool IgnoreNulls() const { return ignoreNulls_; }
  void SetIgnoreNulls(bool v) { ChangeValue(ignoreNulls_, v); }
  // AutoRepaint, DrawAllPoints, IgnoreNulls, InvertedStairs, Stairs, then the
  // series settings.
  void AssignFastLine(const TFastLineSeries &other);

  // The line pen follows the series colour, and the other way round.
  void SetSeriesColor(TColor color) override;
  void SetPen(const TChartPen &pen) override;

  // The pixel of a point.
  TPoint PointPixel(int index) const;
  void GetHorizMargins(int &left, int &right) const override;
  void GetVertMargins(int &top, int &bottom) const override;
  void DrawAllValues() override;
  // Records the point's pixel; the pass draws the line.
  void DrawValue(int index) override;
  void DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) override;
  void AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) override;
  void DrawLegendShape(int index, const TRect &rect) override;
  int PointAtScreen(int x, int y) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;

  // The segments added since the last pass, painted over the cached picture.
  bool HasOverlay() const override { return !pending_.empty(); }
  void PaintOverlay(TCanvas3D &canvas) override;
  int LastX = 0, LastY = 0, FirstX = 0, FirstY = 0;

 protected:
  void AddedValue(int index) override;

 private:
  bool drawAllPoints_ = true;
  bool ignoreNulls_ = true;
  struct Segment {
    TPoint from, to;
  };
  std::vector<Segment> pending_;
};

}  // namespace tarv::chart
