#pragma once
// Chart tools: objects attached to one chart that hear the stages of its drawing
// pass and its mouse events, in the order they were attached. A tool lives in
// exactly one chart's list; series and axis tools watch their series or axis
// through QPointer, so freeing either leaves the tool with none.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/core/drawing_pass.h"
#include "chart/core/panel_link.h"
#include "chart/core/series_queries.h"

namespace tarv::chart {

class TChartTools;
class TCanvas3D;

enum TChartMouseEvent : std::uint8_t { cmeDown = 0, cmeMove = 1, cmeUp = 2 };

// The chart as its tools see it; the axis panel implements it.
class ToolChart {
 public:
  virtual ~ToolChart() = default;
  virtual TChartTools& Tools() = 0;
  // Repaint: the drawing of a tool that left the chart disappears.
  virtual void Invalidate() = 0;
  virtual const PanelSeriesList& SeriesList() const = 0;
  // The axis list: bottom, top, left, right, depth, depth-top, then custom axes.
  virtual int AxisListCount() const = 0;
  virtual TChartAxis* AxisListItem(int index) const = 0;
};

class TVuzCustomTool : public QObject {
 public:
  explicit TVuzCustomTool(QObject* parent = nullptr) : QObject(parent) {}
  ~TVuzCustomTool() override;

  bool Active() const { return active_; }
  virtual void SetActive(bool v);
  // Drawn after the series instead of before them (read by the image tool).
  bool DrawAfterSeries() const { return drawAfterSeries_; }
  void SetDrawAfterSeries(bool v);
  // Listed in the chart editor's tools.
  bool ShowInEditor() const { return showInEditor_; }
  void SetShowInEditor(bool v) { showInEditor_ = v; }

  ToolChart* ParentChart() const { return chart_; }
  // Leaves the old chart's list and joins the end of the new one's.
  virtual void SetParentChart(ToolChart* chart);

  virtual void ChartEvent(TChartToolEvent stage) { (void)stage; }
  virtual void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                               int x, int y) {
    (void)kind, (void)button, (void)shift, (void)x, (void)y;
  }
  // The tool's name in the tool gallery; none for the base.
  virtual std::string Description() const { return {}; }
  // State painted over the chart's cached picture without a drawing pass (a line
  // being dragged); the chart paints it flat on the overlay canvas.
  virtual bool HasOverlay() const { return false; }
  virtual void PaintOverlay(TCanvas3D& canvas) { (void)canvas; }

 protected:
  void Repaint();

 private:
  friend class TChartTools;
  bool active_ = true;
  bool showInEditor_ = true;
  bool drawAfterSeries_ = false;
  ToolChart* chart_ = nullptr;
};

// The tools of one chart, in the order they were attached. It references them and
// frees them on Clear (the chart clears it when destroyed).
class TChartTools {
 public:
  explicit TChartTools(ToolChart& chart) : chart_(chart) {}
  TChartTools(const TChartTools&) = delete;
  TChartTools& operator=(const TChartTools&) = delete;
  ~TChartTools();

  ToolChart& Chart() const { return chart_; }
  TVuzCustomTool* AddTool(TVuzCustomTool* tool);
  int Count() const { return static_cast<int>(tools_.size()); }
  // An index outside 0 .. Count - 1 raises a ChartException naming it and the count.
  TVuzCustomTool* GetTool(int index) const;
  int IndexOf(const TVuzCustomTool* tool) const;
  // The two tools change places; tools not in the list leave it as it is.
  void Exchange(const TVuzCustomTool* a, const TVuzCustomTool* b);
  void Clear();
  // Every active tool in order.
  void Broadcast(TChartToolEvent stage);
  // The chart is going: axis tools drop their axes first.
  void ForgetAxes();

 private:
  friend class TVuzCustomTool;
  void Attach(TVuzCustomTool* tool) { tools_.push_back(tool); }
  void Detach(TVuzCustomTool* tool);

  ToolChart& chart_;
  std::vector<TVuzCustomTool*> tools_;
};

class TVuzCustomToolSeries : public TVuzCustomTool {
 public:
  using TVuzCustomTool::TVuzCustomTool;
  // None once the series is freed (series that are QObjects are watched).
  PanelSeries* Series() const;
  virtual void SetSeries(PanelSeries* series);
  // The series' axes; without series the standard axis the active series use
  // (top rather than bottom, right rather than left, only when the first is unused).
  const TChartAxisCore* HorizontalAxis() const;
  const TChartAxisCore* VerticalAxis() const;
  static const char* EditorClassName() { return "TSeriesToolEditor"; }

 private:
  const TChartAxisCore* StandardAxis(int first, int second) const;

  PanelSeries* series_ = nullptr;
  QPointer<QObject> watched_;
  bool isWatched_ = false;
};

class TVuzCustomToolAxis : public TVuzCustomTool {
 public:
  using TVuzCustomTool::TVuzCustomTool;
  TChartAxis* Axis() const { return axis_.data(); }
  // The tool moves to the axis' chart and repaints.
  virtual void SetAxis(TChartAxis* axis);
  // The stored "AxisID": the axis' place in its chart's axis list, -1 without axis.
  int AxisID() const;
  // Entry n of the chart's axis list; none when there is no such entry.
  void SetAxisID(int n);
  static const char* EditorClassName() { return "TAxisToolEditor"; }

 private:
  friend class TChartTools;
  QPointer<TChartAxis> axis_;
};

}  // namespace tarv::chart
