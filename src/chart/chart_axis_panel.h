#pragma once
// The chart panel that holds the data: the ordered series list, the axes (six
// standard ones, then custom axes), the tools, paging and the depth of the 3-D
// view. Axes and tools reach it through AxisChart and ToolChart; it reaches the
// series only through PanelSeries. The questions over the series list are the
// plain functions of chart/core/series_queries.h.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_tools.h"
#include "chart/core/series_groups.h"
#include "chart/core/series_queries.h"

namespace tarv::chart {

// After a change of Page or MaxPointsPerPage.
class TChartChangePage : public TVuzEvent {};

class TVuzSeriesEvent : public TVuzEvent {
 public:
  enum Kind : std::uint8_t {
    Added = 0,
    Removed = 1,
    TitleChanged = 2,
    Changed = 3,
    OrderChanged = 4,
    ActiveChanged = 5,
    DataRefreshed = 6,
  };
  Kind kind = Added;
  PanelSeries* Series = nullptr;  // none for OrderChanged
};

class TCustomAxisPanel : public TCustomVuzPanelExtended, public AxisChart, public ToolChart {
 public:
  explicit TCustomAxisPanel(QWidget* parent = nullptr);
  ~TCustomAxisPanel() override;

  // ---- Series list.
  int SeriesCount() const override { return static_cast<int>(series_.size()); }
  // An index outside 0 .. SeriesCount - 1 raises a ChartException naming it and the count.
  PanelSeries* GetSeries(int index) const;
  int CountActiveSeries() const;
  // The most points of an active series; 0 without series.
  int MaxPointCount() const;
  // Appends the series unless it is listed already.
  PanelSeries* AddSeries(PanelSeries* series);
  void RemoveSeries(PanelSeries* series);
  // Nothing for an index outside the list.
  void RemoveSeriesAt(int index);
  void ExchangeSeriesAt(int i, int j);
  void ExchangeSeries(PanelSeries* a, PanelSeries* b);
  void MoveSeriesToEndAt(int index);
  void MoveSeriesToEnd(PanelSeries* series);
  TSeriesGroups& Groups() { return groups_; }
  const PanelSeriesList& SeriesList() const override { return series_; }
  std::function<void(TVuzSeriesEvent&)> OnSeriesEvent;  // for tests and the editors

  // ---- Axes.
  TChartAxis& BottomAxis() const { return *standard_[0]; }
  TChartAxis& TopAxis() const { return *standard_[1]; }
  TChartAxis& LeftAxis() const { return *standard_[2]; }
  TChartAxis& RightAxis() const { return *standard_[3]; }
  TChartAxis& DepthAxis() const { return *standard_[4]; }
  TChartAxis& DepthTopAxis() const { return *standard_[5]; }
  bool AxisBehind() const { return axisBehind_; }
  void SetAxisBehind(bool v) { ChangeBoolean(axisBehind_, v); }
  bool AxisVisible() const { return axisVisible_; }
  void SetAxisVisible(bool v) { ChangeBoolean(axisVisible_, v); }
  bool ClipPoints() const { return clipPoints_; }
  void SetClipPoints(bool v) { ChangeBoolean(clipPoints_, v); }
  bool View3DWalls() const { return view3DWalls_; }
  void SetView3DWalls(bool v) { ChangeBoolean(view3DWalls_, v); }
  bool IsAxisVisible(const TChartAxisCore& axis) const;
  // Shown flags and limits of every axis, then the chart rectangle left inside the
  // room of the first five (bottom, top, left, right, depth); every axis placed on it.
  void CalcAxisRect();
  // Every axis keeps the margins its series ask for and its offsets.
  void ApplySeriesMargins();

  // ---- Automatic ranges.
  double SeriesExtent(const TChartAxisCore& axis, bool maximum, bool horizontal) override;
  double MaxXValue(const TChartAxisCore& axis) { return SeriesExtent(axis, true, true); }
  double MaxYValue(const TChartAxisCore& axis) { return SeriesExtent(axis, true, false); }
  double MinXValue(const TChartAxisCore& axis) { return SeriesExtent(axis, false, true); }
  double MinYValue(const TChartAxisCore& axis) { return SeriesExtent(axis, false, false); }

  // ---- Legend.
  // 0: the check boxes switch Active, 1: "X auto", 2: "Y auto".
  int LegendCheckMode = 0;
  // Within a drawing pass the listing is built once and kept to the pass' end.
  PanelSeries* SeriesLegend(int n, bool onlyTicked) const;
  PanelSeries* ActiveSeriesLegend(int n) const { return SeriesLegend(n, true); }

  // ---- Paging and depth.
  int Page() const { return page_; }
  // Kept within 1 .. PageCount.
  void SetPage(int page);
  int MaxPointsPerPage() const { return maxPointsPerPage_; }
  void SetMaxPointsPerPage(int points);
  bool ScaleLastPage() const { return scaleLastPage_; }
  void SetScaleLastPage(bool v) { ChangeBoolean(scaleLastPage_, v); }
  int PageCount() const;
  std::function<void(TCustomAxisPanel&)> OnPageChange;
  int Chart3DPercent() const { return chart3DPercent_; }
  void SetChart3DPercent(int percent);
  int SeriesDepthMax = 0;
  int SeriesDepthX = 0, SeriesDepthY = 0;
  bool ReverseDrawOrder = false;

  // ---- Drawing pass.
  void DrawPanelContents(const TRect& bounds) override;
  // The chart rectangle at depth z faces the viewer (never on an accelerated canvas).
  bool IsFaceVisible(int z) const;
  std::function<void(TCustomAxisPanel&)> OnBeforeDrawChart, OnBeforeDrawAxes, OnBeforeDrawSeries;

  // ---- Tools.
  TChartTools& Tools() override { return tools_; }
  void BroadcastToolEvent(TChartToolEvent stage) { tools_.Broadcast(stage); }

  // ---- AxisChart and ToolChart.
  void AxisCreated(TChartAxisCore& axis) override;
  void AxisDestroyed(TChartAxisCore& axis) override;
  int AxisCount() const override { return static_cast<int>(axisList_.size()); }
  TChartAxisCore* Axis(int index) const override;
  void AxisChanged(TChartAxisCore&) override { Invalidate(); }
  AxisSeries* Series(int index) const override { return GetSeries(index); }
  TRect ChartRect() const override { return ChartRectangle; }
  int ChartDepth() const override { return DepthX3D; }
  AxisTextMetrics& TextMetrics() override { return metrics_; }
  void Invalidate() override { TCustomVuzPanel::Invalidate(); }
  int AxisListCount() const override { return AxisCount(); }
  TChartAxis* AxisListItem(int index) const override;

 protected:
  // The panel's own handling, then the mouse-leave stage to the tools.
  void leaveEvent(QEvent* event) override;

  // The steps the full chart adds: titles and legend, walls, the drawing of an axis.
  virtual void DrawTitlesAndLegend(bool firstPass) { (void)firstPass; }
  // Takes the room of the walls; here only the depth sizes of the 3-D view.
  virtual void CalcWallsRect();
  virtual void DrawWalls() {}
  virtual void DrawAxis(TChartAxisCore& axis) { (void)axis; }

 private:
  class PassSteps;
  void DrawAxes();
  void DrawSeries();

  void BroadcastSeriesEvent(PanelSeries* series, TVuzSeriesEvent::Kind kind);
  // The legend listings of the pass in progress, each built once when first asked.
  struct LegendListing {
    bool built = false;
    int mode = 0;
    PanelSeriesList series;
  };
  bool inPass_ = false;
  mutable LegendListing legendTicked_, legendAll_;
  void BroadcastPageChange();
  void SwapEntries(int i, int j);

  int chart3DPercent_ = 15;
  std::vector<TChartAxisCore*> axisList_;
  bool axisBehind_ = true;
  bool axisVisible_ = true;
  bool clipPoints_ = true;
  bool view3DWalls_ = true;
  PanelSeriesList series_;
  TSeriesGroups groups_;
  int page_ = 1;
  int maxPointsPerPage_ = 0;
  bool scaleLastPage_ = true;
  TChartTools tools_{*this};
  CanvasTextMetrics metrics_{Canvas()};
  std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> standard_;
};

}  // namespace tarv::chart
