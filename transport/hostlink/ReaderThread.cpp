// Adapter reader thread control.
#include "transport/hostlink/ReaderThread.h"

#include <system_error>

namespace hostlink {

int ReaderThread::start(std::function<void()> body) {
  if (thread_.joinable()) {
    // A thread cannot join itself, so a restart from the reader thread fails with 8.
    if (thread_.get_id() == std::this_thread::get_id()) return 8;
    // An earlier thread is told to stop and joined before the new one starts.
    flag_.store(false);
    thread_.join();
  }
  flag_.store(true);
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::system_error&) {
    flag_.store(false);
    return 8;
  }
  return 0;
}

void ReaderThread::stop() {
  flag_.store(false);
  // From the reader thread only the flag is cleared, and its loop ends after the current pass.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace hostlink
