/*
 * Keeps the section's nodes in a store counted from 1, joins them into linked triangles and holds
 * the scales that turn working coordinates into picture pixels. A fill passes through AddNode into
 * Rebuild, which compares the nodes with a copy kept from the last build and either triangulates
 * anew or only refreshes the value range. A redraw maps the input coordinates through the axes,
 * takes the drawing extent from the result and lets RenderSection gather bands and isolines. That
 * order matters, because the pixel scales are stale until SetDrawingExtent has followed
 * ProjectNodes. Axis changes keep the triangles, since only input coordinates are compared.
 */
#include "display/section.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "display/triangulation.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/rounding.h"
#include "platform/ui_language.h"

namespace tarv {

// signedLog counts only when logarithmic is set too. In the plain log10 case zero gives minus
// infinity and a negative value NaN; Triangulate answers such coordinates with no triangles.
double AxisProjection::Apply(double v) const {
  if (!logarithmic) return v;
  if (signedLog) return SignedLog(v, c);
  return std::log10(v);
}

PseudoSectionData::PseudoSectionData(Prompt* prompt, const std::filesystem::path& colorNamesFile,
                                     bool tellColourFileLater)
    : prompt_(prompt), tellColourFileLater_(tellColourFileLater) {
  FColorNames.assign(1, cref{});
  FLevelFile.clear();
  FHasColorNames = ReadColorNames(colorNamesFile);
  FUserMax = FUserMin = MissingValue;
  FNodes.assign(1, dVertex3d{});
  FTriangles.assign(1, dTriangle{});
  FShowIsolines = true;
  FNextNode = 1;
  FTriangleCount = 0;
  SetDefaults();
}

// Changes settings only: levels and colours already built stay in force until BuildColorLevels
// runs. FShowIsolines and the user limits are not touched here.
void PseudoSectionData::SetDefaults() {
  FShowColorBar = true;
  FLogScale = false;
  FFillMinColor = RgbColor(0, 0, 255);
  FFillMidColors = {RgbColor(0, 128, 0), RgbColor(255, 255, 0)};
  FFillMaxColor = RgbColor(255, 0, 0);
  FLineMinColor = RgbColor(0, 0, 255);
  FLineMaxColor = RgbColor(255, 0, 0);
  FLevelCount = 15;
}

// Asking also records the answer, so ask once per fill. Fills of 4500, 4500, 4600, 3000 and 4500
// positions give true, false, true, false and true: the 3000 resets the memory to 0.
bool PseudoSectionData::NodeLimitNews(std::size_t positions) {
  if (positions <= static_cast<std::size_t>(kMaxNodes)) {
    reportedPositions_ = 0;
    return false;
  }
  if (positions == reportedPositions_) return false;
  reportedPositions_ = positions;
  return true;
}

void PseudoSectionData::ReportNodeLimit(std::size_t positions) {
  if (!NodeLimitNews(positions)) return;
  Show(WithCounts(InUiLanguage(kNodeLimitMessageRu, kNodeLimitMessage), {std::to_string(positions)}, UiLanguage()));
}

void PseudoSectionData::Show(const std::string& text) const {
  if (prompt_ != nullptr) prompt_->Message(text);
}

// FNextNode is a public field that callers reset, so it is checked before it is used as an index.
// A value equal to FNodes.size() is valid: it means the store is full and AddNode will grow it.
void PseudoSectionData::CheckNodeStore() const {
  if (FNextNode < 1 || static_cast<std::size_t>(FNextNode) > FNodes.size()) {
    throw std::out_of_range("section: next node slot expected in 1.." +
                            std::to_string(FNodes.size()) + ", found " + std::to_string(FNextNode));
  }
}

// The first node goes into slot 1 and returns 0, so a returned index plus 1 is the slot. The store
// is not shrunk when FNextNode goes back to 1; old slots are reused, which is why every field of
// the node is written again here.
std::int32_t PseudoSectionData::AddNode(bool blank, double x, double y, double value) {
  CheckNodeStore();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(value)) return -1;
  if (FNextNode > kMaxNodes) return -1;
  const auto slot = static_cast<std::size_t>(FNextNode);
  if (FNodes.size() <= slot) FNodes.resize(slot + 1);
  dVertex3d& node = FNodes[slot];
  node.x = node.x0 = x;
  node.y = node.y0 = y;
  node.z = value;
  // NaN equals nothing, so Value() returns z until a level build moves the node; a leftover from
  // the slot's previous node would otherwise be able to match.
  node.zMovedTo = std::numeric_limits<double>::quiet_NaN();
  node.Blank = blank;
  node.Label = FloatToStrDigits(value, 0, 1);
  ++FNextNode;
  return static_cast<std::int32_t>(slot) - 1;
}

// The lists are cleared together because RenderSection draws only when their sizes agree.
void PseudoSectionData::EmptyContours() {
  FLevels.clear();
  FFillColors.clear();
  FLineColors.clear();
  FLineFlags.clear();
  FLevelsFromFile = false;
}

// Compares x0 and y0, not x and y, which ProjectNodes rewrites at every axis change. Values are
// left out because the triangulation does not depend on them. built_ counts from 0 and the nodes
// from 1, hence the shift by one.
bool PseudoSectionData::SameNodesAsBuilt() const {
  const std::int32_t n = NodeCount();
  if (static_cast<std::size_t>(n) != built_.size()) return false;
  for (std::int32_t i = 1; i <= n; ++i) {
    const dVertex3d& v = FNodes[i];
    const BuiltNode& b = built_[i - 1];
    if (v.x0 != b.x0 || v.y0 != b.y0 || v.Blank != b.blank) return false;
  }
  return true;
}

void PseudoSectionData::RememberBuiltNodes() {
  const std::int32_t n = NodeCount();
  built_.resize(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    built_[i - 1] = {FNodes[i].x0, FNodes[i].y0, FNodes[i].Blank};
  }
}

void PseudoSectionData::Rebuild(bool changed) {
  CheckNodeStore();
  const std::int32_t n = NodeCount();
  // This early return leaves the value range and scale limits as they were; only triangles, levels
  // and colours go.
  if (n < 3) {
    FTriangles.assign(1, dTriangle{});
    FTriangleCount = 0;
    built_.clear();
    EmptyContours();
    return;
  }
  // The caller's flag alone misses a refill with as many nodes as before.
  if (changed || !SameNodesAsBuilt()) {
    // Triangulate must come first, as it sizes the store that LinkTriangles checks its count
    // against. The nodes are remembered even when no triangle came out, so the same layout is not
    // triangulated again on the next call.
    FTriangleCount = Triangulate(n, true);
    LinkTriangles(FTriangleCount);
    RememberBuiltNodes();
    if (FTriangleCount < 3) EmptyContours();
  } else {
    // The returned 0 is no triangle count here and is dropped on purpose; FTriangleCount keeps
    // describing the triangles still in the store.
    Triangulate(n, false);
  }
}

std::int32_t PseudoSectionData::Triangulate(std::int32_t n, bool changed) {
  if (n < 1 || static_cast<std::size_t>(n) >= FNodes.size()) {
    throw std::out_of_range("triangulation: node count expected in 1.." +
                            std::to_string(FNodes.size() - 1) + ", found " + std::to_string(n));
  }
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  if (changed) {
    xmin = xmax = FNodes[1].x;
    ymin = ymax = FNodes[1].y;
    for (std::int32_t i = 2; i <= n; ++i) {
      const dVertex3d& v = FNodes[i];
      if (v.x < xmin) xmin = v.x;
      if (v.x > xmax) xmax = v.x;
      if (v.y < ymin) ymin = v.y;
      if (v.y > ymax) ymax = v.y;
    }
  }

  FDataMax = FDataMin = FNodes[1].z;
  for (std::int32_t i = 2; i <= n; ++i) {
    const double z = FNodes[i].z;
    if (z > FDataMax) FDataMax = z;
    if (z < FDataMin) FDataMin = z;
  }

  // A limit typed wrongly arrives as MissingValue: it is no limit.
  const bool userLimits = FUseUserLimits && (FUserMin > 0 || !FLogScale) && FUserMax > FUserMin &&
                          FUserMin != MissingValue && FUserMax != MissingValue &&
                          std::isfinite(FUserMin) && std::isfinite(FUserMax);
  if (userLimits) {
    FScaleMax = FUserMax;
    FScaleMin = FUserMin;
  } else {
    // Without valid user limits the data range is also written into FUserMin and FUserMax,
    // replacing what they held, so both pairs then agree.
    FScaleMax = FDataMax;
    FScaleMin = FDataMin;
    FUserMax = FDataMax;
    FUserMin = FDataMin;
  }
  // A single value is widened to a range: 5 gives 0.05 to 500, while -5 gives -0.05 and -500,
  // which the swap puts in order. A value of 0 stays 0 to 0.
  if (FScaleMin == FScaleMax) {
    FScaleMin = FScaleMin / 100;
    FScaleMax = FScaleMax * 100;
    if (FScaleMin > FScaleMax) std::swap(FScaleMin, FScaleMax);  // negative values
  }
  if (!changed) return 0;

  FXMax = xmax;
  FXMin = xmin;
  FExtentX = xmax - xmin;
  FYMin = ymin;
  FYMax = ymax;
  FExtentY = ymax - ymin;
  // A zero extent makes these scales infinite; the test below then ends the build without
  // triangles.
  FScaleY = FPictureHeight / FExtentY;
  FScaleX = FPictureWidth / FExtentX;

  // Nodes on one line, or not finite, span no triangle.
  if (!(FExtentX > 0.0 && FExtentY > 0.0 && std::isfinite(FExtentX) && std::isfinite(FExtentY))) {
    FTriangles.assign(1, dTriangle{});
    return 0;
  }

  // The circle tests see the depth range stretched to the width of the profile; the
  // triangulation applies the stretch inside its tests, so that nodes on one line
  // stay on it.
  const auto size = static_cast<std::size_t>(n) + 1;
  std::vector<double> xs(size, 0.0), ys(size, 0.0);
  std::vector<std::uint8_t> blank(size, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    xs[i] = FNodes[i].x;
    ys[i] = FNodes[i].y;
    blank[i] = FNodes[i].Blank ? 1 : 0;
  }
  // Coordinates that are not finite (a node projected off its axis) give no usable
  // circle: no triangles.
  for (std::size_t i = 1; i < size; ++i) {
    // The extent test alone is not enough: a NaN loses every comparison, so one beyond node 1
    // leaves the minimum and maximum untouched and shows up only here.
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
      FTriangles.assign(1, dTriangle{});
      return 0;
    }
  }

  std::vector<TriangleVertices> verts;
  const std::int32_t count = DelaunayTriangulate(n, xs, ys, blank, verts, &scratch_);
  // One entry more than the count keeps slot 0 free. The fresh entries have no neighbours until
  // LinkTriangles fills them in.
  FTriangles.assign(static_cast<std::size_t>(count) + 1, dTriangle{});
  for (std::int32_t t = 1; t <= count; ++t) FTriangles[t].v = verts[t];
  return count;
}

void PseudoSectionData::LinkTriangles(std::int32_t count) {
  if (count < 0 || static_cast<std::size_t>(count) >= FTriangles.size()) {
    throw std::out_of_range("triangle links: count expected in 0.." +
                            std::to_string(FTriangles.size() - 1) + ", found " +
                            std::to_string(count));
  }
  for (std::int32_t j = 1; j <= count; ++j) {
    FTriangles[j].n = {0, 0, 0};
    FTriangles[j].ne = {-1, -1, -1};
  }
  // Each edge, by its two nodes, remembers the two highest triangles that hold it.
  // Pairwise linking in ascending order leaves every holder pointing at the highest
  // one and the highest one at the next below it.
  struct Slot {
    std::uint64_t key = 0;
    std::int32_t top = 0;
    std::int32_t below = 0;
    std::int8_t topEdge = -1;
    std::int8_t belowEdge = -1;
  };
  // Each triangle brings at most three new edges, so a table of at least six slots per triangle
  // stays at most half full and the probing in find ends. Ten triangles need 60 slots and get 64;
  // the shift is then 58, which leaves the top six bits as an index from 0 to 63.
  std::size_t cap = 16;
  while (cap < 6 * static_cast<std::size_t>(count)) cap <<= 1;
  std::vector<Slot> table(cap);
  const int shift = 64 - std::countr_zero(cap);
  auto edgeKey = [](std::int32_t a, std::int32_t b) {
    // The smaller node goes into the high half, so edges 7-3 and 3-7, as two neighbours may list
    // them, share one key.
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
  };
  auto find = [&](std::uint64_t key) -> Slot& {
    std::size_t h = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    for (;;) {
      Slot& s = table[h];
      // A top of 0 marks a free slot, which works because triangles count from 1.
      if (s.top == 0 || s.key == key) return s;
      h = (h + 1) & (cap - 1);
    }
  };
  for (std::int32_t j = 1; j <= count; ++j) {
    const auto& v = FTriangles[j].v;
    for (int a = 0; a < 3; ++a) {
      Slot& s = find(edgeKey(v[a], v[(a + 1) % 3]));
      if (s.top == j) continue;  // a triangle is never its own neighbour
      s.key = edgeKey(v[a], v[(a + 1) % 3]);
      // The former top moves down before it is overwritten. For an edge held by triangles 2, 5 and
      // 9 the slot ends with top 9 and below 5.
      s.below = s.top;
      s.belowEdge = s.topEdge;
      s.top = j;
      s.topEdge = static_cast<std::int8_t>(a);
    }
  }
  // Runs only after the table is complete, since an edge's later holders are unknown before that.
  // In the case of triangles 2, 5 and 9, both 2 and 5 point at 9, and 9 points at 5. A lone holder
  // finds itself on top with 0 below, which makes the edge a border.
  for (std::int32_t j = 1; j <= count; ++j) {
    dTriangle& t = FTriangles[j];
    for (int a = 0; a < 3; ++a) {
      const Slot& s = find(edgeKey(t.v[a], t.v[(a + 1) % 3]));
      if (s.top == j) {
        t.n[a] = s.below;
        t.ne[a] = s.belowEdge;
      } else {
        t.n[a] = s.top;
        t.ne[a] = s.topEdge;
      }
      t.Border[a] = t.n[a] == 0 ? 1 : 0;
    }
  }
}

// The slow path of ToPixel. A NaN also arrives here, because it fails the range test there.
std::int32_t PseudoSectionData::RoundedPixel(double v, const char* what) {
  if (auto r = RoundToInt32(v)) return *r;
  throw std::out_of_range(std::string("picture ") + what +
                          ": expected a pixel within 32 bits, found " + FloatToStrDigits(v, 3, 0));
}

namespace {

// Extent of the nodes 1 .. next-1 over the given coordinates; all 0 without nodes.
void Extent(const std::vector<dVertex3d>& nodes, std::int32_t next, double dVertex3d::*x,
            double dVertex3d::*y, double& xmin, double& xmax, double& ymax, double& ymin) {
  xmin = xmax = ymax = ymin = 0.0;
  // next is the first free slot, so 1 means an empty store.
  if (next < 2) return;
  xmin = xmax = nodes[1].*x;
  ymin = ymax = nodes[1].*y;
  for (std::int32_t i = 2; i < next; ++i) {
    const dVertex3d& v = nodes[i];
    if (v.*x < xmin) xmin = v.*x;
    if (v.*x > xmax) xmax = v.*x;
    if (v.*y < ymin) ymin = v.*y;
    if (v.*y > ymax) ymax = v.*y;
  }
}

}  // namespace

// Mind the order of the results: ymax comes before ymin, unlike the x pair, and all four are
// doubles, so the compiler will not notice a swap.
void PseudoSectionData::NodeExtent(double& xmin, double& xmax, double& ymax, double& ymin) const {
  CheckNodeStore();
  Extent(FNodes, FNextNode, &dVertex3d::x, &dVertex3d::y, xmin, xmax, ymax, ymin);
}

void PseudoSectionData::InputNodeExtent(double& xmin, double& xmax, double& ymax,
                                        double& ymin) const {
  CheckNodeStore();
  Extent(FNodes, FNextNode, &dVertex3d::x0, &dVertex3d::y0, xmin, xmax, ymax, ymin);
}

// With fewer than two nodes the previous extent and scales stay. Otherwise the smallest x lands on
// column 0 and the largest on FPictureWidth: a width of 9600 over an extent of 200 gives 48 pixels
// per unit.
void PseudoSectionData::SetDrawingExtent() {
  if (NodeCount() < 2) return;
  double xmin, xmax, ymax, ymin;
  NodeExtent(xmin, xmax, ymax, ymin);
  FYMin = ymin;
  FYMax = ymax;
  FXMin = xmin;
  FXMax = xmax;
  FExtentY = FYMax - FYMin;
  FExtentX = FXMax - FXMin;
  FScaleY = FPictureHeight / FExtentY;
  FScaleX = FPictureWidth / FExtentX;
}

// Starts from the input coordinates each time, so repeated calls do not add up: an x0 of 100
// becomes 2 on a log10 axis and 100 again on a linear one.
void PseudoSectionData::ProjectNodes(const AxisProjection& bottom, const AxisProjection& left) {
  CheckNodeStore();
  for (std::int32_t i = 1; i < FNextNode; ++i) {
    dVertex3d& v = FNodes[i];
    v.y = left.Apply(v.y0);
    v.x = bottom.Apply(v.x0);
  }
}

SectionPicture PseudoSectionData::RenderSection() {
  SectionPicture picture;
  if (FLevels.empty() || FTriangleCount < 3) return picture;
  // Triangles of nodes that have since been replaced are not drawn.
  if (!SameNodesAsBuilt()) return picture;
  // Levels divide the scale into one band more than there are levels, so 15 levels need 16 fill
  // colours and 15 line colours. These lists are public fields, and a mismatch gives an empty
  // picture instead of an index past their end.
  if (FFillColors.size() != FLevels.size() + 1 || FLineColors.size() != FLevels.size()) {
    return picture;
  }
  picture.bands = FillTriangles();
  if (FShowIsolines) picture.isolines = DrawIsolines();
  return picture;
}

}  // namespace tarv
