/*
 * Answers questions about groups of series and keeps the groups in step with the chart. A group
 * holds pointers to its series and works out its state from them on each call, so no stored flag
 * can go stale. TSeriesGroups finds a group by searching for the series, and ExchangeSeries builds
 * on that search.
 */
#include "chart/core/series_groups.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "chart/core/chart_exception.h"

namespace tarv::chart {

TSeriesGroupActive TSeriesGroup::GetActive() const {
  const auto active = std::count_if(series_.begin(), series_.end(),
                                    [](const PanelSeries *s) { return s->Active(); });
  // Tested before the zero case: an empty group has 0 active of 0 and must give gaYes, not gaNo.
  if (active == static_cast<std::ptrdiff_t>(series_.size())) return gaYes;
  return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive value) {
  if (value == gaSome || value == GetActive()) return;
  for (PanelSeries *s : series_) s->SetActive(value == gaYes);
}

TSeriesGroup &TSeriesGroups::Add(std::string name) {
  groups_.push_back(std::make_unique<TSeriesGroup>(std::move(name)));
  // The reference survives later Add calls, because the vector moves only the owning pointers;
  // Clear ends it.
  return *groups_.back();
}

TSeriesGroup &TSeriesGroups::GetGroup(int index) const {
  if (index < 0 || index >= Count()) throw IndexOutOfRange("Series group", index, Count());
  return *groups_[static_cast<size_t>(index)];
}

int TSeriesGroups::IndexOfSeries(const PanelSeries *series) const {
  for (int i = 0; i < Count(); ++i) {
    const PanelSeriesList &list = groups_[static_cast<size_t>(i)]->series_;
    if (std::find(list.begin(), list.end(), series) != list.end()) return i;
  }
  return -1;
}

void TSeriesGroups::ExchangeSeries(const PanelSeries *a, const PanelSeries *b) {
  const int group = IndexOfSeries(a);
  if (group < 0) return;
  PanelSeriesList &list = groups_[static_cast<size_t>(group)]->series_;
  const auto ia = std::find(list.begin(), list.end(), a);
  const auto ib = std::find(list.begin(), list.end(), b);
  // The group was found through a, so ia is valid; b may sit elsewhere, and swapping with end
  // would be undefined.
  if (ib != list.end()) std::iter_swap(ia, ib);
}

void TSeriesGroups::RemoveSeries(const PanelSeries *series) {
  for (auto &g : groups_)
    g->series_.erase(std::remove(g->series_.begin(), g->series_.end(), series), g->series_.end());
}

}  // namespace tarv::chart
