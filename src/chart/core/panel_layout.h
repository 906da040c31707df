#pragma once
// The arithmetic of a chart panel's layout: the chart rectangle from the drawing
// bounds and the margins, and the page rectangle and scaling of a printout.
// Margins and page margins are four values in a TRect (Left, Top, Right, Bottom).
#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// The chart rectangle inside `drawBounds`, less `frame` pixels on every side and the
// margins: pixels as they are, or percent of the bounds' width (left and right) and
// height (top and bottom), truncated.
TRect ChartRectFromMargins(const TRect& drawBounds, int frame, const TRect& margins,
                           TVuzUnits units);

// Keeps the chart rectangle inside the bounds' left and top and gives it a size:
// crossed sides leave it one pixel wide (high); sides that meet give it the panel's
// width (height) from Left (Top).
TRect NormalizeChartRect(const TRect& rect, const TRect& drawBounds, int panelWidth,
                         int panelHeight);

// Page margins in percent that keep a panel's shape on the page: 15 on the panel's
// longer side, the rest centring a 70 % wide (high) picture. `aspect` is the page's
// horizontal over vertical resolution. A panel or page with no size keeps 15 all
// round.
TRect ProportionalMargins(int panelWidth, int panelHeight, int pageWidth, int pageHeight,
                          double aspect);

// The page rectangle left by margins in percent of the page.
TRect PrinterRectFromMargins(const TRect& marginsPercent, int pageWidth, int pageHeight);

// The size a chart is laid out at for a page rectangle: the panel's, grown in
// width or height to the rectangle's shape, so that the one scale onto the page is
// the same across and down and texts keep their shape whatever the margins. A
// rectangle with no size leaves the panel's.
TExtent PrintLayoutExtent(int panelWidth, int panelHeight, int pageWidth, int pageHeight);

// A page rectangle in logical units: the panel's size less `reduction` percent.
struct TPrintScaling {
  TRect logical;  // the page rectangle rescaled into logical units
  int physicalWidth = 0;
  int physicalHeight = 0;
  int logicalWidth = 0;
  int logicalHeight = 0;
};
TPrintScaling ScaleToPrinter(const TRect& page, int panelWidth, int panelHeight, int reduction);

}  // namespace tarv::chart
