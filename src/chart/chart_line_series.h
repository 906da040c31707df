#pragma once
// The line family: series drawn as connected points (TLineSeries), as symbols only
// (TPointSeries) or as a band filled down to an origin (TAreaSeries), and their
// horizontal variants, which run along the vertical axis. TCustomSeries draws
// each point (straight lines, stairs, areas, stacking, symbols), answers clicks
// with a one-pixel tolerance, draws its legend symbol and asks its axes for room.
//
// Drawing call tree of one series in a pass: DrawAllValues (shadow and outline
// passes first) -> DrawValue per visible point -> DrawLineSegment (line, stairs or
// area slice) -> DrawPointer (style event, pointer). The state of a pass (OldX,
// OldY, OldColor, BottomPos ...) lives only during the pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_series.h"
#include "chart/core/mark_drawing.h"
#include "chart/core/series_marks_drawing.h"
#include "chart/core/series_pointer.h"

namespace tarv::chart {

enum TCustomSeriesStack : std::uint8_t { cssNone, cssOverlap, cssStack, cssStack100 };
enum TMultiArea : std::uint8_t { maNone, maStacked, maStacked100 };

// The hatch of pattern i (i >= 0): horizontal, vertical, forward and backward
// diagonal, cross, diagonal cross, in turn.
TBrushStyle PatternForIndex(int i);

class TCustomSeries;
using TOnClickPointerEvent = std::function<void(TCustomSeries& sender, int valueIndex, int x, int y)>;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries& sender, int valueIndex)>;

class TCustomSeries : public TChartSeries, public PointerDepths {
 public:
  explicit TCustomSeries(QObject* owner = nullptr);
  ~TCustomSeries() override;
  const char* ClassName() const override { return "TCustomSeries"; }
  std::string EditorClassName() const override { return "TCustomSeriesEditor"; }

  // ---- Settings.
  TChartPen& LinePen() { return Pen(); }
  void SetLinePen(const TChartPen& pen) { Pen().Assign(pen); }
  TChartBrush& AreaChartBrush() { return *areaBrush_; }
  TBrushStyle AreaBrush() const { return areaBrush_->Style(); }
  void SetAreaBrush(TBrushStyle s) { areaBrush_->SetStyle(s); }
  TColor AreaColor() const { return areaColor_; }
  void SetAreaColor(TColor c) { ChangeValue(areaColor_, c); }
  TChartPen& AreaLinesPen() { return *areaLinesPen_; }
  bool ClickableLine = true;
  bool ColorEachLine() const { return colorEachLine_; }
  void SetColorEachLine(bool v) { ChangeValue(colorEachLine_, v); }
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool v) { ChangeValue(dark3D_, v); }
  bool DrawArea() const { return drawArea_; }
  void SetDrawArea(bool v) { ChangeValue(drawArea_, v); }
  bool DrawLine() const { return drawLine_; }
  void SetDrawLine(bool v) { ChangeValue(drawLine_, v); }
  bool Stairs() const { return stairs_; }
  void SetStairs(bool v) { ChangeValue(stairs_, v); }
  bool InvertedStairs() const { return invertedStairs_; }
  void SetInvertedStairs(bool v) { ChangeValue(invertedStairs_, v); }
  int LineHeight() const { return lineHeight_; }
  void SetLineHeight(int v) { ChangeValue(lineHeight_, v); }
  // The style of the series brush.
  void SetLineBrush(TBrushStyle s) { Brush().SetStyle(s); }
  TChartHiddenPen& OutLine() { return *outline_; }
  TSeriesPointer& Pointer() { return *pointer_; }
  const TSeriesPointer& Pointer() const { return *pointer_; }
  TVuzShadow& Shadow() { return *shadow_; }
  TVuzGradient& Gradient() { return *gradient_; }
  TCustomSeriesStack Stacked() const { return stacked_; }
  // Also gives the series of the chart whose class is this one's or an ancestor
  // of it the same value, without repainting them.
  void SetStacked(TCustomSeriesStack v);
  // A stacked series shares the depth slot of the series before it.
  void CalcZOrder(int& counter) override;
  virtual int Transparency() const { return transparency_; }
  virtual void SetTransparency(int v) { ChangeValue(transparency_, v); }
  void SetColorEachPoint(bool v) override;
  // During the shadow and outline passes every point takes the pass' colour.
  TColor ValueColor(int index) const override;

  TOnClickPointerEvent OnClickPointer;
  TOnGetPointerStyle OnGetPointerStyle;

  // Drawing on another canvas than the chart's (none: the chart's).
  void SetDrawingCanvas(TCanvas3D* canvas) { canvasOverride_ = canvas; }

  // ---- Positions.
  // The screen coordinate of a point, stacked along the value axis when stacking.
  int CalcXPos(int index) const;
  int CalcYPos(int index) const;
  // The pixel of the value origin of a point.
  virtual int OriginPosition(int index) const;
  // The sum of the same-signed values at index of the active series of this
  // family before this one (all of them with `all`).
  double SumStackedValues(int index, bool all) const;
  int CalcStackedPos(int index, double value) const;

  // ---- Extremes and margins.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void GetHorizMargins(int& left, int& right) const override;
  void GetVertMargins(int& top, int& bottom) const override;
  virtual int MarksOffset() const;

  // ---- Drawing.
  void DrawAllValues() override;
  // A pass drawn point by point with other series starts here too.
  void DoBeforeDrawValues() override {
    StartPass();
    TChartSeries::DoBeforeDrawValues();
  }
  void DrawValue(int index) override;
  // The symbol of a point by the style event or the pointer's style.
  void DrawPointer(int x, int y, TColor color, int index);
  void DrawLegendShape(int index, const TRect& rect) override;
  // Places one mark (depth; the arrow length for vertical series) and draws it.
  void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
  // The marks' callout.
  TMarksCallout& MarksCallout() { return Marks().Callout(); }
  const TMarksCallout& MarksCallout() const { return const_cast<TCustomSeries*>(this)->Marks().Callout(); }

  // ---- Clicks.
  int PointAtScreen(int x, int y) override;
  virtual bool HitsPointer(int index, int px, int py, int x, int y);


  // ---- PointerDepths.
  int PointerStartZ() const override { return StartZ; }
  int PointerMiddleZ() const override { return MiddleZ; }
  int PointerEndZ() const override { return EndZ; }

  void SetParentChart(TCustomAxisPanel* chart) override;
  // The series is of this class or a class derived from it.
  virtual bool HoldsClassOf(const TChartSeries& s) const { return dynamic_cast<const TCustomSeries*>(&s); }
  // The line family's settings, then the series'.
  void AssignLineSeries(const TCustomSeries& other);

 protected:
  virtual TVuzGradient* GetGradient() { return gradient_.get(); }
  virtual void PreparePointerFor(int index) { (void)index; }
  TCanvas3D& DrawCanvas() const;
  bool IsHorizontalSeries() const { return !YMandatory(); }
  TSeriesPointerStyle PointStyle(int index);

  // State of the pass.
  int BottomPos = 0, OldBottomPos = 0, OldX = 0, OldY = 0;
  TColor OldColor = clNone;
  double SlopeRatio = 1.0;

 private:
  void DrawLineSegment(int index, int x, int y, TColor color, bool withSymbols);
  // From the previous point across, then up or down (inverted: up or down first).
  void DrawStairLines(TCanvas3D& canvas, int x, int y);
  void DrawAreaSlice(TCanvas3D& canvas, int index, int x, int y, TColor color);
  void DrawAreaEdge(TCanvas3D& canvas, int x, int y);
  void PrepareLinePen(TCanvas3D& canvas, TColor color);
  TColor DrawColor() const { return passColor_ != clNone ? passColor_ : SeriesColor(); }
  TColor AreaColorOf(TColor c) const { return !ColorEachPoint() && areaColor_ != clDefault ? areaColor_ : c; }
  int EntryPosition(int index) const;
  // Both margins at least the line pen width for stairs and the outline width.
  void RaiseLineMargins(int& a, int& b) const;
  bool SameFamily(const TChartSeries& other) const;
  void DrawPass();
  // No previous point; the drawing direction and first point of the pass.
  void StartPass();
  // Stacked sums computed once per pass.
  void CacheStackedSums();
  bool HitsSegment(TPoint mouse, TPoint prev, TPoint cur) const;

  std::unique_ptr<TChartBrush> areaBrush_;
  TColor areaColor_ = clDefault;
  std::unique_ptr<TChartPen> areaLinesPen_;
  bool colorEachLine_ = true;
  bool dark3D_ = true;
  bool drawArea_ = false;
  bool drawLine_ = false;
  bool invertedStairs_ = false;
  bool stairs_ = false;
  int lineHeight_ = 0;
  std::unique_ptr<TChartHiddenPen> outline_;
  std::unique_ptr<TSeriesPointer> pointer_;
  std::unique_ptr<TVuzShadow> shadow_;
  TCustomSeriesStack stacked_ = cssNone;
  int transparency_ = 0;
  std::unique_ptr<TVuzGradient> gradient_;
  TCanvas3D* canvasOverride_ = nullptr;
  bool drawing_ = false;
  std::vector<double> stackedBelow_, stackedAll_;
  bool stackedCached_ = false;
  int shiftX_ = 0, shiftY_ = 0;  // the shadow pass draws shifted
  TColor passColor_ = clNone;    // the shadow's or outline's colour during their pass
  bool passForward_ = true;
  int passFirst_ = -1;
  int passLast_ = -1;
  // A point's marker is drawn again over the segment that leaves it; where that
  // second drawing leaves what one does, the first is skipped.
  bool markersDrawnTwice_ = false;
  bool MarkersOverdrawExactly();
  bool MarkerDrawnAgain(int index) const {
    return markersDrawnTwice_ && index < passLast_ && index + 1 != passFirst_;
  }
};

class TCustomLineSeries : public TCustomSeries {
 public:
  using TCustomSeries::TCustomSeries;
};

class TLineSeries : public TCustomSeries {
 public:
  explicit TLineSeries(QObject* owner = nullptr);
  const char* ClassName() const override { return "TLineSeries"; }
  bool HoldsClassOf(const TChartSeries& s) const override { return dynamic_cast<const TLineSeries*>(&s); }
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
};

class THorizLineSeries : public TLineSeries {
 public:
  explicit THorizLineSeries(QObject* owner = nullptr);
  const char* ClassName() const override { return "THorizLineSeries"; }
  bool HoldsClassOf(const TChartSeries& s) const override { return dynamic_cast<const THorizLineSeries*>(&s); }
  void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
  int MarksOffset() const override { return const_cast<THorizLineSeries*>(this)->MaxMarkWidth(); }
};

class TPointSeries : public TCustomSeries {
 public:
  explicit TPointSeries(QObject* owner = nullptr);
  const char* ClassName() const override { return "TPointSeries"; }
  bool HoldsClassOf(const TChartSeries& s) const override { return dynamic_cast<const TPointSeries*>(&s); }
  std::string EditorClassName() const override { return "TSeriesPointerEditor"; }
  virtual bool ListsPointerStyles() const { return true; }
  int Transparency() const override { return Pointer().Transparency(); }
  void SetTransparency(int v) override { Pointer().SetTransparency(v); }
  void SetColorEachPoint(bool v) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  void PrepareForGallery(bool coloured) override;
};

class TAreaSeries : public TCustomSeries {
 public:
  explicit TAreaSeries(QObject* owner = nullptr);
  const char* ClassName() const override { return "TAreaSeries"; }
  bool HoldsClassOf(const TChartSeries& s) const override { return dynamic_cast<const TAreaSeries*>(&s); }
  std::string EditorClassName() const override { return "TAreaSeriesEditor"; }
  bool UseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool v) { ChangeValue(useYOrigin_, v); }
  double YOrigin() const { return yOrigin_; }
  void SetYOrigin(double v) { ChangeValue(yOrigin_, v); }
  TMultiArea MultiArea() const;
  void SetMultiArea(TMultiArea v);
  int OriginPosition(int index) const override;
  // Stacked bands are drawn per point from the value axis' start.
  bool DrawSeriesForward(int index) const override;
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  void PrepareForGallery(bool coloured) override;

 private:
  bool useYOrigin_ = false;
  double yOrigin_ = 0;
};

class THorizAreaSeries : public TAreaSeries {
 public:
  explicit THorizAreaSeries(QObject* owner = nullptr);
  const char* ClassName() const override { return "THorizAreaSeries"; }
  bool HoldsClassOf(const TChartSeries& s) const override { return dynamic_cast<const THorizAreaSeries*>(&s); }
  int NumSampleValues() const override { return 10; }
  void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
};

}  // namespace tarv::chart
