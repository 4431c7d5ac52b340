// The signal that joins the wrap layer's two directions: the writing thread
// waits on it for an acknowledgement, the reader thread signals what the
// printer answered. Codes: 0 acknowledged, 3 time-out, 4 busy, 5 rejected,
// 6 another sequence number.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace hostlink {

class Event {
 public:
  enum Code { kAcknowledged = 0, kTimeout = 3, kBusy = 4, kRejected = 5, kWrongSequence = 6 };

  Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event();

  void reset();
  // An acknowledgement, once signalled, stays until the next reset: a late
  // duplicate or stale acknowledgement cannot overwrite it.
  void signal(int code);
  // Returns at once when signalled since the last reset, else waits on a
  // waiter thread until a signal or the time-out (code 3). True for code 0.
  bool wait(unsigned milliseconds);
  // After a busy alert: clears the signal only when it still holds the busy
  // code, so an acknowledgement that came after the alert is not lost.
  void rearmAfterBusy();
  int getErrorCode();

 private:
  void timedWait();

  std::thread waiter_;
  std::mutex mutex_;
  std::condition_variable condition_;
  unsigned timeoutMs_ = 0;
  int code_ = kAcknowledged;
  bool signalled_ = false;
};

}  // namespace hostlink
