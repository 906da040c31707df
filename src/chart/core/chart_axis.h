#pragma once
// One axis of a chart without its Qt identity: the settings, the effective limits
// (automatic from the series, fixed, rounded; linear, logarithmic or signed
// logarithmic), the mapping of values to pixels and back, the room the axis takes
// from the chart rectangle and the labels it shows (values, texts and pixels; the
// drawing of them is done elsewhere). The chart and the series are reached through
// AxisChart and AxisSeries (axis_services.h).
//
// Call order of a drawing pass: ComputeLimits, PlaceOnChart, ReserveSpace,
// PlaceOnChart again, AdjustToRect for the series margins, then at drawing time
// IsDateTime := IsDateTimeAxis, PlaceAxisLine, CalcLabels and MinorTickPositions.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/core/axis_parts.h"
#include "chart/core/axis_services.h"
#include "chart/core/chart_geometry.h"

namespace tarv::chart {

enum TAxisLabelAlign : std::uint8_t { alDefault, alOpposite };
enum TAxisLabelStyle : std::uint8_t { talAuto, talNone, talValue, talMark, talText };

// The pixel limit of the clamped value-to-pixel routines; the engine sets it when
// it starts (67,108,863, also the default here).
int AxisPixelLimit();
void SetAxisPixelLimit(int limit);

class TChartAxisCore;

using TAxisNotifyEvent = std::function<void(TChartAxisCore& sender)>;
// Called for every label just before it is drawn; may move it, change its text or
// suppress it.
using TAxisDrawLabelEvent = std::function<void(TChartAxisCore& sender, int& x, int& y, int& z,
                                               std::string& text, bool& drawLabel)>;

// One label to draw: where, what, and from which series point or custom item.
struct AxisLabel {
  double value = 0;
  int pixel = 0;
  std::string text;
  AxisSeries* series = nullptr;
  int valueIndex = -1;
  int item = -1;  // index of the custom item, -1 for others
};

class TChartAxisCore {
 public:
  // Joins the chart's axis list (the chart may be null for a lone axis).
  explicit TChartAxisCore(AxisChart* chart);
  TChartAxisCore(const TChartAxisCore&) = delete;
  TChartAxisCore& operator=(const TChartAxisCore&) = delete;
  virtual ~TChartAxisCore();

  AxisChart* Chart() const { return chart_; }
  // Made when the chart already held its six standard axes.
  bool IsCustomAxis() const { return customAxis_; }

  // ---- Settings.
  bool Automatic() const { return automatic_; }
  bool AutomaticMaximum() const { return automaticMaximum_; }
  bool AutomaticMinimum() const { return automaticMinimum_; }
  double Increment() const { return increment_; }
  bool Logarithmic() const { return logarithmic_; }
  double LogarithmicBase() const { return logarithmicBase_; }
  int MaximumOffset() const { return maximumOffset_; }
  int MinimumOffset() const { return minimumOffset_; }
  double Maximum() const { return maximum_; }
  double Minimum() const { return minimum_; }
  double ZPosition() const { return zPosition_; }
  int TitleSize() const { return titleSize_; }
  bool GridCentered() const { return grid_.Centered(); }
  TAxisLabelAlign LabelsAlign() const { return labelsAlign_; }
  bool LabelsAlternate() const { return labelsAlternate_; }
  int LabelsAngle() const { return labelsAngle_; }
  bool Labels() const { return items_.Format().Visible(); }
  bool LabelsOnAxis() const { return labelsOnAxis_; }
  int LabelsSeparation() const { return labelsSeparation_; }
  int LabelsSize() const { return labelsSize_; }
  TAxisLabelStyle LabelStyle() const { return labelStyle_; }
  bool LabelsExponent() const { return labelsExponent_; }
  bool LabelsMultiLine() const { return labelsMultiLine_; }
  const std::string& AxisValuesFormat() const { return axisValuesFormat_; }
  const std::string& DateTimeFormat() const { return dateTimeFormat_; }
  bool ExactDateTime() const { return exactDateTime_; }
  bool RoundFirstLabel() const { return roundFirstLabel_; }
  int MinorTickCount() const { return minorTickCount_; }
  int MinorTickLength() const { return minorTickLength_; }
  int TickInnerLength() const { return tickInnerLength_; }
  int TickLength() const { return tickLength_; }
  bool TickOnLabelsOnly() const { return tickOnLabelsOnly_; }
  bool Inverted() const { return inverted_; }
  bool Horizontal() const { return horizontal_; }
  bool OtherSide() const { return otherSide_; }
  bool Visible() const { return visible_; }
  double StartPosition() const { return startPosition_; }
  double EndPosition() const { return endPosition_; }
  double PositionPercent() const { return positionPercent_; }
  TVuzUnits PositionUnits() const { return positionUnits_; }
  bool LinLog() const { return linLog_; }
  bool ScaleFrozen() const { return scaleFrozen_; }
  bool TitleAtEdge() const { return titleAtEdge_; }
  int DecShift() const { return decShift_; }
  bool UseStoredLimits() const { return useStoredLimits_; }
  double StoredMinimum() const { return storedMinimum_; }
  double StoredMaximum() const { return storedMaximum_; }
  bool MinDecFixed() const { return minDecFixed_; }
  double MinDec() const { return minDec_; }
  bool RoundedLimits() const { return roundedLimits_; }
  const std::string& DefaultStyle() const { return defaultStyle_; }
  TChartAxisCore* MasterAxis() const { return masterAxis_; }

  // The writers repaint the chart when the value changes; invalid values raise
  // AxisException with the engine's text and the old value stays.
  void SetAutomatic(bool v);
  void SetAutomaticMaximum(bool v);
  void SetAutomaticMinimum(bool v);
  void SetIncrement(double v);
  void SetLogarithmic(bool v);
  void SetLogarithmicBase(double v);
  void SetMaximumOffset(int v) { Change(maximumOffset_, v); }
  void SetMinimumOffset(int v) { Change(minimumOffset_, v); }
  void SetMaximum(double v);
  void SetMinimum(double v);
  // Fixes both limits (the automatic flags go off), in order, at least the
  // smallest range apart; custom axes that follow this one get the same.
  void SetMinMax(double aMin, double aMax);
  // A stored 0 becomes 0.01.
  void SetZPosition(double v);
  void SetTitleSize(int v) { Change(titleSize_, v); }
  void SetGridCentered(bool v) { grid_.SetCentered(v); }
  void SetLabelsAlign(TAxisLabelAlign v) { Change(labelsAlign_, v); }
  void SetLabelsAlternate(bool v) { Change(labelsAlternate_, v); }
  // Kept modulo 360.
  void SetLabelsAngle(int v) { Change(labelsAngle_, v % 360); }
  void SetLabels(bool v) { items_.Format().SetVisible(v); }
  void SetLabelsOnAxis(bool v) { Change(labelsOnAxis_, v); }
  void SetLabelsSeparation(int v);
  void SetLabelsSize(int v) { Change(labelsSize_, v); }
  void SetLabelStyle(TAxisLabelStyle v) { Change(labelStyle_, v); }
  void SetLabelsExponent(bool v) { Change(labelsExponent_, v); }
  void SetLabelsMultiLine(bool v) { Change(labelsMultiLine_, v); }
  void SetAxisValuesFormat(const std::string& v) { Change(axisValuesFormat_, v); }
  void SetDateTimeFormat(const std::string& v) { Change(dateTimeFormat_, v); }
  void SetExactDateTime(bool v) { Change(exactDateTime_, v); }
  void SetRoundFirstLabel(bool v) { Change(roundFirstLabel_, v); }
  void SetMinorTickCount(int v) { Change(minorTickCount_, v); }
  void SetMinorTickLength(int v) { Change(minorTickLength_, v); }
  void SetTickInnerLength(int v) { Change(tickInnerLength_, v); }
  void SetTickLength(int v) { Change(tickLength_, v); }
  void SetTickOnLabelsOnly(bool v) { Change(tickOnLabelsOnly_, v); }
  // A depth axis also turns the other depth axis.
  virtual void SetInverted(bool v);
  void SetHorizontal(bool v);
  void SetOtherSide(bool v) { Change(otherSide_, v); }
  void SetVisible(bool v) { Change(visible_, v); }
  void SetStartPosition(double v) { Change(startPosition_, v); }
  void SetEndPosition(double v) { Change(endPosition_, v); }
  void SetPositionPercent(double v) { Change(positionPercent_, v); }
  void SetPositionUnits(TVuzUnits v) { Change(positionUnits_, v); }
  // The scale fields of the program's windows: plain stores.
  void SetLinLog(bool v) { linLog_ = v; }
  void SetScaleFrozen(bool v) { scaleFrozen_ = v; }
  void SetTitleAtEdge(bool v) { titleAtEdge_ = v; }
  void SetDecShift(int v) { decShift_ = v; }
  void SetUseStoredLimits(bool v) { useStoredLimits_ = v; }
  void SetStoredMinimum(double v) { storedMinimum_ = v; }
  void SetStoredMaximum(double v) { storedMaximum_ = v; }
  void SetMinDecFixed(bool v) { minDecFixed_ = v; }
  void SetMinDec(double v) { minDec_ = v; }
  void SetRoundedLimits(bool v) { roundedLimits_ = v; }
  void SetDefaultStyle(const std::string& v) { defaultStyle_ = v; }
  // DefaultStyle := the axis' style string, for the popup command "Default".
  void StoreDefaultAxisStyle();
  // The limits stored as they are: no order check, no automatic flag touched
  // (repaints when they change).
  void StoreMinimum(double v) { Change(minimum_, v); }
  void StoreMaximum(double v) { Change(maximum_, v); }
  void SetMasterAxis(TChartAxisCore* master) { masterAxis_ = master; }

  // Owned parts; a change of any repaints the chart.
  TChartAxisPen& Axis() { return axisPen_; }
  TChartAxisTitle& Title() { return title_; }
  const TChartAxisTitle& Title() const { return title_; }
  TAxisGridPen& Grid() { return grid_; }
  TChartHiddenPen& MinorGrid() { return minorGrid_; }
  TDarkGrayPen& MinorTicks() { return minorTicks_; }
  TDarkGrayPen& Ticks() { return ticks_; }
  TDarkGrayPen& TicksInner() { return ticksInner_; }
  TAxisItems& Items() { return items_; }
  const TAxisItems& Items() const { return items_; }
  TVuzFont& LabelsFont() { return items_.Format().Font(); }
  void SetLabelsFont(const TVuzFont& font) { LabelsFont().Assign(font); }

  TAxisNotifyEvent OnScaleChange;
  TAxisDrawLabelEvent OnDrawLabel;
  // Called before the grid is drawn (the grid band tool).
  TAxisNotifyEvent GridHook;

  // Storage rules of a stored chart.
  bool IsMaximumStored() const { return !automatic_ && !automaticMaximum_; }
  bool IsMinimumStored() const { return !automatic_ && !automaticMinimum_; }
  bool IsZPositionStored() const;
  bool IsLogarithmicBaseStored() const { return logarithmicBase_ != 10; }
  bool IsAxisValuesFormatStored() const;
  bool IsStartPositionStored() const { return startPosition_ != 0; }
  bool IsEndPositionStored() const { return endPosition_ != 100; }
  bool IsPositionPercentStored() const { return positionPercent_ != 0; }
  bool IsHorizontalStored() const { return customAxis_; }
  bool IsOtherSideStored() const { return customAxis_; }

  // Copies the settings of another axis without repainting (not LinLog, DecShift,
  // RoundedLimits, the signed-logarithmic and stored-limit fields, OnScaleChange or
  // DefaultStyle).
  void Assign(const TChartAxisCore& source);

  // ---- Scale.
  bool IsDepthAxis() const { return isDepthAxis_; }
  bool IsDateTime() const { return isDateTime_; }
  void SetIsDateTime(bool v) { isDateTime_ = v; }
  bool AxisShown() const { return axisShown_; }
  void SetAxisShown(bool v) { axisShown_ = v; }
  double ScaleMinimum() const { return scaleMinimum_; }
  double ScaleMaximum() const { return scaleMaximum_; }
  double ScaleRange() const { return scaleRange_; }
  double LogScaleMinimum() const { return logScaleMinimum_; }
  double LogScaleMaximum() const { return logScaleMaximum_; }
  double LogScaleRange() const { return logScaleRange_; }
  bool ZeroRange() const { return zeroRange_; }
  double PixelsPerUnit() const { return pixelsPerUnit_; }
  double PixelsPerLogUnit() const { return pixelsPerLogUnit_; }
  bool SignedLogActive() const { return signedLogActive_; }
  double SignedLogConstant() const { return signedLogConstant_; }
  bool LimitsChanged() const { return limitsChanged_; }
  int StartPixel() const { return startPixel_; }
  int EndPixel() const { return endPixel_; }
  int AxisPixels() const { return axisPixels_; }
  int CenterPixel() const { return centerPixel_; }
  int DepthPixels() const { return depthPixels_; }
  int AxisLinePos() const { return axisLinePos_; }
  int LabelsPos() const { return labelsPos_; }
  int TitlePos() const { return titlePos_; }
  void SetAxisLinePos(int v) { axisLinePos_ = v; }
  void SetLabelsPos(int v) { labelsPos_ = v; }
  void SetTitlePos(int v) { titlePos_ = v; }
  const std::vector<int>& TickPositions() const { return tickPositions_; }

  // The first active series drawn on the axis holds date-times in its list for
  // this orientation.
  bool IsDateTimeAxis() const;
  void ComputeLimits();
  // ComputeLimits, SelectMapping, then OnScaleChange.
  void RescaleAndNotify();
  void RecalcScale();
  void SelectMapping();

  int ValueToPixel(double value) const { return mapping_(*this, value); }
  // ValueToPixel of a linear axis held by value, so that a run of values maps
  // inline instead of through a call per value. The axis' own mapping uses it too.
  struct LinearPixelMap {
    bool zeroRange = false;
    bool fromStart = true;  // pixels grow with the value from startPixel
    bool clamp = true;
    int centerPixel = 0, startPixel = 0, endPixel = 0;
    double minimum = 0, pixelsPerUnit = 0, limit = 0;
    int operator()(double v) const {
      if (zeroRange) return centerPixel;
      const double p = (v - minimum) * pixelsPerUnit;
      double pixel = fromStart ? p + startPixel : endPixel - p;
      if (clamp) {
        if (pixel > limit) pixel = limit;
        if (pixel < -limit) pixel = -limit;
      }
      return Nearest(pixel);  // NaN passes the clamp and becomes 0
    }
  };
  // Empty while the axis maps logarithmically or as a depth axis.
  std::optional<LinearPixelMap> LinearMapping() const;
  int ValueToPixelHorizontal(double value) const { return horizMapping_(*this, value); }
  int ValueToPixelVertical(double value) const { return vertMapping_(*this, value); }
  double PixelToValue(int pixel) const;
  // Pixels covered by a positive span of values.
  int ValueSize(double span) const;

  // ---- Placement.
  // StartPixel, EndPixel and the scale from the chart rectangle (the depth for a
  // depth axis).
  void PlaceOnChart();
  // The chart rectangle's edge the axis line stands on: top or bottom, left or right.
  int BaseEdge(const TRect& rect) const;
  int ApplyPositionPercent(int coordinate, const TRect& rect) const;
  // AxisLinePos from the chart rectangle (the first step of drawing the axis).
  void PlaceAxisLine();
  // Placed on rect (the chart rectangle widened by the series margins and the
  // offsets), keeping the values at the old end pixels as limits.
  void AdjustToRect(const TRect& rect);
  void ScrollBy(double offset, bool checkLimits);
  bool HitTest(int x, int y) const;

  // ---- Labels.
  virtual TAxisLabelStyle CalcLabelStyle() const;
  TAxisLabelStyle EffectiveLabelStyle() const {
    return labelStyle_ == talAuto ? CalcLabelStyle() : labelStyle_;
  }
  virtual std::string LabelValueText(double value);
  double AutoIncrement();
  int MaxLabelsWidth();
  int TicksSize() const;
  int LabelsBandSize();
  int TextSizeFor(TVuzFont& font, int angle, int fixedSize, const std::string* text);
  // The widest line and the line count of a multi-line text.
  int MultiLineTextWidth(TVuzFont& font, std::string_view text, int& lines);
  void ReserveSpace(TRect& rect, bool shrink);
  // How much a fixed labels band of `size` must grow so that the labels, drawn
  // out from the band's inner edge, stay inside the panel (0 when they do).
  int LabelsOverflow(const TRect& rect, int size);
  // The non-drawing steps of drawing the axis: empties TickPositions, then lists
  // the labels to draw in drawing order and records their ticks (with
  // TickOnLabelsOnly, only those of drawn labels).
  std::vector<AxisLabel> CalcLabels();
  // Minor tick and minor grid positions strictly between StartPixel and EndPixel.
  std::vector<int> MinorTickPositions() const;

  // ---- Drawing, on the chart's drawing canvas (nothing without one).
  // Title, labels, then line, ticks and grids; with placeLine AxisLinePos is first
  // taken from the chart rectangle.
  void DrawAxis(bool placeLine);
  // One label (or the title) at (x, y) by the angle's alignment and line offsets;
  // the shape's box is drawn unless it is transparent. OnDrawLabel has the last word.
  void DrawAxisLabel(int x, int y, TAxisShape& shape, std::string text, int angle);
  // The grid at the first tickCount tick positions (half-way between them when
  // centred); the grid hook is called first.
  void DrawGrid(int tickCount);
  void DrawGridLine(int coordinate);
  // The power of the logarithmic base nearest to x (signed), or the signed
  // power of ten on the signed-logarithmic scale.
  double LogStepOf(double x) const;

  // base + delta, saturated to the int range.
  static int Shift(int base, std::int64_t delta);

 protected:
  // The depth axes choose their label style from the series' depths.
  TChartAxisCore(AxisChart* chart, bool depthAxis);
  TChartAxisCore* OtherDepthAxis() const;

  void Repaint();
  template <class T, class U>
  void Change(T& field, const U& value) {
    if (field == value) return;
    field = value;
    Repaint();
  }

 private:
  using Mapping = int (*)(const TChartAxisCore&, double);
  static int DepthMapping(const TChartAxisCore& a, double v);
  template <bool Horizontal, bool Clamp>
  static int Linear(const TChartAxisCore& a, double v);
  LinearPixelMap LinearMapOf(bool horizontal, bool clamp) const;
  static int LogHorizontal(const TChartAxisCore& a, double v);
  static int LogVertical(const TChartAxisCore& a, double v);
  double LogOf(double v) const;
  void SetAutomaticEnd(bool& end, bool v, bool otherEnd);
  void PlaceOn(const TRect& rect);
  double NextLabelStep(double step) const;

  struct LabelPass;
  void AddTick(int pixel, double value);
  void ValueLabel(LabelPass& pass, double value);
  void LinearLabels(LabelPass& pass, double step, int stepIndex);
  // The value labels' format for this pass: AxisValuesFormat, or, when that prints
  // a step's neighbours alike, the same with the decimals the step needs.
  void SettleLabelFormat();
  // A range too narrow for its own numbers to tell apart: one label.
  bool DegenerateRange() const;
  void LogLabels(LabelPass& pass);
  // Leaves out the labels that would cover another, powers of ten kept first,
  // then their doubles and halves, then the rest.
  void ThinCrowdedLabels(LabelPass& pass);
  // A decade the range reaches into at either end and that holds no label gets
  // labels of a finer step where they stay clear of the others.
  void LabelEndDecades(LabelPass& pass);
  // The values whose labels cover no other, in that order of preference; ascending.
  std::vector<double> UncrowdedValues(std::vector<double> values);
  void EventLabels(LabelPass& pass, double step, int stepIndex);
  void SeriesLabels(LabelPass& pass, TAxisLabelStyle style);
  void DepthNames(LabelPass& pass);
  void ItemLabels(LabelPass& pass);
  int LabelExtent(double value);
  double StepForLabels(int fitting);
  double DateTimeStep(int fitting) const;
  AxisTextMetrics* Metrics() const;
  TCanvas3D* DrawingCanvas() const;
  void DrawLabel(TCanvas3D& canvas, const AxisLabel& label, bool movedOut);
  void DrawTitle(TCanvas3D& canvas);
  void DrawLabelLine(TCanvas3D& canvas, int x, int y, int z, const std::string& line);
  void DrawExponentForm(TCanvas3D& canvas, int x, int y, int z, const std::string& line);
  void DrawLabelFrame(TCanvas3D& canvas, TAxisShape& shape, int x, int y, const std::string& text,
                      int lines, int lineHeight);
  void DrawLineAndTicks(TCanvas3D& canvas);
  void DrawTicks(TCanvas3D& canvas, const std::vector<int>& at, int from, int length);

  AxisChart* chart_;
  bool customAxis_ = false;
  const bool depthClass_;

  bool automatic_ = true;
  bool automaticMaximum_ = true;
  bool automaticMinimum_ = true;
  double increment_ = 0;
  bool logarithmic_ = false;
  double logarithmicBase_ = 10;
  int maximumOffset_ = 0;
  int minimumOffset_ = 0;
  TChartAxisPen axisPen_;
  int axisLinePos_ = 0;
  double zPosition_ = 0.01;
  TChartAxisTitle title_;
  int titleSize_ = 0;
  int titlePos_ = 0;
  TAxisGridPen grid_;
  TAxisLabelAlign labelsAlign_ = alDefault;
  bool labelsAlternate_ = false;
  int labelsAngle_ = 0;
  TAxisItems items_;
  bool labelsOnAxis_ = true;
  int labelsSeparation_ = 10;
  int labelsSize_ = 0;
  TAxisLabelStyle labelStyle_ = talAuto;
  bool labelsExponent_ = false;
  bool labelsMultiLine_ = false;
  int labelsPos_ = 0;
  std::string axisValuesFormat_;
  std::string dateTimeFormat_;
  bool exactDateTime_ = true;
  bool roundFirstLabel_ = true;
  TChartHiddenPen minorGrid_;
  int minorTickCount_ = 3;
  int minorTickLength_ = 2;
  TDarkGrayPen minorTicks_;
  TDarkGrayPen ticks_;
  TDarkGrayPen ticksInner_;
  int tickInnerLength_ = 0;
  int tickLength_ = 4;
  bool tickOnLabelsOnly_ = true;
  bool inverted_ = false;
  bool horizontal_ = false;
  bool otherSide_ = false;
  bool visible_ = true;
  double startPosition_ = 0;
  double endPosition_ = 100;
  double positionPercent_ = 0;
  TVuzUnits positionUnits_ = muPercent;
  bool isDateTime_ = false;
  double pixelsPerLogUnit_ = 0;
  double pixelsPerUnit_ = 0;
  int centerPixel_ = 0;
  bool isDepthAxis_ = false;
  double logScaleMaximum_ = 0;
  double logScaleMinimum_ = 0;
  double scaleMaximum_ = 0;
  double scaleMinimum_ = 0;
  double scaleRange_ = 0;
  double logScaleRange_ = 0;
  bool zeroRange_ = true;
  bool axisShown_ = false;
  int depthPixels_ = 0;
  bool linLog_ = false;
  bool signedLogActive_ = false;
  double signedLogConstant_ = 1.0;
  bool scaleFrozen_ = false;
  bool titleAtEdge_ = false;
  int decShift_ = 3;
  bool useStoredLimits_ = false;
  double storedMinimum_ = 0;
  double storedMaximum_ = 0;
  bool limitsChanged_ = false;
  bool minDecFixed_ = false;
  double minDec_ = 0.01;
  bool roundedLimits_ = false;
  std::string defaultStyle_;
  int startPixel_ = 0;
  int endPixel_ = 0;
  int axisPixels_ = 0;
  Mapping horizMapping_ = nullptr;
  Mapping vertMapping_ = nullptr;
  Mapping mapping_ = nullptr;
  std::vector<int> tickPositions_;
  std::vector<double> tickValues_;  // the values of the ticks, for the minor ticks
  double maximum_ = 0;
  double minimum_ = 0;
  TChartAxisCore* masterAxis_ = nullptr;
  bool settingMinMax_ = false;     // guards a circle of master axes
  bool labelEventsSuspended_ = false;
  // The format the value labels are written in; empty: AxisValuesFormat.
  std::string labelFormat_;
};

// The zero test of drawn labels: the text reads as a number whose value is 0
// ("-0", "0.00"); a text that is no number is no zero.
bool AxisLabelReadsAsZero(std::string_view text);

// The number a drawn label reads as: digits with the locale's decimal separator,
// group separators (the locale's, a comma, a blank) and a sign; "1.5E3" as 1500,
// or, with `exponentForm` (drawn as a base with a raised exponent), "20e1" as 20
// to the power 1. NaN for a text that is no number.
double AxisLabelReading(std::string_view text, bool exponentForm);

// The six axes every chart owns, in the order of its axis list.
enum class StandardAxis : std::uint8_t { Bottom, Top, Left, Right, Depth, DepthTop };
inline constexpr int kStandardAxisCount = 6;

// Orientation, side, depth position and title angle of a standard axis (a depth
// axis must be made as one).
void SetupStandardAxis(TChartAxisCore& axis, StandardAxis which);

}  // namespace tarv::chart
