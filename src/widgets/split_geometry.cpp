/*
 * Works out where the bars of a two- or three-pane split lie and what follows from that, with no
 * widget involved. A wanted position goes through Clamp in ApplyHPos or ApplyVPos, which store it
 * with its percentage and bar span; pane rectangles, bar painting, hit testing and drag outlines
 * read those stored values. Size, frame width and thickness must therefore be set first, and the
 * positions applied again after a change, or the spans go stale. HitTest answers with a cursor
 * code that also tells DragPoint and GhostRects which bar is held.
 */
#include "widgets/split_geometry.h"

#include <algorithm>
#include <limits>

#include "platform/rounding.h"

namespace tarv {
namespace {

bool IsTri(TSplitLayout l) { return l != slVert && l != slHorz; }

// Takes a sum made in long long, so a huge key increment stops at the int limits instead of
// overflowing.
int Saturate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TSplitPoint TSplitGeometry::Clamp(TSplitPoint p) const {
  const int m = frameWidth;
  auto limit = [m](int v, int size, int lo, int hi) {
    v = std::min(v, size - m);
    if (hi != 0 && v > hi) {
      v = hi;
    } else if (v < lo) {
      v = lo;
    }
    return v;
  };
  int x = limit(p.x, width, hMin, hMax);
  int y = limit(p.y, height, vMin, vMax);
  // The far room is counted from the position, not from the bar's last pixel. With width 200,
  // frame 1, hMax 180 and hFarMin 50, a wanted 190 becomes 180 and then 200 - 1 - 50 = 149.
  if (hFarMin > 0) x = std::min(x, width - m - hFarMin);
  if (vFarMin > 0) y = std::min(y, height - m - vFarMin);
  // The bar starts thickness / 2 + 1 pixels before its position, so this is the lowest position
  // that keeps it off the frame: frame 1 and thickness 2 give 3, and the bar begins at pixel 1. An
  // odd thickness reaches one pixel further on the far side, hence the extra 1 in hi.
  const int lo = m + thickness / 2 + 1;
  x = std::max(x, lo);
  y = std::max(y, lo);
  const int hi = lo + (borderSingle ? 2 : 0) + (thickness % 2 != 0 ? 1 : 0);
  x = std::min(x, width - hi);
  y = std::min(y, height - hi);
  // Smaller than its frame limits: the point still lies on the split.
  x = std::clamp(x, 0, std::max(width, 0));
  y = std::clamp(y, 0, std::max(height, 0));
  return {x, y};
}

int TSplitGeometry::PercentOfPosition(int pos, int size) {
  if (size == 0) return 0;
  return RoundToInt32Or(static_cast<double>(pos) / size * 100, 0);
}

int TSplitGeometry::PositionOfPercent(int percent, int size) {
  if (percent == 100 || size == 0) return size;
  return RoundToInt32Or(percent / 100.0 * size, size);
}

void TSplitGeometry::ApplyHPos(int x) {
  // With no width there is no percentage to compute; the old position, percentage and span stay.
  if (width == 0) return;
  h_pos_ = Clamp({x, 0}).x;
  h_percent_ = PercentOfPosition(h_pos_, width);
  // The span is the thickness plus one edge line on each side. At position 50 a thickness of 2
  // covers 48 to 51 and a thickness of 3 covers 48 to 52.
  h_first_ = h_pos_ - thickness / 2 - 1;
  h_last_ = h_pos_ + (thickness + 1) / 2;
}

void TSplitGeometry::ApplyVPos(int y) {
  if (height == 0) return;
  v_pos_ = Clamp({0, y}).y;
  v_percent_ = PercentOfPosition(v_pos_, height);
  v_first_ = v_pos_ - thickness / 2 - 1;
  v_last_ = v_pos_ + (thickness + 1) / 2;
}

// Needs the new size already set. At 25 percent the position goes from 50 to 75 when the width
// grows from 200 to 300.
TSplitPoint TSplitGeometry::ResizeTarget(bool hScaled, bool vScaled) const {
  const int x = hScaled ? RoundToInt32Or(width / 100.0 * h_percent_, h_pos_) : h_pos_;
  const int y = vScaled ? RoundToInt32Or(height / 100.0 * v_percent_, v_pos_) : v_pos_;
  return {x, y};
}

std::vector<TRect> TSplitGeometry::PaneRects(const TRect& r) const {
  const int m = frameWidth;
  const int hf = HBarFirst(), hl = HBarLast(), vf = VBarFirst(), vl = VBarLast();
  struct Span {
    int start;
    int size;
  };
  // The near sizes subtract m from the bar start because r is expected to begin at m. Width 100,
  // frame 1 and position 50 give a left column from 1 to 48 and a right one from 52 to 99, ends
  // excluded. Without enough room a size turns negative, and ArrangePanes raises it to 0.
  const Span leftCol{r.Left, hf - m}, rightCol{hl + 1, r.Right - hl - 1}, fullW{r.Left, r.Right - r.Left};
  const Span topRow{r.Top, vf - m}, bottomRow{vl + 1, r.Bottom - vl - 1}, fullH{r.Top, r.Bottom - r.Top};
  auto rect = [](Span x, Span y) { return TRect{x.start, y.start, x.start + x.size, y.start + y.size}; };
  // The order of the rectangles is the order of the panes.
  switch (layout) {
    case slVert:
      return {rect(leftCol, fullH), rect(rightCol, fullH)};
    case slHorz:
      return {rect(fullW, topRow), rect(fullW, bottomRow)};
    case slLeftTopBottom:
      return {rect(leftCol, fullH), rect(rightCol, topRow), rect(rightCol, bottomRow)};
    case slRightTopBottom:
      return {rect(leftCol, topRow), rect(rightCol, fullH), rect(leftCol, bottomRow)};
    case slLeftRightBottom:
      return {rect(leftCol, topRow), rect(rightCol, topRow), rect(fullW, bottomRow)};
    case slTopLeftRight:
      return {rect(fullW, topRow), rect(rightCol, bottomRow), rect(leftCol, bottomRow)};
  }
  return {};
}

TBarPaint TSplitGeometry::Bars(const TRect& r) const {
  const int m = frameWidth;
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const int hf = HBarFirst(), hl = HBarLast(), vf = VBarFirst(), vl = VBarLast();
  const int er = width - m - (borderSingle ? 2 : 0);
  const int eb = height - m - (borderSingle ? 2 : 0);
  TBarPaint p;
  // Colour 1 draws the left and top edges of the bars, colour 2 the right and bottom ones. A line
  // leaves out its end point, so one drawn backwards runs from B - 1 to T - 1 to cover the same
  // pixels as one from T to B.
  auto c1 = [&p](std::vector<TSplitPoint> pts) { p.lines.push_back({1, std::move(pts)}); };
  auto c2 = [&p](std::vector<TSplitPoint> pts) { p.lines.push_back({2, std::move(pts)}); };
  switch (layout) {
    case slVert:
      c1({{hf, T}, {hf, B}});
      c2({{hl, B - 1}, {hl, T - 1}});
      p.fills = {{hf + 1, T, hl, B}};
      break;
    case slHorz:
      c1({{L, vf}, {R, vf}});
      c2({{R - 1, vl}, {L - 1, vl}});
      p.fills = {{L, vf + 1, R, vl}};
      break;
    case slLeftTopBottom:
      c1({{hf, T}, {hf, B}});
      c1({{hl, vf}, {R, vf}});
      c2({{hl, T}, {hl, vf}});
      c2({{R - 1, vl}, {hl, vl}, {hl, B}});
      // The second fill starts on hl, not past it: the right edge of the upright bar is broken
      // between vf and vl, and the fill closes that gap.
      p.fills = {{hf + 1, T, hl, B}, {hl, vf + 1, er, vl}};
      break;
    case slRightTopBottom:
      c1({{L, vf}, {hf, vf}, {hf, T - 1}});
      c1({{hf, vl + 1}, {hf, B}});
      c2({{L, vl}, {hf + 1, vl}});
      c2({{hl, T}, {hl, B}});
      p.fills = {{L, vf + 1, hf + 1, vl}, {hf + 1, m, hl, eb}};
      break;
    case slLeftRightBottom:
      c1({{L, vf}, {hf, vf}, {hf, T - 1}});
      c1({{hl, vf}, {R, vf}});
      c2({{hl, T}, {hl, vf}});
      c2({{L, vl}, {R, vl}});
      p.fills = {{hf + 1, T, hl, vl}, {m, vf + 1, er, vl}};
      break;
    case slTopLeftRight:
      c1({{L, vf}, {R, vf}});
      c1({{hf, vl + 1}, {hf, B}});
      c2({{L, vl}, {hf + 1, vl}});
      c2({{R - 1, vl}, {hl, vl}, {hl, B}});
      p.fills = {{L, vf + 1, R, vl}, {hf + 1, vf + 1, hl, eb}};
      break;
  }
  return p;
}

TCursor TSplitGeometry::RawHit(int x, int y) const {
  const bool inH = InHBar(x);
  const bool inV = InVBar(y);
  switch (layout) {
    case slVert:
      return inH ? crHSplit : cursor;
    case slHorz:
      return inV ? crVSplit : cursor;
    // In the three-pane layouts the full-length bar is tested first. The shorter one counts only
    // on its own side of it, and where the two spans cross both bars are held.
    case slLeftTopBottom:
      if (inH) return inV ? crSplitBoth : crHSplit;
      return inV && x > HBarLast() ? crVSplit : cursor;
    case slRightTopBottom:
      if (inH) return inV ? crSplitBoth : crHSplit;
      return inV && x < HBarFirst() ? crVSplit : cursor;
    case slLeftRightBottom:
      if (inV) return inH ? crSplitBoth : crVSplit;
      return inH && y < VBarFirst() ? crHSplit : cursor;
    case slTopLeftRight:
      if (inV) return inH ? crSplitBoth : crVSplit;
      return inH && y > VBarLast() ? crHSplit : cursor;
  }
  return cursor;
}

TCursor TSplitGeometry::ApplyLocks(TCursor c) const {
  if (c == crSplitBoth) {
    if (hLock && vLock) return cursor;
    if (hLock) return crVSplit;
    if (vLock) return crHSplit;
    return c;
  }
  if (c == crVSplit && vLock) return cursor;
  if (c == crHSplit && hLock) return cursor;
  return c;
}

TCursor TSplitGeometry::HitTest(int x, int y) const { return ApplyLocks(RawHit(x, y)); }

TSplitPoint TSplitGeometry::DragPoint(TCursor hit, int x, int y) const {
  if (hit == crSplitBoth && IsTri(layout)) return {x, y};
  if (hit == crVSplit) return {h_pos_, y};
  if (hit == crHSplit) return {x, v_pos_};
  return {0, 0};
}

std::vector<TRect> TSplitGeometry::GhostRects(TCursor hit, TSplitPoint p) const {
  // The window in client coordinates: a single border lies outside the client area.
  const int o = borderSingle ? -2 : 0;
  const int e = frameWidth + (borderSingle ? 1 : 0);
  auto screen = [&](int v, int size) { return v < e ? o + e : v > size - e ? o + size - e : o + v; };
  const int sx = screen(p.x, width);
  const int sy = screen(p.y, height);
  const int L = o + e, T = o + e, R = o + width - e, B = o + height - e;
  const int t = thickness;
  const int gx = sx - t / 2;
  const int gy = sy - t / 2;
  auto xs = [o](int v) { return o + v; };
  const int hBandL = xs(h_pos_) - t / 2, hBandR = xs(h_pos_) + (t + 1) / 2;
  const int vBandT = xs(v_pos_) - t / 2, vBandB = xs(v_pos_) + (t + 1) / 2;
  // The rectangles of one outline must not overlap: the overlay inverts them one after another,
  // and a shared part would be inverted back.
  const TRect vertical{gx, T, gx + t, B};
  const TRect horizontal{L, gy, R, gy + t};
  if (hit == crHSplit) {
    switch (layout) {
      case slVert:
        return {vertical};
      case slLeftTopBottom:
        // Dragged away from the shorter bar, the outline gets a second piece that bridges the
        // space. Without a border, thickness 2 and a bar at 48 to 51, gx 20 adds a piece from 22
        // to 48.
        if (gx < xs(HBarFirst()) - t) return {vertical, {gx + t, vBandT, xs(HBarFirst()), vBandB}};
        return {vertical};
      case slRightTopBottom:
        if (gx > xs(HBarLast()) + 1) return {vertical, {xs(HBarLast()) + 1, vBandT, gx, vBandB}};
        return {vertical};
      case slLeftRightBottom:
        return {{gx, T, gx + t, xs(VBarFirst())}};
      case slTopLeftRight:
        return {{gx, xs(VBarLast()) + 1, gx + t, B}};
      default:
        return {};
    }
  }
  if (hit == crVSplit) {
    switch (layout) {
      case slHorz:
        return {horizontal};
      case slLeftTopBottom:
        return {{xs(HBarLast()) + 1, gy, R, gy + t}};
      case slRightTopBottom:
        return {{L, gy, xs(HBarFirst()), gy + t}};
      case slLeftRightBottom:
        if (gy > xs(VBarLast()) + 1) return {horizontal, {hBandL, xs(VBarLast()) + 1, hBandR, gy}};
        return {horizontal};
      case slTopLeftRight:
        if (gy < xs(VBarFirst()) - t) return {horizontal, {hBandL, gy + t, hBandR, xs(VBarFirst())}};
        return {horizontal};
      default:
        return {};
    }
  }
  if (hit == crSplitBoth) {
    switch (layout) {
      case slLeftTopBottom:
        return {vertical, {gx + t, gy, R, gy + t}};
      case slRightTopBottom:
        return {vertical, {L, gy, gx, gy + t}};
      case slLeftRightBottom:
        return {{gx, T, gx + t, gy}, horizontal};
      case slTopLeftRight:
        return {horizontal, {gx, gy + t, gx + t, B}};
      default:
        return {};
    }
  }
  return {};
}

bool TSplitGeometry::ClaimsKey(TSplitKey key) const {
  const bool horizontalKey = key == skLeft || key == skRight;
  if (layout == slVert) return horizontalKey && !hLock;
  if (layout == slHorz) return !horizontalKey && !vLock;
  return horizontalKey ? !hLock : !vLock;
}

TSplitPoint TSplitGeometry::KeyTarget(TSplitKey key, bool shift, int increment) const {
  // Shift aims at the very edge and relies on the clamp in MoveSplitTo: with width 100, frame 1
  // and thickness 2, Shift+Right asks for 100 and ends at 97.
  switch (key) {
    case skLeft:
      return {shift ? 0 : Saturate(static_cast<long long>(h_pos_) - increment), v_pos_};
    case skRight:
      return {shift ? width : Saturate(static_cast<long long>(h_pos_) + increment), v_pos_};
    case skUp:
      return {h_pos_, shift ? 0 : Saturate(static_cast<long long>(v_pos_) - increment)};
    case skDown:
      return {h_pos_, shift ? height : Saturate(static_cast<long long>(v_pos_) + increment)};
  }
  return {h_pos_, v_pos_};
}

}  // namespace tarv
