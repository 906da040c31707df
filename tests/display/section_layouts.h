#pragma once
// Node layouts for tests and benchmarks: a pseudosection as a survey gives it
// (positions along the profile at each pseudo-depth level, fewer at depth), and
// scattered points.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "display/node_merge.h"

namespace tarv::layouts {

// A smooth field with one anomaly: values as a survey measures them.
inline double SmoothValue(double x, double depth) {
  return 100.0 * std::exp(std::sin(x / 37.0) * std::cos(depth / 11.0)) +
         250.0 * std::exp(-((x - 250) * (x - 250) + (depth - 30) * (depth - 30)) / 400.0);
}

// Dipole-dipole style pseudosection: `electrodes` at `spacing`, levels 1..`levels`;
// level k has electrodes - k - 2 positions, midway between its dipoles.
inline std::vector<SectionPoint> Pseudosection(int electrodes, int levels, double spacing = 5.0) {
  std::vector<SectionPoint> points;
  for (int k = 1; k <= levels; ++k) {
    const double depth = spacing * (0.416 * k + 0.1 * std::sqrt(k));
    for (int i = 0; i < electrodes - k - 2; ++i) {
      const double x = spacing * (i + (k + 2) / 2.0);
      points.push_back({x, depth, SmoothValue(x, depth)});
    }
  }
  return points;
}

// Scattered points with independent random values 1..1000 (or, with `smooth`, the
// smooth field).
inline std::vector<SectionPoint> Scattered(int count, std::uint32_t seed, double width = 600.0,
                                           double depth = 60.0, bool smooth = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(0.0, width), uy(0.0, depth), uv(1.0, 1000.0);
  std::vector<SectionPoint> points;
  for (int i = 0; i < count; ++i) {
    const double x = ux(rng), y = uy(rng), v = uv(rng);
    points.push_back({x, y, smooth ? SmoothValue(x, y) : v});
  }
  return points;
}

// Points on a regular grid: many groups of four on one circle, where only the tie
// rule decides the diagonal.
inline std::vector<SectionPoint> Grid(int columns, int rows, double dx = 1.0, double dy = 1.0) {
  std::vector<SectionPoint> points;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      points.push_back({c * dx, r * dy, static_cast<double>(r * c)});
  }
  return points;
}

}  // namespace tarv::layouts
