#pragma once
// A tool that animates a series from a start value to its own values, and one
// that clips a series' drawing to the rectangle of its axes.
//
// Play starts frames driven by a frame ticker (a QTimer in the program, ticks by
// hand in tests) and returns at once, so nothing runs inside the call that could
// free the chart or the series under it. Freeing the series, the chart or the tool
// ends the run; the series gets its own values back while it lives.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_tools.h"
#include "chart/core/tool_math.h"

namespace tarv::chart {

class TChartSeries;

// Calls onFrame at every frame between Start and Stop.
class FrameTicker {
 public:
  virtual ~FrameTicker() = default;
  virtual void Start(std::function<void()> onFrame) = 0;
  virtual void Stop() = 0;
};

// Frames from a QTimer, one per turn of the event loop.
class TimerFrameTicker : public FrameTicker {
 public:
  TimerFrameTicker();
  void Start(std::function<void()> onFrame) override;
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
  std::function<void()> onFrame_;
};

enum TSeriesAnimationLoop : std::uint8_t { salNo, salOneWay, salCircular };

class TSeriesAnimationTool : public TVuzCustomToolSeries {
 public:
  explicit TSeriesAnimationTool(QObject* parent = nullptr);
  ~TSeriesAnimationTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TSeriesAnimToolEditor"; }

  int DrawEvery = 0;
  TSeriesAnimationLoop Loop = salNo;
  bool StartAtMin = true;
  double StartValue = 0;
  // Below 1 plays as 1.
  int Steps = 100;
  std::function<void(TSeriesAnimationTool&, int step)> OnStep;
  bool Stopped() const { return stopped_; }
  bool Running() const { return frames_.has_value(); }

  // Starts a run unless one is running or there is no series; returns at once.
  virtual void Play();
  // The running pass ends at its next frame with the series' own values.
  void Stop() { stopped_ = true; }
  // The ticker frames come from (none: the tool's own timer); the caller keeps it.
  void SetTicker(FrameTicker* ticker);

 private:
  FrameTicker& Ticker() { return ticker_ ? *ticker_ : own_; }
  void Frame();
  void StartPass();
  void RestoreValues();
  void RefreshChart();
  // Ends the run; the values come back when the series lives.
  void Finish();

  TimerFrameTicker own_;
  FrameTicker* ticker_ = nullptr;
  QPointer<TChartSeries> series_;
  QMetaObject::Connection seriesGone_;
  std::vector<double> backup_;
  std::optional<AnimationFrames> frames_;
  bool stopped_ = true;
  bool forward_ = true;
  bool passStarted_ = false;
  double start_ = 0;
};

class TClipSeriesTool : public TVuzCustomToolSeries {
 public:
  explicit TClipSeriesTool(QObject* parent = nullptr);
  ~TClipSeriesTool() override;
  std::string Description() const override;

  bool Clipped = false;
  // Takes over the series' BeforeDrawValues and AfterDrawValues (replacing its
  // own handlers) and gives the previous series' back empty.
  void SetSeries(PanelSeries* series) override;
  void StartClip();
  void EndClip();

 private:
  void Unhook();
};

}  // namespace tarv::chart
