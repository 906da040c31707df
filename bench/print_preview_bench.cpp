// The print preview of a 4000-node section on an A4 page, the preview 1200 x 900:
// a drag of the margin lines (100 mouse moves, each painted) and a repaint of the
// page with nothing changed, in bitmap and in metafile mode.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "chart_editors/chart_editors.h"
#include "chart_editors/preview_panel.h"
#include "chart_editors/printer_fakes.h"
#include "chart_editors/section_fixture.h"

namespace {

using tarv::chart::TCustomVuzPanelExtended;
using tarv::chart::TVuzPreviewPanel;
using tarv::chart::editor_test::FakePrinter;
using tarv::chart::editor_test::MakeSectionFixture;
using tarv::chart::editor_test::PrinterScope;

void Mouse(QWidget& widget, QEvent::Type type, int x, int y) {
  const QPoint p(x, y);
  QMouseEvent event(type, p, widget.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

struct PreviewFixture {
  explicit PreviewFixture(bool bitmap) {
    tarv::chart::InstallChartEditors();
    preview.resize(1200, 900);
    // The print dialog's background.
    preview.Gradient().SetVisible(true);
    preview.Gradient().SetDirection(tarv::chart::gdFromTopLeft);
    preview.Gradient().SetEndColor(tarv::clGray);
    preview.SetPanel(section.get());
    preview.SetAsBitmap(bitmap);
    preview.OnAfterDraw = [this](TCustomVuzPanelExtended&) { ++passes; };
    preview.show();
    QApplication::processEvents();
    preview.render(&frame);  // the first pass makes the chart's picture
  }
  FakePrinter printer = FakePrinter::A4();
  PrinterScope scope{printer};
  std::unique_ptr<tarv::TPseudoSection2d> section = MakeSectionFixture(1200, 900, 80, 50);
  TVuzPreviewPanel preview;
  QImage frame{1200, 900, QImage::Format_RGB32};
  int passes = 0;
};

// One drag kept going: each iteration takes the left line 100 pixels across and
// back, painting after every move.
void BM_PreviewDrag100Moves(benchmark::State& state) {
  PreviewFixture f(false);
  const tarv::TRect m = f.preview.MarginsRect();
  const int y = (m.Top + m.Bottom) / 2;
  Mouse(f.preview, QEvent::MouseButtonPress, m.Left, y);
  const int before = f.passes;
  int step = 1;
  for (auto _ : state) {
    for (int i = 1; i <= 100; ++i) {
      Mouse(f.preview, QEvent::MouseMove, m.Left + (step > 0 ? i : 100 - i), y);
      QApplication::processEvents();
    }
    step = -step;
  }
  Mouse(f.preview, QEvent::MouseButtonRelease, m.Left, y);
  state.counters["page passes"] = f.passes - before;
}
BENCHMARK(BM_PreviewDrag100Moves)->Unit(benchmark::kMillisecond);

void Repaint(benchmark::State& state, bool bitmap) {
  PreviewFixture f(bitmap);
  for (auto _ : state) {
    f.preview.Invalidate();
    f.preview.render(&f.frame);
    benchmark::DoNotOptimize(f.frame.constBits());
  }
}

void BM_PreviewBitmapRepaint(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(BM_PreviewBitmapRepaint)->Unit(benchmark::kMillisecond);

void BM_PreviewMetafileRepaint(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(BM_PreviewMetafileRepaint)->Unit(benchmark::kMillisecond);

// What the kept pictures spare: a repaint that makes the bitmap and smooths it.
void BM_PreviewBitmapRepaintChartChanged(benchmark::State& state) {
  PreviewFixture f(true);
  for (auto _ : state) {
    f.preview.InvalidatePanelImages();
    f.preview.Invalidate();
    f.preview.render(&f.frame);
    benchmark::DoNotOptimize(f.frame.constBits());
  }
}
BENCHMARK(BM_PreviewBitmapRepaintChartChanged)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
