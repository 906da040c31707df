/*
 * Turns plain numbers into pixel geometry for bar-like series and value-marking tools, keeping no
 * state of its own. For bars, LayoutBars counts the slots and finds the series' place among its
 * neighbours, CalcBarSize turns that into a thickness and BarCategoryStart into an edge, and the
 * bounds functions add the ends along the value axis. The histogram functions pass an edge from
 * bar to bar through the caller's variable, so their calls must follow the drawing order. The
 * other functions clamp, hit-test and place value lines, bands, annotations and rectangle edges.
 */
#include "chart/core/bar_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "chart/core/chart_utility.h"

namespace tarv::chart {

namespace {
// The engine's pixel clamp of 32-bit drawing systems.
constexpr std::int64_t kPixelLimit = 0x3FFFFFF;

// Callers add up in 64 bits and narrow only here, so a sum beyond the int range ends at the limit
// instead of wrapping.
int Saturated(std::int64_t v) { return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit)); }
}  // namespace

// ---- Bar layout.

BarLayout LayoutBars(TMultiBar mode, bool sideMargins, int ownStackGroup,
                     std::span<const BarFamilyMember> family, int maxPointsPerPage) {
  BarLayout l;
  std::vector<int> groups;
  bool met = false;
  for (const BarFamilyMember& m : family) {
    // Set before the counting below, so the series is never counted as standing before itself.
    // With mbSide and three members, the second being self, numSideBars ends at 3 and
    // sideBarPosition at 2.
    if (m.self) met = true;
    const int n = m.pointCount;
    if (l.barSlots == -1 || l.barSlots < n) l.barSlots = n + (sideMargins && n > 0 ? 1 : 0);
    switch (mode) {
      case mbNone:
      case mbSelfStack:
        l.numSideBars = 1;
        break;
      case mbStacked:
      case mbStacked100:
        if (std::find(groups.begin(), groups.end(), m.stackGroup) == groups.end()) {
          groups.push_back(m.stackGroup);
          ++l.numSideBars;
          if (!met) ++l.sideBarPosition;
        }
        break;
      case mbSide:
      case mbSideAll:
        ++l.numSideBars;
        if (!met) ++l.sideBarPosition;
        break;
    }
    if (!met) l.pointsBefore += n;
  }
  // Only the stacked modes fill groups. There the position is that of the own stack group in order
  // of first appearance, which replaces the count made in the loop; in the other modes nothing is
  // found and the count stands.
  const auto own = std::find(groups.begin(), groups.end(), ownStackGroup);
  if (own != groups.end()) l.sideBarPosition = static_cast<int>(own - groups.begin()) + 1;
  // A self-stacking series piles all its points into one bar, so without paging it needs a single
  // slot, whatever its point count.
  if (mode == mbSelfStack)
    l.barSlots = maxPointsPerPage != 0 ? maxPointsPerPage : l.numSideBars;
  else if (maxPointsPerPage > 0)
    l.barSlots = maxPointsPerPage;
  return l;
}

int CalcBarSize(const BarSizeInput& in) {
  if (in.customWidth != 0) return in.customWidth;
  if (in.barSlots < 1) return 0;
  // The automatic size divides by the axis range plus 2 instead of by the counted slots.
  const int slot = in.autoBarSize
                       ? Nearest(in.axisPixels / (in.axisMaximum - in.axisMinimum + 2))
                       : in.axisPixels / in.barSlots;
  // 500 pixels in 10 slots give 50 per slot, 70 percent of that is 35, and rounding up to even
  // makes 36. With two side bars it is 35 / 2 = 17, then 18.
  int size = Nearest(in.barWidthPercent * 0.01 * slot) / std::max(1, in.numSideBars);
  if (size > 0 && size % 2 != 0) ++size;
  return size;
}

// Modes with one bar per category centre it on the pixel; the others centre the whole group. Three
// side bars of 20 pixels start at -30, -10 and +10 from the category, so the group spans -30 to
// +30. The offset is a percentage of the bar size, not of the slot.
int BarCategoryStart(TMultiBar mode, int categoryPixel, int sideBarPosition, int numSideBars,
                     int barSize, int offsetPercent) {
  std::int64_t p = categoryPixel;
  if (mode == mbNone || mode == mbSideAll || mode == mbSelfStack)
    p -= barSize / 2;
  else
    p += Nearest((sideBarPosition - numSideBars * 0.5 - 1) * barSize);
  if (offsetPercent != 0) p += Nearest(offsetPercent * barSize * 0.01);
  return Saturated(p);
}

// ---- Stacking.

StackSums SumStacks(std::span<const std::span<const double>> lists, int self) {
  // self must be a valid index into lists, since the result takes its length from that list.
  StackSums sums;
  const std::span<const double> own = lists[static_cast<std::size_t>(self)];
  sums.below.assign(own.size(), 0.0);
  sums.total.assign(own.size(), 0.0);
  for (std::size_t s = 0; s < lists.size(); ++s) {
    const std::span<const double> other = lists[s];
    // A shorter list adds nothing to the categories past its end.
    const std::size_t n = std::min(other.size(), own.size());
    const bool earlier = s < static_cast<std::size_t>(self);
    for (std::size_t i = 0; i < n; ++i) {
      const double x = other[i];
      // Positive and negative values stack apart, each away from zero, and an own value of 0
      // counts as positive. For values 3, -2 and 4, the third series gets below 3 and total 7,
      // while the second gets below 0 and total -2.
      if (own[i] >= 0 ? x > 0 : x < 0) {
        sums.total[i] += x;
        if (earlier) sums.below[i] += x;
      }
    }
  }
  return sums;
}

// Each origin is the sum before its own value is added: 2, 3, 4 give 0, 2, 5.
std::vector<double> SelfStackOrigins(std::span<const double> values) {
  std::vector<double> out(values.size(), 0.0);
  double sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out[i] = sum;
    sum += values[i];
  }
  return out;
}

// ---- Bars.

TRect VerticalBarBounds(int left, int right, int valueEnd, int originEnd, bool penVisible) {
  TRect r{left, valueEnd, right, originEnd};
  // Without a pen the larger coordinate along the value axis grows by one, whichever end it is: 40
  // to 100 becomes 40 to 101, and a bar hanging from 100 to 120 gets Top 121.
  if (!penVisible) {
    if (r.Bottom > r.Top)
      ++r.Bottom;
    else
      ++r.Top;
    ++r.Right;
  }
  return r;
}

TRect HorizontalBarBounds(int top, int bottom, int valueEnd, int originEnd, bool penVisible) {
  TRect r{originEnd, top, valueEnd, bottom};
  if (!penVisible) {
    if (r.Right > r.Left) {
      ++r.Right;
    } else {
      ++r.Left;
      --r.Right;
    }
    ++r.Bottom;
  }
  return r;
}

bool HitsBarShape(TBarStyle style, int across, int along, int start, int barSize, int valueEnd,
                  int originEnd, bool horizontal) {
  if (across < start || across > start + barSize) return false;
  // Sorting the ends makes the test independent of whether the bar lies above or below its origin.
  const int lo = std::min(valueEnd, originEnd), hi = std::max(valueEnd, originEnd);
  // Vertical bars stand on their larger coordinate, horizontal ones on the smaller.
  const int base = horizontal ? lo : hi;
  const int apex = horizontal ? hi : lo;
  const int mid = (2 * start + barSize) / 2;
  auto inTriangle = [&](int b, int a) {
    const TPoint tri[3] = {{start, b}, {mid, a}, {start + barSize, b}};
    return PointInPolygon({across, along}, tri, 3);
  };
  switch (style) {
    case bsPyramid:
    case bsCone:
      return inTriangle(base, apex);
    case bsInvPyramid:
    case bsInvCone:
      return inTriangle(apex, base);
    case bsEllipse: {
      const int cy = (lo + hi) / 2;
      const double rx = mid - start, ry = cy - lo;
      // A flat or zero-width ellipse has no inside and would divide by zero below.
      if (rx == 0 || ry == 0) return false;
      const double dx = across - mid, dy = along - cy;
      return dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1;
    }
    // The remaining styles, arrows and diamonds among them, are hit anywhere in their bounding
    // rectangle.
    default:
      return lo <= along && along <= hi;
  }
}

TColor RelativeGradientEnd(TColor start, TColor bar, double value, double lo, double hi) {
  const TColor b = ColorToRGB(bar);
  if (hi == lo) return b;
  const TColor s = ColorToRGB(start);
  const double f = (value - lo) / (hi - lo);
  auto channel = [f](int from, int to) {
    // A value outside lo..hi extrapolates past the two colours, so each channel is clamped. Inside
    // the range, red 100 to 200 with a value of 3 between 1 and 5 gives 150.
    return std::clamp(static_cast<std::int64_t>(from) + Nearest((to - from) * f), std::int64_t{0},
                      std::int64_t{255});
  };
  return RGBColor(static_cast<int>(channel(GetRValue(s), GetRValue(b))),
                  static_cast<int>(channel(GetGValue(s), GetGValue(b))),
                  static_cast<int>(channel(GetBValue(s), GetBValue(b))));
}

// ---- Histogram.

int HistogramHalfBar(int axisPixels, int barCount) {
  return barCount <= 0 ? 0 : (axisPixels / barCount) / 2;
}

// previousEdge is read unless first is set and is written for the next call. With 300 pixels and
// 10 bars half is 15: the first bar at 100 spans 86 to 116 and leaves 115, and the next at 130
// spans 115 to 146. When drawn backwards, Left is larger than Right.
TRect HistogramVerticalBar(const HistogramBarInput& in, int& previousEdge) {
  if (in.barCount <= 0) return {};
  const std::int64_t half = HistogramHalfBar(in.axisPixels, in.barCount);
  const std::int64_t x = in.position;
  std::int64_t left, right;
  if (in.first) {
    left = x - half + 1;
    right = left + 2 * half;
    if (!in.forward) std::swap(left, right);
  } else {
    left = previousEdge;
    right = in.forward ? x + half + 1 : x - half - 1;
  }
  previousEdge = Saturated(right - 1);
  return {Saturated(left), in.valueEnd, Saturated(right), in.baseEnd};
}

// Bars are laid upwards, each taking its bottom from the one before. With half 15, a first bar at
// 200 spans 186 to 216 and leaves 187, so the next at 170 spans 155 to 187. The forward flag is
// not read here.
TRect HistogramHorizontalBar(const HistogramBarInput& in, int& previousEdge) {
  if (in.barCount <= 0) return {};
  const std::int64_t half = HistogramHalfBar(in.axisPixels, in.barCount);
  const std::int64_t y = in.position;
  std::int64_t top, bottom;
  if (in.first) {
    top = y - half + 1;
    bottom = top + 2 * half;
  } else {
    bottom = previousEdge;
    top = y - half;
  }
  previousEdge = Saturated(top + 1);
  return {in.baseEnd, Saturated(top), Saturated(std::int64_t{in.valueEnd} + 1), Saturated(bottom)};
}

// ---- Value lines and bands.

double ClampToAxis(const AxisView& axis, double v) {
  // Picks the end pixel holding the lowest value: the left one on a horizontal axis, the bottom
  // one on a vertical axis, exchanged when inverted. The limits are thus the values of the end
  // pixels, not the axis minimum and maximum.
  int first = axis.horizontal ? axis.startPixel : axis.endPixel;
  int second = axis.horizontal ? axis.endPixel : axis.startPixel;
  if (axis.inverted) std::swap(first, second);
  const double lo = axis.pixelToValue(first);
  if (v < lo) return lo;
  const double hi = axis.pixelToValue(second);
  return v > hi ? hi : v;
}

bool ValueLineHit(const AxisView& axis, double value, const TRect& chartRect, int x, int y) {
  const std::int64_t c = axis.horizontal ? x : y;
  const std::int64_t p = axis.valueToPixel(value);
  if (std::llabs(c - p) >= 3) return false;
  return axis.horizontal ? chartRect.Top <= y && y <= chartRect.Bottom
                         : chartRect.Left <= x && x <= chartRect.Right;
}

TRect BandRect(const AxisView& axis, double startValue, double endValue, const TRect& chartRect,
               bool penVisible) {
  double a = startValue, b = endValue;
  // Orders the ends by pixel, not by value: on an inverted axis 2..5 becomes a = 5 and b = 2.
  if (axis.inverted ? a < b : a > b) std::swap(a, b);
  // Must come before the clipping, which would turn a band beyond the axis into a reversed
  // rectangle.
  if (std::min(a, b) > axis.maximum || std::max(a, b) < axis.minimum) return {};
  TRect r = chartRect;
  if (axis.horizontal) {
    r.Left = std::max(axis.startPixel, axis.valueToPixel(a));
    r.Right = std::min(axis.endPixel, axis.valueToPixel(b));
    if (penVisible) ++r.Right;
  } else {
    r.Top = std::max(axis.startPixel, axis.valueToPixel(b));
    r.Bottom = std::min(axis.endPixel, axis.valueToPixel(a));
    ++r.Left;
    ++r.Bottom;
    if (!penVisible) {
      ++r.Right;
      ++r.Bottom;
    }
  }
  return r;
}

// Ticks are expected from the right on a horizontal axis and from the top on a vertical one. With
// ends 10 and 110 and ticks 100, 60, 20 the horizontal strips are 109-100, 100-60, 60-20 and 20-10
// in bands 0, 1, 0, 1. The band flips only when a strip is added.
std::vector<GridStrip> GridBandStrips(bool horizontal, int startPixel, int endPixel,
                                      std::span<const int> ticks) {
  std::vector<GridStrip> strips;
  if (ticks.size() < 2) return strips;
  int band = 0;
  auto add = [&](int from, int to) {
    strips.push_back({from, to, band});
    band ^= 1;
  };
  if (horizontal) {
    if (endPixel > ticks.front()) add(endPixel - 1, ticks.front());
  } else if (startPixel < ticks.front()) {
    add(startPixel + 1, ticks.front());
  }
  if (ticks.size() > 2) {
    for (std::size_t k = 0; k + 1 < ticks.size(); ++k) add(ticks[k], ticks[k + 1]);
    if (horizontal) {
      if (ticks.back() > startPixel) add(ticks.back(), startPixel);
    } else if (ticks.back() < endPixel) {
      add(ticks.back(), endPixel);
    }
  }
  return strips;
}

TRect GridStripRect(bool horizontal, int p1, int p2, const TRect& chartRect) {
  // Strips of a horizontal axis arrive right to left, so their ends are exchanged first.
  if (p1 > p2) std::swap(p1, p2);
  if (horizontal) return {p1, chartRect.Top + 1, p2, chartRect.Bottom};
  return {chartRect.Left + 1, p1, chartRect.Right, p2 + 1};
}

// ---- Annotations and rectangles.

AnnotationLayout LayoutAnnotation(const AnnotationLayoutInput& in) {
  int w = 0, th = 0;
  if (!in.customPosition || in.autoSize) {
    w = in.textWidth;
    th = in.lines * in.lineHeight;
  }
  AnnotationLayout out;
  if (in.customPosition) {
    if (in.percentUnits) {
      out.textX = Nearest(in.shapeLeft * in.chartWidth * 0.01);
      out.textY = Nearest(in.shapeTop * in.chartHeight * 0.01);
    } else {
      // The box starts 4 left of and 2 above the text, so adding both here puts its corner exactly
      // on shapeLeft and shapeTop. In percent units the position is that of the text itself.
      out.textX = in.shapeLeft + 4;
      out.textY = in.shapeTop + 2;
    }
  } else {
    // Leaves the box 6 pixels from the edge when auto-sized: in a chart 400 wide, a text of 60
    // starts at 332 and its box spans 328 to 394.
    const int rx = in.chartWidth - w - 8, by = in.chartHeight - th - 8;
    const bool right = in.position == ppRightTop || in.position == ppRightBottom;
    const bool bottom = in.position == ppLeftBottom || in.position == ppRightBottom;
    out.textX = right ? rx : 10;
    out.textY = bottom ? by : 10;
  }
  const int width = in.autoSize ? w + 6 : in.shapeWidth;
  const int height = in.autoSize ? th + 4 : in.shapeHeight;
  out.box = {out.textX - 4, out.textY - 2, out.textX - 4 + width, out.textY - 2 + height};
  return out;
}

int RectangleEdgeAt(const TRect& bounds, int x, int y) {
  if (!RectContainsXY(bounds, x, y)) return -1;
  // The order of the tests decides the corners: a point near both left and top counts as left.
  if (std::abs(x - bounds.Left) < 4) return 0;
  if (std::abs(y - bounds.Top) < 4) return 1;
  if (std::abs(x - bounds.Right) < 4) return 2;
  if (std::abs(y - bounds.Bottom) < 4) return 3;
  return -1;
}

// The grab offsets are taken off the mouse position so the edge doesn't jump to the pointer.
// Limits come from the unchanged opposite edge, and an edge of -1 returns the bounds as they were.
TRect ResizeRectangleEdge(const TRect& bounds, int edge, int x, int y, int grabX, int grabY) {
  TRect r = bounds;
  switch (edge) {
    case 0: r.Left = std::min(bounds.Right - 3, x - grabX); break;
    case 1: r.Top = std::min(bounds.Bottom - 3, y - grabY); break;
    case 2: r.Right = std::max(bounds.Left + 3, x - grabX); break;
    case 3: r.Bottom = std::max(bounds.Top + 3, y - grabY); break;
    default: break;
  }
  return r;
}

// Each coordinate is settled alone: beyond the box it takes the nearer edge, within it the middle.
// For a box from 10 to 50, a target at 80 gives 50 and one at 12 gives 30.
TPoint AnnotationAnchor(const TRect& box, TPoint target) {
  TPoint a;
  a.x = target.x > box.Right ? box.Right : target.x < box.Left ? box.Left : (box.Left + box.Right) / 2;
  a.y = target.y > box.Bottom ? box.Bottom : target.y < box.Top ? box.Top : (box.Top + box.Bottom) / 2;
  return a;
}

}  // namespace tarv::chart
