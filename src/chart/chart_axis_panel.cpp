#include "chart/chart_axis_panel.h"

#include <algorithm>

#include "chart/core/chart_exception.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

TCustomAxisPanel::TCustomAxisPanel(QWidget* parent) : TCustomVuzPanelExtended(parent) {
  SetRepaintEnabled(false);
  standard_ = CreateStandardAxes(*this);
  SetRepaintEnabled(true);
}

TCustomAxisPanel::~TCustomAxisPanel() {
  // The series belong to their owners; they only leave the list.
  series_.clear();
  groups_.Clear();
  tools_.ForgetAxes();
  tools_.Clear();
  for (auto& axis : standard_) axis.reset();
}

// ---- Series list.

PanelSeries* TCustomAxisPanel::GetSeries(int index) const {
  if (index < 0 || index >= SeriesCount())
    throw ChartException("Series index " + IntToText(index) + " out of range (Count " +
                         IntToText(SeriesCount()) + ").");
  return series_[static_cast<size_t>(index)];
}

int TCustomAxisPanel::CountActiveSeries() const {
  return static_cast<int>(
      std::count_if(series_.begin(), series_.end(), [](PanelSeries* s) { return s->Active(); }));
}

PanelSeries* TCustomAxisPanel::AddSeries(PanelSeries* series) {
  if (!series || std::find(series_.begin(), series_.end(), series) != series_.end())
    return series;
  series_.push_back(series);
  BroadcastSeriesEvent(series, TVuzSeriesEvent::Added);
  Invalidate();
  return series;
}

void TCustomAxisPanel::RemoveSeries(PanelSeries* series) {
  const auto it = std::find(series_.begin(), series_.end(), series);
  if (it != series_.end()) RemoveSeriesAt(static_cast<int>(it - series_.begin()));
}

void TCustomAxisPanel::RemoveSeriesAt(int index) {
  if (index < 0 || index >= SeriesCount()) return;
  PanelSeries* series = series_[static_cast<size_t>(index)];
  BroadcastSeriesEvent(series, TVuzSeriesEvent::Removed);
  series_.erase(series_.begin() + index);
  groups_.RemoveSeries(series);  // no group keeps a series the chart let go
  Invalidate();
}

void TCustomAxisPanel::SwapEntries(int i, int j) {
  GetSeries(i);
  GetSeries(j);
  PanelSeries* a = series_[static_cast<size_t>(i)];
  PanelSeries* b = series_[static_cast<size_t>(j)];
  std::swap(series_[static_cast<size_t>(i)], series_[static_cast<size_t>(j)]);
  groups_.ExchangeSeries(a, b);
}

void TCustomAxisPanel::ExchangeSeriesAt(int i, int j) {
  SwapEntries(i, j);
  BroadcastSeriesEvent(nullptr, TVuzSeriesEvent::OrderChanged);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(PanelSeries* a, PanelSeries* b) {
  const auto ia = std::find(series_.begin(), series_.end(), a);
  const auto ib = std::find(series_.begin(), series_.end(), b);
  if (ia == series_.end() || ib == series_.end()) return;
  ExchangeSeriesAt(static_cast<int>(ia - series_.begin()), static_cast<int>(ib - series_.begin()));
}

void TCustomAxisPanel::MoveSeriesToEndAt(int index) {
  GetSeries(index);
  for (int i = index; i + 1 < SeriesCount(); ++i) SwapEntries(i, i + 1);
  BroadcastSeriesEvent(nullptr, TVuzSeriesEvent::OrderChanged);
  Invalidate();
}

void TCustomAxisPanel::MoveSeriesToEnd(PanelSeries* series) {
  const auto it = std::find(series_.begin(), series_.end(), series);
  if (it != series_.end()) MoveSeriesToEndAt(static_cast<int>(it - series_.begin()));
}

void TCustomAxisPanel::BroadcastSeriesEvent(PanelSeries* series, TVuzSeriesEvent::Kind kind) {
  TVuzSeriesEvent event;
  event.kind = kind;
  event.Series = series;
  BroadcastEvent(event);
  if (OnSeriesEvent) OnSeriesEvent(event);
}

// ---- Axes and ranges.

bool TCustomAxisPanel::IsAxisVisible(const TChartAxisCore& axis) const {
  return chart::IsAxisVisible(series_, axis, axisVisible_, View3D());
}

void TCustomAxisPanel::CalcAxisRect() {
  for (TChartAxisCore* axis : axisList_) {
    axis->SetAxisShown(IsAxisVisible(*axis));
    axis->ComputeLimits();
  }
  for (TChartAxisCore* axis : axisList_) axis->PlaceOnChart();
  TRect r = ChartRectangle;
  for (size_t i = 0; i < axisList_.size(); ++i) {
    TChartAxisCore* axis = axisList_[i];
    if (!axis->AxisShown()) continue;
    TRect room = r;
    axis->ReserveSpace(room, i < 5);
    const TRect both{std::max(r.Left, room.Left), std::max(r.Top, room.Top),
                     std::min(r.Right, room.Right), std::min(r.Bottom, room.Bottom)};
    if (both.Left < both.Right && both.Top < both.Bottom) r = both;
  }
  if (!CustomRectangle) ChartRectangle = r;
  UpdateChartRect();
  for (TChartAxisCore* axis : axisList_) axis->PlaceOnChart();
}

void TCustomAxisPanel::ApplySeriesMargins() {
  for (TChartAxisCore* axis : axisList_) {
    bool offsets = false;
    const TRect m = AxisSeriesMargins(series_, *axis, offsets);
    const TRect& c = ChartRectangle;
    axis->AdjustToRect({c.Left + m.Left, c.Top + m.Top, c.Right - m.Right, c.Bottom - m.Bottom});
    if (offsets) {
      TRect room = c;
      axis->ReserveSpace(room, false);
    }
  }
}

double TCustomAxisPanel::SeriesExtent(const TChartAxisCore& axis, bool maximum, bool horizontal) {
  return chart::SeriesExtent(series_, axis, maximum, horizontal,
                             {maxPointsPerPage_, scaleLastPage_, SeriesDepthMax});
}

PanelSeries* TCustomAxisPanel::SeriesLegend(int n, bool onlyTicked) const {
  return chart::SeriesLegend(series_, n, LegendCheckMode, onlyTicked);
}

void TCustomAxisPanel::AxisCreated(TChartAxisCore& axis) { axisList_.push_back(&axis); }

void TCustomAxisPanel::AxisDestroyed(TChartAxisCore& axis) {
  axisList_.erase(std::remove(axisList_.begin(), axisList_.end(), &axis), axisList_.end());
}

TChartAxisCore* TCustomAxisPanel::Axis(int index) const {
  if (index < 0 || index >= AxisCount())
    throw ChartException("Axis index " + IntToText(index) + " out of range (Count " +
                         IntToText(AxisCount()) + ").");
  return axisList_[static_cast<size_t>(index)];
}

TChartAxis* TCustomAxisPanel::AxisListItem(int index) const {
  return dynamic_cast<TChartAxis*>(Axis(index));
}

// ---- Paging and depth.

int TCustomAxisPanel::PageCount() const {
  const TChartAxisCore* axes[4] = {&BottomAxis(), &TopAxis(), &LeftAxis(), &RightAxis()};
  return chart::PageCount(series_, axes, maxPointsPerPage_);
}

void TCustomAxisPanel::SetPage(int page) {
  page = ClampPage(page, PageCount());
  if (page == page_) return;
  page_ = page;
  Invalidate();
  BroadcastPageChange();
  if (OnPageChange) OnPageChange(*this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(int points) {
  CheckMaxPointsPerPage(points);
  ChangeInteger(maxPointsPerPage_, points);
  if (PageCount() < page_) SetPage(PageCount());
  BroadcastPageChange();
}

void TCustomAxisPanel::BroadcastPageChange() {
  TChartChangePage event;
  BroadcastEvent(event);
}

void TCustomAxisPanel::SetChart3DPercent(int percent) {
  CheckChart3DPercent(percent);
  ChangeInteger(chart3DPercent_, percent);
}

}  // namespace tarv::chart
