#pragma once
// A timer the components own through an interface, so that tests step time by hand:
// the application makes QTimer-backed ones, tests a fake clock's.
#include <functional>
#include <memory>

namespace tarv {

class TTimer {
 public:
  virtual ~TTimer() = default;
  // A new interval restarts an enabled timer from now.
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;

  std::function<void()> OnTimer;
};

using TTimerFactory = std::function<std::unique_ptr<TTimer>()>;

// A timer on the Qt event loop.
std::unique_ptr<TTimer> NewQtTimer();

}  // namespace tarv
