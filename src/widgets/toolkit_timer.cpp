/*
 * Implements TTimer on a QTimer, which needs a running Qt event loop to tick; new timers are
 * stopped, at 1000 ms.
 */
#include "widgets/toolkit_timer.h"

#include <QTimer>

namespace tarv {
namespace {

class QtTimer final : public TTimer {
 public:
  QtTimer() {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (OnTimer) OnTimer();
    });
  }
  void SetInterval(int ms) override { timer_.setInterval(ms); }  // QTimer restarts an active timer
  int Interval() const override { return timer_.interval(); }
  void SetEnabled(bool on) override {
    // Starting an active QTimer would restart its countdown, so enabling it twice changes nothing.
    if (on == timer_.isActive()) return;
    if (on) {
      timer_.start();
    } else {
      timer_.stop();
    }
  }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<TTimer> NewQtTimer() { return std::make_unique<QtTimer>(); }

}  // namespace tarv
