#pragma once
// The order of a chart's drawing pass, apart from what each step draws: the axis
// panel supplies the steps, tests record them. Repainting is off from the first
// step to the last, so what a step changes never asks for another pass.
#include <cstdint>

#include "platform/rect.h"

namespace tarv::chart {

// Stages of the pass (and the mouse leaving the window) told to the chart's tools.
enum TChartToolEvent : std::uint8_t {
  cteAfterDraw = 0,
  cteBeforeDrawSeries = 1,
  cteBeforeDraw = 2,
  cteBeforeDrawAxes = 3,
  cteAfterDrawSeries = 4,
  cteMouseLeave = 5,
};

class DrawingPassHost {
 public:
  virtual ~DrawingPassHost() = default;
  virtual bool RepaintEnabled() const = 0;
  virtual void SetRepaintEnabled(bool enabled) = 0;
  // The canvas draws depth itself: background and first titles come after the projection.
  virtual bool Accelerated() const = 0;
  virtual bool AxisBehind() const = 0;
  // A zoom rectangle is being dragged.
  virtual bool Zooming() const = 0;
  virtual TRect ChartRect() const = 0;

  virtual void CalcReverseOrder() = 0;
  virtual void DrawPanelBackground() = 0;
  virtual void ToolsEvent(TChartToolEvent stage) = 0;
  virtual void DoBeforeDrawChart() = 0;
  virtual void PrepareSeries() = 0;
  virtual void DrawTitlesAndLegend(bool firstPass) = 0;
  virtual void CalcSeriesZOrder() = 0;
  virtual void CalcWallsRect() = 0;
  virtual void CalcAxisRect() = 0;
  virtual void CalcDepthPositions() = 0;
  virtual void ApplySeriesMargins() = 0;
  virtual void SetProjection() = 0;
  // Background and first titles pass on the chart rectangle `r0` (after the walls).
  virtual void DrawAcceleratedFirstPass(const TRect& r0) = 0;
  virtual void DrawWalls() = 0;
  virtual void DrawAxes() = 0;
  virtual void DoBeforeDrawSeries() = 0;
  virtual void DrawAllSeries() = 0;
  virtual void DrawZoomRectangle() = 0;
  virtual void RestoreCanvasDefaults() = 0;
  virtual void DoAfterDraw() = 0;
};

// Runs the steps in order; repainting is restored also when a step throws.
void RunDrawingPass(DrawingPassHost& host);

}  // namespace tarv::chart
