// Colour-band filling: a triangle inside one band is one polygon; a triangle
// crossed by levels is cut into one polygon per band along smoothed boundary
// curves that meet the isolines and run on into the neighbouring triangles.
#include <algorithm>
#include <cmath>

#include "display/section.h"

namespace tarv {
namespace {

// Strict on both sides: between 1 and 3 the level 2 crosses, while 1 and 3 themselves do not.
// FillTriangle relies on this to find the edge a level misses.
bool FillBetween(double level, double a, double b) {
  return std::min(a, b) < level && level < std::max(a, b);
}

struct LevelRange {
  std::int32_t first;
  std::int32_t last;
};

// Gives the levels from the lowest to the highest corner value, both ends included. With levels
// 10, 20, 30 and corners from 12 to 28, first and last are both 1. For corners from 12 to 18 it
// gives first = 1 and last = 0, an empty range that still names band 1. The levels must ascend.
LevelRange TriangleLevelRange(const arofdoubleM& levels, double a, double b, double c) {
  const double lo = std::min({a, b, c});
  const double hi = std::max({a, b, c});
  const auto count = static_cast<std::int32_t>(levels.size());
  LevelRange r{count, count - 1};
  for (std::int32_t i = 0; i < count; ++i) {
    if (levels[i] >= lo) {
      r.first = i;
      break;
    }
  }
  while (r.last > 0 && levels[r.last] > hi) --r.last;
  return r;
}

// Middle vertex M (passed by the levels so far), top vertex T, and whether M is the
// vertex after the lowest one.
struct Corner {
  int middle;
  int top;
  bool after;
};

// s is the lowest vertex and u the edge the level misses, where edge e runs from vertex e to the
// next. A missed edge that touches s means that its other end lies below the level too: for s = 0
// and u = 0 that is vertex 1, which leaves vertex 2 on top.
Corner BandCorner(int s, int u) {
  switch (s) {
    case 0:
      return u == 0 ? Corner{1, 2, true} : Corner{2, 1, false};
    case 1:
      return u == 0 ? Corner{0, 2, false} : Corner{2, 0, true};
    default:
      return u == 1 ? Corner{1, 0, false} : Corner{0, 1, true};
  }
}

// Weights of the curve halves: (1-t)^2 and t^2 at t = 0.5, 0.7, 0.8, 1 (second
// half) and t = 0, 0.2, 0.3, 0.5 (first half).
constexpr double kLow[4] = {0, 0.04, 0.09, 0.25};
constexpr double kHigh[4] = {1, 0.64, 0.49, 0.25};

}  // namespace

PixelPoint PseudoSectionData::VertexPixel(std::int32_t t, int k) const {
  const dVertex3d& v = FNodes[FTriangles[t].v[k]];
  return {XToPixel(v.x), YToPixel(v.y)};
}

// Interpolates linearly along edge e: with 10 at p and 20 at q, level 15 falls halfway. L is not
// checked against the ends; a level beyond them gives a point on the edge's extension.
DataPoint PseudoSectionData::EdgeCrossing(std::int32_t t, int e, double L) const {
  const dTriangle& tr = FTriangles[t];
  const dVertex3d& p = FNodes[tr.v[e]];
  const dVertex3d& q = FNodes[tr.v[(e + 1) % 3]];
  DataPoint c{p.x + (L - p.z) * (q.x - p.x) / (q.z - p.z),
              p.y + (L - p.z) * (q.y - p.y) / (q.z - p.z)};
  // Only an edge the level does not cross (both ends on the level) has no crossing.
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) c = {p.x, p.y};
  return c;
}

// Finds where the level leaves the neighbour across edge e. n[e] is the neighbour, 0 for none, and
// ne[e] is the shared edge as the neighbour counts it. Of its other two edges the first is tested
// and the second taken otherwise. On false, p is left as it was.
bool PseudoSectionData::NeighbourCrossing(std::int32_t t, int e, double L, DataPoint& p) const {
  const std::int32_t nb = FTriangles[t].n[e];
  const int f = FTriangles[t].ne[e];
  if (nb == 0 || f < 0 || f > 2) return false;
  const int first = f == 0 ? 1 : 0;
  const int second = f == 2 ? 1 : 2;
  const dTriangle& tn = FTriangles[nb];
  const double a = FNodes[tn.v[first]].z;
  const double b = FNodes[tn.v[(first + 1) % 3]].z;
  p = EdgeCrossing(nb, FillBetween(L, a, b) ? first : second, L);
  return true;
}

std::array<PixelPoint, 8> PseudoSectionData::BandBoundaryCurve(std::int32_t t, int e1, int e2,
                                                               double L) const {
  const DataPoint c1 = EdgeCrossing(t, e1, L);
  const DataPoint c2 = EdgeCrossing(t, e2, L);
  DataPoint n1, n2;
  const bool found1 = NeighbourCrossing(t, e1, L, n1);
  const bool found2 = NeighbourCrossing(t, e2, L, n2);
  // Halfway to the neighbour's far crossing. The neighbour takes the same point as its own M1,
  // which is what lets the two curves fit together.
  const DataPoint m0 = found1 ? DataPoint{(n1.x + c1.x) / 2, (n1.y + c1.y) / 2} : c1;
  const DataPoint m1{(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
  const DataPoint m2 = found2 ? DataPoint{(c2.x + n2.x) / 2, (c2.y + n2.y) / 2} : c2;
  // Quadratic pieces: M0 -> M1 around C1, then M1 -> M2 around C2.
  auto q = [](const DataPoint& c, const DataPoint& from, const DataPoint& to, double wFrom,
              double wTo) {
    return DataPoint{c.x + wFrom * (from.x - c.x) + wTo * (to.x - c.x),
                     c.y + wFrom * (from.y - c.y) + wTo * (to.y - c.y)};
  };
  std::array<PixelPoint, 8> curve;
  // Starts in the middle of the piece around C1 (weights 0.25 and 0.25) and ends at M1 (weights 0
  // and 1). The neighbour's curve has the same middle point at this crossing, so the bands join
  // without a gap.
  for (int k = 0; k < 4; ++k) curve[k] = Pixel(q(c1, m0, m1, kLow[3 - k], kHigh[3 - k]));
  // Begins with weights 1 and 0, so curve[4] repeats curve[3], the point M1.
  for (int k = 0; k < 4; ++k) curve[4 + k] = Pixel(q(c2, m1, m2, kHigh[k], kLow[k]));
  // With no neighbour M0 equals C1, and the middle of the piece would fall a quarter of the way
  // towards M1. The end is put back on the edge so that the fill reaches the border.
  if (!found1) curve[0] = Pixel(c1);
  if (!found2) curve[7] = Pixel(c2);
  return curve;
}

// Works upwards from the lowest vertex, with one polygon for each band. Band k lies below level k
// and band count above the last level, so FFillColors needs one entry more than there are levels;
// at() throws if it is shorter. FLevels must not be empty.
void PseudoSectionData::FillTriangle(std::int32_t t, BandFill& out) const {
  const dTriangle& tr = FTriangles[t];
  const double z[3] = {FNodes[tr.v[0]].z, FNodes[tr.v[1]].z, FNodes[tr.v[2]].z};
  const PixelPoint P[3] = {VertexPixel(t, 0), VertexPixel(t, 1), VertexPixel(t, 2)};
  const auto count = static_cast<std::int32_t>(FLevels.size());

  // Adds one polygon whose points the parts append in the order given. All polygons share
  // out.points and keep just their first index and count.
  auto paint = [&](std::int32_t band, auto&&... parts) {
    BandPolygon poly;
    poly.triangle = t;
    poly.band = band;
    poly.color = FFillColors.at(static_cast<std::size_t>(band));
    poly.first = static_cast<std::uint32_t>(out.points.size());
    (parts(out.points), ...);
    poly.count = static_cast<std::uint32_t>(out.points.size()) - poly.first;
    out.polygons.push_back(poly);
  };
  auto whole = [&](std::vector<PixelPoint>& pts) { pts.insert(pts.end(), {P[0], P[1], P[2]}); };
  auto point = [](const PixelPoint& p) {
    return [p](std::vector<PixelPoint>& pts) { pts.push_back(p); };
  };
  auto forward = [](const auto& pts) {
    return [&pts](std::vector<PixelPoint>& out) { out.insert(out.end(), pts.begin(), pts.end()); };
  };
  auto backward = [](const auto& pts) {
    return
        [&pts](std::vector<PixelPoint>& out) { out.insert(out.end(), pts.rbegin(), pts.rend()); };
  };

  const double first = FLevels.front();
  const double last = FLevels.back();
  if (z[0] < first && z[1] < first && z[2] < first) {
    paint(0, whole);
    return;
  }
  if (z[0] > last && z[1] > last && z[2] > last) {
    paint(count, whole);
    return;
  }
  const LevelRange range = TriangleLevelRange(FLevels, z[0], z[1], z[2]);
  if (z[0] == z[1] && z[1] == z[2]) {
    // A flat triangle has no crossed edge and so no curve. A value equal to a level goes to the
    // band below it: with levels 10 and 20, a value of 20 gives band 1.
    paint(range.first, whole);
    return;
  }

  int s = 2;
  if (z[0] <= z[1] && z[0] <= z[2]) {
    s = 0;
  } else if (z[1] <= z[0] && z[1] <= z[2]) {
    s = 1;
  }
  // The running polygon: the lowest vertex, later the boundary below the next band.
  std::array<PixelPoint, 8> runningPoints{P[s]};
  std::span<const PixelPoint> running(runningPoints.data(), 1);
  // A level just above the lowest vertex crosses the two edges that meet there and misses the one
  // opposite, which is edge s + 1.
  int expected = (s + 1) % 3;
  bool pending = false;
  bool cornerUsed = false;
  Corner corner{};
  for (std::int32_t k = range.first; k <= range.last; ++k) {
    const double L = FLevels[k];
    int u = 0;
    while (u < 2 && FillBetween(L, z[u], z[(u + 1) % 3])) ++u;
    if (u != expected) {
      // The missed edge has changed, so the level has passed the middle vertex. Take corners 0, 5,
      // 10 and levels 3 and 7: level 3 misses edge 1 as expected, level 7 misses edge 0, and the
      // band between them must include vertex 1.
      corner = BandCorner(s, u);
      pending = cornerUsed = true;
    }
    expected = u;
    const std::array<PixelPoint, 8> curve = BandBoundaryCurve(t, (u + 1) % 3, (u + 2) % 3, L);
    if (!pending) {
      // Both curves run between the same two edges in the same direction, so the upper one is
      // added in reverse to keep the outline from crossing itself.
      paint(k, forward(running), backward(curve));
    } else {
      pending = false;
      // The side on which the middle vertex lies decides whether it comes before or after the new
      // curve in the outline.
      if (corner.after) {
        paint(k, forward(running), point(P[corner.middle]), forward(curve));
      } else {
        paint(k, forward(running), forward(curve), point(P[corner.middle]));
      }
    }
    // A copy is needed: curve ends with this pass of the loop, and running is merely a view of the
    // points.
    runningPoints = curve;
    running = std::span<const PixelPoint>(runningPoints);
  }
  // The rest above the last level: the top vertex alone if the middle one is used up, otherwise
  // both others. With no level in the range, running is still the lowest vertex, and the whole
  // triangle goes to one band.
  if (cornerUsed) {
    paint(range.last + 1, forward(running), point(P[corner.top]));
  } else {
    paint(range.last + 1, forward(running), point(P[(s + 1) % 3]), point(P[(s + 2) % 3]));
  }
}

BandFill PseudoSectionData::FillTriangles() const {
  BandFill fill;
  if (FLevels.empty()) return fill;
  fill.polygons.reserve(static_cast<std::size_t>(FTriangleCount) * 2);
  fill.points.reserve(static_cast<std::size_t>(FTriangleCount) * 12);
  // Triangles count from 1, which leaves 0 free to mean no neighbour.
  for (std::int32_t t = 1; t <= FTriangleCount; ++t) FillTriangle(t, fill);
  return fill;
}

}  // namespace tarv
