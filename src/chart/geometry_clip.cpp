/*
 * Cuts shapes one box edge at a time, finding each crossing by linear interpolation. ClipSegment
 * moves the segment's own ends, while ClipPolygon passes a copy of the outline through the four
 * edges, each pass reading the previous one's result. The two share no state.
 */
#include "chart/geometry_clip.h"

namespace tarv::chart {

// The ends may already have been moved when the answer is false.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const QRectF& box) {
  const double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
  auto code = [&](double x, double y) {
    // One bit per edge crossed, so a point above and left of the box gives 5; strict comparisons
    // make a point on an edge 0, inside.
    return (x < l ? 1 : 0) | (x > r ? 2 : 0) | (y < t ? 4 : 0) | (y > b ? 8 : 0);
  };
  int c0 = code(x0, y0), c1 = code(x1, y1);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(c0 | c1)) return true;
    // A shared bit puts both ends beyond one edge. Past this test the other end lacks the chosen
    // bit, so the divisors below are not zero.
    if (c0 & c1) return false;
    const int c = c0 ? c0 : c1;
    double x = 0, y = 0;
    if (c & 8) {
      x = x0 + (x1 - x0) * (b - y0) / (y1 - y0);
      y = b;
    } else if (c & 4) {
      x = x0 + (x1 - x0) * (t - y0) / (y1 - y0);
      y = t;
    } else if (c & 2) {
      y = y0 + (y1 - y0) * (r - x0) / (x1 - x0);
      x = r;
    } else {
      y = y0 + (y1 - y0) * (l - x0) / (x1 - x0);
      x = l;
    }
    if (c == c0) {
      x0 = x;
      y0 = y;
      c0 = code(x0, y0);
    } else {
      x1 = x;
      y1 = y;
      c1 = code(x1, y1);
    }
  }
  return !(c0 | c1);
}

QPolygonF ClipPolygon(const QPolygonF& in, const QRectF& box) {
  QPolygonF poly = in;
  for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
    auto inside = [&](const QPointF& p) {
      switch (edge) {
        case 0: return p.x() >= box.left();
        case 1: return p.x() <= box.right();
        case 2: return p.y() >= box.top();
        default: return p.y() <= box.bottom();
      }
    };
    auto cut = [&](const QPointF& a, const QPointF& b) {
      double t = 0;
      switch (edge) {
        case 0: t = (box.left() - a.x()) / (b.x() - a.x()); break;
        case 1: t = (box.right() - a.x()) / (b.x() - a.x()); break;
        case 2: t = (box.top() - a.y()) / (b.y() - a.y()); break;
        default: t = (box.bottom() - a.y()) / (b.y() - a.y()); break;
      }
      return a + (b - a) * t;
    };
    QPolygonF out;
    for (qsizetype i = 0; i < poly.size(); ++i) {
      const QPointF& cur = poly[i];
      // Wraps round, so the closing side from last point to first is cut too.
      const QPointF& prev = poly[(i + poly.size() - 1) % poly.size()];
      if (inside(cur)) {
        // Cut only between points on opposite sides, which keeps its divisor from zero: x from -10
        // to 30 at left 0 gives t = 0.25.
        if (!inside(prev)) out << cut(prev, cur);
        out << cur;
      } else if (inside(prev)) {
        out << cut(prev, cur);
      }
    }
    poly = out;
  }
  return poly;
}

}  // namespace tarv::chart
