// An axis change of a 4000-node section: projection, drawing extent, the band and
// isoline picture, and one offscreen paint of the chart at 1200 x 800.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "display/qt/pseudo_section_2d.h"

namespace {

// 80 x 50 staggered nodes with a smooth value field, levels built.
std::unique_ptr<tarv::TPseudoSection2d> MakeSection() {
  auto section =
      std::make_unique<tarv::TPseudoSection2d>(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  section->resize(1200, 800);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c)
      section->AddNode(false, c * 5.0 + (r % 2) * 2.5, 1.0 + r * 1.5,
                       100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r);
  section->Rebuild(true);
  section->BuildColorLevels();
  return section;
}

void BM_SectionAxisChange(benchmark::State& state) {
  auto section = MakeSection();
  section->RefreshImage();
  QImage frame(1200, 800, QImage::Format_RGB32);
  bool zoomed = false;
  for (auto _ : state) {
    zoomed = !zoomed;
    if (zoomed) {
      section->BottomAxis().SetMinMax(50, 300);
    } else {
      section->BottomAxis().SetAutomatic(true);
    }
    section->RefreshImage();
    section->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_SectionAxisChange)->Unit(benchmark::kMillisecond);

// The parts: the engine's picture alone, and a repaint without an axis change.
void BM_SectionPictureOnly(benchmark::State& state) {
  auto section = MakeSection();
  for (auto _ : state) {
    const auto picture = section->Data().RenderSection();
    benchmark::DoNotOptimize(picture.bands.points.data());
  }
}
BENCHMARK(BM_SectionPictureOnly)->Unit(benchmark::kMillisecond);

// The picture recorded through the chart canvas for the image tool.
void BM_SectionRecordPicture(benchmark::State& state) {
  auto section = MakeSection();
  section->RefreshImage();
  const auto picture = section->Data().RenderSection();
  for (auto _ : state) {
    const QPicture recorded = tarv::TPseudoSection2d::RecordPicture(
        picture, section->Data().FPictureWidth, section->Data().FPictureHeight);
    benchmark::DoNotOptimize(recorded.size());
  }
  state.counters["bytes"] = tarv::TPseudoSection2d::RecordPicture(
      picture, section->Data().FPictureWidth, section->Data().FPictureHeight).size();
}
BENCHMARK(BM_SectionRecordPicture)->Unit(benchmark::kMillisecond);

void BM_SectionRepaint(benchmark::State& state) {
  auto section = MakeSection();
  section->RefreshImage();
  QImage frame(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    section->Invalidate();
    section->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_SectionRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
