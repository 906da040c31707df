#pragma once
// The geometry of a split panel without its widget: clamping and applying bar
// positions, percentages, bar spans, the pane layout table, the bar painting table,
// hit testing with locks, drag points, ghost rectangles and the arrow-key targets.
// Coordinates are the split's client coordinates; Width and Height are the split's.
#include <vector>

#include "platform/rect.h"

namespace tarv {

// The six arrangements of the two- and three-pane splits.
enum TSplitLayout { slVert, slHorz, slLeftTopBottom, slRightTopBottom, slLeftRightBottom, slTopLeftRight };

// Cursor codes of the toolkit that the split deals in.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crSplitBoth = -23;

struct TSplitPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TSplitPoint&, const TSplitPoint&) = default;
};

// One bar edge line (a polyline without its end point) in the first or the second
// bar colour.
struct TBarLine {
  int color;  // 1 or 2
  std::vector<TSplitPoint> points;
  friend bool operator==(const TBarLine&, const TBarLine&) = default;
};

struct TBarPaint {
  std::vector<TBarLine> lines;
  std::vector<TRect> fills;  // in the split colour
};

enum TSplitKey { skLeft, skRight, skUp, skDown };

class TSplitGeometry {
 public:
  TSplitLayout layout = slVert;
  int width = 100;
  int height = 100;
  int frameWidth = 1;
  int thickness = 2;
  bool borderSingle = false;
  int hMin = 0, hMax = 0, vMin = 0, vMax = 0;
  // The least room kept past each bar (to the right of H, below V), whatever the
  // position asked or the size: the far pane stays usable. Over Max, under the
  // frame limits; 0 for none.
  int hFarMin = 0, vFarMin = 0;
  bool hLock = false, vLock = false;
  TCursor cursor = crDefault;  // the split's Cursor, shown away from the bars

  int HPos() const { return h_pos_; }
  int VPos() const { return v_pos_; }
  int HPercent() const { return h_percent_; }
  int VPercent() const { return v_percent_; }
  // The bar spans, edge lines included, as of the last applied positions.
  int HBarFirst() const { return h_first_; }
  int HBarLast() const { return h_last_; }
  int VBarFirst() const { return v_first_; }
  int VBarLast() const { return v_last_; }

  // A position stored as it is (while the split is being built).
  void StoreHPos(int x) { h_pos_ = x; }
  void StoreVPos(int y) { v_pos_ = y; }
  // Clamped, then stored with its percentage; nothing while the size is 0.
  void ApplyHPos(int x);
  void ApplyVPos(int y);

  // The frame limits win over Min and Max; a split smaller than its frame limits
  // keeps the point inside 0..Width and 0..Height.
  TSplitPoint Clamp(TSplitPoint p) const;
  // The position of a percentage: nearest, halves to even; 100 or a size of 0 is the size.
  static int PositionOfPercent(int percent, int size);
  static int PercentOfPosition(int pos, int size);
  // The positions a resize moves to: the percentage kept when scaled, else the pixel.
  TSplitPoint ResizeTarget(bool hScaled, bool vScaled) const;

  // Pane rectangles (left, top, right, bottom) for the panes of the layout, in `r`,
  // the client rectangle shrunk by the frame width.
  std::vector<TRect> PaneRects(const TRect& r) const;
  TBarPaint Bars(const TRect& r) const;

  bool InHBar(int x) const { return x >= HBarFirst() && (x <= HBarLast() || HBarLast() == 0); }
  bool InVBar(int y) const { return y >= VBarFirst() && (y <= VBarLast() || VBarLast() == 0); }
  // The cursor under a point, the locks applied.
  TCursor HitTest(int x, int y) const;
  TSplitPoint DragPoint(TCursor hit, int x, int y) const;
  // The rectangles of the drag outline of `hit` at a client point, in client
  // coordinates.
  std::vector<TRect> GhostRects(TCursor hit, TSplitPoint p) const;

  // Arrow keys: whether the split takes the key, and where it moves the bars.
  bool ClaimsKey(TSplitKey key) const;
  TSplitPoint KeyTarget(TSplitKey key, bool shift, int increment) const;

 private:
  TCursor RawHit(int x, int y) const;
  TCursor ApplyLocks(TCursor c) const;

  int h_pos_ = 50;
  int v_pos_ = 50;
  int h_percent_ = 50;
  int v_percent_ = 50;
  int h_first_ = 48;
  int h_last_ = 51;
  int v_first_ = 48;
  int v_last_ = 51;
};

}  // namespace tarv
