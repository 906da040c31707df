#pragma once
// Series that show a spread: error lines (a whisker with a cap) around each
// point, alone or on top of a bar, and a band between a high and a low line.
// Drawing call tree: TCustomBarSeries::DrawValue -> DrawBar (the bar with
// DrawBars, then the error lines through DrawError); THighLowSeries::DrawValue
// draws the band and lines back to the previous point and that point's vertical.
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_bar_series.h"
#include "chart/series_types.h"

namespace tarv::chart {

enum TErrorSeriesStyle : std::uint8_t { essLeft, essRight, essLeftRight, essTop, essBottom, essTopBottom };
enum TErrorWidthUnits : std::uint8_t { ewuPercent, ewuPixels };

class TCustomErrorSeries : public TBarSeries {
 public:
  explicit TCustomErrorSeries(QObject *owner = nullptr);
  ~TCustomErrorSeries() override;
  const char *ClassName() const override { return "TCustomErrorSeries"; }
  std::string EditorClassName() const override { return "TErrorSeriesEditor"; }

  TChartPen &ErrorPen() { return *errorPen_; }
  // Copies the pen; a plain error series takes its colour as the series colour.
  void SetErrorPen(const TChartPen &pen);
  TErrorSeriesStyle ErrorStyle() const { return errorStyle_; }
  void SetErrorStyle(TErrorSeriesStyle v) { ChangeValue(errorStyle_, v); }
  TChartValueList &ErrorValues() { return *errorValues_; }
  const TChartValueList &ErrorValues() const { return *errorValues_; }
  int ErrorWidth() const { return errorWidth_; }
  void SetErrorWidth(int v) { ChangeValue(errorWidth_, v); }
  TErrorWidthUnits ErrorWidthUnits() const { return errorWidthUnits_; }
  void SetErrorWidthUnits(TErrorWidthUnits v) { ChangeValue(errorWidthUnits_, v); }
  bool DrawBars() const { return drawBars_; }

  int AddErrorBar(double x, double y, double error, const std::string &label = {},
                  TColor color = clDefault);
  // The error pen follows the series colour unless bars are drawn.
  void SetSeriesColor(TColor color) override;
  void AssignError(const TCustomErrorSeries &other);

  // The canvas takes the error pen: its own colour (i = -1 or with bars), else the
  // point's.
  void UseErrorPen(int index);
  // Error lines from (x, y): dT and dB are the pixel lengths (signed), w the cap.
  void DrawError(TCanvas3D &canvas, int x, int y, int w, int dT, int dB, bool is3D);
  void DrawBar(int index, int startPos, int endPos) override;
  void GetHorizMargins(int &left, int &right) const override;
  void GetVertMargins(int &top, int &bottom) const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void DrawLegendShape(int index, const TRect &rect) override;
  bool ListsStackStyles() const override { return false; }
  void PrepareForGallery(bool coloured) override;
  void AddSampleValues(int count, bool onlyMandatory) override;

 protected:
  bool drawBars_ = false;
  TErrorSeriesStyle errorStyle_ = essTopBottom;

 private:
  // Y extremes over every point with its error.
  Extremes ErrorExtremesOf() const;
  std::unique_ptr<TChartPen> errorPen_;
  TChartValueList *errorValues_ = nullptr;
  int errorWidth_ = 100;
  TErrorWidthUnits errorWidthUnits_ = ewuPercent;
};

class TErrorSeries : public TCustomErrorSeries {
 public:
  using TCustomErrorSeries::TCustomErrorSeries;
  const char *ClassName() const override { return "TErrorSeries"; }
};

class TErrorBarSeries : public TCustomErrorSeries {
 public:
  explicit TErrorBarSeries(QObject *owner = nullptr);
  const char *ClassName() const override { return "TErrorBarSeries"; }
  void PrepareForGallery(bool coloured) override;
};

class THighLowSeries : public TChartSeries {
 public:
  explicit THighLowSeries(QObject *owner = nullptr);
  ~THighLowSeries() override;
  const char *ClassName() const override { return "THighLowSeries"; }
  std::string EditorClassName() const override { return "THighLowEditor"; }

  TChartPen &HighPen() { return *highPen_; }
  TChartPen &LowPen() { return *lowPen_; }
  void SetHighPen(const TChartPen &pen) { highPen_->Assign(pen); }
  void SetLowPen(const TChartPen &pen) { lowPen_->Assign(pen); }
  TChartBrush &HighBrush() { return Brush(); }
  TChartBrush &LowBrush() { return *lowBrush_; }
  void SetLowBrush(const TChartBrush &brush) { lowBrush_->Assign(brush); }
  TChartValueList &HighValues() { return YValues(); }
  TChartValueList &LowValues() { return *lowValues_; }
  const TChartValueList &LowValues() const { return *lowValues_; }
  int Transparency() const { return transparency_; }
  void SetTransparency(int v) { ChangeValue(transparency_, v); }

  int AddHighLow(double x, double high, double low);
  // HighPen, LowPen, LowBrush and Transparency, then the series settings.
  void AssignHighLow(const THighLowSeries &other);
  // Only another high-low series feeds one.
  bool IsValidSeriesSource(const TChartSeries &source) const override;
  void SetDrawingCanvas(TCanvas3D *canvas) { canvasOverride_ = canvas; }

  void DrawValue(int index) override;
  int PointAtScreen(int x, int y) override;
  double MaxYValue() const override;
  double MinYValue() const override;
  std::vector<std::string> ListSubStyles() const override;
  void ApplySubStyle(int index) override;
  void AddSampleValues(int count, bool onlyMandatory) override;

  struct PixelPoint {
    int x = 0, high = 0, low = 0;
  };
  PixelPoint PreviousPoint;

 private:
  TCanvas3D &DrawCanvas() const;
  std::unique_ptr<TChartPen> highPen_, lowPen_;
  std::unique_ptr<TChartBrush> lowBrush_;
  TChartValueList *lowValues_ = nullptr;
  int transparency_ = 0;
  TCanvas3D *canvasOverride_ = nullptr;
};

const TSeriesClass &ErrorBarSeriesClass();
const TSeriesClass &ErrorSeriesClass();
const TSeriesClass &HighLowSeriesClass();
// "Error Bar", "Error" and "High-Low" on the gallery page "Stats", and back out.
void RegisterErrorSeries();
void UnregisterErrorSeries();

}  // namespace tarv::chart
