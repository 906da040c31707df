#pragma once
// Points, rectangles and the small geometric routines every chart element shares.
// Pixel coordinates are 32-bit integers; a real becomes a pixel by Nearest (halves to
// even, NaN 0, beyond the int range the nearest end of it); integer halving
// truncates toward zero.
#include <cstdint>
#include <vector>

#include "platform/rect.h"
#include "platform/rounding.h"

namespace tarv::chart {

using tarv::TRect;

struct TPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

using TPointArray = std::vector<TPoint>;

// Unit of margins and offsets given as numbers.
enum TVuzUnits : std::uint8_t { muPercent, muPixels };

inline int Nearest(double v) { return RoundToInt32Saturated(v); }

constexpr TPoint MakePoint(int x, int y) { return {x, y}; }
constexpr TRect MakeRect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}

// Edges included; a rectangle with Right < Left or Bottom < Top holds no point.
constexpr bool RectContainsXY(const TRect& r, int x, int y) {
  return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}
constexpr bool RectContainsPoint(const TRect& r, TPoint p) { return RectContainsXY(r, p.x, p.y); }

struct TExtent {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const TExtent&, const TExtent&) = default;
};
constexpr TExtent RectExtent(const TRect& r) { return {r.Right - r.Left, r.Bottom - r.Top}; }

// Sums in 64 bits, so that rectangles near the int limits do not overflow.
constexpr TPoint RectCenter(const TRect& r) {
  return {static_cast<int>((static_cast<std::int64_t>(r.Left) + r.Right) / 2),
          static_cast<int>((static_cast<std::int64_t>(r.Top) + r.Bottom) / 2)};
}

// Left/Right and Top/Bottom exchanged where they are the wrong way round.
TRect NormalizeRect(const TRect& r);

// The smallest rectangle holding the first `count` points, Right and Bottom one
// beyond the largest x and y; an empty rectangle for no points.
TRect PolygonBounds(const TPoint* points, int count);
// Twice the signed area of the polygon (the shoelace sum): its sign is the
// winding, positive clockwise on the screen.
long long TwiceSignedArea(const TPoint* points, int count);
inline TRect PolygonBounds(const TPointArray& points) {
  return PolygonBounds(points.data(), static_cast<int>(points.size()));
}

// True when P0, P1, P2 turn the way of a face seen from behind.
bool IsBackFace(TPoint p0, TPoint p1, TPoint p2);
inline bool IsBackFace(const TPoint (&p)[3]) { return IsBackFace(p[0], p[1], p[2]); }

inline void ExchangeIntegers(int& a, int& b) {
  const int t = a;
  a = b;
  b = t;
}
inline void ExchangeDoubles(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

double Hypotenuse(double a, double b);

// `end` moved toward `start` by `distance` pixels.
TPoint StepBackAlongLine(TPoint start, TPoint end, int distance);

// a * b / c with a 64-bit product, halves away from zero; -1 for a zero divisor or
// a result beyond the int range.
int MulDiv(int a, int b, int c);

}  // namespace tarv::chart
