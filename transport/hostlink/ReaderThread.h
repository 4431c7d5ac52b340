// The reader thread of an adapter: a run flag and one thread that reads
// while the flag is set. Stopping joins the thread, except from the thread
// itself, which only clears the flag.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace hostlink {

class ReaderThread {
 public:
  ReaderThread() = default;
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;
  ~ReaderThread() { stop(); }

  // 0, or 8 when the thread cannot be created.
  int start(std::function<void()> body);
  void stop();
  bool keepReading() const { return flag_.load(); }
  bool active() const { return thread_.joinable(); }

 private:
  std::atomic<bool> flag_{false};
  std::thread thread_;
};

}  // namespace hostlink
