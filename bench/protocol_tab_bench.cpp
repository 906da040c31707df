// The protocol page of the main window at 100,000 rows: a full fill of the grid,
// the page's show handler (also over rows whose re-measure mark it finds absent, as
// saved and as the undo history took them), a check-box-only fill, one current step
// over every row, and the rows a command changed together (18.4 % of them, at 10,000
// rows too) rewritten in the grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <memory>
#include <vector>

#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "model/cable.h"
#include "model/profiles.h"
#include "model/undo_history.h"
#include "platform/prompt.h"

namespace {

using namespace tarv;

std::unique_ptr<TForm1> Window(int rows) {
  auto form = std::make_unique<TForm1>(false, std::make_unique<ScriptedPrompt>());
  SurveyModel& m = form->model();
  CableControls c;
  c.electrodeCount = 64;
  NewCable(m, c, form->prompt());
  for (elecrec& e : m.Electrodes) e.inProfile = 1;
  AddProfile(m, form->prompt());
  auto* profiles = form->findChild<QComboBox*>("ComboBox8");
  profiles->addItem("1");
  profiles->setCurrentIndex(0);
  for (int i = 0; i < rows; ++i) {
    MeasurementRow r;
    r[col::A] = i % 60;
    r[col::B] = i % 60 + 1;
    r[col::M] = i % 60 + 2;
    r[col::N] = i % 60 + 3;
    r[col::Current] = 3;
    r[col::Profile] = 0;
    r[col::Selected] = i % 2;
    r[col::U] = 10.0 + i % 7;
    m.Measurements.push_back(r);
  }
  form->protocolTab().TabSheet1Show();
  form->show();
  QApplication::processEvents();
  return form;
}

void BM_FullFill(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  for (auto _ : state) form->protocolTab().FillProtocolGrid(1);
}

void BM_CheckBoxFill(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  for (auto _ : state) form->protocolTab().FillProtocolGrid(0);
}

void BM_TabSheet1Show(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  for (auto _ : state) form->protocolTab().TabSheet1Show();
}

// Every row's mark comes out 0 where it was absent, which shows alike: the saved
// rows and the newest undo step take the marks.
void BM_TabSheet1ShowOfUnmarkedRows(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  SurveyModel& m = form->model();
  for (auto _ : state) {
    state.PauseTiming();
    for (MeasurementRow& r : m.Measurements) r[col::Remeasure] = MissingValue;
    form->MarkSurveySaved();
    ClearHistory(m);
    TakeHistorySnapshot(m, &form->SavedRows());
    state.ResumeTiming();
    form->protocolTab().TabSheet1Show();
  }
  if (!SameAsNewestSnapshot(m) || form->SurveyChangedSinceSave()) state.SkipWithError("the marks were a change");
}

void BM_StepBelowFromTheTop(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  bool up = true;
  for (auto _ : state) {
    if (up)
      form->protocolTab().N4Click();
    else
      form->protocolTab().N5Click();
    up = !up;
  }
}

// The grid rows of 18.4 % of the table, scattered, rewritten as after "Удалить
// выделенные ВП": check boxes, column fit and the repaint.
void BM_RefreshChangedRows(benchmark::State& state) {
  auto form = Window(static_cast<int>(state.range(0)));
  std::vector<std::size_t> rows;
  for (std::size_t k = 0; k < form->model().Measurements.size(); ++k) {
    if (k * 18399 % 100000 < 18399) rows.push_back(k);
  }
  for (auto _ : state) {
    form->protocolTab().RefreshProtocolRows(rows);
    QApplication::processEvents();
  }
  state.counters["rows_changed"] = static_cast<double>(rows.size());
}

BENCHMARK(BM_FullFill)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckBoxFill)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSheet1Show)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSheet1ShowOfUnmarkedRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBelowFromTheTop)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshChangedRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
