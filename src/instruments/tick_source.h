#pragma once
// The 50 ms periodic timer of the instrument layer: a thread of its own that runs a
// handler at every tick while the timer is started. When ticks fall due is up to
// an injectable tick source: real time in the program, ticks given by hand in tests
// (which then run in milliseconds, deterministically).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarv {

inline constexpr std::chrono::milliseconds kSgdTimerPeriod{50};

class TickSource {
 public:
  virtual ~TickSource() = default;
  // A timer starts: its ticks fall due every period from now. False when no timer
  // can be created.
  virtual bool Arm(std::chrono::milliseconds period) = 0;
  // The timer stopped: no tick falls due until the next Arm.
  virtual void Disarm() = 0;
  // Timer thread: blocks until the next tick is due; false once closed.
  virtual bool WaitTick() = 0;
  // Ends WaitTick for good (any thread).
  virtual void Close() = 0;
  // A short pause inside a tick, on the timer thread.
  virtual void Pause(std::chrono::milliseconds d) = 0;
  // The user-interface thread's wait between two polls of a result.
  virtual void Sleep(std::chrono::milliseconds d) = 0;
};

// Ticks by the steady clock.
class RealTickSource : public TickSource {
 public:
  bool Arm(std::chrono::milliseconds period) override;
  void Disarm() override;
  bool WaitTick() override;
  void Close() override;
  void Pause(std::chrono::milliseconds d) override;
  void Sleep(std::chrono::milliseconds d) override;

 private:
  using Clock = std::chrono::steady_clock;
  std::mutex mu_;
  std::condition_variable cv_;
  bool armed_ = false;
  bool closed_ = false;
  std::chrono::milliseconds period_{kSgdTimerPeriod};
  Clock::time_point next_{};
};

// Ticks given by hand. Tick() hands one tick to the timer thread and returns once
// the thread has handled it; pauses inside a tick take no time, and every 50 ms of
// the user-interface thread's sleeps is one tick. Needs a PeriodicTimer running on
// it.
class ManualTickSource : public TickSource {
 public:
  // False once the source is closed.
  bool Tick();
  void Ticks(int n);
  // Ticks handed out so far.
  long TickCount() const;
  // Makes every following Arm fail, as when no timer can be created.
  void RefuseTimers(bool refuse);

  bool Arm(std::chrono::milliseconds period) override;
  void Disarm() override {}
  bool WaitTick() override;
  void Close() override;
  void Pause(std::chrono::milliseconds) override {}
  void Sleep(std::chrono::milliseconds d) override;

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  long issued_ = 0;
  long taken_ = 0;
  long served_ = 0;
  bool inTick_ = false;
  bool closed_ = false;
  bool refuse_ = false;
};

// The timer thread. `onTick` runs on it at every tick while the timer is started;
// Start and Stop may be called from any thread, the handler included.
class PeriodicTimer {
 public:
  PeriodicTimer(TickSource& source, std::function<void()> onTick);
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // False when the source cannot create a timer.
  bool Start();
  void Stop();
  // Ends the thread (after the tick it may be running); idempotent.
  void Shutdown();

 private:
  void Run();

  TickSource& source_;
  std::function<void()> onTick_;
  std::mutex mu_;
  bool active_ = false;
  std::thread thread_;  // last: starts after everything above is ready
};

}  // namespace tarv
