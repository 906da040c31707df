/*
 * Checks how a message queue treats codes by thread: those raised on the thread that built it are
 * shown inside Raise, while those from another thread wait, wake the owner once each and come out
 * in order.
 */
#include "instruments/sgd_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tarv {
namespace {

TEST(SgdMessageQueue, OwnerThreadShowsAtOnceOthersQueueUntilDelivered) {
  std::vector<int> shown;
  std::atomic<int> wakes{0};
  SgdMessageQueue queue([&](int code) { shown.push_back(code); }, [&] { ++wakes; });

  queue.Raise(-2);
  EXPECT_EQ(shown, std::vector<int>{-2});

  std::thread other([&] {
    queue.Raise(-11);
    queue.Raise(-3);
  });
  other.join();
  EXPECT_EQ(shown, std::vector<int>{-2});  // nothing shown on the other thread
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_TRUE(queue.HasPending());

  queue.DeliverPending();
  EXPECT_EQ(shown, (std::vector<int>{-2, -11, -3}));
  EXPECT_FALSE(queue.HasPending());
}

TEST(SgdMessageQueue, QueuedMessagesComeBeforeALaterOneOfTheOwner) {
  std::vector<int> shown;
  SgdMessageQueue queue([&](int code) { shown.push_back(code); });
  std::thread other([&] { queue.Raise(-12); });
  other.join();
  // Raise on the owner first shows the waiting -12, so no DeliverPending call is needed here.
  queue.Raise(-1);
  EXPECT_EQ(shown, (std::vector<int>{-12, -1}));
}

}  // namespace
}  // namespace tarv
