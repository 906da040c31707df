#pragma once
// The computation behind the pseudosection chart: the node store, the Delaunay
// triangulation with its neighbour links, the colour-scale limits, the contour
// levels and colours, the colour-band polygons and the isolines. The chart
// component owns one of these, feeds it nodes and settings and draws what it
// produces; nothing here draws.
//
// A build: FNextNode := 1 (empty); AddNode per plotted point (or AddMergedNodes,
// display/node_merge.h); Rebuild(nodes changed); BuildColorLevels. A redraw, after
// any axis change: ProjectNodes; SetDrawingExtent; RenderSection.
//
// Indices follow the component's stores: node slot 0 and triangle slot 0 are never
// used, nodes are 1..FNextNode-1 and triangles 1..FTriangleCount, so that 0 can
// stand for "no neighbour".
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/triangulation.h"
#include "model/supermath.h"
#include "platform/prompt.h"

namespace tarv {

// One node.
struct dVertex3d {
  double x = 0.0;  // working coordinates: as added until ProjectNodes maps them for the axes
  double y = 0.0;  // pseudo-depth, growing downwards
  double z = 0.0;  // the value, as the bands and isolines take it
  bool Blank = false;
  double x0 = 0.0;  // coordinates as added
  double y0 = 0.0;
  std::string Label;  // the value as first added, in significant-digit form
  // A level build moves a value that equals a level off it, so that no band edge
  // runs through a node: z is then `zMovedTo` and the value `zMovedFrom`. Any other
  // change of z ends it.
  double zMovedFrom = 0.0;
  double zMovedTo = std::numeric_limits<double>::quiet_NaN();
  // The node's value: z as added or merged, not moved off a level.
  double Value() const { return z == zMovedTo ? zMovedFrom : z; }
};

// One triangle. Edge k joins v[k] and v[(k + 1) % 3].
struct dTriangle {
  std::array<std::int32_t, 3> v{};
  std::array<std::int32_t, 3> n{};            // neighbour across edge k; 0 = none
  std::array<std::int8_t, 3> ne{-1, -1, -1};  // number of the shared edge inside it; -1 = none
  std::array<std::int32_t, 3> Border{};       // 1 when edge k has no neighbour
  std::array<std::uint8_t, 3> Visited{};      // scratch of the isoline tracer
};

// One named colour.
struct cref {
  std::string Name;  // UTF-8
  std::int32_t Color = 0;
};

// A colour value: RGB with red in the lowest byte.
constexpr std::int32_t RgbColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The number of computed contour levels, as the settings dialog allows it.
inline constexpr std::int32_t kMinLevelCount = 2;
inline constexpr std::int32_t kMaxLevelCount = 100;

// A point of the off-screen picture, in picture pixels (row 0 = the smallest y).
struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};
using arofpoint = std::vector<PixelPoint>;

// How an axis maps values: linear, log10, or the signed logarithmic scale with the
// axis constant c.
struct AxisProjection {
  bool logarithmic = false;
  bool signedLog = false;
  double c = 1.0;
  double Apply(double v) const;
};

// One filled polygon of the band fill; its points are points[first, first + count).
struct BandPolygon {
  std::int32_t triangle = 0;
  std::int32_t band = 0;   // index into FFillColors
  std::int32_t color = 0;  // FFillColors[band]
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The colour bands of a section, in painting order.
struct BandFill {
  std::vector<PixelPoint> points;
  std::vector<BandPolygon> polygons;
  std::span<const PixelPoint> Points(const BandPolygon& p) const {
    return std::span<const PixelPoint>(points).subspan(p.first, p.count);
  }
};

struct DataPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

// The smoothed drawing of a traced line: pixel polylines (straight ends and
// six-point curve pieces), each drawn on its own; piece k is
// points[starts[k], starts[k + 1]).
struct SmoothLine {
  std::vector<PixelPoint> points;
  std::vector<std::uint32_t> starts{0};
  std::size_t PieceCount() const { return starts.size() - 1; }
  std::span<const PixelPoint> Piece(std::size_t k) const {
    return std::span<const PixelPoint>(points).subspan(starts.at(k), starts.at(k + 1) - starts[k]);
  }
};

// One traced isoline: its crossing points in working coordinates, as the tracer
// gave them, and its drawing.
struct Isoline {
  std::int32_t level = 0;
  std::int32_t color = 0;  // FLineColors[level]
  bool closed = false;
  std::vector<DataPoint> points;
  SmoothLine drawing;
};

// What the off-screen picture shows: the bands first, then the isolines.
struct SectionPicture {
  BandFill bands;
  std::vector<Isoline> isolines;
  bool empty() const { return bands.polygons.empty() && isolines.empty(); }
};

class PseudoSectionData {
 public:
  // The section holds at most this many nodes.
  static constexpr std::int32_t kMaxNodes = 4000;
  // The node-limit message; %1 is the number of plot positions, its noun agrees.
  static constexpr std::string_view kNodeLimitMessage =
      "The section has %1 plot {%1:position|positions}; it shows the first 4000 of them.";
  static constexpr std::string_view kNodeLimitMessageRu =
      "На разрезе %1 {%1:точка|точки|точек} построения; показаны первые 4000 из них.";

  // Messages go to `prompt` (none are shown without one). The named colours are
  // read from `colorNamesFile` when it exists; the program passes "attrib.ini" of
  // the current directory. A fault of that file is told at once, or with
  // `tellColourFileLater` when TellColourFileProblem() is called: a window made
  // before the program's language is set tells it once the language is known.
  explicit PseudoSectionData(Prompt* prompt = nullptr,
                             const std::filesystem::path& colorNamesFile = "attrib.ini",
                             bool tellColourFileLater = false);

  // Colours, level count and switches as after construction.
  void SetDefaults();

  // --- Nodes -------------------------------------------------------------------
  // Appends a node and returns its index counted from the first node (the index of
  // its grid point, the value a row keeps as its plotted point), or -1 when the node
  // was not stored: beyond the node limit or with a coordinate or value that is not
  // a finite number. The filler reports the limit (ReportNodeLimit).
  std::int32_t AddNode(bool blank, double x, double y, double value);
  // After a fill: with more plot positions than the limit, says how many there are
  // and that the first kMaxNodes are shown - once for that number of positions, not
  // at every redraw; a fill within the limit ends that memory.
  void ReportNodeLimit(std::size_t positions);
  // ReportNodeLimit's choice without the message: whether a fill of `positions` is
  // to be told, remembered as told. For sections filled together and told in one.
  bool NodeLimitNews(std::size_t positions);
  // Shows `text` through the section's prompt (nothing without one).
  void Say(const std::string& text) const { Show(text); }
  std::int32_t NodeCount() const { return FNextNode - 1; }
  // Throws std::out_of_range when FNextNode does not lie in 1..FNodes.size().
  void CheckNodeStore() const;

  // --- Triangulation and scale ---------------------------------------------------
  // Triangulates and links when `changed` or when the nodes' positions or blank
  // flags differ from those of the last triangulation; otherwise only refreshes the
  // value range and the scale limits. With fewer than three nodes, or a layout
  // that gives fewer than three triangles, the section is empty: no triangles,
  // levels or colours are left from earlier data.
  void Rebuild(bool changed);
  // Value range and scale limits; with `changed` also the drawing extent and the
  // triangles of nodes 1..n, whose count is returned (0 when all nodes share one
  // height or one horizontal position).
  std::int32_t Triangulate(std::int32_t n, bool changed);
  // Neighbours, shared-edge numbers and border flags of triangles 1..count.
  void LinkTriangles(std::int32_t count);

  // Picture pixel of a working coordinate, nearest integer (halves to even); a
  // result beyond 32 bits throws std::out_of_range.
  std::int32_t XToPixel(double x) const { return ToPixel((x - FXMin) * FScaleX, "column"); }
  std::int32_t YToPixel(double y) const { return ToPixel((y - FYMin) * FScaleY, "row"); }

  // Minimum and maximum over nodes 1..FNextNode-1 of the working and of the input
  // coordinates.
  void NodeExtent(double& xmin, double& xmax, double& ymax, double& ymin) const;
  void InputNodeExtent(double& xmin, double& xmax, double& ymax, double& ymin) const;
  // The drawing extent and picture scales from the working coordinates (at least
  // two nodes).
  void SetDrawingExtent();
  // Working coordinates := the input coordinates as the axes map them.
  void ProjectNodes(const AxisProjection& bottom, const AxisProjection& left);

  // --- Levels and colours --------------------------------------------------------
  // Levels and colours from the scale (or from the level file, when named colours
  // exist and FLevelFile names a file), then node values that equal a level are
  // moved off it. A level file that cannot be used, or a level count below 2,
  // leaves the levels and colours in force and shows a message.
  void BuildColorLevels();
  // The colour of a level-file token: a named colour ("_" read as a blank), else
  // three numbers 0..255 after the letters R, G, B; empty when it is neither.
  std::optional<std::int32_t> ColorFromName(std::string_view token) const;
  // Reads named colours from a file of "name=red green blue" lines after the line
  // holding "[Colors]". A line that does not give three whole numbers 0..255 is
  // skipped (one message tells the first such line); the others are read; a file
  // without the "[Colors]" line is told so. False when the file does not exist or
  // cannot be read, or goes on past its first kReadHeadBytes (no colour file is that
  // long): it is read no further, and the message says whether those held the
  // "[Colors]" line. The same file with the same bytes is read once a run.
  bool ReadColorNames(const std::filesystem::path& file);
  // Tells the fault the last colour file read had, in the language in force now,
  // unless the same file with the same bytes was told so already in this run
  // (every section reads it when it is made); then forgets it.
  void TellColourFileProblem();
  // Text of level j as the colour bar labels it: fixed notation with as many
  // decimals as the level's step needs.
  std::string LevelLabelText(std::size_t j) const;

  // --- Picture -------------------------------------------------------------------
  // The band polygons of every triangle, in order.
  BandFill FillTriangles() const;
  void FillTriangle(std::int32_t t, BandFill& out) const;
  // The isolines of every level (uses the triangles' Visited flags).
  std::vector<Isoline> DrawIsolines();
  // The smoothed drawing of a traced line.
  SmoothLine DrawSmoothLine(std::vector<DataPoint> points, bool closed) const;
  // Bands, then isolines when FShowIsolines; empty without levels or with fewer
  // than three triangles.
  SectionPicture RenderSection();

  // --- State ---------------------------------------------------------------------
  // The RGB value of a colour the blends start from: a system colour (the colour
  // button's "button face", say) is the colour it names, not its index. The Qt
  // layer gives the chart engine's table; without it colours are taken as they are.
  std::function<std::int32_t(std::int32_t)> FColorToRGB;
  std::vector<cref> FColorNames;  // entry 0: empty name, colour 0
  bool FHasColorNames = false;    // the named-colour file was found; level files need it
  std::filesystem::path FLevelFile;
  std::int32_t FPictureWidth = 5 * 1920;  // the owner sets five times the screen size
  std::int32_t FPictureHeight = 5 * 1080;
  std::vector<dVertex3d> FNodes;      // slot 0 unused
  std::vector<dTriangle> FTriangles;  // slot 0 unused
  std::int32_t FFillMinColor = 0;
  std::int32_t FFillMaxColor = 0;
  std::int32_t FLineMinColor = 0;
  std::int32_t FLineMaxColor = 0;
  std::array<std::int32_t, 2> FFillMidColors{};
  std::int32_t FLevelCount = 15;  // computed levels: kMinLevelCount..kMaxLevelCount
  double FScaleMax = 0.0;
  double FScaleMin = 0.0;
  double FUserMax = MissingValue;
  double FUserMin = MissingValue;
  double FDataMax = 0.0;
  double FDataMin = 0.0;
  bool FUseUserLimits = false;
  bool FShowIsolines = true;
  bool FLogScale = false;
  bool FShowColorBar = true;
  arofintM FLineColors;
  std::vector<std::uint8_t> FLineFlags;  // from a level file only
  bool FLevelsFromFile = false;          // the levels in force came from a level file
  arofintM FFillColors;                  // one more than the levels
  arofdoubleM FLevels;
  double FYMin = 0.0, FYMax = 0.0, FXMax = 0.0, FXMin = 0.0;
  double FExtentX = 0.0, FExtentY = 0.0;
  std::int32_t FTriangleCount = 0;
  std::int32_t FNextNode = 1;
  double FScaleX = 0.0, FScaleY = 0.0;

 private:
  std::size_t reportedPositions_ = 0;  // the position count the limit message last named
  void Show(const std::string& text) const;
  void EmptyContours();
  void AdjustNodesToLevels();
  bool ReadLevelFile();
  bool SameNodesAsBuilt() const;
  void RememberBuiltNodes();

  // The band boundary of level L through triangle t, from its crossing on edge e1 to
  // its crossing on edge e2: eight pixel points.
  std::array<PixelPoint, 8> BandBoundaryCurve(std::int32_t t, int e1, int e2, double L) const;
  bool NeighbourCrossing(std::int32_t t, int e, double L, DataPoint& p) const;
  DataPoint EdgeCrossing(std::int32_t t, int e, double L) const;
  PixelPoint Pixel(const DataPoint& p) const { return {XToPixel(p.x), YToPixel(p.y)}; }
  PixelPoint VertexPixel(std::int32_t t, int k) const;
  bool TraceContour(std::int32_t& T, int& E, double L, DataPoint& p);

  // Most values are no halves: their nearest integer is found inline; halves and
  // values out of range go to the one rounding rule.
  static std::int32_t ToPixel(double v, const char* what) {
    if (v > -2147483648.0 && v < 2147483647.0) {
      const auto t = static_cast<std::int64_t>(v);
      const double frac = v - static_cast<double>(t);
      if (frac != 0.5 && frac != -0.5) {
        return static_cast<std::int32_t>(frac > 0.5 ? t + 1 : (frac < -0.5 ? t - 1 : t));
      }
    }
    return RoundedPixel(v, what);
  }
  static std::int32_t RoundedPixel(double v, const char* what);

  Prompt* prompt_ = nullptr;
  bool tellColourFileLater_ = false;
  std::function<std::string()> colourFileProblem_;  // the message, worded when told
  std::string colourFileKey_;                       // the file and its bytes
  // Positions and blank flags of the nodes the triangles were built from.
  struct BuiltNode {
    double x0, y0;
    bool blank;
  };
  std::vector<BuiltNode> built_;
  DelaunayScratch scratch_;
};

}  // namespace tarv
