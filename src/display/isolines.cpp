// Isolines: traced through the mesh from crossing to crossing along the
// neighbour links, lines that reach the border first (from the border), then the
// closed ones; drawn as quadratic pieces through the midpoints of the crossings.
#include <algorithm>

#include "display/section.h"

namespace tarv {
namespace {

// Both bounds are strict: between 10 and 20 a level of 15 crosses but 10 does not, and an edge
// with equal ends is never crossed. AdjustNodesToLevels moves node values off the levels
// beforehand.
bool ContourBetween(double level, double a, double b) {
  return std::min(a, b) < level && level < std::max(a, b);
}

// (1-t)^2 and t^2 at t = 0, 0.2, 0.5, 0.7, 0.8, 1.
constexpr double kFrom[6] = {1, 0.64, 0.25, 0.09, 0.04, 0};
// The corner's weight 2t(1-t) is implied, because the pieces are summed as offsets from the
// corner: at t = 0.5 the ends weigh 0.25 each and the corner 0.5.
constexpr double kTo[6] = {0, 0.04, 0.25, 0.49, 0.64, 1};

DataPoint Midpoint(const DataPoint& a, const DataPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

// Makes one step: enters triangle T by edge E, leaves by the other crossed edge and hands the
// neighbour and its entry edge back through T and E. On false the line is over, and p is either
// the border crossing or unchanged.
bool PseudoSectionData::TraceContour(std::int32_t& T, int& E, double L, DataPoint& p) {
  dTriangle& tr = FTriangles[T];
  tr.Visited[E] = 1;
  const int c1 = E == 0 ? 1 : 0;
  const int c2 = E == 2 ? 1 : 2;
  auto crosses = [&](int e) {
    return ContourBetween(L, FNodes[tr.v[e]].z, FNodes[tr.v[(e + 1) % 3]].z);
  };
  int exit = c1;
  if (tr.Visited[c1] || !crosses(c1)) {
    tr.Visited[c1] = 1;
    if (tr.Visited[c2] || !crosses(c2)) return false;  // p stays the previous point
    exit = c2;
  }
  p = EdgeCrossing(T, exit, L);
  // Marking the exit keeps an open line from being traced again from its far end.
  tr.Visited[exit] = 1;
  const std::int32_t next = tr.n[exit];
  const int entry = tr.ne[exit];
  if (next == 0 || entry < 0 || entry > 2) return false;
  T = next;
  E = entry;
  return true;
}

std::vector<Isoline> PseudoSectionData::DrawIsolines() {
  std::vector<Isoline> lines;
  const auto count = static_cast<std::int32_t>(FLevels.size());
  for (std::int32_t k = 0; k < count; ++k) {
    if (FLevelsFromFile && static_cast<std::size_t>(k) < FLineFlags.size() && !FLineFlags[k]) {
      continue;
    }
    const double L = FLevels[k];
    // Marks hold for one level only, as several levels may cross the same edge.
    for (std::int32_t t = 1; t <= FTriangleCount; ++t) FTriangles[t].Visited = {0, 0, 0};
    // Open lines go first; a line started at an inner edge would otherwise miss the part behind
    // its start.
    for (const bool closed : {false, true}) {
      for (std::int32_t i = 1; i <= FTriangleCount; ++i) {
        for (int j = 0; j < 3; ++j) {
          const dTriangle& tr = FTriangles[i];
          if ((tr.Border[j] == 1) == closed || tr.Visited[j]) continue;
          if (!ContourBetween(L, FNodes[tr.v[j]].z, FNodes[tr.v[(j + 1) % 3]].z)) continue;
          Isoline line;
          line.level = k;
          line.color = FLineColors.at(static_cast<std::size_t>(k));
          line.closed = closed;
          DataPoint p = EdgeCrossing(i, j, L);
          line.points.push_back(p);
          std::int32_t T = i;
          int E = j;
          FTriangles[i].Visited[j] = 1;
          bool goesOn = true;
          while (goesOn) {
            goesOn = TraceContour(T, E, L, p);
            // The push also follows a false return, which adds the border end of an open line or
            // repeats a loop's start point.
            line.points.push_back(p);
          }
          line.drawing = DrawSmoothLine(line.points, closed);
          lines.push_back(std::move(line));
        }
      }
    }
  }
  return lines;
}

SmoothLine PseudoSectionData::DrawSmoothLine(std::vector<DataPoint> P, bool closed) const {
  SmoothLine line;
  const std::size_t n = P.size();
  if (n < 2) return line;
  // Enough for an open line: n = 5 gives three pieces of 6 points and two straights of 2, 22 of
  // 30.
  line.points.reserve(6 * n);
  line.starts.reserve(n + 1);
  auto end = [&] { line.starts.push_back(static_cast<std::uint32_t>(line.points.size())); };
  auto straight = [&](const DataPoint& from, const DataPoint& to) {
    line.points.push_back(Pixel(from));
    line.points.push_back(Pixel(to));
    end();
  };
  auto piece = [&](const DataPoint& from, const DataPoint& corner, const DataPoint& to) {
    for (int k = 0; k < 6; ++k) {
      line.points.push_back(
          Pixel({corner.x + kFrom[k] * (from.x - corner.x) + kTo[k] * (to.x - corner.x),
                 corner.y + kFrom[k] * (from.y - corner.y) + kTo[k] * (to.y - corner.y)}));
    }
    end();
  };
  if (!closed) {
    if (n < 3) {
      straight(P[0], P[1]);
      return line;
    }
    std::vector<DataPoint> m(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) m[i] = Midpoint(P[i], P[i + 1]);
    straight(P[0], m[0]);
    // The crossings act as corners, so the curve passes through the midpoints, where neighbouring
    // pieces share a tangent, and not through the inner crossings.
    for (std::size_t i = 0; i + 2 < n; ++i) piece(m[i], P[i + 1], m[i + 1]);
    straight(m[n - 2], P[n - 1]);
    return line;
  }
  // The tracer ends a loop on its start point twice; the last point becomes the
  // second, so the last piece ends where the first begins.
  P[n - 1] = P[1];
  std::vector<DataPoint> m(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) m[i] = Midpoint(P[i], P[i + 1]);
  // A loop traced as A B C A A is now A B C A B, giving three pieces with corners B, C and A.
  for (std::size_t i = 0; i + 2 < n; ++i) piece(m[i], P[i + 1], m[i + 1]);
  return line;
}

}  // namespace tarv
