// An axis change of a 4000-node section: projection, drawing extent, the band and
// isoline picture, and one offscreen paint of the chart at 1200 x 800.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "display/qt/pseudo_section_2d.h"

namespace {

void BM_SectionAxisChange(benchmark::State& state) {
  tarv::TPseudoSection2d section(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  section.resize(1200, 800);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c)
      section.AddNode(false, c * 5.0 + (r % 2) * 2.5, 1.0 + r * 1.5,
                      100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r);
  section.Rebuild(true);
  section.BuildColorLevels();
  section.RefreshImage();
  QImage frame(1200, 800, QImage::Format_RGB32);
  bool zoomed = false;
  for (auto _ : state) {
    zoomed = !zoomed;
    if (zoomed) {
      section.BottomAxis().SetMinMax(50, 300);
    } else {
      section.BottomAxis().SetAutomatic(true);
    }
    section.RefreshImage();
    section.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_SectionAxisChange)->Unit(benchmark::kMillisecond);

// The parts: the engine's picture alone, and the paint of a picture already made.
void BM_SectionPictureOnly(benchmark::State& state) {
  tarv::TPseudoSection2d section(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  section.resize(1200, 800);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c)
      section.AddNode(false, c * 5.0 + (r % 2) * 2.5, 1.0 + r * 1.5,
                      100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r);
  section.Rebuild(true);
  section.BuildColorLevels();
  for (auto _ : state) {
    const auto picture = section.Data().RenderSection();
    benchmark::DoNotOptimize(picture.bands.points.data());
  }
}
BENCHMARK(BM_SectionPictureOnly)->Unit(benchmark::kMillisecond);

void BM_SectionPaintOnly(benchmark::State& state) {
  tarv::TPseudoSection2d section(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  section.resize(1200, 800);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c)
      section.AddNode(false, c * 5.0 + (r % 2) * 2.5, 1.0 + r * 1.5,
                      100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r);
  section.Rebuild(true);
  section.BuildColorLevels();
  section.RefreshImage();
  QImage frame(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    section.Invalidate();
    section.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_SectionPaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
