#pragma once
// Delaunay triangulation of the section's nodes.
//
// The nodes are inserted one by one in the order they were added (Bowyer-Watson):
// each insertion removes every triangle whose circumcircle holds the new node and
// fans the hole's outline to it. A node on a circle counts as inside, so among nodes
// on one circle the one added last decides the diagonal. The triangulation always
// covers the convex hull of the nodes: outside the hull stand "ghost" triangles of a
// hull edge and a vertex at infinity, whose circle is the open half-plane beyond the
// edge together with the edge itself. A later node at the place of an earlier one
// takes its place; the earlier one is left out.
//
// The tests are exact: the nodes are placed on an integer lattice of at most 2^30
// steps over the extent of each axis, each step a power of ten (so that nodes
// placed in decimals, symmetrically or on one line, stay so) and the orientation
// and circle tests are computed exactly on it. The circle test sees the
// vertical range stretched to the horizontal one: the stretch enters the test's
// arithmetic, never the coordinates, which would round collinear nodes off their
// line and give triangles of no area.
// The insertion walks to the node from a nearby triangle and grows the hole from
// there, so a triangulation costs about n log n on any layout.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tarv {

// The circle test of one triangle, prepared once from its vertices. The test of a
// point gives exactly what `InCircumCircle` gives for that point and triangle.
struct CircumTest {
  enum class Kind : std::uint8_t {
    Circle,     // inside or on the circle (xc, yc, rsqr); an undefined comparison is inside
    AtOrAbove,  // all three vertices at one height: yp <= level
    LeftOf,     // nearly collinear across the middle vertex: xp <= level
  };
  Kind kind = Kind::Circle;
  double xc = 0.0;
  double yc = 0.0;
  double rsqr = 0.0;   // Circle only
  double level = 0.0;  // the half-plane kinds only

  static CircumTest Prepare(double x1, double y1, double x2, double y2, double x3, double y3);

  bool Test(double xp, double yp) const {
    switch (kind) {
      case Kind::AtOrAbove:
        return yp <= level;
      case Kind::LeftOf:
        return level >= xp;
      case Kind::Circle:
        break;
    }
    const double dx = xp - xc;
    const double dy = yp - yc;
    const double drsqr = dx * dx + dy * dy;
    return !(drsqr > rsqr);
  }
};

// Whether p lies inside or on the circumcircle of (1, 2, 3), with the tolerance
// 0.0001 on heights and slopes: the component's own circle test. The triangulation
// does not use it: its tolerances make tests that contradict each other, which the
// insertion cannot build on.
bool InCircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                    double y3);

using TriangleVertices = std::array<std::int32_t, 3>;

class DelaunayWorkspace;

// Working memory kept from one triangulation for the next. A copy starts empty.
class DelaunayScratch {
 public:
  DelaunayScratch();
  ~DelaunayScratch();
  DelaunayScratch(const DelaunayScratch&);
  DelaunayScratch& operator=(const DelaunayScratch&);
  DelaunayScratch(DelaunayScratch&&) noexcept;
  DelaunayScratch& operator=(DelaunayScratch&&) noexcept;

 private:
  friend std::int32_t DelaunayTriangulate(std::int32_t, std::span<const double>,
                                          std::span<const double>, std::span<const std::uint8_t>,
                                          std::vector<TriangleVertices>&, DelaunayScratch*);
  std::unique_ptr<DelaunayWorkspace> workspace_;
};

// Triangulates nodes 1..n. `x` and `y` hold the coordinates of slots 0..n (slot 0
// unused), `blank` the blank flags; the circle tests stretch the range of y to
// that of x. `out` receives the triangles at 1..count (slot
// 0 unused), each clockwise (x to the right, y up) with its vertices in the order of
// its making, the triangles in ascending order of their vertex triples; the result
// is the count. A triangle whose three nodes are blank is left out. Nodes that all
// lie on one line span no triangle. The coordinates of slots 1..n must be finite.
// `scratch`, when given, keeps the working memory for the next call.
std::int32_t DelaunayTriangulate(std::int32_t n, std::span<const double> x,
                                 std::span<const double> y, std::span<const std::uint8_t> blank,
                                 std::vector<TriangleVertices>& out,
                                 DelaunayScratch* scratch = nullptr);

// The lattice the tests work on: node i at (X[i], Y[i]) with 0 <= X, Y <= 2^30.
// X = round((x - min x) / 10^kx) with the smallest kx that keeps the extent of x
// within 2^30 steps, and Y the same with its own ky. An extent beyond the powers of
// ten a double holds exactly (10^-22..10^22 steps) takes the largest power of two
// step 2^-kx that keeps it below 2^30 instead.
struct LatticePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const LatticePoint&, const LatticePoint&) = default;
};
void PlaceOnLattice(std::int32_t n, std::span<const double> x, std::span<const double> y,
                    std::vector<LatticePoint>& out);

}  // namespace tarv
