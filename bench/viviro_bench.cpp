// VIV-IRO recordings: evaluating and charting 20,480 and 1,048,576 sample pairs
// (the run window's series filled in one batch), and how long the user-interface
// thread stalls while the page waits for the simulated instrument (connect, a load
// test, a 20,480-sample registration), seen by a 10 ms probe timer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "app/run_window.h"
#include "app/viviro_page.h"
#include "chart/chart_axis_panel.h"
#include "instruments/recording.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace {

using namespace tarv;

constexpr double kF = 4.8828125;

// A square-wave current of 2 mA and a voltage of 20 ohm x current, with a drift and
// 50 Hz mains, at 20 kHz.
vdata Recording(std::size_t n) {
  vdata v;
  v.dt = 5e-5;
  v.I = 2.0;
  v.current.resize(n);
  v.voltage.resize(n);
  v.time.resize(n);
  const double hp = 0.5 / (kF * v.dt);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * v.dt;
    const double c = (static_cast<long>((static_cast<double>(i) + 300.0) / hp) % 2 == 0) ? 2.0 : -2.0;
    v.time[i] = t;
    v.current[i] = c;
    v.voltage[i] = 20.0 * c + 0.5 + 0.1 * t + 0.3 * std::sin(2 * M_PI * 50.0 * t);
  }
  return v;
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "viviro_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    chart::StartChartEngine();
    return a;
  }();
  return *app;
}

void BM_EvaluateAndChart(benchmark::State& state) {
  App();
  const auto n = static_cast<std::size_t>(state.range(0));
  const vdata base = Recording(n);
  TForm3 window(nullptr);
  for (auto _ : state) {
    vdata v = base;
    const RecordingEvaluation ev = ProcessRecording(v, kF);
    window.ShowRecording(v, ev, true);
    benchmark::DoNotOptimize(v.U);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EvaluateAndChart)->Arg(20480)->Arg(1048576)->Unit(benchmark::kMillisecond);

// The longest gap between two ticks of a 10 ms probe timer while the page connects,
// load-tests and records on the simulated instrument in real time.
void BM_WaitStallProbe(benchmark::State& state) {
  App();
  const auto settings = std::filesystem::temp_directory_path() / "viviro_bench.in";
  RedirectSettingsFile(settings);
  double worst = 0.0;
  for (auto _ : state) {
    TForm1 form(true, std::make_unique<ScriptedPrompt>());
    form.findChild<QComboBox*>("ComboBox21")->setCurrentIndex(3);
    form.ComboBox21Change();
    VivIroPage& page = form.vivIroPage();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 gap = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      gap = std::max(gap, now - last);
      last = now;
    });
    clock.start();
    probe.start();
    page.abcToolbarButton2Click();
    page.abcToolbarButton4Click();
    page.abcToolbarButton3Click();
    VivIroTab& tab = *page.logic();
    tab.controls().ComboBox16.itemIndex = 1;
    tab.controls().ComboBox17.itemIndex = 2;
    tab.controls().ComboBox18.itemIndex = 3;
    tab.controls().ComboBox19.itemIndex = 4;
    double r = 0.0;
    tab.MeasureLoadResistance(r);
    page.abcToolbarButton6Click();
    probe.stop();
    worst = std::max(worst, static_cast<double>(std::max(gap, clock.elapsed() - last)));
  }
  state.counters["max_stall_ms"] = worst;
  RedirectSettingsFile({});
}
BENCHMARK(BM_WaitStallProbe)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
