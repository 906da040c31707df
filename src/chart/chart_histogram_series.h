#pragma once
// Histogram series: one bar per point with no gap between neighbours; each bar
// starts on the last column of the one drawn before it, the outline follows the
// skyline and optional lines separate adjacent bars. The bar width depends only
// on the number of bars (or the page size) and the axis length.
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_line_series.h"

namespace tarv::chart {

class THistogramSeries : public TCustomLineSeries {
 public:
  explicit THistogramSeries(QObject *owner = nullptr);
  ~THistogramSeries() override;
  const char *ClassName() const override { return "THistogramSeries"; }
  std::string EditorClassName() const override { return "THistogramSeriesEditor"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    return dynamic_cast<const THistogramSeries *>(&s);
  }

  TChartHiddenPen &LinesPen() { return *linesPen_; }
  void SetLinesPen(const TChartPen &pen) { linesPen_->Assign(pen); }
  int Transparency() const override { return transparency_; }
  void SetTransparency(int v) override { ChangeValue(transparency_, v); }
  void AssignHistogram(const THistogramSeries &other);

  // The chart's page size when paging, else the point count.
  int BarCount() const;
  // Bar i; the bar of the first drawn index restarts the shared edge.
  virtual TRect CalcBarBounds(int index) const;

  void CalcVisibleRange() override;
  void GetHorizMargins(int &left, int &right) const override;
  void GetVertMargins(int &top, int &bottom) const override;
  void DrawAllValues() override;
  void DrawValue(int index) override;
  int PointAtScreen(int x, int y) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;

 private:
  std::unique_ptr<TChartHiddenPen> linesPen_;
  int transparency_ = 0;
  mutable int previousEdge_ = 0;
};

class THorizHistogramSeries : public THistogramSeries {
 public:
  explicit THorizHistogramSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "THorizHistogramSeries"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    return dynamic_cast<const THorizHistogramSeries *>(&s);
  }
};

}  // namespace tarv::chart
