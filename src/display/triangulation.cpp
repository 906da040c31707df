#include "display/triangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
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

namespace {

// Finds, for a point, every live triangle whose circle test may hold. A circle is
// entered into the grid cells its (slightly widened) bounding box covers; circles
// that cover many cells, undefined circles and the half-plane kinds are kept in
// lists that every query tests. The widening covers the rounding of the test, so a
// triangle left out can only be one whose test is false.
class Triangulator {
 public:
  Triangulator(std::int32_t n, std::span<const double> x, std::span<const double> y,
               std::span<const std::uint8_t> blank)
      : n_(n), x_(x), y_(y), blank_(blank) {
    double x0 = x_[1], x1 = x_[1], y0 = y_[1], y1 = y_[1];
    for (std::int32_t i = 2; i <= n_; ++i) {
      x0 = std::min(x0, x_[i]);
      x1 = std::max(x1, x_[i]);
      y0 = std::min(y0, y_[i]);
      y1 = std::max(y1, y_[i]);
    }
    cells_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n_))));
    gx0_ = x0;
    gy0_ = y0;
    invX_ = x1 > x0 ? cells_ / (x1 - x0) : 0.0;
    invY_ = y1 > y0 ? cells_ / (y1 - y0) : 0.0;
    if (!std::isfinite(invX_)) invX_ = 0.0;
    if (!std::isfinite(invY_)) invY_ = 0.0;
    head_.assign(static_cast<std::size_t>(cells_) * cells_, -1);
    const std::size_t expect = 2 * static_cast<std::size_t>(n_) + 8;
    tris_.reserve(expect);
    idAt_.reserve(expect);
    badFlag_.reserve(expect);
    posOf_.reserve(4 * expect);
    tests_.reserve(4 * expect);
  }

  std::int32_t Run(std::vector<TriangleVertices>& out) {
    tris_.assign(1, TriangleVertices{});
    idAt_.assign(1, -1);
    badFlag_.assign(1, 0);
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
  static constexpr int kMaxGridCells = 48;

  struct Entry {
    std::int32_t id;
    std::int32_t next;
  };

  int CellX(double v) const { return Cell((v - gx0_) * invX_); }
  int CellY(double v) const { return Cell((v - gy0_) * invY_); }
  int Cell(double q) const {
    if (!(q >= 0.0)) return 0;
    if (q >= cells_) return cells_ - 1;
    return static_cast<int>(q);
  }

  void Append(const TriangleVertices& v) {
    ++t_;
    if (static_cast<std::size_t>(t_) >= tris_.size()) {
      tris_.push_back(v);
      idAt_.push_back(0);
      badFlag_.push_back(0);
    } else {
      tris_[t_] = v;
    }
    const auto id = static_cast<std::int32_t>(posOf_.size());
    posOf_.push_back(t_);
    idAt_[t_] = id;
    tests_.push_back(CircumTest::Prepare(x_[v[0]], y_[v[0]], x_[v[1]], y_[v[1]], x_[v[2]],
                                         y_[v[2]]));
    Register(id);
  }

  void Register(std::int32_t id) {
    const CircumTest& c = tests_[id];
    if (c.kind != CircumTest::Kind::Circle || !std::isfinite(c.xc) || !std::isfinite(c.yc) ||
        !std::isfinite(c.rsqr)) {
      always_.push_back(id);
      return;
    }
    const double s = std::sqrt(c.rsqr);
    const double r = s * (1.0 + 1e-9) + (std::fabs(c.xc) + std::fabs(c.yc) + s) * 1e-14;
    if (!std::isfinite(r)) {
      always_.push_back(id);
      return;
    }
    const int cx0 = CellX(c.xc - r), cx1 = CellX(c.xc + r);
    const int cy0 = CellY(c.yc - r), cy1 = CellY(c.yc + r);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxGridCells) {
      wide_.push_back(id);
      return;
    }
    for (int cy = cy0; cy <= cy1; ++cy) {
      for (int cx = cx0; cx <= cx1; ++cx) {
        const std::size_t cell = static_cast<std::size_t>(cy) * cells_ + cx;
        std::int32_t e;
        if (free_ >= 0) {
          e = free_;
          free_ = entries_[e].next;
          entries_[e] = {id, head_[cell]};
        } else {
          e = static_cast<std::int32_t>(entries_.size());
          entries_.push_back({id, head_[cell]});
        }
        head_[cell] = e;
      }
    }
  }

  void TestList(std::vector<std::int32_t>& list, double px, double py) {
    std::size_t k = 0;
    while (k < list.size()) {
      const std::int32_t id = list[k];
      if (posOf_[id] == 0) {
        list[k] = list.back();
        list.pop_back();
        continue;
      }
      if (tests_[id].Test(px, py)) bad_.push_back(posOf_[id]);
      ++k;
    }
  }

  void CollectBad(double px, double py) {
    bad_.clear();
    const std::size_t cell = static_cast<std::size_t>(CellY(py)) * cells_ + CellX(px);
    std::int32_t prev = -1;
    std::int32_t e = head_[cell];
    while (e >= 0) {
      const Entry en = entries_[e];
      if (posOf_[en.id] == 0) {
        if (prev < 0) {
          head_[cell] = en.next;
        } else {
          entries_[prev].next = en.next;
        }
        entries_[e].next = free_;
        free_ = e;
      } else {
        if (tests_[en.id].Test(px, py)) bad_.push_back(posOf_[en.id]);
        prev = e;
      }
      e = en.next;
    }
    TestList(wide_, px, py);
    TestList(always_, px, py);
  }

  void Insert(std::int32_t i) {
    const double px = x_[i];
    const double py = y_[i];
    CollectBad(px, py);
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
      posOf_[idAt_[p]] = 0;
      if (p == t_) {
        badFlag_[p] = 0;
        ++lo;
      } else {
        tris_[p] = tris_[t_];
        idAt_[p] = idAt_[t_];
        posOf_[idAt_[p]] = p;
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
  // still in the list.
  void CancelSharedEdges() {
    const std::size_t m = edges_.size();
    auto key = [](std::int32_t a, std::int32_t b) {
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
             static_cast<std::uint32_t>(b);
    };
    keys_.resize(m);
    order_.resize(m);
    for (std::size_t k = 0; k < m; ++k) keys_[k] = key(edges_[k][0], edges_[k][1]);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t p, std::uint32_t q) {
      return keys_[p] != keys_[q] ? keys_[p] < keys_[q] : p < q;
    });
    cursor_.assign(m, -1);
    for (std::size_t j = 0; j < m; ++j) {
      if (edges_[j][0] == 0) continue;
      const std::uint64_t rk = key(edges_[j][1], edges_[j][0]);
      auto it = std::lower_bound(order_.begin(), order_.end(), rk,
                                 [&](std::uint32_t p, std::uint64_t k) { return keys_[p] < k; });
      if (it == order_.end() || keys_[*it] != rk) continue;
      const auto start = static_cast<std::size_t>(it - order_.begin());
      std::int64_t c = cursor_[start] < 0 ? static_cast<std::int64_t>(start) : cursor_[start];
      // Entries before the cursor are cancelled or lie before j: no later edge can use them.
      while (c < static_cast<std::int64_t>(m) && keys_[order_[c]] == rk &&
             (order_[c] <= j || edges_[order_[c]][0] == 0)) {
        ++c;
      }
      cursor_[start] = c;
      if (c < static_cast<std::int64_t>(m) && keys_[order_[c]] == rk) {
        const std::uint32_t k = order_[c];
        edges_[j] = {0, 0};
        edges_[k] = {0, 0};
      }
    }
  }

  const std::int32_t n_;
  std::span<const double> x_;
  std::span<const double> y_;
  std::span<const std::uint8_t> blank_;

  // Triangle store (slot 0 unused), the id held by each slot and the slot of each id
  // (0 once the triangle is gone).
  std::vector<TriangleVertices> tris_;
  std::vector<std::int32_t> idAt_;
  std::vector<std::int32_t> posOf_;
  std::vector<CircumTest> tests_;
  std::int32_t t_ = 0;

  int cells_ = 1;
  double gx0_ = 0.0, gy0_ = 0.0, invX_ = 0.0, invY_ = 0.0;
  std::vector<std::int32_t> head_;
  std::vector<Entry> entries_;
  std::int32_t free_ = -1;
  std::vector<std::int32_t> wide_;
  std::vector<std::int32_t> always_;

  std::vector<std::int32_t> bad_;
  std::vector<std::uint8_t> badFlag_;
  std::vector<std::array<std::int32_t, 2>> edges_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> order_;
  std::vector<std::int64_t> cursor_;
};

}  // namespace

std::int32_t DelaunayTriangulate(std::int32_t n, std::span<const double> x,
                                 std::span<const double> y,
                                 std::span<const std::uint8_t> blank,
                                 std::vector<TriangleVertices>& out) {
  out.assign(1, TriangleVertices{});
  if (n < 1) return 0;
  const auto need = static_cast<std::size_t>(n) + 4;
  if (x.size() < need || y.size() < need || blank.size() < need) {
    throw std::out_of_range("triangulation: node arrays shorter than the node count");
  }
  Triangulator t(n, x, y, blank);
  return t.Run(out);
}

}  // namespace tarv
