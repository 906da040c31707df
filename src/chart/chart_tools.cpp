/*
 * Keeps each tool and its chart's tool list in step, passes drawing stages to the tools, and
 * resolves the series or axis a tool works on. SetParentChart is the one way in: it leaves the old
 * list, stores the new chart and joins the end of the new list, while the destructor leaves the
 * list by itself. AddTool and SetAxis both go through it. The setters ask the chart for a repaint
 * only on a real change, and without a chart Repaint does nothing.
 */
#include "chart/chart_tools.h"

#include <algorithm>
#include <string>

#include "chart/core/chart_exception.h"

namespace tarv::chart {

// ---- TVuzCustomTool.

TVuzCustomTool::~TVuzCustomTool() {
  if (chart_) chart_->Tools().Detach(this);
}

void TVuzCustomTool::Repaint() {
  if (chart_) chart_->Invalidate();
}

void TVuzCustomTool::SetActive(bool v) {
  if (active_ == v) return;
  active_ = v;
  Repaint();
}

void TVuzCustomTool::SetDrawAfterSeries(bool v) {
  if (drawAfterSeries_ == v) return;
  drawAfterSeries_ = v;
  Repaint();
}

void TVuzCustomTool::SetParentChart(ToolChart* chart) {
  if (chart == chart_) return;
  if (ToolChart* old = chart_) {
    old->Tools().Detach(this);
    if (!chart) old->Invalidate();
  }
  chart_ = chart;
  if (chart_) {
    chart_->Tools().Attach(this);
    chart_->Invalidate();
  }
}

// ---- TChartTools.

TChartTools::~TChartTools() {
  // Tools still attached must not reach back into a chart that is going.
  for (TVuzCustomTool* tool : tools_) tool->chart_ = nullptr;
}

TVuzCustomTool* TChartTools::AddTool(TVuzCustomTool* tool) {
  if (tool) tool->SetParentChart(&chart_);
  return tool;
}

TVuzCustomTool* TChartTools::GetTool(int index) const {
  if (index < 0 || index >= Count())
    throw IndexOutOfRange("Tool", index, Count());
  return tools_[static_cast<size_t>(index)];
}

int TChartTools::IndexOf(const TVuzCustomTool* tool) const {
  const auto it = std::find(tools_.begin(), tools_.end(), tool);
  return it == tools_.end() ? -1 : static_cast<int>(it - tools_.begin());
}

void TChartTools::Detach(TVuzCustomTool* tool) {
  tools_.erase(std::remove(tools_.begin(), tools_.end(), tool), tools_.end());
}

void TChartTools::Exchange(const TVuzCustomTool* a, const TVuzCustomTool* b) {
  const auto first = std::find(tools_.begin(), tools_.end(), a);
  const auto second = std::find(tools_.begin(), tools_.end(), b);
  if (first == tools_.end() || second == tools_.end()) return;
  std::iter_swap(first, second);
  chart_.Invalidate();
}

void TChartTools::Clear() {
  while (!tools_.empty()) delete tools_.back();  // each leaves the list as it goes
}

// Membership is tested before the tool is touched, since the copied pointer may belong to a tool
// deleted by an earlier one in the same round. Tools attached during the round are not told until
// the next.
void TChartTools::Broadcast(TChartToolEvent stage) {
  // A copy: a tool may leave the chart while it is told.
  for (TVuzCustomTool* tool : std::vector<TVuzCustomTool*>(tools_))
    if (IndexOf(tool) >= 0 && tool->Active()) tool->ChartEvent(stage);
}

// Clears the pointers directly instead of through SetAxis, which would detach each tool and change
// the list during the loop.
void TChartTools::ForgetAxes() {
  for (TVuzCustomTool* tool : tools_)
    if (auto* axisTool = dynamic_cast<TVuzCustomToolAxis*>(tool)) axisTool->axis_ = nullptr;
}

// ---- Series tools.

PanelSeries* TVuzCustomToolSeries::Series() const {
  // Tells a freed series from one that is no QObject: both have a null watched_, but only the
  // first had isWatched_ set. Without this test the stale series_ would be returned.
  if (isWatched_ && !watched_) return nullptr;
  return series_;
}

void TVuzCustomToolSeries::SetSeries(PanelSeries* series) {
  // Compares with Series() and not with series_, so a new series that happens to get the address
  // of a freed one is still taken over.
  if (series == Series()) return;
  series_ = series;
  watched_ = dynamic_cast<QObject*>(series);
  isWatched_ = watched_ != nullptr;
  Repaint();
}

// With (0, 1), top is returned only if some series uses it and none uses bottom; if neither is
// used the answer is bottom. A list too short for both places gives null.
const TChartAxisCore* TVuzCustomToolSeries::StandardAxis(int first, int second) const {
  ToolChart* chart = ParentChart();
  if (!chart || chart->AxisListCount() <= std::max(first, second)) return nullptr;
  const TChartAxis* a = chart->AxisListItem(first);
  const TChartAxis* b = chart->AxisListItem(second);
  const PanelSeriesList& series = chart->SeriesList();
  if (!IsAxisUsed(series, *a, false) && IsAxisUsed(series, *b, false)) return b;
  return a;
}

const TChartAxisCore* TVuzCustomToolSeries::HorizontalAxis() const {
  if (const PanelSeries* s = Series()) return s->GetHorizAxis();
  return StandardAxis(0, 1);
}

const TChartAxisCore* TVuzCustomToolSeries::VerticalAxis() const {
  if (const PanelSeries* s = Series()) return s->GetVertAxis();
  return StandardAxis(2, 3);
}

// ---- Axis tools.

void TVuzCustomToolAxis::SetAxis(TChartAxis* axis) {
  if (axis == axis_.data()) return;
  axis_ = axis;
  // The axis is stored first, so an override of SetParentChart already sees the new one. With no
  // axis, or an axis whose chart is not a ToolChart, the tool leaves its chart.
  SetParentChart(axis ? dynamic_cast<ToolChart*>(axis->Chart()) : nullptr);
  Repaint();
}

int TVuzCustomToolAxis::AxisID() const {
  const TChartAxis* axis = Axis();
  ToolChart* chart = ParentChart();
  if (!axis || !chart) return -1;
  for (int i = 0; i < chart->AxisListCount(); ++i)
    if (chart->AxisListItem(i) == axis) return i;
  return -1;
}

void TVuzCustomToolAxis::SetAxisID(int n) {
  ToolChart* chart = ParentChart();
  if (chart && n >= 0 && n < chart->AxisListCount())
    SetAxis(chart->AxisListItem(n));
  else
    axis_ = nullptr;  // a stored number this chart has no axis for: the tool stays, axis-less
}

}  // namespace tarv::chart
