/*
 * Decides when ticks fall due and runs a handler on them from a separate thread. The thread loops
 * on WaitTick, which blocks on a condition variable until the steady clock, or a caller of Tick,
 * provides a tick. In the manual source the two sides move in step through the counters issued,
 * taken and served. Closing the source makes WaitTick return false, which ends the loop and lets
 * the thread be joined.
 */
#include "instruments/tick_source.h"

#include <algorithm>

namespace tarv {

bool RealTickSource::Arm(std::chrono::milliseconds period) {
  std::lock_guard lock(mu_);
  armed_ = true;
  period_ = period;
  next_ = Clock::now() + period;
  cv_.notify_all();
  return true;
}

void RealTickSource::Disarm() {
  std::lock_guard lock(mu_);
  armed_ = false;
  cv_.notify_all();
}

bool RealTickSource::WaitTick() {
  std::unique_lock lock(mu_);
  // After every wake-up the state is read afresh, so a Disarm, a new Arm or a Close during the
  // timed wait takes effect before a tick is reported.
  for (;;) {
    if (closed_) return false;
    if (!armed_) {
      cv_.wait(lock);
      continue;
    }
    const Clock::time_point due = next_;
    const Clock::time_point now = Clock::now();
    // With a 50 ms period, a tick due at 100 and seen at 120 puts the next at 150; seen at 400,
    // the next is due at 400.
    if (now >= due) {
      // A late tick does not bring a burst of catch-up ticks.
      next_ = std::max(due + period_, now);
      return true;
    }
    cv_.wait_until(lock, due);
  }
}

void RealTickSource::Close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  cv_.notify_all();
}

void RealTickSource::Pause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

void RealTickSource::Sleep(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

bool ManualTickSource::Tick() {
  std::unique_lock lock(mu_);
  if (closed_) return false;
  const long target = ++issued_;
  cv_.notify_all();
  cv_.wait(lock, [&] { return closed_ || served_ >= target; });
  return served_ >= target;
}

void ManualTickSource::Ticks(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Tick()) return;
  }
}

long ManualTickSource::TickCount() const {
  std::lock_guard lock(mu_);
  return issued_;
}

void ManualTickSource::RefuseTimers(bool refuse) {
  std::lock_guard lock(mu_);
  refuse_ = refuse;
}

bool ManualTickSource::Arm(std::chrono::milliseconds) {
  std::lock_guard lock(mu_);
  return !refuse_;
}

bool ManualTickSource::WaitTick() {
  std::unique_lock lock(mu_);
  // Coming back here means the previous tick has been handled.
  if (inTick_) {
    inTick_ = false;
    ++served_;
    cv_.notify_all();
  }
  cv_.wait(lock, [&] { return closed_ || taken_ < issued_; });
  if (closed_) return false;
  ++taken_;
  inTick_ = true;
  return true;
}

void ManualTickSource::Close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  cv_.notify_all();
}

void ManualTickSource::Sleep(std::chrono::milliseconds d) {
  // Whole periods only, but at least one tick: 700 ms gives 14 ticks, 20 ms gives 1.
  Ticks(static_cast<int>(std::max<long long>(1, d / kSgdTimerPeriod)));
}

PeriodicTimer::PeriodicTimer(TickSource& source, std::function<void()> onTick)
    : source_(source), onTick_(std::move(onTick)), thread_([this] { Run(); }) {}

PeriodicTimer::~PeriodicTimer() { Shutdown(); }

void PeriodicTimer::Shutdown() {
  // Must come before the join, or the thread could stay blocked in WaitTick.
  source_.Close();
  if (thread_.joinable()) thread_.join();
}

bool PeriodicTimer::Start() {
  std::lock_guard lock(mu_);
  if (!source_.Arm(kSgdTimerPeriod)) return false;
  active_ = true;
  return true;
}

void PeriodicTimer::Stop() {
  std::lock_guard lock(mu_);
  active_ = false;
  source_.Disarm();
}

void PeriodicTimer::Run() {
  while (source_.WaitTick()) {
    bool active;
    {
      std::lock_guard lock(mu_);
      active = active_;
    }
    // Called without the lock, so the handler may itself call Start or Stop.
    if (active) onTick_();
  }
}

}  // namespace tarv
