// The pseudosection build of 4000 nodes: merging the plotted points, triangulation,
// neighbour links, levels, band polygons and isolines. Layouts: 0 a survey
// (positions along the profile at 40 pseudo-depth levels, rows in table order),
// 1 scattered points with a smooth field, 2 scattered points whose values are
// independent noise (every triangle crossed by many levels: the worst case for the
// band fill and the isolines). The plain quadratic triangulation and linking are
// timed for comparison. The triangulation engine alone is timed beyond the
// section's node limit, on 4,000 and 40,000 nodes of a long dipole-dipole line and
// of random points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "display/node_merge.h"
#include "display/section.h"
#include "display/triangulation.h"
#include "reference_section.h"
#include "section_layouts.h"

namespace {

using namespace tarv;

// Rows as the display builder hands them over: one per measurement, a quarter of
// them repeated at (nearly) the same plot position, so they merge.
std::vector<SectionPoint> Rows(std::vector<SectionPoint> points) {
  std::mt19937 rng(5);
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; i += 4) {
    SectionPoint p = points[i];
    p.x += 1e-7 * static_cast<double>(rng() % 10);
    p.value *= 1.05;
    points.push_back(p);
  }
  return points;
}

const std::vector<SectionPoint>& Layout(int which) {
  static const std::vector<SectionPoint> survey = Rows(layouts::Pseudosection(123, 40));
  static const std::vector<SectionPoint> scattered =
      Rows(layouts::Scattered(4000, 3, 600.0, 60.0, true));
  static const std::vector<SectionPoint> noise = Rows(layouts::Scattered(4000, 3));
  return which == 0 ? survey : which == 1 ? scattered : noise;
}

void Fill(PseudoSectionData& s, const std::vector<SectionPoint>& rows) {
  s.FNextNode = 1;
  AddMergedNodes(s, rows, true);
}

void BM_FullBuild(benchmark::State& state) {
  const auto& rows = Layout(static_cast<int>(state.range(0)));
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  std::size_t polygons = 0;
  for (auto _ : state) {
    Fill(s, rows);
    s.Rebuild(true);
    s.BuildColorLevels();
    s.ProjectNodes(AxisProjection{}, AxisProjection{});
    s.SetDrawingExtent();
    const SectionPicture picture = s.RenderSection();
    polygons = picture.bands.polygons.size();
    benchmark::DoNotOptimize(picture);
  }
  state.counters["nodes"] = s.NodeCount();
  state.counters["triangles"] = s.FTriangleCount;
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_FullBuild)->DenseRange(0, 2)->ArgName("layout")->Unit(benchmark::kMillisecond);

void BM_Merge(benchmark::State& state) {
  const auto& rows = Layout(static_cast<int>(state.range(0)));
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  for (auto _ : state) Fill(s, rows);
}
BENCHMARK(BM_Merge)->DenseRange(0, 2)->ArgName("layout")->Unit(benchmark::kMillisecond);

// Table rows for the merge: every survey position measured over and over, each
// repeat within the merge tolerance; positions beyond the node limit are dropped.
std::vector<SectionPoint> ManyRows(std::size_t count) {
  const auto positions = layouts::Pseudosection(123, 40);
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> jitter(-4e-6, 4e-6);
  std::vector<SectionPoint> rows;
  for (std::size_t i = 0; i < count; ++i) {
    SectionPoint p = positions[(i * 7919) % positions.size()];
    p.x += jitter(rng);
    p.y += jitter(rng);
    rows.push_back(p);
  }
  return rows;
}

void BM_MergeRows(benchmark::State& state) {
  const auto rows = ManyRows(static_cast<std::size_t>(state.range(0)));
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  for (auto _ : state) Fill(s, rows);
  state.counters["nodes"] = s.NodeCount();
}
BENCHMARK(BM_MergeRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainMergeRows(benchmark::State& state) {
  const auto rows = ManyRows(static_cast<std::size_t>(state.range(0)));
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  for (auto _ : state) {
    s.FNextNode = 1;
    benchmark::DoNotOptimize(reference::MergeNodes(s, rows, true));
  }
}
BENCHMARK(BM_PlainMergeRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TriangulateAndLink(benchmark::State& state) {
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  Fill(s, Layout(static_cast<int>(state.range(0))));
  for (auto _ : state) s.Rebuild(true);
}
BENCHMARK(BM_TriangulateAndLink)
    ->DenseRange(0, 2)
    ->ArgName("layout")
    ->Unit(benchmark::kMillisecond);

void BM_LevelsBandsIsolines(benchmark::State& state) {
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  Fill(s, Layout(static_cast<int>(state.range(0))));
  s.Rebuild(true);
  for (auto _ : state) {
    s.BuildColorLevels();
    benchmark::DoNotOptimize(s.RenderSection());
  }
}
BENCHMARK(BM_LevelsBandsIsolines)
    ->DenseRange(0, 2)
    ->ArgName("layout")
    ->Unit(benchmark::kMillisecond);

void BM_PlainTriangulateAndLink(benchmark::State& state) {
  PseudoSectionData s(nullptr, "/nonexistent/attrib.ini");
  Fill(s, Layout(static_cast<int>(state.range(0))));
  const auto c = reference::SectionCoordinates(s);
  for (auto _ : state) {
    const auto tris = reference::Triangulate(s.NodeCount(), c.x, c.y, c.blank);
    benchmark::DoNotOptimize(reference::LinkTriangles(tris));
  }
}
BENCHMARK(BM_PlainTriangulateAndLink)
    ->DenseRange(0, 1)
    ->ArgName("layout")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Dipole-dipole on 256 electrodes 5 m apart: dipole lengths a = 1, 2, ..., 1 to 10
// dipoles apart, every position; the first `count` nodes.
std::vector<SectionPoint> DipoleDipoleLine(int count) {
  std::vector<SectionPoint> points;
  for (int a = 1; static_cast<int>(points.size()) < count; ++a) {
    for (int n = 1; n <= 10; ++n) {
      const double depth = 5.0 * a * (0.416 * n + 0.1 * std::sqrt(n));
      for (int i = 0; i + a * (n + 2) < 256; ++i) {
        const double x = 5.0 * (i + a + n * a / 2.0);
        points.push_back({x, depth, layouts::SmoothValue(x, depth)});
      }
    }
  }
  points.resize(static_cast<std::size_t>(count));
  return points;
}

// The engine on the section's node coordinates (its circle tests stretch the depth
// range to the width).
void BM_DelaunayEngine(benchmark::State& state) {
  const int count = static_cast<int>(state.range(1));
  const std::vector<SectionPoint> points =
      state.range(0) == 0 ? DipoleDipoleLine(count) : layouts::Scattered(count, 41);
  std::vector<double> xs(points.size() + 1, 0.0), ys(points.size() + 1, 0.0);
  std::vector<std::uint8_t> blank(points.size() + 1, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    xs[i + 1] = points[i].x;
    ys[i + 1] = points[i].y;
  }
  DelaunayScratch scratch;
  std::vector<TriangleVertices> out;
  std::int32_t triangles = 0;
  for (auto _ : state) {
    triangles = DelaunayTriangulate(count, xs, ys, blank, out, &scratch);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_DelaunayEngine)
    ->ArgsProduct({{0, 1}, {4000, 40000}})
    ->ArgNames({"random", "nodes"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
