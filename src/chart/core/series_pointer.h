#pragma once
// The symbol drawn at the points of line and point series (square, circle,
// triangles, crosses, diamond, dot), and the callouts of series marks: an arrow
// from the mark to its point with an optional head, and the arrow length of marks.
#include <cstdint>
#include <memory>
#include <string_view>

#include "chart/core/chart_geometry.h"
#include "chart/core/framed_shape.h"

namespace tarv::chart {

enum TSeriesPointerStyle : std::uint8_t {
  psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, psDiamond,
  psSmallDot, psNothing, psLeftTriangle, psRightTriangle
};

inline constexpr int kPointerStyleCount = psRightTriangle + 1;
// A style's name as the pointer editor lists it ("Square" .. "Right Triangle"),
// English, the translator's key; empty outside the styles.
std::string_view PointerStyleName(int style);

enum TArrowHeadStyle : std::uint8_t { ahNone, ahLine, ahSolid };

// The depths of the series a pointer belongs to (all 0 without one).
class PointerDepths {
 public:
  virtual ~PointerDepths() = default;
  virtual int PointerStartZ() const = 0;
  virtual int PointerMiddleZ() const = 0;
  virtual int PointerEndZ() const = 0;
};

struct TSeriesMarkPosition;

class TSeriesPointer : public TVuzCustomShapeBrushPen {
 public:
  TSeriesPointer(TChartPanelLink* panel, const PointerDepths* series);
  ~TSeriesPointer() override;

  bool Dark3D() const { return dark3D_; }
  bool Draw3D() const { return draw3D_; }
  TVuzGradient& Gradient() { return *gradient_; }
  const TVuzGradient& Gradient() const { return *gradient_; }
  bool InflateMargins() const { return inflateMargins_; }
  TSeriesPointerStyle Style() const { return style_; }
  int Transparency() const { return transparency_; }
  bool FixedGradientEnd() const { return fixedGradientEnd_; }
  bool IsSeriesPointer() const { return seriesPointer_; }
  int HorizSize() const { return horizSize_; }
  int VertSize() const { return vertSize_; }
  TColor Color() const { return Brush().Color(); }
  const PointerDepths* Series() const { return series_; }
  void SetSeries(const PointerDepths* series) { series_ = series; }

  void SetDark3D(bool v) { Set(dark3D_, v); }
  void SetDraw3D(bool v) { Set(draw3D_, v); }
  void SetInflateMargins(bool v) { Set(inflateMargins_, v); }
  void SetStyle(TSeriesPointerStyle v) { Set(style_, v); }
  void SetTransparency(int v) { Set(transparency_, v); }
  void SetGradient(const TVuzGradient& g) { gradient_->Assign(g); }
  void SetColor(TColor c) { Brush().SetColor(c); }
  // Sizes of 0 or less raise "Pointer size must be greater than zero" and change
  // nothing. Writing a size also writes its saved size.
  void SetHorizSize(int v);
  void SetVertSize(int v);

  // Kept by the series' per-point drawing around the style event.
  int SavedHorizSize = 4;
  int SavedVertSize = 4;
  TColor SavedColor = clDefault;
  // The sizes back from the saved ones, telling no one.
  void RestoreSavedSizes() {
    horizSize_ = SavedHorizSize;
    vertSize_ = SavedVertSize;
  }

  // Pen and brush of one symbol in the point's colour.
  void PrepareCanvas(TCanvas3D& canvas, TColor pointColor) const;
  // One symbol centred at (x, y), 2h + 1 by 2v + 1 pixels.
  void DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v, TColor color,
                   TSeriesPointerStyle style);
  // DrawPointer on the panel's canvas with the pointer's sizes.
  void Draw(int x, int y, TColor color, TSeriesPointerStyle style);
  void DrawAt(int x, int y, TColor color) { Draw(x, y, color, style_); }
  // Each margin becomes at least the half size + 1 when the pointer is shown and
  // inflates the margins.
  void CalcHorizMargins(int& left, int& right) const;
  void CalcVertMargins(int& top, int& bottom) const;

  void Assign(const TSeriesPointer& other);

 protected:
  void InitFixedGradientEnd(bool v) { fixedGradientEnd_ = v; }
  void InitSeriesPointer(bool v) { seriesPointer_ = v; }
  void InitDraw3D(bool v) { draw3D_ = v; }

 private:
  int StartZ() const { return series_ ? series_->PointerStartZ() : 0; }
  int MiddleZ() const { return series_ ? series_->PointerMiddleZ() : 0; }
  int EndZ() const { return series_ ? series_->PointerEndZ() : 0; }
  // The corners of a flat triangle symbol on the screen (projected at StartZ in 3-D).
  void ScreenTriangle(TCanvas3D& canvas, bool is3D, TSeriesPointerStyle style, int x, int y, int h,
                      int v, TPoint (&p)[3]) const;
  void DrawShape(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v, TSeriesPointerStyle style);
  void FillGradient(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v, TColor color,
                    TSeriesPointerStyle style);

  bool dark3D_ = true;
  bool draw3D_ = true;
  std::unique_ptr<TVuzGradient> gradient_;
  bool inflateMargins_ = true;
  const PointerDepths* series_;
  TSeriesPointerStyle style_ = psRectangle;
  int transparency_ = 0;
  bool seriesPointer_ = true;
  bool fixedGradientEnd_ = false;
  int vertSize_ = 4;
  int horizSize_ = 4;
};

// The arrow of a mark with its end symbol.
class TCallout : public TSeriesPointer {
 public:
  TCallout(TChartPanelLink* panel, const PointerDepths* series);

  TWhitePen& Arrow() { return *arrow_; }
  const TWhitePen& Arrow() const { return *arrow_; }
  TArrowHeadStyle ArrowHead() const { return arrowHead_; }
  int Distance() const { return distance_; }
  int ArrowHeadSize() const { return arrowHeadSize_; }
  void SetArrow(const TChartPen& pen) { arrow_->Assign(pen); }
  void SetArrowHead(TArrowHeadStyle v) { Set(arrowHead_, v); }
  void SetDistance(int v) { Set(distance_, v); }
  void SetArrowHeadSize(int v) { Set(arrowHeadSize_, v); }

  // The arrow from start to target and, without a head, the symbol at target.
  void DrawCallout(TCanvas3D& canvas, TColor color, TPoint target, TPoint start, int z);

  void Assign(const TCallout& other);

 private:
  std::unique_ptr<TWhitePen> arrow_;
  TArrowHeadStyle arrowHead_ = ahNone;
  int distance_ = 0;
  int arrowHeadSize_ = 8;
};

class TMarksCallout : public TCallout {
 public:
  TMarksCallout(TChartPanelLink* panel, const PointerDepths* series);

  int Length() const { return length_; }
  int DefaultLength() const { return defaultLength_; }
  void SetLength(int v) { Set(length_, v); }
  // Point series start at 0.
  void InitLength(int v) { length_ = defaultLength_ = v; }
  bool IsLengthStored() const { return length_ != defaultLength_; }

  // Box and arrow end up by Length + Distance, the arrow start up by Distance.
  void ApplyArrowLength(TSeriesMarkPosition& position) const;

  void Assign(const TMarksCallout& other);

 private:
  int length_ = 8;
  int defaultLength_ = 8;
};

}  // namespace tarv::chart
