/*
 * Animates by overwriting the series' mandatory values: Play copies them to backup_ and opens an
 * update, Frame writes one step for one group of points per tick, and Finish puts the copy back
 * and closes the update. A run is live while frames_ is set, so Finish may be reached from a tick,
 * a destroyed series or the destructor and still does its work once per run. The clipping tool
 * instead hangs two callbacks on its series and uses Clipped to pair a clip with its removal.
 */
#include "chart/chart_series_animation.h"

#include <algorithm>

#include "chart/chart_axis_panel.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_series.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"

namespace tarv::chart {

TimerFrameTicker::TimerFrameTicker() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onFrame_) onFrame_();
  });
}

void TimerFrameTicker::Start(std::function<void()> onFrame) {
  onFrame_ = std::move(onFrame);
  // Interval 0 fires again whenever the event loop comes round, until stop().
  timer_.start(0);
}

// ---- TSeriesAnimationTool.

TSeriesAnimationTool::TSeriesAnimationTool(QObject* parent) : TVuzCustomToolSeries(parent) {}

TSeriesAnimationTool::~TSeriesAnimationTool() { Finish(); }

std::string TSeriesAnimationTool::Description() const {
  return Text(GalleryText::SeriesAnimation);
}

void TSeriesAnimationTool::SetTicker(FrameTicker* ticker) {
  // Stop has to come before the assignment, because Ticker() picks its object through ticker_. The
  // run then goes on from the frame it had reached.
  if (Running()) Ticker().Stop();
  ticker_ = ticker;
  if (Running()) Ticker().Start([this] { Frame(); });
}

void TSeriesAnimationTool::Play() {
  TChartSeries* s = ToolChartSeries(*this);
  // A second Play during a run would copy half-animated values into backup_ and lose the real
  // ones.
  if (!s || Running()) return;
  series_ = s;
  // Freed mid-run: the run ends without touching it.
  seriesGone_ = QObject::connect(s, &QObject::destroyed, this, [this] { Finish(); });
  const TChartValueList& values = s->MandatoryValueList();
  backup_.resize(static_cast<size_t>(s->PointCount()));
  for (int i = 0; i < s->PointCount(); ++i) backup_[static_cast<size_t>(i)] = values.Value(i);
  // Finish makes the matching EndUpdate call.
  s->BeginUpdate();
  stopped_ = false;
  forward_ = true;
  frames_.emplace(s->PointCount(), DrawEvery, Steps);
  StartPass();
  Ticker().Start([this] { Frame(); });
}

void TSeriesAnimationTool::StartPass() {
  TChartSeries* s = series_.data();
  TChartValueList& values = s->MandatoryValueList();
  // The minimum must be read before the loop flattens the points. Values 3, 8, 5 give start_ 3,
  // and the pass begins at 3, 3, 3.
  start_ = StartAtMin ? values.MinValue() : StartValue;
  for (int i = 0; i < s->PointCount(); ++i) values.SetValue(i, start_);
  frames_->Restart();
  passStarted_ = true;
  RefreshChart();
}

void TSeriesAnimationTool::RestoreValues() {
  TChartSeries* s = series_.data();
  if (!s) return;
  TChartValueList& values = s->MandatoryValueList();
  // Points may have been added or removed during the run, so the copy goes back only as far as
  // both counts reach.
  const int n = std::min(s->PointCount(), static_cast<int>(backup_.size()));
  for (int i = 0; i < n; ++i) values.SetValue(i, backup_[static_cast<size_t>(i)]);
}

void TSeriesAnimationTool::RefreshChart() {
  if (TCustomAxisPanel* chart = ToolPanel(*this)) chart->Invalidate();
}

void TSeriesAnimationTool::Frame() {
  TChartSeries* s = series_.data();
  if (!s || !frames_) {
    Finish();
    return;
  }
  // Stop() merely sets the flag; the run is ended here, on the next tick, before anything more is
  // written.
  if (stopped_) {
    Finish();
    return;
  }
  if (!passStarted_) StartPass();
  TChartValueList& values = s->MandatoryValueList();
  const AnimationGroup g = frames_->Points();
  const int e = frames_->Step();
  // forward_ flips after a pass in both looping modes, but it counts for salCircular alone.
  const bool backward = Loop == salCircular && !forward_;
  for (int i = g.first; i <= g.last && i < s->PointCount(); ++i)
    values.SetValue(i, AnimationValue(start_, backup_[static_cast<size_t>(i)], e,
                                      frames_->Steps(), backward));
  if (OnStep) OnStep(*this, e);
  RefreshChart();
  if (!frames_ || frames_->Next()) return;  // OnStep may have ended the run
  // The pass is over: the series' own values.
  RestoreValues();
  RefreshChart();
  // The next pass starts on the next tick, so the chart can show the series' own values in
  // between.
  passStarted_ = false;
  if (Loop == salNo) {
    Finish();
  } else {
    forward_ = !forward_;
  }
}

void TSeriesAnimationTool::Finish() {
  if (!frames_) return;
  Ticker().Stop();
  // Clearing frames_ first makes a nested Finish return at once.
  frames_.reset();
  passStarted_ = false;
  stopped_ = true;
  QObject::disconnect(seriesGone_);
  // QPointer is already null when destroyed() is emitted, so a dying series is skipped here.
  if (TChartSeries* s = series_.data()) {
    RestoreValues();
    s->EndUpdate();
    RefreshChart();
  }
  series_ = nullptr;
  backup_.clear();
}

// ---- TClipSeriesTool.

TClipSeriesTool::TClipSeriesTool(QObject* parent) : TVuzCustomToolSeries(parent) {}

TClipSeriesTool::~TClipSeriesTool() { Unhook(); }

std::string TClipSeriesTool::Description() const { return Text(GalleryText::ClipSeries); }

void TClipSeriesTool::Unhook() {
  if (TChartSeries* s = ToolChartSeries(*this)) {
    s->BeforeDrawValues = nullptr;
    s->AfterDrawValues = nullptr;
  }
}

void TClipSeriesTool::SetSeries(PanelSeries* series) {
  // Must run before the base call, while ToolChartSeries still gives the previous series.
  Unhook();
  TVuzCustomToolSeries::SetSeries(series);
  if (TChartSeries* s = ToolChartSeries(*this)) {
    s->BeforeDrawValues = [this](TChartSeries&) { StartClip(); };
    s->AfterDrawValues = [this](TChartSeries&) { EndClip(); };
  }
}

void TClipSeriesTool::StartClip() {
  TChartSeries* s = ToolChartSeries(*this);
  TCustomAxisPanel* chart = s ? s->ParentChart() : nullptr;
  if (!chart || !chart->ClippingAllowed()) return;
  const TChartAxisCore* h = s->GetHorizAxis();
  const TChartAxisCore* v = s->GetVertAxis();
  if (!h || !v) return;
  // An axis may run either way in pixels: a vertical one from 300 to 20 still gives 20 as the
  // smaller edge and 300 as the larger.
  chart->Canvas().ClipToRect({std::min(h->StartPixel(), h->EndPixel()),
                              std::min(v->StartPixel(), v->EndPixel()),
                              std::max(h->StartPixel(), h->EndPixel()),
                              std::max(v->StartPixel(), v->EndPixel())});
  Clipped = true;
}

void TClipSeriesTool::EndClip() {
  // StartClip can return without clipping; removing a clip then would undo one this tool did not
  // set.
  if (!Clipped) return;
  Clipped = false;
  TChartSeries* s = ToolChartSeries(*this);
  if (TCustomAxisPanel* chart = s ? s->ParentChart() : nullptr) chart->Canvas().RemoveClip();
}

}  // namespace tarv::chart
