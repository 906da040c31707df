#pragma once
// The instrument waits of the user-interface thread: instead of sleeping, each
// 50 ms poll runs a local event loop, so that the windows repaint while the
// instrument works. While a wait runs, all user input is eaten except the input
// of the one control that may act mid-wait (the run window's Stop).
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "instruments/tick_source.h"

class QCoreApplication;

namespace tarv {

class EventLoopTickSource : public TickSource {
 public:
  // `inner` gives the ticks of the instrument layer's timer. When `innerPaces` is
  // set (hand-given ticks in tests), a poll first lets `inner` hand out its tick and
  // then handles the pending events at once; otherwise a poll waits its time in
  // the local event loop.
  EventLoopTickSource(TickSource& inner, bool innerPaces);
  ~EventLoopTickSource() override;

  // The control whose input passes during a wait (and its children).
  void SetAllowedDuringWait(QWidget* w) { allowed_ = w; }
  bool Waiting() const { return depth_ > 0; }
  // Polls run so far (for the stall probe and tests).
  long Polls() const { return polls_; }

  bool Arm(std::chrono::milliseconds period) override { return inner_.Arm(period); }
  void Disarm() override { inner_.Disarm(); }
  bool WaitTick() override { return inner_.WaitTick(); }
  void Close() override { inner_.Close(); }
  void Pause(std::chrono::milliseconds d) override { inner_.Pause(d); }
  void Sleep(std::chrono::milliseconds d) override;
  // Handles the pending events now, with input blocked as in a wait.
  void ProcessPending();

 private:
  class InputFilter;
  // Installs the input filter on the first wait.
  void InstallFilter(QCoreApplication& app);
  TickSource& inner_;
  bool innerPaces_;
  QPointer<QWidget> allowed_;
  InputFilter* filter_ = nullptr;
  int depth_ = 0;
  long polls_ = 0;
};

}  // namespace tarv
