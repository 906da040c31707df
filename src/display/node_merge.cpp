/*
 * Turns plotted points into section nodes in input order, merging a point into the lowest-numbered
 * node near it. A hash grid indexes the nodes already in the section, and nodes added on the way
 * join it, so later points can merge into earlier ones. Node numbers in that grid start at 1 like
 * FNodes, while the returned indices start at 0. A second grid holds point indices instead and
 * counts the distinct positions that got no node, for the limit report.
 */
#include "display/node_merge.h"

#include <cmath>
#include <utility>

namespace tarv {
namespace {

// Nodes by grid cell. A cell is twice the tolerance wide, so nodes within the
// tolerance of a point lie in its cell or one of the eight around it, whatever the
// rounding of the cell index.
class NodeGrid {
 public:
  // The slot count must stay a power of two, because hashes are reduced with a mask of size - 1;
  // 100 expected nodes give 256 slots.
  explicit NodeGrid(std::size_t expected) {
    std::size_t cap = 64;
    while (cap < 2 * expected) cap <<= 1;
    slots_.assign(cap, Slot{});
  }

  void Add(double x, double y, std::int32_t node) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;  // such a node never merges
    const Cell c{Index(x), Index(y)};
    // Growing comes before Find, because it replaces the slots and would leave the reference
    // dangling. At least half the slots stay unused, so probing in Find ends.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& s = Find(c);
    if (!s.used) {
      s.used = true;
      s.cell = c;
      s.head = -1;
      ++used_;
    }
    entries_.push_back({node, s.head});
    s.head = static_cast<std::int32_t>(entries_.size()) - 1;
  }

  // The lowest node within the tolerance of (x, y), -1 when none.
  template <typename Near>
  std::int32_t FirstNear(double x, double y, Near near) const {
    const std::int64_t cx = Index(x), cy = Index(y);
    std::int32_t best = -1;
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        const Slot& s = Find(Cell{cx + dx, cy + dy});
        if (!s.used) continue;
        for (std::int32_t e = s.head; e >= 0; e = entries_[e].next) {
          const std::int32_t node = entries_[e].node;
          // Chains run newest first and cells come in no node order, so the first hit need not be
          // the lowest node.
          if ((best < 0 || node < best) && near(node)) best = node;
        }
      }
    }
    return best;
  }

 private:
  struct Cell {
    std::int64_t x, y;
    bool operator==(const Cell&) const = default;
  };
  struct Slot {
    Cell cell{};
    std::int32_t head = -1;
    bool used = false;
  };
  struct Entry {
    std::int32_t node;
    std::int32_t next;
  };

  // With cells 2e-5 wide, 0.00005 gives 2.5 and so cell 2. Casting a double outside the int64
  // range is undefined, hence the clamp; 4.0e18 also leaves room for the neighbour offsets. NaN
  // fails the first comparison and takes the lowest cell.
  static std::int64_t Index(double v) {
    constexpr double kLimit = 4.0e18;
    const double q = std::floor(v / (2 * kNodeMergeTolerance));
    if (!(q > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    if (!(q < kLimit)) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(q);
  }

  std::size_t Hash(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31)) & (slots_.size() - 1);
  }

  // Linear probing returns the cell's slot or, when the cell is absent, the unused slot where Add
  // may put it.
  const Slot& Find(const Cell& c) const {
    std::size_t h = Hash(c);
    while (slots_[h].used && !(slots_[h].cell == c)) h = (h + 1) & (slots_.size() - 1);
    return slots_[h];
  }
  Slot& Find(const Cell& c) { return const_cast<Slot&>(std::as_const(*this).Find(c)); }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.used) Find(s.cell) = s;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::size_t used_ = 0;
};

}  // namespace

// Averaging logarithms avoids a product that could overflow: 10 and 1000 give about 100 here, 505
// arithmetically.
double MergedNodeValue(double node, double value, bool geometricMean) {
  if (geometricMean && value > 0 && node > 0) return std::exp((std::log(value) + std::log(node)) / 2);
  return (value + node) / 2;
}

bool MergesGeometrically(int parameter) {
  return parameter == 0 || parameter == 1 || parameter == 2 || parameter == 8;
}

std::vector<std::int32_t> AddMergedNodes(PseudoSectionData& section,
                                         std::span<const SectionPoint> points, bool geometricMean) {
  section.CheckNodeStore();
  std::vector<std::int32_t> result(points.size(), -1);
  NodeGrid grid(points.size() + static_cast<std::size_t>(section.NodeCount()));
  NodeGrid dropped(0);
  std::size_t droppedPositions = 0;
  for (std::int32_t j = 1; j < section.FNextNode; ++j) {
    grid.Add(section.FNodes[j].x, section.FNodes[j].y, j);
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    const SectionPoint& p = points[k];
    // A value that is no number is not plotted, and must not spoil a node by merging.
    if (p.value == MissingValue || !std::isfinite(p.value)) continue;
    const std::int32_t j = grid.FirstNear(p.x, p.y, [&](std::int32_t node) {
      const dVertex3d& v = section.FNodes[node];
      return std::fabs(p.x - v.x) < kNodeMergeTolerance &&
             std::fabs(p.y - v.y) < kNodeMergeTolerance;
    });
    if (j > 0) {
      // Only z changes, so the node's grid entry stays valid. Merging 1, 3 and 5 in turn gives 2,
      // then 3.5.
      double& z = section.FNodes[j].z;
      z = MergedNodeValue(z, p.value, geometricMean);
      result[k] = j - 1;
      continue;
    }
    const std::int32_t index = section.AddNode(false, p.x, p.y, p.value);
    result[k] = index;
    if (index >= 0) {
      grid.Add(p.x, p.y, index + 1);
    } else if (std::isfinite(p.x) && std::isfinite(p.y)) {
      // A position beyond the limit counts once, however many points share it.
      const std::int32_t seen = dropped.FirstNear(p.x, p.y, [&](std::int32_t other) {
        const SectionPoint& q = points[static_cast<std::size_t>(other)];
        return std::fabs(p.x - q.x) < kNodeMergeTolerance && std::fabs(p.y - q.y) < kNodeMergeTolerance;
      });
      // Entries here are point indices and 0 is one of them, so only a negative result means a new
      // position.
      if (seen < 0) {
        dropped.Add(p.x, p.y, static_cast<std::int32_t>(k));
        ++droppedPositions;
      }
    }
  }
  section.ReportNodeLimit(static_cast<std::size_t>(section.NodeCount()) + droppedPositions);
  return result;
}

}  // namespace tarv
