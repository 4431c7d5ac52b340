// Acknowledgement event with a timed wait on a waiter thread.
#include "transport/hostlink/Event.h"

#include <system_error>

#include "transport/hostlink/Clock.h"

namespace hostlink {

Event::Event() = default;

Event::~Event() {
  if (waiter_.joinable()) waiter_.join();
}

void Event::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  code_ = kAcknowledged;
  signalled_ = false;
}

void Event::signal(int code) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The code is overwritten unless an acknowledgement is already held, but signalled_ is set
    // either way.
    if (!(signalled_ && code_ == kAcknowledged)) code_ = code;
    signalled_ = true;
  }
  condition_.notify_all();
}

void Event::rearmAfterBusy() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (signalled_ && code_ == kBusy) {
    code_ = kAcknowledged;
    signalled_ = false;
  }
}

void Event::timedWait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate guards against spurious wakeups; wait_for returns false only when the time ran
  // out with no signal.
  if (!condition_.wait_for(lock, clock::Scaled(timeoutMs_), [this] { return signalled_; })) code_ = kTimeout;
}

bool Event::wait(unsigned milliseconds) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // A signal that came before the wait is answered at once, without starting a thread.
    if (signalled_) return code_ == kAcknowledged;
    timeoutMs_ = milliseconds;
  }
  try {
    // The thread is joined at once, so the caller blocks either way. Because it is joined, waiter_
    // is never reassigned while still joinable.
    waiter_ = std::thread(&Event::timedWait, this);
    waiter_.join();
  } catch (const std::system_error&) {
    // No thread to be had: wait on the caller's own thread.
    timedWait();
  }
  return getErrorCode() == kAcknowledged;
}

int Event::getErrorCode() {
  std::lock_guard<std::mutex> guard(mutex_);
  return code_;
}

}  // namespace hostlink
