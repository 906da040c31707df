#pragma once
// Pie series: one slice per point, its angle proportional to |value|, flat in
// 2-D and a thick disc in 3-D. TCircledSeries fits the disc into the chart
// rectangle and keeps the chart's 3-D view while it takes part; TPieSeries adds
// the slices, exploded slices, the shadow, marks around the disc, the hit test,
// the grouping of small points into one "other" slice (with a legend of its
// own), and the grid in which several pies share one chart.
//
// One pass: PrepareDrawing (regroup the other slice, with repaints off) ->
// DoBeforeDrawValues (narrow the rectangle for several pies, then the disc) ->
// DrawAllValues (explosion, slice angles, shadow, DrawValue -> DrawSlice; the
// other slice's legend) -> DrawMarks -> DoAfterDrawValues (rectangle back).
// The slice angles are recomputed in every pass after the regrouping; marks and
// hit tests read that table.
#include <memory>
#include <vector>

#include "chart/chart_series.h"
#include "chart/core/pie_geometry.h"
#include "chart/core/series_marks_drawing.h"
#include "chart/core/projection.h"

namespace tarv::chart {

class TCustomChartLegend;
class TPieSeries;

class TCircledSeries : public TChartSeries {
 public:
  explicit TCircledSeries(QObject *owner = nullptr);
  ~TCircledSeries() override;
  const char *ClassName() const override { return "TCircledSeries"; }

  bool Circled() const { return circled_; }
  // The pies of one chart share Circled and the custom radii.
  void SetCircled(bool v);
  int CustomXRadius() const { return customXRadius_; }
  int CustomYRadius() const { return customYRadius_; }
  void SetCustomXRadius(int v);
  void SetCustomYRadius(int v);
  TColor CircleBackColor() const { return circleBackColor_; }
  void SetCircleBackColor(TColor v) { ChangeValue(circleBackColor_, v); }
  int RotationAngle() const { return rotationAngle_; }
  // Stored modulo 360 with the value's sign.
  void SetRotationAngle(int v);
  double RotationRadians() const { return rotationRadians_; }
  TVuzGradient &Gradient() { return *gradient_; }

  // ---- The disc of the current pass.
  const TCircleGeometry &Disc() const { return disc_; }
  const TRect &CircleBounds() const { return disc_.CircleBounds; }
  int CenterX() const { return disc_.CenterX; }
  int CenterY() const { return disc_.CenterY; }
  int RadiusX() const { return disc_.RadiusX; }
  int RadiusY() const { return disc_.RadiusY; }
  TPoint PointAtAngle(double angle, double radiusX, double radiusY) const;
  // The background of slice brushes and legend symbols.
  TColor ResolvedBackColor() const;

  // ---- The chart's 3-D view.
  void TrackChartView(bool becoming);
  void RestoreChartView();
  virtual void ApplyPreferredView() {}
  bool HasSavedView() const { return savedView3D_ != nullptr; }

  bool UsesAxes() const override { return false; }
  bool IsAssociatedAxis(const TChartAxisCore &) const override { return true; }
  void SetActive(bool v) override;
  void SetParentChart(TCustomAxisPanel *chart) override;
  // The disc inside the chart rectangle of the pass.
  void DoBeforeDrawValues() override;
  // A pie never widens an axis: its extremes are the axes' own.
  double MinXValue() const override;
  double MaxXValue() const override;
  double MinYValue() const override;
  double MaxYValue() const override;
  void AssignCircled(const TCircledSeries &other);

 protected:
  TCircleGeometry disc_;

 private:
  // The circled series of the chart (this one included).
  std::vector<TCircledSeries *> CircledFamily() const;
  bool circled_ = false;
  int customXRadius_ = 0, customYRadius_ = 0;
  TColor circleBackColor_ = clDefault;
  int rotationAngle_ = 0;
  double rotationRadians_ = 0;
  std::unique_ptr<TVuzGradient> gradient_;
  std::unique_ptr<TView3DOptions> savedView3D_;
};

// An explode percent per point index; 0 past the end.
class TSliceValueList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  int Value(int index) const;
  // Pads with zeros up to the index; true when the value changed.
  bool SetValue(int index, int value);
  void Clear() { items_.clear(); }
  void Delete(int index);
  // Padded to pointCount first, then the two entries exchanged.
  void Exchange(int a, int b, int pointCount);
  const std::vector<int> &Items() const { return items_; }

 private:
  std::vector<int> items_;
};

class TPieShadow : public TVuzShadow {
 public:
  explicit TPieShadow(TNotifyEvent onChange = {});
};

enum TMultiPie : std::uint8_t { mpAutomatic, mpDisabled };

// The grouping of small points into one slice.
class TPieOtherSlice {
 public:
  explicit TPieOtherSlice(TPieSeries &pie);
  ~TPieOtherSlice();
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TPieOtherStyle Style() const { return style_; }
  void SetStyle(TPieOtherStyle v);
  // An empty text reads "Other" in the engine's language.
  std::string Text() const;
  // What is stored with the series: the text only when it is not empty.
  const std::string &StoredText() const { return text_; }
  void SetText(const std::string &v);
  double Value() const { return value_; }
  void SetValue(double v);
  // Made hidden on first read, a legend of the pie's chart listing the grouped
  // points. None frees it; a legend is copied into the own one.
  TCustomChartLegend &Legend();
  TCustomChartLegend *LegendIfAny() const { return legend_.get(); }
  void SetLegend(const TCustomChartLegend *legend);
  void Assign(const TPieOtherSlice &other);
  // The pie moved to another chart: the legend goes along.
  void ChartChanged();

 private:
  void Changed();
  TPieSeries &pie_;
  TColor color_ = clDefault;
  TPieOtherStyle style_ = poNone;
  std::string text_;
  double value_ = 0;
  std::unique_ptr<TCustomChartLegend> legend_;
};

class TPieSeries : public TCircledSeries {
 public:
  explicit TPieSeries(QObject *owner = nullptr);
  ~TPieSeries() override;
  const char *ClassName() const override { return "TPieSeries"; }
  std::string EditorClassName() const override { return "TPieSeriesEditor"; }

  // ---- Settings.
  int AngleSize() const { return angleSize_; }
  void SetAngleSize(int v) { ChangeValue(angleSize_, v); }
  bool AutoMarkPosition() const { return autoMarkPosition_; }
  void SetAutoMarkPosition(bool v) { ChangeValue(autoMarkPosition_, v); }
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool v) { ChangeValue(dark3D_, v); }
  int DarkPen() const { return darkPen_; }
  // Kept within 0 .. 255.
  void SetDarkPen(int v) { ChangeValue(darkPen_, ClampDarkPen(v)); }
  int ExplodeBiggest() const { return explodeBiggest_; }
  // Explodes the biggest slice at once.
  void SetExplodeBiggest(int v);
  TMultiPie MultiPie() const { return multiPie_; }
  void SetMultiPie(TMultiPie v) { ChangeValue(multiPie_, v); }
  TPieOtherSlice &OtherSlice() { return *otherSlice_; }
  void SetOtherSlice(const TPieOtherSlice &v) { otherSlice_->Assign(v); }
  TChartPen &PiePen() { return Pen(); }
  TChartValueList &PieValues() { return YValues(); }
  TPieShadow &Shadow() { return *shadow_; }
  bool UsePatterns() const { return usePatterns_; }
  void SetUsePatterns(bool v) { ChangeValue(usePatterns_, v); }
  TSliceValueList &SliceExplode() { return sliceExplode_; }
  // Writing a different percent repaints.
  void SetSliceExplode(int index, int percent);

  // ---- Slices.
  // The table of the current pass, computed when missing or out of step.
  const TPieAngles &SliceAngles();
  void EnsureSliceAngles();
  bool IsGroupedPoint(int index) const { return XValue(index) == kGroupedX; }
  bool IsOtherSlicePoint(int index) const { return XValue(index) == kOtherSliceX; }
  TPoint SliceShift(int index) const;
  void ApplyExplodeBiggest();
  bool ExplodeActive() const { return explodeActive_; }
  virtual void DrawSlice(int index);
  // The slice under a screen point (moved by the explosion when shifted), -1 for none.
  int SliceAtPoint(int x, int y, bool shifted);
  // The number of active pies in the chart.
  int PieCount() const;
  // The other slice's legend follows the pie to its new chart.
  void SetParentChart(TCustomAxisPanel *chart) override;
  void SetDrawingCanvas(TCanvas3D *canvas) { canvasOverride_ = canvas; }

  // ---- The pass.
  void PrepareDrawing() override;
  void CalcVisibleRange() override;
  void CalcZOrder(int &counter) override;
  bool HasSameZOrder(const PanelSeries &) const override { return false; }
  void DoBeforeDrawValues() override;
  void DrawAllValues() override;
  void DrawValue(int index) override;
  void DoAfterDrawValues() override;
  void DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) override;
  int PointAtScreen(int x, int y) override;
  int XScreenPos(int index) const override;
  // The other slice stands at x 0, not at its X.
  bool ScreenPosIsValuePos() const override { return false; }

  // ---- Legend.
  int CountLegendItems() const override;
  int LegendToValueIndex(int item) const override;
  void AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) override;
  void DrawLegendShape(int index, const TRect &rect) override;
  // Set while the other slice's legend paints the pie.
  const TCustomChartLegend *PaintingLegend = nullptr;

  // ---- Points.
  void ClearValues() override;
  void ClearLists() override;
  void DeleteValue(int index) override;
  void SwapValueIndex(int a, int b) override;
  StoredSeriesPoints StoredPoints() const override;

  // ---- Gallery and copies.
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  int NumSampleValues() const override { return 8; }
  void AddSampleValues(int count, bool onlyMandatory) override;
  void PrepareForGallery(bool coloured) override;
  // The gallery's switch between 2-D and 3-D.
  void SetGalleryView3D(bool v);
  void ApplyPreferredView() override;
  void AssignSeries(const TChartSeries &source) override;

 private:
  TCanvas3D &DrawCanvas() const;
  TBrushStyle SliceBrushStyle(int index) const;
  TColor SliceColor(int index) const;
  // PiePen, or with DarkPen the colour darkened.
  void UseSlicePen(TVuzCanvas &canvas, TColor color);
  std::vector<std::uint8_t> GroupedFlags() const;
  void ApplyGalleryView();

  int angleSize_ = 360;
  bool autoMarkPosition_ = true;
  bool dark3D_ = true;
  int darkPen_ = 0;
  int explodeBiggest_ = 0;
  TMultiPie multiPie_ = mpAutomatic;
  bool usePatterns_ = false;
  std::unique_ptr<TPieOtherSlice> otherSlice_;
  std::unique_ptr<TPieShadow> shadow_;
  TSliceValueList sliceExplode_;
  TPieAngles sliceAngles_;
  bool anglesStale_ = true;
  bool explodeActive_ = false;
  TPoint rayStart_, rayEnd_;
  TRect savedChartRectangle_;
  bool rectangleSaved_ = false;
  TCanvas3D *canvasOverride_ = nullptr;
  TMarksOverlap overlap_;
};

}  // namespace tarv::chart
