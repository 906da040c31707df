#pragma once
// Named groups of a chart's series, switched on and off together.
#include <memory>
#include <string>
#include <vector>

#include "chart/core/series_queries.h"

namespace tarv::chart {

enum TSeriesGroupActive { gaYes, gaNo, gaSome };

class TSeriesGroup {
 public:
  explicit TSeriesGroup(std::string name = {}) : name_(std::move(name)) {}

  const std::string &Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const PanelSeriesList &Series() const { return series_; }
  // Copies the references of another list.
  void SetSeries(const PanelSeriesList &series) { series_ = series; }
  void Add(PanelSeries *series) { series_.push_back(series); }

  // gaYes for an empty group, else whether all, none or some of its series are
  // active.
  TSeriesGroupActive GetActive() const;
  // gaYes and gaNo switch every series; gaSome or the current state changes
  // nothing.
  void SetActive(TSeriesGroupActive value);

 private:
  friend class TSeriesGroups;
  std::string name_;
  PanelSeriesList series_;
};

class TSeriesGroups {
 public:
  TSeriesGroup &Add(std::string name);
  int Count() const { return static_cast<int>(groups_.size()); }
  // An index outside 0 .. Count - 1 raises a ChartException naming it and the
  // count.
  TSeriesGroup &GetGroup(int index) const;
  void Clear() { groups_.clear(); }
  // The first group holding the series, or -1.
  int IndexOfSeries(const PanelSeries *series) const;
  // The two series changed places in the chart: when the first one's group also
  // holds the second, they change places inside it too.
  void ExchangeSeries(const PanelSeries *a, const PanelSeries *b);
  // The series leaves the chart: no group keeps a reference to it.
  void RemoveSeries(const PanelSeries *series);

 private:
  std::vector<std::unique_ptr<TSeriesGroup>> groups_;
};

}  // namespace tarv::chart
