#pragma once
// Tools that mark values of one axis across the chart rectangle: a draggable
// colour line, a colour band between two values (with optional draggable edge
// lines) and alternating grid bands between the axis' label ticks.
//
// A colour line dragged without DragRepaint runs no drawing pass: its moved line
// is overlay state painted over the cached buffer until the release repaints.
// The line keeps its Value through zooms: only what is drawn is clamped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/chart_tools.h"
#include "chart/core/bar_geometry.h"
#include "chart/core/chart_look.h"

namespace tarv::chart {

class TCustomAxisPanel;
class TCanvas3D;

// What the tools need of an axis, from the axis itself.
AxisView AxisViewOf(const TChartAxisCore &axis);

enum TColorLineStyle : std::uint8_t { clCustom, clMaximum, clCenter, clMinimum };

class TColorLineTool : public TVuzCustomToolAxis {
 public:
  explicit TColorLineTool(QObject *parent = nullptr);
  ~TColorLineTool() override;
  std::string Description() const override;
  static const char *EditorClassName() { return "TColorLineToolEditor"; }

  bool AllowDrag = true;
  bool DragRepaint = false;
  bool NoLimitDrag = false;
  bool Draw3D() const { return draw3D_; }
  void SetDraw3D(bool v);
  bool DrawBehind() const { return drawBehind_; }
  void SetDrawBehind(bool v);
  TColorLineStyle Style() const { return style_; }
  void SetStyle(TColorLineStyle v);
  TChartPen &Pen() { return *pen_; }
  double Value() const { return value_; }
  // Style becomes clCustom (unless being read); repaints when it changed, except
  // during a drag without DragRepaint.
  void SetValue(double v);
  bool Loading = false;

  std::function<void(TColorLineTool &)> OnBeginDragLine, OnDragLine, OnEndDragLine;
  // The band's hook, called before OnEndDragLine.
  std::function<void(TColorLineTool &)> EndDragNotify;
  // The chart of a band's edge line, which is in no tool list.
  TCustomAxisPanel *OwnerChartRef = nullptr;
  bool Dragging() const { return dragging_; }

  double EffectiveValue() const;
  double ClampToAxis(double v) const;
  bool HitTest(int x, int y) const;
  virtual void DoEndDragLine();
  // Draws the back or front part with the tool's pen.
  void PaintWithPen(TCanvas3D &canvas, bool back);
  void PaintLine(TCanvas3D &canvas, bool back);
  void Assign(const TColorLineTool &other);

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
  bool HasOverlay() const override { return overlay_; }
  void PaintOverlay(TCanvas3D &canvas) override;

  TCustomAxisPanel *OwnerChart() const;

 private:
  void RepaintChart();

  bool draw3D_ = true;
  bool drawBehind_ = false;
  TColorLineStyle style_ = clCustom;
  std::unique_ptr<TChartPen> pen_;
  double value_ = 0;
  bool dragging_ = false;
  bool overlay_ = false;
};

class TColorBandTool : public TVuzCustomToolAxis {
 public:
  explicit TColorBandTool(QObject *parent = nullptr);
  ~TColorBandTool() override;
  std::string Description() const override;
  static const char *EditorClassName() { return "TColorBandToolEditor"; }

  TChartBrush &Brush() { return *brush_; }
  TChartPen &Pen() { return *pen_; }
  TVuzGradient &Gradient() { return *gradient_; }
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  int Cursor = 0;
  bool DrawBehind() const { return drawBehind_; }
  void SetDrawBehind(bool v);
  bool DrawBehindAxes() const { return drawBehindAxes_; }
  void SetDrawBehindAxes(bool v);
  double StartValue() const { return startValue_; }
  double EndValue() const { return endValue_; }
  void SetStartValue(double v);
  void SetEndValue(double v);
  int Transparency() const { return transparency_; }
  void SetTransparency(int v);
  bool ResizeStart() const;
  bool ResizeEnd() const;
  void SetResizeStart(bool v);
  void SetResizeEnd(bool v);
  TColorLineTool &StartLine() { return *startLine_; }
  TColorLineTool &EndLine() { return *endLine_; }
  std::function<void(TColorBandTool &, TMouseButton, TShiftState, int, int)> OnClick;

  void SetAxis(TChartAxis *axis) override;
  void SetParentChart(ToolChart *chart) override;
  // The edge lines take the band's values.
  void SyncEdgeLines();
  TRect BandRect() const;
  int BandDepth() const;
  bool HitTest(int x, int y) const;
  virtual void PaintBand();

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  TCustomAxisPanel *Panel() const;
  void Changed();
  void EdgeDragged(TColorLineTool &line, bool ended);

  std::unique_ptr<TChartBrush> brush_;
  std::unique_ptr<TChartPen> pen_;
  std::unique_ptr<TVuzGradient> gradient_;
  TColor color_ = 0xFFFFFF;
  bool drawBehind_ = true;
  bool drawBehindAxes_ = false;
  double startValue_ = 0, endValue_ = 0;
  int transparency_ = 0;
  std::unique_ptr<TColorLineTool> startLine_, endLine_;
};

// A brush of a grid band: back colour (clNone: the back wall's), gradient and
// transparency besides the brush's own.
class TGridBandBrush : public TChartBrush {
 public:
  explicit TGridBandBrush(TNotifyEvent onChange = {});
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor c);
  TVuzGradient &Gradient() { return *gradient_; }
  int Transparency() const { return transparency_; }
  void SetTransparency(int v);

 private:
  TColor backColor_ = clNone;
  std::unique_ptr<TVuzGradient> gradient_;
  int transparency_ = 0;
};

class TGridBandTool : public TVuzCustomToolAxis {
 public:
  explicit TGridBandTool(QObject *parent = nullptr);
  ~TGridBandTool() override;
  std::string Description() const override;
  static const char *EditorClassName() { return "TGridBandToolEdit"; }
  TGridBandBrush &Band1() { return *band1_; }
  TGridBandBrush &Band2() { return *band2_; }
  // Installs the tool as the axis' grid hook (and removes it from the old axis).
  void SetAxis(TChartAxis *axis) override;
  // Called by the axis before its grid lines.
  void PaintAxisBands(TChartAxisCore &axis);

 private:
  void PaintOneBand(TCanvas3D &canvas, TGridBandBrush &band, int p1, int p2);
  TColor BandBackColor(TGridBandBrush &band) const;
  std::unique_ptr<TGridBandBrush> band1_, band2_;
  TChartAxis *hooked_ = nullptr;
};

}  // namespace tarv::chart
