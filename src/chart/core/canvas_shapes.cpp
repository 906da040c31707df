// The composite shapes of the canvas: the clip to a projected box, boxes, cones and
// cylinders, pyramids, pie and ring slices, arrows and pictures at a depth. Each is
// built from the canvas's own projection and 2-D operations, so the polygons a back
// end receives are the shape's own point lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/core/canvas.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {
namespace {

constexpr double kPi = 3.141592653589793;

int Mid(int a, int b) { return static_cast<int>((static_cast<std::int64_t>(a) + b) / 2); }

// The cross product of the turn prev -> p -> next; negative for the hull's sense.
std::int64_t Turn(TPoint prev, TPoint p, TPoint next) {
  return (static_cast<std::int64_t>(prev.x) - p.x) * (static_cast<std::int64_t>(next.y) - p.y) -
         (static_cast<std::int64_t>(next.x) - p.x) * (static_cast<std::int64_t>(prev.y) - p.y);
}

// Whether the face whose second, third and fourth corners are p1, p2, p3 is turned
// toward the viewer: the sign of its cross product.
std::int64_t FaceCross(TPoint p1, TPoint p2, TPoint p3) {
  return (static_cast<std::int64_t>(p3.x) - p2.x) * (static_cast<std::int64_t>(p1.y) - p2.y) -
         (static_cast<std::int64_t>(p1.x) - p2.x) * (static_cast<std::int64_t>(p3.y) - p2.y);
}

}  // namespace

bool ConvexHull(TPointArray& points) {
  const int n = static_cast<int>(points.size());
  if (n < 3) return false;
  if (n == 3) return true;
  // The pivot: the smallest y, of those the largest x.
  int pivotIndex = 0;
  for (int i = 1; i < n; ++i) {
    const TPoint& p = points[static_cast<std::size_t>(i)];
    const TPoint& q = points[static_cast<std::size_t>(pivotIndex)];
    if (p.y < q.y || (p.y == q.y && p.x > q.x)) pivotIndex = i;
  }
  const TPoint pivot = points[static_cast<std::size_t>(pivotIndex)];
  points[static_cast<std::size_t>(pivotIndex)] = points.back();
  points.pop_back();
  std::vector<double> keys(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double dx = static_cast<double>(pivot.x) - points[i].x;
    const double dy = static_cast<double>(pivot.y) - points[i].y;
    const double d = std::sqrt(dx * dx + dy * dy);
    keys[i] = d == 0 ? 0 : dx / d;
  }
  SortByCallbacks(
      0, static_cast<int>(points.size()) - 1,
      [&](int a, int b) {
        const double ka = keys[static_cast<std::size_t>(a)];
        const double kb = keys[static_cast<std::size_t>(b)];
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
      },
      [&](int a, int b) {
        std::swap(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
        std::swap(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)]);
      });
  // Points that do not turn strictly one way are dropped and the walk steps back to
  // test the point before again; it never steps back past the second point, so
  // coinciding or collinear corners cannot take it before the first. The kept
  // points form a stack, so a million points are walked in linear time.
  std::vector<TPoint> kept{points[0]};
  std::size_t pending = 1;
  bool hasCandidate = pending < points.size();
  TPoint candidate = hasCandidate ? points[pending++] : TPoint{};
  while (hasCandidate) {
    const TPoint next = pending < points.size() ? points[pending] : pivot;
    if (Turn(kept.back(), candidate, next) < 0) {
      kept.push_back(candidate);
    } else if (kept.size() > 1) {
      candidate = kept.back();
      kept.pop_back();
      continue;
    }
    hasCandidate = pending < points.size();
    if (hasCandidate) candidate = points[pending++];
  }
  kept.push_back(pivot);
  points = std::move(kept);
  return true;
}

void TVuzCanvas::DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                            double endAngle, int holePercent) {
  double sweep = std::fmod(endAngle - startAngle, 2 * kPi);
  if (!(sweep > 0)) sweep += 2 * kPi;  // equal rays: the whole ellipse, as an arc does
  const double innerX = xRadius * holePercent * 0.01;
  const double innerY = yRadius * holePercent * 0.01;
  auto at = [&](double rx, double ry, double a) {
    return TPoint{Nearest(xCenter + static_cast<double>(Nearest(rx * std::cos(a)))),
                  Nearest(yCenter - static_cast<double>(Nearest(ry * std::sin(a))))};
  };
  // Enough chords that none lies more than a quarter pixel inside the ellipse.
  auto chords = [&](double rx, double ry) {
    const double r = std::max(std::abs(rx), std::abs(ry));
    return static_cast<int>(std::clamp(std::ceil(sweep * std::sqrt(r / 2)), 1.0, 2048.0));
  };
  std::vector<TPoint> path;
  const int outer = chords(xRadius, yRadius);
  for (int i = 0; i <= outer; ++i) {
    path.push_back(
        at(xRadius, yRadius, i == outer ? startAngle + sweep : startAngle + sweep * i / outer));
  }
  const TPoint innerEnd = at(innerX, innerY, startAngle + sweep);
  const TPoint innerStart = at(innerX, innerY, startAngle);
  path.push_back(innerEnd);
  if (innerEnd != innerStart) {
    const int inner = chords(innerX, innerY);
    for (int i = inner - 1; i > 0; --i)
      path.push_back(at(innerX, innerY, startAngle + sweep * i / inner));
    path.push_back(innerStart);
  }
  Polygon(path.data(), static_cast<int>(path.size()));
}

void TCanvas3D::ClipToCube(const TRect& rect, int z0, int z1) {
  if (!Is3D()) {
    ClipToRect({rect.Left + 1, rect.Top + 1, rect.Right, rect.Bottom - 1});
    return;
  }
  TPointArray corners;
  for (int z : {z0, z1}) {
    corners.push_back(ProjectPoint(rect.Left, rect.Top, z));
    corners.push_back(ProjectPoint(rect.Right, rect.Top, z));
    corners.push_back(ProjectPoint(rect.Right, rect.Bottom, z));
    corners.push_back(ProjectPoint(rect.Left, rect.Bottom, z));
  }
  ConvexHull(corners);
  ClipToPolygon(corners.data(), static_cast<int>(corners.size()));
}

TColor TCanvas3D::ShapeBaseColor() const {
  return Brush().style == bsSolid ? Brush().color : GetBkColor();
}

void TCanvas3D::DrawCube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) {
  const TColor base = ShapeBaseColor();
  const bool clear = Brush().style == bsClear;
  const CanvasSettings& s = ChartCanvasSettings();
  // Corners of each face in the order that makes the face's cross product positive
  // when it is turned toward the viewer.
  auto face = [&](TPoint a, int za, TPoint b, int zb, TPoint c, int zc, TPoint d, int zd) {
    quadPoints[0] = ProjectPointAtZ(a, za);
    quadPoints[1] = ProjectPointAtZ(b, zb);
    quadPoints[2] = ProjectPointAtZ(c, zc);
    quadPoints[3] = ProjectPointAtZ(d, zd);
    return FaceCross(quadPoints[1], quadPoints[2], quadPoints[3]);
  };
  auto shade = [&](int amount) {
    if (darkSides) DarkenBrush(base, amount);
  };
  const TPoint lt{left, top}, rt{right, top}, rb{right, bottom}, lb{left, bottom};
  // Front, else back.
  if (face(lt, z0, rt, z0, rb, z0, lb, z0) > 0 || clear) {
    DrawQuadPoints();
  } else {
    face(lt, z1, rt, z1, rb, z1, lb, z1);
    DrawQuadPoints();
  }
  if (face(rt, z0, rt, z1, rb, z1, rb, z0) > 0 || clear) {
    shade(s.darkAmount1);
    DrawQuadPoints();
  }
  if (face(lt, z1, lt, z0, lb, z0, lb, z1) > 0 || clear) {
    shade(s.darkAmount1);
    DrawQuadPoints();
  }
  if (face(lt, z0, lt, z1, rt, z1, rt, z0) > 0 || clear) {
    shade(s.darkAmount2);
    DrawQuadPoints();
  }
  if (face(lb, z0, lb, z1, rb, z1, rb, z0) < 0 || clear) {
    shade(s.darkAmount2);
    DrawQuadPoints();
  }
}

void TCanvas3D::DrawConeShape(bool vertical, int left, int top, int right, int bottom, int z0,
                              int z1, bool darkSides, int topPercent) {
  const CanvasSettings& s = ChartCanvasSettings();
  const int sides = std::max(3, s.cylinderSides);
  if (topPercent == 0) topPercent = s.defaultConeTop;
  const TColor base = ShapeBaseColor();
  auto shade = [&](int amount) {
    if (darkSides) DarkenBrush(base, amount);
  };
  // The base ellipse lies across the axis (x for a vertical shape, y for a
  // horizontal one) and in depth; the top is the same ellipse scaled.
  const int centre = vertical ? Mid(left, right) : Mid(top, bottom);
  const int radius = static_cast<int>((vertical ? static_cast<std::int64_t>(right) - left
                                                : static_cast<std::int64_t>(bottom) - top) /
                                      2);
  const int centreZ = Mid(z0, z1);
  const int radiusZ = static_cast<int>((static_cast<std::int64_t>(z1) - z0) / 2);
  const int baseAt = vertical ? bottom : left;
  const int topAt = vertical ? top : right;
  const int offset = vertical ? 4 : 5;
  auto corner = [&](int k, double scale, int along) {
    const double a = (k - offset) * 2 * kPi / sides;
    const int across = centre + Nearest(radius * scale * std::sin(a));
    const int depth = centreZ - Nearest(radiusZ * scale * std::cos(a));
    return vertical ? ProjectPoint(across, along, depth) : ProjectPoint(along, across, depth);
  };
  std::vector<TPoint> baseRing(static_cast<std::size_t>(sides) + 1);
  std::vector<TPoint> topRing(static_cast<std::size_t>(sides) + 1);
  for (int k = 1; k <= sides; ++k) {
    baseRing[static_cast<std::size_t>(k)] = corner(k, 1, baseAt);
    topRing[static_cast<std::size_t>(k)] = corner(k, topPercent * 0.01, topAt);
  }
  baseRing[0] = baseRing[static_cast<std::size_t>(sides)];
  topRing[0] = topRing[static_cast<std::size_t>(sides)];
  auto side = [&](int from, int to) {
    quadPoints[0] = topRing[static_cast<std::size_t>(from)];
    quadPoints[1] = baseRing[static_cast<std::size_t>(from)];
    quadPoints[2] = baseRing[static_cast<std::size_t>(to)];
    quadPoints[3] = topRing[static_cast<std::size_t>(to)];
    if (!IsBackFace(quadPoints[0], quadPoints[1], quadPoints[2])) DrawQuadPoints();
  };
  const int step = 256 / (2 * sides);
  for (int k = 2; k <= sides; ++k) {
    shade(step * k);
    side(k - 1, k);
  }
  side(sides, 1);  // the closing side keeps the colour of the side before it
  bool baseCap = false;
  if (!vertical) {
    baseCap = IsBackFace(ProjectPoint(0, 0, 0), ProjectPoint(0, 10, 0), ProjectPoint(0, 10, 10));
  }
  shade(s.darkAmount2);
  const std::vector<TPoint>& cap = baseCap ? baseRing : topRing;
  Polygon(cap.data() + 1, sides);
}

void TCanvas3D::DrawCone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                         bool darkSides, int topPercent) {
  DrawConeShape(vertical, left, top, right, bottom, z0, z1, darkSides, topPercent);
}

void TCanvas3D::DrawCylinder(bool vertical, int left, int top, int right, int bottom, int z0,
                             int z1, bool darkSides) {
  DrawConeShape(vertical, left, top, right, bottom, z0, z1, darkSides, 100);
}

void TCanvas3D::DrawPyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkSides) {
  const CanvasSettings& s = ChartCanvasSettings();
  const TColor base = ShapeBaseColor();
  auto shade = [&](int amount) {
    if (darkSides) DarkenBrush(base, amount);
  };
  const int zc = Mid(z0, z1);
  // The faces' corners run so that a face turned toward the viewer is no back face
  // while the apex lies above (vertical) or right of (horizontal) the base; an apex
  // on the other side turns every face round.
  const bool reversed = vertical ? top > bottom : left > right;
  auto facing = [&](TPoint a, TPoint b, TPoint c) { return IsBackFace(a, b, c) == reversed; };
  auto triangle = [&](TPoint a, TPoint b, TPoint apex) {
    if (!facing(a, b, apex)) return;
    const TPoint p[3] = {a, b, apex};
    Polygon(p, 3);
  };
  // The base's corners: front pair (p0, p1) and back pair (p2, p3), in the plane
  // y = Bottom (vertical) or x = Left (horizontal).
  TPoint apex, p0, p1, p2, p3;
  if (vertical) {
    apex = ProjectPoint(Mid(left, right), top, zc);
    p0 = ProjectPoint(left, bottom, z0);
    p1 = ProjectPoint(right, bottom, z0);
    p2 = ProjectPoint(left, bottom, z1);
    p3 = ProjectPoint(right, bottom, z1);
  } else {
    apex = ProjectPoint(right, Mid(top, bottom), zc);
    p0 = ProjectPoint(left, top, z0);
    p1 = ProjectPoint(left, bottom, z0);
    p2 = ProjectPoint(left, top, z1);
    p3 = ProjectPoint(left, bottom, z1);
  }
  const int sideShade = vertical ? s.darkAmount1 : s.darkAmount2;
  const int baseShade = vertical ? s.darkAmount2 : s.darkAmount1;
  triangle(p0, p1, apex);  // front
  triangle(p3, p2, apex);  // back
  shade(sideShade);
  triangle(p2, p0, apex);  // left (top)
  triangle(p1, p3, apex);  // right (bottom)
  quadPoints[0] = p0;
  quadPoints[1] = p2;
  quadPoints[2] = p3;
  quadPoints[3] = p1;
  if (facing(quadPoints[0], quadPoints[1], quadPoints[2])) {
    shade(baseShade);
    DrawQuadPoints();
  }
}

void TCanvas3D::DrawTruncatedPyramid(const TRect& rect, int z0, int z1, int topHalfWidth,
                                     int topHalfDepth) {
  const int cx = Mid(rect.Left, rect.Right);
  const int cz = Mid(z0, z1);
  const int tl = cx - topHalfWidth, tr = cx + topHalfWidth;
  const int tn = cz - topHalfDepth, tf = cz + topHalfDepth;
  const int L = rect.Left, R = rect.Right, T = rect.Top, B = rect.Bottom;
  const bool reversed = T > B;
  auto quad = [&](TPoint a, TPoint b, TPoint c, TPoint d) {
    quadPoints[0] = a;
    quadPoints[1] = b;
    quadPoints[2] = c;
    quadPoints[3] = d;
    if (IsBackFace(a, b, c) == reversed) DrawQuadPoints();
  };
  auto baseFace = [&] { RectAtY(L, B, R, z0, z1); };
  auto topFace = [&] {
    if (topHalfDepth != 0) RectAtY(tl, T, tr, tn, tf);
  };
  if (T < B) {
    baseFace();
  } else {
    topFace();
  }
  const TPoint bln = ProjectPoint(L, B, z0), brn = ProjectPoint(R, B, z0);
  const TPoint blf = ProjectPoint(L, B, z1), brf = ProjectPoint(R, B, z1);
  const TPoint tln = ProjectPoint(tl, T, tn), trn = ProjectPoint(tr, T, tn);
  const TPoint tlf = ProjectPoint(tl, T, tf), trf = ProjectPoint(tr, T, tf);
  if (topHalfWidth == 0 && topHalfDepth == 0 && z0 == z1) {
    quad(bln, brn, trn, tln);
  } else {
    quad(brf, blf, tlf, trf);  // back
    quad(blf, bln, tln, tlf);  // left
    quad(bln, brn, trn, tln);  // front
    quad(brn, brf, trf, trn);  // right
  }
  if (T < B) {
    topFace();
  } else {
    baseFace();
  }
}

void TCanvas3D::DrawPieSlice(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                             double startAngle, double endAngle, bool darkSides, bool drawSides,
                             int donutPercent, TCustomVuzGradient* gradient) {
  const TColor base = ShapeBaseColor();
  auto shade = [&](int amount) {
    if (darkSides) DarkenBrush(base, amount);
  };
  const int n = std::min(Nearest(std::abs(endAngle - startAngle) * 180 / kPi / 2), 94) + 2;
  const double step = (endAngle - startAngle) / (n - 1);
  const bool ring = donutPercent > 0;
  const double innerX = xRadius * donutPercent * 0.01;
  const double innerY = yRadius * donutPercent * 0.01;
  std::vector<TPoint> outerFace(static_cast<std::size_t>(n)),
      outerBack(static_cast<std::size_t>(n));
  std::vector<TPoint> innerFace, innerBack;
  if (ring) {
    innerFace.resize(static_cast<std::size_t>(n));
    innerBack.resize(static_cast<std::size_t>(n));
  }
  for (int i = 0; i < n; ++i) {
    const double a = i == n - 1 ? endAngle : startAngle + step * i;
    const double c = std::cos(a), s = std::sin(a);
    const auto k = static_cast<std::size_t>(i);
    outerFace[k] = projection_.ProjectFloat(xCenter + xRadius * c, yCenter - yRadius * s, z1);
    outerBack[k] = projection_.ProjectFloat(xCenter + xRadius * c, yCenter - yRadius * s, z0);
    if (ring) {
      innerFace[k] = projection_.ProjectFloat(xCenter + innerX * c, yCenter - innerY * s, z1);
      innerBack[k] = projection_.ProjectFloat(xCenter + innerX * c, yCenter - innerY * s, z0);
    }
  }
  const TPoint centreFace = ProjectPoint(xCenter, yCenter, z1);
  const TPoint centreBack = ProjectPoint(xCenter, yCenter, z0);
  // A wall between the two depths along points first..last of an arc.
  auto wall = [&](const std::vector<TPoint>& face, const std::vector<TPoint>& back, int first,
                  int last) {
    std::vector<TPoint> p;
    for (int i = first; i <= last; ++i) p.push_back(face[static_cast<std::size_t>(i)]);
    for (int i = last; i >= first; --i) p.push_back(back[static_cast<std::size_t>(i)]);
    Polygon(p.data(), static_cast<int>(p.size()));
  };
  if (ring) {
    shade(32);
    wall(innerFace, innerBack, 0, n - 1);
  }
  if (drawSides) {
    const int sx = projection_.ScreenCentre().x;
    auto radial = [&](int i) {
      const auto k = static_cast<std::size_t>(i);
      quadPoints[0] = ring ? innerBack[k] : centreBack;
      quadPoints[1] = outerBack[k];
      quadPoints[2] = outerFace[k];
      quadPoints[3] = ring ? innerFace[k] : centreFace;
      shade(32);
      DrawQuadPoints();
    };
    if (outerFace.back().x < sx) radial(n - 1);
    if (outerFace.front().x > sx) radial(0);
  }
  std::vector<TPoint> faceOutline;
  if (ring) {
    faceOutline.assign(innerFace.rbegin(), innerFace.rend());
  } else {
    faceOutline.push_back(centreFace);
  }
  faceOutline.insert(faceOutline.end(), outerFace.begin(), outerFace.end());
  shade(0);
  const int count = static_cast<int>(faceOutline.size());
  if (gradient) {
    ClipToPolygon(faceOutline.data(), count);
    gradient->FillRect(*this, PolygonBounds(faceOutline));
    RemoveClip();
    if (Pen().style != psClear) {
      const BrushState brush = Brush();
      SetBrushStyle(bsClear);
      Polygon(faceOutline.data(), count);
      SetBrush(brush);
    }
  } else {
    Polygon(faceOutline.data(), count);
  }
  // The outer wall shows where the arc runs to the right on screen. A run starts
  // where x first grows and goes on while x does not fall back, so the steps that
  // rounding leaves level do not split it.
  shade(32);
  int first = -1;
  for (int i = 1; i < n; ++i) {
    const int dx =
        outerFace[static_cast<std::size_t>(i)].x - outerFace[static_cast<std::size_t>(i - 1)].x;
    if (dx > 0 && first < 0) first = i - 1;
    if (dx < 0 && first >= 0) {
      wall(outerFace, outerBack, first, i - 1);
      first = -1;
    }
  }
  if (first >= 0) wall(outerFace, outerBack, first, n - 1);
}

void TCanvas3D::DrawArrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z,
                          int bodyPercent) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(from.y) - to.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0)) return;
  const int h = std::min(headHeight, Nearest(length));
  const double sn = dy / length, cs = dx / length;
  // Along (u) and across (v) the arrow, and back to pixels.
  auto u = [&](TPoint p) { return p.x * cs - p.y * sn; };
  auto v = [&](TPoint p) { return p.x * sn + p.y * cs; };
  auto back = [&](double pu, double pv) {
    return TPoint{Nearest(pu * cs + pv * sn), Nearest(-pu * sn + pv * cs)};
  };
  const double uTip = u(to), vTip = v(to);
  const double uBase = uTip - h;
  const double half = headWidth / 2.0;
  if (!filled) {
    LineBetweenAtZ(from, to, z);
    LineBetweenAtZ(to, back(uBase, vTip + half), z);
    LineBetweenAtZ(to, back(uBase, vTip - half), z);
    return;
  }
  const double m = headWidth * bodyPercent * 0.005;
  const double uFrom = u(from);
  const TPoint p[7] = {back(uFrom, vTip + m),
                       back(uFrom, vTip - m),
                       back(uBase, vTip - m),
                       back(uBase, vTip - half),
                       to,
                       back(uBase, vTip + half),
                       back(uBase, vTip + m)};
  PolygonAtZ(p, 7, z);
}

void TCanvas3D::StretchGraphicAtZ(const TRect& rect, const TPicture* graphic, int z) {
  SetPenStyle(psClear);
  if (!graphic || graphic->Empty()) return;
  const Bitmap32& bitmap = graphic->Bitmap();
  const int w = bitmap.Width(), h = bitmap.Height();
  const double cellWidth = static_cast<double>(rect.Width()) / w;
  const double cellHeight = static_cast<double>(rect.Height()) / h;
  SetBrushStyle(bsSolid);
  for (int r = 0; r < h; ++r) {
    const int top = rect.Top + Nearest(r * cellHeight);
    const int bottom = rect.Top + Nearest((r + 1) * cellHeight);
    for (int c = 0; c < w; ++c) {
      const int left = rect.Left + Nearest(c * cellWidth);
      const int right = rect.Left + Nearest((c + 1) * cellWidth);
      const std::uint32_t px = bitmap.Pixel(c, r);
      SetBrushColor(RGBColor(static_cast<int>((px >> 16) & 0xFF),
                             static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF)));
      RectCoordsAtZ(left, top, right, bottom, z);
    }
  }
}

}  // namespace tarv::chart
