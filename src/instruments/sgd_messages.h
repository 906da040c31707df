#pragma once
// How the instrument layer's message boxes reach the user. A failure found on the
// user-interface thread is shown at once; one found on the timer or reader thread
// is queued and handed to the user-interface thread as a queued call (the window
// connects `wake` to a queued invocation of DeliverPending).
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarv {

class SgdMessageSink {
 public:
  virtual ~SgdMessageSink() = default;
  // The message box of a result code (SgdErrorText). Any thread.
  virtual void Raise(int code) = 0;
};

class SgdMessageQueue : public SgdMessageSink {
 public:
  // `show` runs on the owner thread (the one constructing the queue) only; `wake`
  // runs on the raising thread after a message was queued.
  SgdMessageQueue(std::function<void(int code)> show, std::function<void()> wake = {});

  void Raise(int code) override;
  // Owner thread: shows the queued messages in the order they were raised.
  void DeliverPending();
  bool HasPending() const;

 private:
  std::thread::id owner_;
  std::function<void(int)> show_;
  std::function<void()> wake_;
  mutable std::mutex mu_;
  std::vector<int> pending_;
};

}  // namespace tarv
