#pragma once
// Bar series: one bar per point from an origin to the point's value, along the
// category axis (horizontal for TBarSeries, vertical for THorizBarSeries) and
// across the value axis. The bars of the active series of one family share each
// category side by side, stacked, stacked to 100 % or not at all (MultiBar); the
// layout is recomputed in every pass (PrepareDrawing), the bar thickness each time
// the chart asks for margins, and the stacking sums once per pass.
//
// Drawing call tree: DrawValue -> CalcBarBounds -> DrawBar (style by style) ->
// BarRectangle / gradient / tick lines. Clicks: PointAtScreen -> HitsBar.
#include <functional>
#include <memory>
#include <vector>

#include "chart/chart_series.h"
#include "chart/core/bar_geometry.h"
#include "chart/core/series_marks_drawing.h"

namespace tarv::chart {

// The bar gradient: its end colour comes from each bar's colour.
class TBarSeriesGradient : public TVuzGradient {
 public:
  explicit TBarSeriesGradient(TNotifyEvent onChange = {});
  bool Relative() const { return relative_; }
  void SetRelative(bool v);

 private:
  bool relative_ = false;
};

class TCustomBarSeries : public TChartSeries {
 public:
  explicit TCustomBarSeries(QObject *owner = nullptr);
  ~TCustomBarSeries() override;
  const char *ClassName() const override { return "TCustomBarSeries"; }
  std::string EditorClassName() const override { return "TBarSeriesEditor"; }

  // ---- Settings.
  bool AutoBarSize() const { return autoBarSize_; }
  void SetAutoBarSize(bool v) { ChangeValue(autoBarSize_, v); }
  bool AutoMarkPosition() const { return autoMarkPosition_; }
  void SetAutoMarkPosition(bool v) { ChangeValue(autoMarkPosition_, v); }
  TBarStyle BarStyle() const { return barStyle_; }
  void SetBarStyle(TBarStyle v) { ChangeValue(barStyle_, v); }
  int BarWidthPercent() const { return barWidthPercent_; }
  void SetBarWidthPercent(int v) { ChangeValue(barWidthPercent_, v); }
  int BevelSize() const { return bevelSize_; }
  void SetBevelSize(int v) { ChangeValue(bevelSize_, v); }
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool v) { ChangeValue(dark3D_, v); }
  int DepthPercent() const { return depthPercent_; }
  void SetDepthPercent(int v) { ChangeValue(depthPercent_, v); }
  TBarSeriesGradient &Gradient() { return *gradient_; }
  TMultiBar MultiBar() const { return multiBar_; }
  // Pushes the mode to the whole family.
  void SetMultiBar(TMultiBar v);
  int OffsetPercent() const { return offsetPercent_; }
  void SetOffsetPercent(int v) { ChangeValue(offsetPercent_, v); }
  bool SideMargins() const { return sideMargins_; }
  void SetSideMargins(bool v);
  int StackGroup() const { return stackGroup_; }
  void SetStackGroup(int v) { ChangeValue(stackGroup_, v); }
  TChartHiddenPen &TickLines() { return *tickLines_; }
  bool UseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool v) { ChangeValue(useYOrigin_, v); }
  double YOrigin() const { return yOrigin_; }
  void SetYOrigin(double v) { ChangeValue(yOrigin_, v); }
  // CustomBarWidth of TBarSeries, CustomBarHeight of THorizBarSeries.
  int CustomBarSize() const { return customBarSize_; }
  void SetCustomBarSize(int v) { ChangeValue(customBarSize_, v); }
  TChartPen &BarPen() { return Pen(); }
  TChartBrush &BarBrush() { return Brush(); }
  int BarTransparency = 0;
  std::function<void(TCustomBarSeries &, int valueIndex, TBarStyle &style)> OnGetBarStyle;

  // ---- Family.
  // The other series is of this one's class or derives from it, or the other way.
  bool SameFamily(const TChartSeries &other) const;
  // Push: the family takes this series' mode and margins; pull: this series takes
  // the first family member's.
  void SyncMultiBar(bool push);
  void SetParentChart(TCustomAxisPanel *chart) override;

  // ---- Layout of the pass.
  void PrepareDrawing() override;
  const BarLayout &Layout() const { return layout_; }
  int BarSize() const { return barSize_; }
  // Recomputes BarSize from the layout and the category axis.
  void CalcBarWidth() const;
  int SideMarginSize() const;

  // ---- Positions.
  // The category edge of bar i (left of a vertical bar, top of a horizontal one).
  int CategoryStart(int index) const;
  // The value end and the origin end of bar i along the value axis.
  int ValueEndPos(int index) const;
  int BarOriginPos(int index) const;
  // O(i) and T(i).
  double StackedOrigin(int index, bool sumAll) const;
  // The left (top) edge and the value end of bar i, where its mark points.
  int XScreenPos(int index) const override;
  int YScreenPos(int index) const override;
  bool ScreenPosIsValuePos() const override { return false; }
  TRect CalcBarBounds(int index) const;
  TRect BarBounds;
  TColor BarColor = clNone;

  // ---- Extremes.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void GetHorizMargins(int &left, int &right) const override;
  void GetVertMargins(int &top, int &bottom) const override;
  // The room the marks take beyond the bar ends on the value axis; 0 without
  // points or visible marks.
  int MarksExtraSpace() const;
  void MarkMargins(int &atMinimum, int &atMaximum) const;
  // Along the value axis: the font height for vertical bars; for horizontal ones
  // the widest line of point i's mark text (-1: of every visible mark).
  int MarkTextSize(int index) const;

  // ---- Drawing and clicks.
  void CalcVisibleRange() override;
  // The depth slice narrowed by DepthPercent.
  void CalcDepthPositions() override;
  // Grouped bars share the depth slot of the first active family member.
  void CalcZOrder(int &counter) override;
  bool HasSameZOrder(const PanelSeries &other) const override;
  bool DrawSeriesForward(int index) const override;
  // Bars wholly covered by later ones are left out when that changes no pixel.
  void DrawAllValues() override;
  void DrawValue(int index) override;
  TBarStyle BarStyleOf(int index);
  // Moves the mark beside the bar's end (and off the earlier marks with
  // AutoMarkPosition on vertical bars), then draws it.
  void DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) override;
  bool HitsBar(int index, int x, int y) const;
  int PointAtScreen(int x, int y) override;
  // The gradient's end colour for bar i.
  TColor GradientEndColor(int index) const;
  void SetDrawingCanvas(TCanvas3D *canvas) { canvasOverride_ = canvas; }

  // ---- Legend and gallery.
  // The legend symbol's background is the bar brush's colour (the chart's for
  // clDefault).
  void AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  // The other bar series' count in a chart of several series, else 6.
  int NumSampleValues() const override;
  // X values only where another family member has X values of its own.
  void AddSampleValues(int count, bool onlyMandatory) override;
  // The gallery's look: wide gradient bars, not grouped.
  void PrepareForGallery(bool coloured) override;
  // The stacked sub-styles are offered (error bars leave them out).
  virtual bool ListsStackStyles() const { return true; }
  void AssignBar(const TCustomBarSeries &other);

 protected:
  bool Horizontal() const { return !YMandatory(); }
  TChartAxisCore *CategoryAxis() const { return YMandatory() ? ActiveHorizAxis() : ActiveVertAxis(); }
  TChartAxisCore *ValueAxis() const { return YMandatory() ? ActiveVertAxis() : ActiveHorizAxis(); }
  int ValuePixel(double v) const { return CalcPosValue(v); }
  int CategoryPixel(double v) const;
  TCanvas3D &DrawCanvas() const;
  virtual void DrawBar(int index, int startPos, int endPos);
  void BarRectangle(TCanvas3D &canvas, int left, int top, int right, int bottom);
  void DrawBarGradient(TCanvas3D &canvas, int index, TRect r);
  void DrawTickLines(TCanvas3D &canvas, int startPos, int endPos, TBarStyle style);
  // The family members of the chart, in list order (active ones only when asked).
  std::vector<TCustomBarSeries *> Family(bool activeOnly) const;
  int IndexInChart() const;
  // Flat plain rectangles with a solid brush and no outline hide what they cover.
  bool CanSkipCoveredBars();

 private:
  // The stacking sums of this series, computed once per pass or when stale.
  void EnsureStacks() const;
  double MaxStackedValue(double e) const;
  double MinStackedValue(double e) const;

  bool autoBarSize_ = false;
  bool autoMarkPosition_ = true;
  TBarStyle barStyle_ = bsRectangle;
  int barWidthPercent_ = 70;
  int bevelSize_ = 1;
  bool dark3D_ = true;
  int depthPercent_ = 100;
  std::unique_ptr<TBarSeriesGradient> gradient_;
  TMultiBar multiBar_ = mbSide;
  int offsetPercent_ = 0;
  bool sideMargins_ = true;
  int stackGroup_ = 0;
  std::unique_ptr<TChartHiddenPen> tickLines_;
  bool useYOrigin_ = true;
  double yOrigin_ = 0;
  int customBarSize_ = 0;
  BarLayout layout_;
  mutable int barSize_ = 0;
  mutable StackSums stacks_;
  mutable std::vector<double> selfOrigins_;
  mutable bool stacksValid_ = false;
  TCanvas3D *canvasOverride_ = nullptr;
  TMarksOverlap overlap_;
};

class TBarSeries : public TCustomBarSeries {
 public:
  explicit TBarSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "TBarSeries"; }
  int CustomBarWidth() const { return CustomBarSize(); }
  void SetCustomBarWidth(int v) { SetCustomBarSize(v); }
};

class THorizBarSeries : public TCustomBarSeries {
 public:
  explicit THorizBarSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "THorizBarSeries"; }
  int CustomBarHeight() const { return CustomBarSize(); }
  void SetCustomBarHeight(int v) { SetCustomBarSize(v); }
};

}  // namespace tarv::chart
