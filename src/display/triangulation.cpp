#include "display/triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tarv {

CircumTest CircumTest::Prepare(double x1, double y1, double x2, double y2, double x3, double y3) {
  constexpr double eps = 0.0001;
  CircumTest c;
  const bool a = std::fabs(y1 - y2) <= eps;
  const bool b = std::fabs(y2 - y3) <= eps;
  if (a && b) {
    c.kind = Kind::AtOrAbove;
    c.level = y1;
    return c;
  }
  double xc = 0.0;
  double yc = 0.0;
  if (!a && !b) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx1 = (x1 + x2) / 2;
    const double mx2 = (x2 + x3) / 2;
    const double my1 = (y1 + y2) / 2;
    const double my2 = (y2 + y3) / 2;
    if (std::fabs(m1 - m2) > eps) {
      xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
      yc = m1 * (xc - mx1) + my1;
    } else {
      if ((y1 < y2 && y2 < y3) || (y3 < y2 && y2 < y1)) {
        c.kind = Kind::LeftOf;
        c.level = x1;
        return c;
      }
      xc = x1;
      yc = (y1 + y3) / 2;
    }
  } else if (b) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double mx1 = (x1 + x2) / 2;
    const double my1 = (y1 + y2) / 2;
    xc = (x3 + x2) / 2;
    yc = m1 * (xc - mx1) + my1;
  } else {
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx2 = (x2 + x3) / 2;
    const double my2 = (y2 + y3) / 2;
    xc = (x2 + x1) / 2;
    yc = m2 * (xc - mx2) + my2;
  }
  c.kind = Kind::Circle;
  c.xc = xc;
  c.yc = yc;
  const double dx = x2 - xc;
  const double dy = y2 - yc;
  c.rsqr = dx * dx + dy * dy;
  return c;
}

bool InCircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                    double y3) {
  return CircumTest::Prepare(x1, y1, x2, y2, x3, y3).Test(xp, yp);
}

// Finds, for a point, every live triangle whose circle test may hold. A circle is
// entered into the grid cells its (slightly widened) bounding box covers; circles
// that cover many cells, undefined circles and the half-plane kinds are kept in
// lists that every query tests. The widening covers the rounding of the test, so a
// triangle left out can only be one whose test is false.
//
// Triangles have ids that are reused once they are gone. A grid entry carries the
// generation of its id and is stale (and dropped when met) once the id moved on;
// the always-tested lists drop a triangle when it goes. The buffers are kept for
// the next triangulation.
class DelaunayWorkspace {
 public:
  std::int32_t Run(std::int32_t n, std::span<const double> x, std::span<const double> y,
                   std::span<const std::uint8_t> blank, std::vector<TriangleVertices>& out) {
    n_ = n;
    x_ = x;
    y_ = y;
    blank_ = blank;
    SetUpGrid();
    tris_.assign(1, TriangleVertices{});
    idAt_.assign(1, -1);
    badFlag_.assign(1, 0);
    data_.clear();
    freeIds_.clear();
    wide_.clear();
    always_.clear();
    t_ = 0;
    Append({n_ + 1, n_ + 2, n_ + 3});
    for (std::int32_t i = 1; i <= n_; ++i) Insert(i);

    // Drop the triangles that use an enclosing vertex, as the plain scan does.
    std::int32_t t = t_;
    std::int32_t i = 0;
    if (t >= 1) {
      do {
        ++i;
        const auto& v = tris_[i];
        if (v[0] > n_ || v[1] > n_ || v[2] > n_) {
          tris_[i] = tris_[t];
          --i;
          --t;
        }
      } while (i < t);
    }
    out.assign(tris_.begin(), tris_.begin() + t + 1);
    return t;
  }

 private:
  // Grid cells per node, and the most cells a circle is entered in.
  static constexpr double kNodesPerCell = 2.0;
  static constexpr int kMaxGridCells = 16;

  // An entry of the always-tested lists: the test is kept inline for a quick scan,
  // and gone triangles leave the list at once.
  struct Candidate {
    CircumTest test;
    std::int32_t id;
  };
  struct Triangle {
    CircumTest test;
    std::int32_t pos = 0;  // store slot, 0 once gone
    std::uint32_t gen = 0;
    std::vector<Candidate>* list = nullptr;  // the always-tested list holding it
    std::int32_t listIndex = -1;
  };
  struct Ref {
    std::int32_t id;
    std::uint32_t gen;
  };

  void SetUpGrid() {
    double x0 = x_[1], x1 = x_[1], y0 = y_[1], y1 = y_[1];
    for (std::int32_t i = 2; i <= n_; ++i) {
      x0 = std::min(x0, x_[i]);
      x1 = std::max(x1, x_[i]);
      y0 = std::min(y0, y_[i]);
      y1 = std::max(y1, y_[i]);
    }
    cells_ = std::max(1, static_cast<int>(std::sqrt(n_ / kNodesPerCell)));
    gx0_ = x0;
    gy0_ = y0;
    invX_ = x1 > x0 ? cells_ / (x1 - x0) : 0.0;
    invY_ = y1 > y0 ? cells_ / (y1 - y0) : 0.0;
    if (!std::isfinite(invX_)) invX_ = 0.0;
    if (!std::isfinite(invY_)) invY_ = 0.0;
    const auto cellCount = static_cast<std::size_t>(cells_) * cells_;
    if (grid_.size() < cellCount) grid_.resize(cellCount);
    for (std::size_t c = 0; c < cellCount; ++c) grid_[c].clear();
    // A circle wider than three cells in either direction covers more than
    // kMaxGridCells cells.
    const double cell = std::min(invX_ > 0 ? 1 / invX_ : 0.0, invY_ > 0 ? 1 / invY_ : 0.0);
    wideRsqr_ = cell > 0 ? (2.5 * cell) * (2.5 * cell) : std::numeric_limits<double>::infinity();
  }

  int CellX(double v) const { return Cell((v - gx0_) * invX_); }
  int CellY(double v) const { return Cell((v - gy0_) * invY_); }
  int Cell(double q) const {
    if (!(q >= 0.0)) return 0;
    if (q >= cells_) return cells_ - 1;
    return static_cast<int>(q);
  }

  bool Live(const Ref& r) const { return data_[r.id].gen == r.gen; }

  void Append(const TriangleVertices& v) {
    ++t_;
    if (static_cast<std::size_t>(t_) >= tris_.size()) {
      tris_.push_back(v);
      idAt_.push_back(0);
      badFlag_.push_back(0);
    } else {
      tris_[t_] = v;
    }
    std::int32_t id;
    if (!freeIds_.empty()) {
      id = freeIds_.back();
      freeIds_.pop_back();
    } else {
      id = static_cast<std::int32_t>(data_.size());
      data_.emplace_back();
    }
    Triangle& d = data_[id];
    d.pos = t_;
    d.test = CircumTest::Prepare(x_[v[0]], y_[v[0]], x_[v[1]], y_[v[1]], x_[v[2]], y_[v[2]]);
    idAt_[t_] = id;
    Register({id, d.gen});
  }

  void Remove(std::int32_t id) {
    Triangle& d = data_[id];
    if (d.list != nullptr) {
      std::vector<Candidate>& list = *d.list;
      list[d.listIndex] = list.back();
      data_[list[d.listIndex].id].listIndex = d.listIndex;
      list.pop_back();
      d.list = nullptr;
      d.listIndex = -1;
    }
    d.pos = 0;
    ++d.gen;
    freeIds_.push_back(id);
  }

  void AddTo(std::vector<Candidate>& list, std::int32_t id) {
    Triangle& d = data_[id];
    d.list = &list;
    d.listIndex = static_cast<std::int32_t>(list.size());
    list.push_back({d.test, id});
  }

  void Register(const Ref& ref) {
    const CircumTest& c = data_[ref.id].test;
    if (c.kind != CircumTest::Kind::Circle || !std::isfinite(c.xc) || !std::isfinite(c.yc) ||
        !std::isfinite(c.rsqr)) {
      AddTo(always_, ref.id);
      return;
    }
    if (c.rsqr > wideRsqr_) {  // spans more cells than a grid entry is worth
      AddTo(wide_, ref.id);
      return;
    }
    const double s = std::sqrt(c.rsqr);
    const double r = s * (1.0 + 1e-9) + (std::fabs(c.xc) + std::fabs(c.yc) + s) * 1e-14;
    if (!std::isfinite(r)) {
      AddTo(always_, ref.id);
      return;
    }
    const int cx0 = CellX(c.xc - r), cx1 = CellX(c.xc + r);
    const int cy0 = CellY(c.yc - r), cy1 = CellY(c.yc + r);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxGridCells) {
      AddTo(wide_, ref.id);
      return;
    }
    for (int cy = cy0; cy <= cy1; ++cy) {
      for (int cx = cx0; cx <= cx1; ++cx) {
        grid_[static_cast<std::size_t>(cy) * cells_ + cx].push_back(ref);
      }
    }
  }

  void TestList(std::vector<Ref>& list, double px, double py) {
    std::size_t k = 0;
    while (k < list.size()) {
      const Ref r = list[k];
      if (!Live(r)) {
        list[k] = list.back();
        list.pop_back();
        continue;
      }
      const Triangle& d = data_[r.id];
      if (d.test.Test(px, py)) bad_.push_back(d.pos);
      ++k;
    }
  }

  void TestList(const std::vector<Candidate>& list, double px, double py) {
    for (const Candidate& c : list) {
      if (c.test.Test(px, py)) bad_.push_back(data_[c.id].pos);
    }
  }

  void CollectBad(double px, double py) {
    bad_.clear();
    TestList(grid_[static_cast<std::size_t>(CellY(py)) * cells_ + CellX(px)], px, py);
    TestList(wide_, px, py);
    TestList(always_, px, py);
  }

  void Insert(std::int32_t i) {
    CollectBad(x_[i], y_[i]);
    std::sort(bad_.begin(), bad_.end());
    for (std::int32_t p : bad_) badFlag_[p] = 1;

    // The plain scan walks the store upwards and fills each removed slot with the
    // last triangle, testing that one again in place; replay it on the bad slots.
    edges_.clear();
    std::size_t lo = 0;
    std::size_t hi = bad_.size();
    while (lo < hi) {
      const std::int32_t p = bad_[lo];
      const auto& v = tris_[p];
      edges_.push_back({v[0], v[1]});
      edges_.push_back({v[1], v[2]});
      edges_.push_back({v[2], v[0]});
      Remove(idAt_[p]);
      if (p == t_) {
        badFlag_[p] = 0;
        ++lo;
      } else {
        tris_[p] = tris_[t_];
        idAt_[p] = idAt_[t_];
        data_[idAt_[p]].pos = p;
        if (badFlag_[t_]) {
          // The moved triangle is removed next, from slot p.
          badFlag_[t_] = 0;
          --hi;
        } else {
          badFlag_[p] = 0;
          ++lo;
        }
      }
      --t_;
    }

    CancelSharedEdges();

    for (const auto& e : edges_) {
      if (e[0] == 0) continue;
      if (blank_[e[0]] && blank_[e[1]] && blank_[i]) continue;
      Append({e[0], e[1], i});
    }
  }

  // An edge cancels against the first later edge that runs the other way and is
  // still in the list. Edges are listed by their lower node, in list order (the
  // enclosing vertices, which many edges share, are the highest nodes), so the
  // reverse of an edge is looked for among a few edges.
  void CancelSharedEdges() {
    const auto m = static_cast<std::int32_t>(edges_.size());
    if (listHead_.size() < static_cast<std::size_t>(n_) + 4) {
      listHead_.assign(static_cast<std::size_t>(n_) + 4, -1);
      listTail_.assign(static_cast<std::size_t>(n_) + 4, -1);
    }
    next_.resize(m);
    lower_.resize(m);
    for (std::int32_t k = 0; k < m; ++k) {
      const std::int32_t a = std::min(edges_[k][0], edges_[k][1]);
      lower_[k] = a;
      next_[k] = -1;
      if (listHead_[a] == -1) {
        listHead_[a] = k;
      } else {
        next_[listTail_[a]] = k;
      }
      listTail_[a] = k;
    }
    for (std::int32_t j = 0; j < m; ++j) {
      const std::int32_t a = edges_[j][0];
      if (a == 0) continue;
      const std::int32_t b = edges_[j][1];
      for (std::int32_t c = listHead_[lower_[j]]; c != -1; c = next_[c]) {
        if (c > j && edges_[c][0] == b && edges_[c][1] == a) {
          edges_[j] = {0, 0};
          edges_[c] = {0, 0};
          break;
        }
      }
    }
    for (std::int32_t a : lower_) listHead_[a] = -1;
  }

  std::int32_t n_ = 0;
  std::span<const double> x_;
  std::span<const double> y_;
  std::span<const std::uint8_t> blank_;

  // Triangle store (slot 0 unused) and the id held by each slot.
  std::vector<TriangleVertices> tris_;
  std::vector<std::int32_t> idAt_;
  std::vector<Triangle> data_;
  std::vector<std::int32_t> freeIds_;
  std::int32_t t_ = 0;

  int cells_ = 1;
  double gx0_ = 0.0, gy0_ = 0.0, invX_ = 0.0, invY_ = 0.0;
  double wideRsqr_ = 0.0;
  std::vector<std::vector<Ref>> grid_;
  std::vector<Candidate> wide_;
  std::vector<Candidate> always_;

  std::vector<std::int32_t> bad_;
  std::vector<std::uint8_t> badFlag_;
  std::vector<std::array<std::int32_t, 2>> edges_;
  std::vector<std::int32_t> listHead_, listTail_, next_, lower_;
};

DelaunayScratch::DelaunayScratch() = default;
DelaunayScratch::~DelaunayScratch() = default;
DelaunayScratch::DelaunayScratch(const DelaunayScratch&) {}
DelaunayScratch& DelaunayScratch::operator=(const DelaunayScratch&) { return *this; }
DelaunayScratch::DelaunayScratch(DelaunayScratch&&) noexcept = default;
DelaunayScratch& DelaunayScratch::operator=(DelaunayScratch&&) noexcept = default;

std::int32_t DelaunayTriangulate(std::int32_t n, std::span<const double> x,
                                 std::span<const double> y, std::span<const std::uint8_t> blank,
                                 std::vector<TriangleVertices>& out, DelaunayScratch* scratch) {
  out.assign(1, TriangleVertices{});
  if (n < 1) return 0;
  const auto need = static_cast<std::size_t>(n) + 4;
  if (x.size() < need || y.size() < need || blank.size() < need) {
    throw std::out_of_range("triangulation: node arrays shorter than the node count");
  }
  DelaunayScratch local;
  DelaunayScratch& use = scratch != nullptr ? *scratch : local;
  if (!use.workspace_) use.workspace_ = std::make_unique<DelaunayWorkspace>();
  return use.workspace_->Run(n, x, y, blank, out);
}

}  // namespace tarv
