/*
 * Picks a work area by comparing a rectangle with the whole monitors, first by shared area, then
 * by squared gap; points take the same path.
 */
#include "widgets/work_areas.h"

#include <algorithm>
#include <cstdint>

namespace tarv {
namespace {

std::int64_t Overlap(const TRect& a, const TRect& b) {
  const std::int64_t w = std::int64_t{std::min(a.Right, b.Right)} - std::max(a.Left, b.Left);
  const std::int64_t h = std::int64_t{std::min(a.Bottom, b.Bottom)} - std::max(a.Top, b.Top);
  // Both sides are tested because two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between two rectangles (0 when they touch or overlap).
std::int64_t Distance(const TRect& a, const TRect& b) {
  auto gap = [](std::int64_t lo1, std::int64_t hi1, std::int64_t lo2, std::int64_t hi2) -> std::int64_t {
    // Right and bottom edges are exclusive: 0..10 against 13..20 gives 4, from last pixel 9 to 13.
    if (hi1 <= lo2) return lo2 - hi1 + 1;
    if (hi2 <= lo1) return lo1 - hi2 + 1;
    return 0;
  };
  const std::int64_t dx = gap(a.Left, a.Right, b.Left, b.Right);
  const std::int64_t dy = gap(a.Top, a.Bottom, b.Top, b.Bottom);
  return dx * dx + dy * dy;
}

}  // namespace

bool Intersects(const TRect& a, const TRect& b) { return Overlap(a, b) > 0; }

TRect TWorkAreas::PrimaryWorkArea() const { return monitors_.empty() ? TRect{} : monitors_.front().work; }

TRect TWorkAreas::WorkAreaOfRect(const TRect& r) const {
  // Also covers an empty list, so best is set by the end.
  if (!HasSeveralMonitors()) return PrimaryWorkArea();
  const TMonitorInfo* best = nullptr;
  std::int64_t bestOverlap = 0;
  for (const TMonitorInfo& m : monitors_) {
    const std::int64_t o = Overlap(r, m.monitor);
    // Strict, so a tie keeps the earlier monitor and zero overlap leaves best null.
    if (o > bestOverlap) {
      bestOverlap = o;
      best = &m;
    }
  }
  if (!best) {
    std::int64_t bestDistance = 0;
    for (const TMonitorInfo& m : monitors_) {
      // An empty rectangle counts as the pixel at its top left.
      const std::int64_t d = Distance(r.IsEmpty() ? TRect{r.Left, r.Top, r.Left + 1, r.Top + 1} : r, m.monitor);
      if (!best || d < bestDistance) {
        bestDistance = d;
        best = &m;
      }
    }
  }
  return best->work;
}

TRect TWorkAreas::WorkAreaOfPoint(const TPoint& p) const {
  // One pixel wide and high, since a zero-size rectangle overlaps nothing.
  return WorkAreaOfRect({p.X, p.Y, p.X + 1, p.Y + 1});
}

}  // namespace tarv
