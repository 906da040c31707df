#pragma once
// The measurement run window ("Измерение"): the last recording's voltage and
// current, the stacked half periods of its evaluation, the row being measured and
// its results, and the new-file, stop and replay buttons. It stays on top of the
// main window; the VIV-IRO page drives it.
#include <QWidget>

#include <QRect>

#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "instruments/recording.h"
#include "platform/status.h"

class QLabel;
class QToolButton;

namespace tarv {

class IniFile;
class QtTranslatorHost;
class TtrLang;

namespace chart {
class TChart;
class TLineSeries;
}  // namespace chart

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TForm3";

  explicit TForm3(QWidget* mainWindow);
  ~TForm3() override;

  chart::TChart& Chart1() const { return *chart1_; }
  chart::TChart& Chart2() const { return *chart2_; }
  chart::TLineSeries& Series1() const { return *series1_; }  // voltage, left axis
  chart::TLineSeries& Series2() const { return *series2_; }  // current, right axis
  chart::TLineSeries& Series3() const { return *series3_; }  // stacked half periods
  TtrLang& translator() const { return *trLang_; }

  // Clears the voltage and current series.
  void ClearUpperSeries();
  // Another survey: no trace, row or result of the one before.
  void ClearRun();
  // The left axis scales by itself again (the grounding tests).
  void SetLeftAxisAutomatic();
  // A recording and its evaluation: every sample in one batch, painted once; the
  // left axis takes the voltage range the evaluation saw. `timeAxis`: x is the
  // sample time (a live recording), else the sample index (a replay).
  void ShowRecording(const vdata& v, const RecordingEvaluation& ev, bool timeAxis);
  void SetStatusPanel(int panel, const std::string& text);
  std::string StatusPanel(int panel) const;

  // The buttons' commands; the page sets them.
  std::function<void()> onNewFile, onStop, onReplay;

  // The free screen area the window opens on; none: the main window's screen.
  std::function<QRect()> screenArea;
  // The parts of the main window (global, the most important first) the window
  // keeps off where it has to open over the main window: the row measured, the
  // value columns, the protocol grid.
  std::function<std::vector<QRect>()> keepArea;

  // Where the user put the window: the frame's top left and the window's size.
  // None until the user moves or resizes it.
  std::optional<QRect> UserPlacement() const;
  // The settings file keeps the user's place between runs (section "runwindow").
  void ReadPlacement(const IniFile& ini);
  [[nodiscard]] Status WritePlacement(IniFile& ini) const;
  static constexpr const char* kPlacementSection = "runwindow";

  // The window's own size; it opens no smaller, over the main window where there is
  // no such room beside it, so that its charts keep at least the readable size.
  static constexpr int kDesignWidth = 640;
  static constexpr int kDesignHeight = 480;
  static constexpr int kReadableChartWidth = 400;
  static constexpr int kReadableChartHeight = 140;

  // The traces keep this many pixels off the chart frame.
  static constexpr int kAxisMargin = 8;

  // Shown again when minimised on its own, it comes back where it was; every show
  // leaves it minimised alone, not with the main window.
  void setVisible(bool visible) override;

 protected:
  // Opens beside the main window, off the protocol it fills, until the user puts
  // it elsewhere: then it opens where the user left it.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The first exposure after a show: the frame is known.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRect FreeArea() const;
  // The window's place (the frame's top left and the window's size) where it is no
  // longer where it placed itself: the user moved or resized it. Asked once the
  // window shows on the screen, when the window system's moves framing it are over,
  // however they came.
  std::optional<QRect> MovedByUser() const;

  QRect placedAt_;  // where the window placed itself once shown
  QPoint placedFrame_;  // where the placement put the frame's top left
  // Shown, not yet on the screen: the window system still frames it.
  bool exposePending_ = false;
  // Shown, its frame not yet known: the frame still goes where it was placed.
  bool framePending_ = false;
  std::optional<QRect> userPlacement_;  // as the window was last closed
  chart::TChart* chart1_ = nullptr;
  chart::TChart* chart2_ = nullptr;
  chart::TLineSeries* series1_ = nullptr;
  chart::TLineSeries* series2_ = nullptr;
  chart::TLineSeries* series3_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang_;
};

}  // namespace tarv
