#pragma once
// The geometry of the print preview's page: where the paper sits in the panel,
// the margins rectangle of a chart on it, what part of that rectangle a point is
// over, how a drag moves it, and the margins in percent that it stands for. All in
// client pixels; "round" is halves to even, MulDiv the engine's.
#include <optional>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// The paper of a page W x H (device pixels) in a client CW x CH: 80 % of the client
// side that constrains it with a 10 % border, the other side by the page's shape and
// centred. A page without height (width) takes the client's width (height).
TRect CalcPaperRect(int clientWidth, int clientHeight, int pageWidth, int pageHeight);

// What the margins rectangle is when there is no chart.
inline constexpr TRect kPreviewDefaultMargins{15, 15, 15, 15};

// The rectangle inside the paper left by margins in percent: left and right of the
// paper's width, top and bottom of its height.
TRect CalcMarginsRect(const TRect& paper, const TRect& marginsPercent);

// Parts of the margins rectangle under the mouse.
enum TPreviewPart : int {
  ppNone = 0,
  ppLeft = 1,
  ppTop = 2,
  ppRight = 3,
  ppBottom = 4,
  ppWhole = 5,
  ppTopLeft = 6,
  ppTopRight = 7,
  ppBottomLeft = 8,
  ppBottomRight = 9,
};

// The part of `margins` at (x, y): a corner or an edge when the point is less than
// 5 pixels from the edge's line (the one coordinate only, so beside the rectangle
// counts too), corners first; else the whole rectangle when the point is inside it,
// edges included, and moving is allowed. Without resizing, corners and edges are
// none.
int PreviewHitTest(const TRect& margins, int x, int y, bool allowResize, bool allowMove);

// Where a drag started: the mouse and the margins rectangle then.
struct TMarginsDragStart {
  TPoint down;
  TRect margins;
};

// Moves the dragged part of `margins` to (x, y). An edge moves only while it stays
// on the paper and short of the opposite edge; a corner only when both its edges
// may. The whole rectangle follows the mouse from where the drag started, size
// kept, but stays on the paper.
void DragMargins(TRect& margins, int part, int x, int y, const TRect& paper,
                 const TMarginsDragStart& start);

// The margins in whole percent of the paper, rounded halves to even; none for a
// paper without width or height.
std::optional<TRect> MarginPercents(const TRect& margins, const TRect& paper);

}  // namespace tarv::chart
