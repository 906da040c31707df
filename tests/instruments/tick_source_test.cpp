#include "instruments/tick_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tarv {
namespace {

TEST(ManualTicks, HandlerRunsOnTheTimerThreadOnlyWhileStarted) {
  ManualTickSource ticks;
  int handled = 0;  // written on the timer thread, read here after Tick returned
  std::thread::id handlerThread;
  PeriodicTimer timer(ticks, [&] {
    ++handled;
    handlerThread = std::this_thread::get_id();
  });
  ticks.Ticks(3);
  EXPECT_EQ(handled, 0);  // not started
  ASSERT_TRUE(timer.Start());
  ticks.Ticks(2);
  EXPECT_EQ(handled, 2);  // Tick returns once its tick was handled
  EXPECT_NE(handlerThread, std::this_thread::get_id());
  timer.Stop();
  ticks.Tick();
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(ticks.TickCount(), 6);
}

TEST(ManualTicks, HandlerMayStopAndRestartItsOwnTimer) {
  ManualTickSource ticks;
  int handled = 0;
  PeriodicTimer* self = nullptr;
  PeriodicTimer timer(ticks, [&] {
    ++handled;
    self->Stop();
    if (handled == 1) self->Start();  // a second timer, as a recording's acquisition wait
  });
  self = &timer;
  ASSERT_TRUE(timer.Start());
  ticks.Ticks(4);
  EXPECT_EQ(handled, 2);
}

TEST(ManualTicks, RefusedTimerDoesNotStart) {
  ManualTickSource ticks;
  int handled = 0;
  PeriodicTimer timer(ticks, [&] { ++handled; });
  ticks.RefuseTimers(true);
  EXPECT_FALSE(timer.Start());
  ticks.Tick();
  EXPECT_EQ(handled, 0);
  ticks.RefuseTimers(false);
  EXPECT_TRUE(timer.Start());
}

TEST(ManualTicks, SleepIsOneTickPerPeriod) {
  ManualTickSource ticks;
  PeriodicTimer timer(ticks, [] {});
  const std::pair<int, long> cases[] = {{50, 1}, {700, 14}, {500, 10}, {20, 1}, {120, 2}};
  long before = 0;
  for (auto [ms, expected] : cases) {
    ticks.Sleep(std::chrono::milliseconds(ms));
    EXPECT_EQ(ticks.TickCount() - before, expected) << ms;
    before = ticks.TickCount();
  }
}

TEST(ManualTicks, ClosedSourceGivesNoMoreTicks) {
  ManualTickSource ticks;
  {
    PeriodicTimer timer(ticks, [] {});
  }
  EXPECT_FALSE(ticks.Tick());
}

TEST(RealTicks, ShutdownEndsAWaitingTimerThread) {
  RealTickSource ticks;
  std::atomic<int> handled{0};
  PeriodicTimer timer(ticks, [&] { ++handled; });
  // Not armed: the thread waits without ticking until it is shut down.
  timer.Shutdown();
  EXPECT_EQ(handled.load(), 0);
  timer.Shutdown();  // idempotent
}

}  // namespace
}  // namespace tarv
