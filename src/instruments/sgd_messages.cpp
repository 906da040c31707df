/*
 * Messages raised off the owner thread wait under a mutex until the owner shows them, oldest first
 * and ahead of any it raises itself.
 */
#include "instruments/sgd_messages.h"

namespace tarv {

SgdMessageQueue::SgdMessageQueue(std::function<void(int)> show, std::function<void()> wake)
    : owner_(std::this_thread::get_id()), show_(std::move(show)), wake_(std::move(wake)) {}

void SgdMessageQueue::Raise(int code) {
  if (std::this_thread::get_id() == owner_) {
    // Earlier messages from other threads come first.
    DeliverPending();
    if (show_) show_(code);
    return;
  }
  {
    std::lock_guard lock(mu_);
    pending_.push_back(code);
  }
  if (wake_) wake_();
}

void SgdMessageQueue::DeliverPending() {
  std::vector<int> codes;
  {
    std::lock_guard lock(mu_);
    // Taking the list out lets show_ run unlocked, so a handler may raise again without deadlock.
    codes.swap(pending_);
  }
  for (int code : codes) {
    if (show_) show_(code);
  }
}

bool SgdMessageQueue::HasPending() const {
  std::lock_guard lock(mu_);
  return !pending_.empty();
}

}  // namespace tarv
