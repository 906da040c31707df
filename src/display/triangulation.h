#pragma once
// Incremental Delaunay triangulation of the section's nodes.
//
// The construction inserts the nodes one by one in the order they were added; each
// insertion removes every triangle whose circumcircle holds the new node, by the
// section's own circle test (`InCircumCircle`, with its tolerance and tie rules),
// and fans the hole's outline to the node. The triangles come out in exactly the
// store order of the plain construction that tests every triangle for every node:
// triangles are removed by moving the last one into the hole, new triangles are
// appended in the order of the hole's edges, and those that use an enclosing vertex
// are dropped at the end the same way. Only the search for the triangles to remove
// is faster: a grid over the circle bounds finds every candidate, and the circle
// test itself decides.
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
// 0.0001 on heights and slopes.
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

// Triangulates nodes 1..n. `x` and `y` hold the test coordinates of slots 0..n+3
// (slot 0 unused; n+1..n+3 are the enclosing vertices), `blank` the blank flags of
// slots 0..n+3. `out` receives the triangles at 1..count (slot 0 unused); the
// result is the count. The coordinates of slots 1..n+3 must be finite. `scratch`,
// when given, keeps the working memory for the next call.
std::int32_t DelaunayTriangulate(std::int32_t n, std::span<const double> x,
                                 std::span<const double> y, std::span<const std::uint8_t> blank,
                                 std::vector<TriangleVertices>& out,
                                 DelaunayScratch* scratch = nullptr);

}  // namespace tarv
