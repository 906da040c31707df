/*
 * Extends a dated series with open, high and low lists, then builds candles on that base and,
 * separately, volume lines. Of the two functions, one replaces the whole point-adding step and
 * owns two extra line series, while the other supplies the value of one window to the
 * moving-function loop. The accessors dereference lists, gradients and pens without a check, so a
 * constructor has to set these before any accessor runs. Class records and a pair of register
 * functions offer the types to the gallery.
 */
#pragma once
// Financial series and functions: OHLC points (date, open, high, low, close),
// drawn as candles, open-close bars or a close line; volume lines from an origin;
// the average directional index with its +DI and -DI lines, and the relative
// strength index. The arithmetic is in chart/core/series_functions.h; candle
// directions are decided once per pass.
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_fast_line.h"
#include "chart/chart_functions.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"

namespace tarv::chart {

// Date and close are not stored twice: they are the X and Y lists of the base under other names.
// Code that works on plain X and Y values therefore sees date and close, and a change through
// either name is the same change.
class TOHLCSeries : public TCustomSeries {
 public:
  explicit TOHLCSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "TOHLCSeries"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    // The cast also succeeds for derived types, so a TCandleSeries counts as OHLC, while
    // TCandleSeries rejects a plain OHLC series in its own override.
    return dynamic_cast<const TOHLCSeries *>(&s);
  }
  TChartValueList &DateValues() { return XValues(); }
  TChartValueList &CloseValues() { return YValues(); }
  TChartValueList &HighValues() { return *high_; }
  TChartValueList &LowValues() { return *low_; }
  TChartValueList &OpenValues() { return *open_; }
  const TChartValueList &HighValues() const { return *high_; }
  const TChartValueList &LowValues() const { return *low_; }
  const TChartValueList &OpenValues() const { return *open_; }

  // All five arguments are doubles, so the compiler accepts them in any order. The order is date,
  // open, high, low, close, with close last although it is the Y value.
  int AddOHLC(double date, double open, double high, double low, double close);
  double MaxYValue() const override;
  double MinYValue() const override;
  // OHLC series feed OHLC series.
  bool CanBeSourceOf(const TChartSeries &series) const override {
    return dynamic_cast<const TOHLCSeries *>(&series);
  }
  int NumSampleValues() const override { return 40; }
  void AddSampleValues(int count, bool onlyMandatory) override;

 private:
  // Plain pointers that this class does not delete. They start as null, and the accessors above
  // return references through them.
  TChartValueList *high_ = nullptr, *low_ = nullptr, *open_ = nullptr;
};

enum TCandleStyle : std::uint8_t { csCandleStick, csCandleBar, csOpenClose, csLine };
enum TCandleColorStyle : std::uint8_t { cssRelativeToOpen, cssRelativeToClose };

class TCandleSeries : public TOHLCSeries {
 public:
  explicit TCandleSeries(QObject *owner = nullptr);
  ~TCandleSeries() override;
  const char *ClassName() const override { return "TCandleSeries"; }
  std::string EditorClassName() const override { return "TCandleEditor"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    return dynamic_cast<const TCandleSeries *>(&s);
  }

  TCandleStyle CandleStyle() const { return candleStyle_; }
  // The pointer shows except for the close line.
  void SetCandleStyle(TCandleStyle v);
  int CandleWidth() const { return candleWidth_; }
  void SetCandleWidth(int v) { ChangeValue(candleWidth_, v); }
  TCandleColorStyle ColorStyle() const { return colorStyle_; }
  void SetColorStyle(TCandleColorStyle v) { ChangeValue(colorStyle_, v); }
  bool ShowOpenTick() const { return showOpenTick_; }
  void SetShowOpenTick(bool v) { ChangeValue(showOpenTick_, v); }
  bool ShowCloseTick() const { return showCloseTick_; }
  void SetShowCloseTick(bool v) { ChangeValue(showCloseTick_, v); }
  TVuzGradient &UpCloseGradient() { return *upGradient_; }
  TVuzGradient &DownCloseGradient() { return *downGradient_; }
  // The colour has no field of its own. It is the start colour of the gradient, so setting either
  // one changes what the other reports.
  TColor UpCloseColor() const { return upGradient_->StartColor(); }
  void SetUpCloseColor(TColor c) { upGradient_->SetStartColor(c); }
  TColor DownCloseColor() const { return downGradient_->StartColor(); }
  void SetDownCloseColor(TColor c) { downGradient_->SetStartColor(c); }
  TChartPen &HighLowPen() { return *highLowPen_; }
  // The outline of bodies, the close line and the bars: the pointer's pen.
  TChartPen &CandlePen() { return Pointer().Pen(); }
  // This setting lives in the pointer, not in the candle, so changing it on the pointer directly
  // has the same effect.
  bool Draw3D() const { return Pointer().Draw3D(); }
  void SetDraw3D(bool v) { Pointer().SetDraw3D(v); }
  void AssignCandle(const TCandleSeries &other);

  struct Pixels {
    int open = 0, close = 0, high = 0, low = 0, x = 0, leftHalf = 0, rightHalf = 0;
  };
  // Returns the pixels by value, so a caller can hold the positions of one candle while working
  // out the next. A default Pixels is all zeros, which is also a valid screen position and so
  // cannot mark a missing candle.
  Pixels CalcCandlePixels(int index) const;
  // Rising candles take the up gradient, falling ones the down gradient.
  TVuzGradient &CandleGradient(int index);
  bool CandleRisingAt(int index) const;
  TColor CandleColor(int index);
  TColor LegendItemColor(int index) const override;
  double MaxYValue() const override;
  double MinYValue() const override;

  void DrawAllValues() override;
  void DrawValue(int index) override;
  bool PointInCandle(int index, TPoint p);
  int PointAtScreen(int x, int y) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  void PrepareForGallery(bool coloured) override;
  TPoint PreviousClosePoint;

 private:
  void UseHighLowPen(TCanvas3D &canvas);
  void UseBodyPen(TCanvas3D &canvas, TColor c, int openY, int closeY);
  void FillBody(TCanvas3D &canvas, int index, TRect r, int z);
  TCandleStyle candleStyle_ = csCandleStick;
  int candleWidth_ = 4;
  TCandleColorStyle colorStyle_ = cssRelativeToOpen;
  bool showOpenTick_ = true, showCloseTick_ = true;
  std::unique_ptr<TVuzGradient> upGradient_, downGradient_;
  std::unique_ptr<TChartPen> highLowPen_;
  // The directions of one pass; empty outside it.
  std::vector<std::uint8_t> rising_;
};

class TVolumeSeries : public TCustomSeries {
 public:
  explicit TVolumeSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "TVolumeSeries"; }
  std::string EditorClassName() const override { return "TVolumeSeriesEditor"; }
  bool HoldsClassOf(const TChartSeries &s) const override {
    return dynamic_cast<const TVolumeSeries *>(&s);
  }
  TChartValueList &VolumeValues() { return YValues(); }
  bool UseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool v) { ChangeValue(useYOrigin_, v); }
  double YOrigin() const { return yOrigin_; }
  // Storing an origin does not switch UseYOrigin on. The two settings are independent, so a value
  // can be kept while the switch is off.
  void SetYOrigin(double v) { ChangeValue(yOrigin_, v); }
  void AssignVolume(const TVolumeSeries &other);
  void SetSeriesColor(TColor color) override;

  // Where every line starts.
  int OriginPos() const;
  void DrawValue(int index) override;
  void DrawLegendShape(int index, const TRect &rect) override;
  int PointAtScreen(int x, int y) override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  int NumSampleValues() const override { return 40; }
  void AddSampleValues(int count, bool onlyMandatory) override;
  void PrepareForGallery(bool coloured) override;

 private:
  void SelectLinePen(bool force, TColor color);
  bool useYOrigin_ = false;
  double yOrigin_ = 0;
  TColor lastPenColor_ = clNone;
};

// Because AddPoints itself is overridden, the base's choice between one and several sources, and
// its period handling, do not run unless the override calls them. The base's checks for a null
// source, a missing parent and a pending update sit in that same method.
class TADXFunction : public TVuzFunction {
 public:
  explicit TADXFunction(QObject *owner = nullptr);
  ~TADXFunction() override;
  const char *ClassName() const override { return "TADXFunction"; }
  std::string EditorClassName() const override { return "TADXFuncEditor"; }
  TFastLineSeries &UpLine() { return *up_; }
  TFastLineSeries &DownLine() { return *down_; }
  TChartPen &UpLinePen() { return up_->LinePen(); }
  TChartPen &DownLinePen() { return down_->LinePen(); }
  void SetUpLinePen(const TChartPen &pen) { up_->SetPen(pen); }
  void SetDownLinePen(const TChartPen &pen) { down_->SetPen(pen); }
  bool AcceptsSource(const TChartSeries &series) const override;
  void AddPoints(TChartSeries *source) override;

 private:
  // Members are built in the order declared and destroyed in reverse, so down_ exists before up_
  // and outlives it.
  std::unique_ptr<TFastLineSeries> down_, up_;
};

// Inherits the window loop of TVuzMovingFunction, which calls Calculate once for each full window.
// With a window of 14 over 20 points it is called 7 times, for 0..13 up to 6..19, and the first
// result sits at the position of point 13.
class TRSIFunction : public TVuzMovingFunction {
 public:
  explicit TRSIFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TRSIFunction"; }
  TRSIStyle Style() const { return style_; }
  void SetStyle(TRSIStyle v);
  bool AcceptsSource(const TChartSeries &series) const override;
  double Calculate(TChartSeries &source, int first, int last) override;

 private:
  TRSIStyle style_ = rsiOpenClose;
  // A QPointer turns null when its series is destroyed, but the two list pointers below do not. By
  // themselves they say nothing about whether the lists still exist.
  QPointer<TChartSeries> cached_;
  const TChartValueList *close_ = nullptr, *open_ = nullptr;
};

const TSeriesClass &OHLCSeriesClass();
const TSeriesClass &CandleSeriesClass();
const TSeriesClass &VolumeSeriesClass();
const TFunctionClass &ADXFunctionClass();
const TFunctionClass &RSIFunctionClass();
// "Candle" and "Volume", "ADX" and "R.S.I." on the gallery page "Financial", and
// back out.
void RegisterFinancialClasses();
void UnregisterFinancialClasses();

}  // namespace tarv::chart
