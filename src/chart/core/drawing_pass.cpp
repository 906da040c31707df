/*
 * Walks the host through one drawing pass as a fixed sequence: layout and projection first, then
 * walls, axes and series, then the closing steps. RepaintOff spans the whole pass and puts the
 * earlier repaint state back in its destructor. Two host flags bend the order: Accelerated()
 * delays the background and first titles, and AxisBehind() places the axes before or after the
 * series.
 */
#include "chart/core/drawing_pass.h"

namespace tarv::chart {

namespace {

class RepaintOff {
 public:
  explicit RepaintOff(DrawingPassHost& host) : host_(host), was_(host.RepaintEnabled()) {
    host_.SetRepaintEnabled(false);
  }
  ~RepaintOff() { host_.SetRepaintEnabled(was_); }
  RepaintOff(const RepaintOff&) = delete;
  RepaintOff& operator=(const RepaintOff&) = delete;

 private:
  DrawingPassHost& host_;
  bool was_;
};

}  // namespace

void RunDrawingPass(DrawingPassHost& host) {
  RepaintOff off(host);
  host.CalcReverseOrder();
  const bool accelerated = host.Accelerated();
  if (!accelerated) host.DrawPanelBackground();
  host.ToolsEvent(cteBeforeDraw);
  host.DoBeforeDrawChart();
  host.PrepareSeries();
  if (!accelerated) host.DrawTitlesAndLegend(true);
  host.CalcSeriesZOrder();
  host.CalcWallsRect();
  // Copied before CalcAxisRect and the later layout steps, so the accelerated first pass works on
  // the rectangle as it stood here.
  const TRect r0 = host.ChartRect();
  host.CalcAxisRect();
  host.CalcDepthPositions();
  host.ApplySeriesMargins();
  host.SetProjection();
  if (accelerated) host.DrawAcceleratedFirstPass(r0);
  host.DrawWalls();
  // Read once, so the axes are drawn exactly once even if a later step changes the setting.
  const bool behind = host.AxisBehind();
  if (behind) {
    host.ToolsEvent(cteBeforeDrawAxes);
    host.DrawAxes();
  }
  host.ToolsEvent(cteBeforeDrawSeries);
  host.DoBeforeDrawSeries();
  host.DrawAllSeries();
  host.ToolsEvent(cteAfterDrawSeries);
  if (!behind) {
    host.ToolsEvent(cteBeforeDrawAxes);
    host.DrawAxes();
  }
  host.DrawTitlesAndLegend(false);
  if (host.Zooming()) host.DrawZoomRectangle();
  host.ToolsEvent(cteAfterDraw);
  host.RestoreCanvasDefaults();
  host.DoAfterDraw();
}

}  // namespace tarv::chart
