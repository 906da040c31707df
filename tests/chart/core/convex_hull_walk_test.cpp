// The convex outline walks its points on a stack: the same outline as the walk
// that erased dropped points from the list, in linear time after the sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "chart/core/canvas.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {
namespace {

std::int64_t HullTurn(TPoint prev, TPoint p, TPoint next) {
  return (static_cast<std::int64_t>(prev.x) - p.x) * (static_cast<std::int64_t>(next.y) - p.y) -
         (static_cast<std::int64_t>(next.x) - p.x) * (static_cast<std::int64_t>(prev.y) - p.y);
}

// The erasing walk, on points already sorted around the pivot.
std::vector<TPoint> ErasingWalk(std::vector<TPoint> points, TPoint pivot) {
  std::size_t i = 1;
  while (i < points.size()) {
    const TPoint next = i + 1 < points.size() ? points[i + 1] : pivot;
    if (HullTurn(points[i - 1], points[i], next) < 0) {
      ++i;
    } else {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 1) --i;
    }
  }
  points.push_back(pivot);
  return points;
}

// The points sorted around the topmost (then rightmost) point, as the outline
// sorts them; the pivot is returned apart.
std::vector<TPoint> SortedAroundPivot(std::vector<TPoint> points, TPoint& pivot) {
  std::size_t at = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].y < points[at].y || (points[i].y == points[at].y && points[i].x > points[at].x))
      at = i;
  pivot = points[at];
  points[at] = points.back();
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
        const double ka = keys[static_cast<std::size_t>(a)], kb = keys[static_cast<std::size_t>(b)];
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
      },
      [&](int a, int b) {
        std::swap(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
        std::swap(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)]);
      });
  return points;
}

TEST(ConvexHullWalk, SameOutlineAsTheErasingWalk) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    // Small grids make many coinciding and collinear points.
    const int span = round % 3 == 0 ? 3 : 40;
    std::uniform_int_distribution<int> coord(0, span);
    std::vector<TPoint> p(static_cast<std::size_t>(4 + round % 30));
    for (TPoint& q : p) q = {coord(random), coord(random)};
    TPoint pivot;
    const std::vector<TPoint> expected = ErasingWalk(SortedAroundPivot(p, pivot), pivot);
    ASSERT_TRUE(ConvexHull(p));
    EXPECT_EQ(p, expected) << round;
  }
}

}  // namespace
}  // namespace tarv::chart
