#pragma once
// Timers on a clock that tests advance by hand: due timers fire in time order, each
// at its own time, with no event loop.
#include <algorithm>
#include <memory>
#include <set>

#include "widgets/toolkit_timer.h"

namespace tarv::testing {

class FakeClock {
 public:
  class Timer final : public TTimer {
   public:
    explicit Timer(FakeClock& clock) : clock_(clock) { clock_.timers_.insert(this); }
    ~Timer() override { clock_.timers_.erase(this); }
    void SetInterval(int ms) override {
      interval_ = ms;
      if (enabled_) due_ = clock_.now_ + interval_;
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool on) override {
      if (on && !enabled_) due_ = clock_.now_ + interval_;
      enabled_ = on;
    }
    bool Enabled() const override { return enabled_; }

   private:
    friend class FakeClock;
    FakeClock& clock_;
    int interval_ = 1000;
    bool enabled_ = false;
    long due_ = 0;
  };

  std::unique_ptr<TTimer> NewTimer() { return std::make_unique<Timer>(*this); }
  TTimerFactory Factory() {
    return [this] { return NewTimer(); };
  }

  // Moves time on by ms, firing every timer that falls due on the way.
  void Advance(int ms) {
    const long end = now_ + ms;
    while (true) {
      Timer* next = nullptr;
      for (Timer* t : timers_) {
        if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
      }
      if (!next) break;
      now_ = next->due_;
      next->due_ = now_ + std::max(1, next->interval_);
      if (next->OnTimer) next->OnTimer();
    }
    now_ = end;
  }
  long Now() const { return now_; }
  int LiveTimers() const { return static_cast<int>(timers_.size()); }

 private:
  long now_ = 0;
  std::set<Timer*> timers_;
};

}  // namespace tarv::testing
