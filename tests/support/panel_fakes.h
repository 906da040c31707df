/*
 * Stands in for a real series behind the PanelSeries interface, with answers that come from plain
 * public fields a test sets directly. Setters called through the interface write those same
 * fields, so a test can also read back what the panel changed. The visible range is the exception
 * to this directness: `first` and `last` follow `page` and `perPage` only when CalcVisibleRange
 * runs. Axes and the component list are borrowed pointers, which must outlive their use here.
 */
#pragma once
// A series as the axis panel sees it: drawn on two axes (none when it uses no
// axes), with settable flags, values and paging of its visible range.
#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/chart_axis.h"
#include "chart/core/series_queries.h"

namespace tarv::chart::testing {

class FakePanelSeries : public PanelSeries {
 public:
  FakePanelSeries(const TChartAxisCore* horiz, const TChartAxisCore* vert, std::vector<double> xs,
                  std::vector<double> ys)
      : xs_(std::move(xs)), ys_(std::move(ys)), horiz_(horiz), vert_(vert) {}

  // With usesAxes false, IsAssociatedAxis denies both axes, though GetHorizAxis and GetVertAxis
  // still return them.
  bool active = true, usesAxes = true, showInLegend = true, excludeX = false, excludeY = false,
       yMandatory = true;
  THorizAxis horizChoice = aBottomAxis;
  TVertAxis vertChoice = aLeftAxis;
  int fixedZ = -1, z = -7;
  // Both stay -1 until the first CalcVisibleRange; a later change of `page` or `perPage` leaves
  // them stale until the next call.
  int first = -1, last = -1;
  // CalcVisibleRange gives page `page` of `perPage` points, or all points when perPage is 0.
  int page = 0, perPage = 0;
  double minZ = 0, maxZ = 0;
  TRect margins{0, 0, 0, 0};
  TColor color = clDefault;
  std::vector<std::string> labels;  // point labels, by index
  int markWidth = 0;
  std::string name;
  // The owner's components in stored order; none: no owner.
  std::vector<PanelSeries*>* components = nullptr;

  // Swaps the axis pointers only; horizChoice and vertChoice keep their values and must be set
  // separately.
  void Use(const TChartAxisCore* h, const TChartAxisCore* v) {
    horiz_ = h;
    vert_ = v;
  }

  bool Active() const override { return active; }
  // Axes are matched by address, so an equal copy of an axis doesn't count.
  bool IsAssociatedAxis(const TChartAxisCore& axis) const override {
    return usesAxes && (&axis == horiz_ || &axis == vert_);
  }
  bool YMandatory() const override { return yMandatory; }
  bool XValuesDateTime() const override { return false; }
  bool YValuesDateTime() const override { return false; }
  int PointCount() const override { return static_cast<int>(xs_.size()); }
  // at() throws std::out_of_range for a bad index, a negative one included, since the cast makes
  // it huge.
  double XValue(int i) const override { return xs_.at(static_cast<size_t>(i)); }
  double YValue(int i) const override { return ys_.at(static_cast<size_t>(i)); }
  void CalcVisibleRange() override {
    if (perPage <= 0) {
      first = 0;
      last = PointCount() - 1;
      return;
    }
    // Pages count from 1 and the last may be short: 5 points, 2 per page, page 3 give first 4 and
    // last min(5, 6) - 1 = 4. A page past the end gives first above last, an empty range.
    first = (page - 1) * perPage;
    last = std::min(PointCount(), page * perPage) - 1;
  }
  int FirstValueIndex() const override { return first; }
  int LastValueIndex() const override { return last; }
  std::string MarkText(int) override { return {}; }
  std::string PointLabel(int i) const override {
    // A negative index becomes a huge size_t, so it gets the empty string like any index past the
    // labels.
    return static_cast<size_t>(i) < labels.size() ? labels[static_cast<size_t>(i)] : std::string();
  }
  bool HasPointLabels() const override { return false; }
  double MinZValue() const override { return minZ; }
  double MaxZValue() const override { return maxZ; }
  std::string DisplayName() const override { return name; }

  void SetActive(bool v) override { active = v; }
  bool UsesAxes() const override { return usesAxes; }
  bool ShowInLegend() const override { return showInLegend; }
  bool ExcludeFromAutoX() const override { return excludeX; }
  bool ExcludeFromAutoY() const override { return excludeY; }
  THorizAxis HorizAxis() const override { return horizChoice; }
  TVertAxis VertAxis() const override { return vertChoice; }
  const TChartAxisCore* GetHorizAxis() const override { return horiz_; }
  const TChartAxisCore* GetVertAxis() const override { return vert_; }
  // The extremes span all points, not just the visible page, and are 0 for a series without
  // points.
  double MinXValue() const override { return Min(xs_); }
  double MaxXValue() const override { return Max(xs_); }
  double MinYValue() const override { return Min(ys_); }
  double MaxYValue() const override { return Max(ys_); }
  void GetHorizMargins(int& l, int& r) const override { l = margins.Left, r = margins.Right; }
  void GetVertMargins(int& t, int& b) const override { t = margins.Top, b = margins.Bottom; }
  int FixedZOrder() const override { return fixedZ; }
  int ZOrder() const override { return z; }
  void SetZOrder(int slot) override { z = slot; }
  TColor SeriesColor() const override { return color; }
  void SetSeriesColor(TColor c) override { color = c; }
  int MaxMarkWidth() override { return markWidth; }
  int ComponentIndex() const override {
    // -1 stands both for no owner and for a list that doesn't hold this series.
    if (!components) return -1;
    const auto it = std::find(components->begin(), components->end(), this);
    return it == components->end() ? -1 : static_cast<int>(it - components->begin());
  }
  // Moves within the owner's list, as a component does.
  void SetComponentIndex(int index) override {
    const int at = ComponentIndex();
    if (at < 0) return;
    // The series is taken out first, so `index` is its final position: moving A to 2 in A, B, C
    // gives B, C, A. It must lie between 0 and the old size less one.
    components->erase(components->begin() + at);
    components->insert(components->begin() + index, this);
  }

 private:
  static double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
  }
  static double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  }
  // PointCount counts xs_ alone, so ys_ needs at least as many values.
  std::vector<double> xs_, ys_;
  const TChartAxisCore* horiz_;
  const TChartAxisCore* vert_;
};

}  // namespace tarv::chart::testing
