// The buffering layer, below the Printer and above the wrap layer. With
// buffering on, job data (types 0 and 3) goes into a ring buffer and the
// writer returns at once; a print thread sends it down in bursts once the
// send threshold is queued. Any other write first stops the print thread,
// which sends everything queued, so commands never overtake job data and
// only one thread writes below this layer at a time. A cancel (types 6 and
// 7) drops the queued job data and ends job data on this connection.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "transport/hostlink/CircularBuffer.h"
#include "transport/hostlink/Connectable.h"

namespace hostlink {

class BufferingProtocol : public Protocol {
 public:
  // Reads BUFFER, MAXBUFFERSIZE and CIRCULARBUFFERSIZE from the environment.
  BufferingProtocol();
  // Stops a running print thread without sending more.
  ~BufferingProtocol() override;

  // 0, or 8 when the thread cannot be created.
  int startPrintThread();
  // Lets the print thread send what is queued, then waits until it ended.
  void stopPrintThread();

  bool buffering() const { return buffering_; }
  unsigned ringCapacity() const { return capacity_; }
  unsigned sendThreshold() const { return threshold_; }
  bool printThreadRunning() const { return running_.load(); }
  // True once the print thread has been told to stop (it may still be
  // sending what is queued).
  bool stopRequested() const { return !run_.load(); }

  // Test seam: called on the print thread after each pass over the ring,
  // before the thread decides whether to go on. Set before the first
  // job-data write.
  void setPassHook(std::function<void()> hook) { passHook_ = std::move(hook); }

  // Pauses, in milliseconds (scaled by the transport clock in tests).
  static constexpr unsigned kStartPauseMs = 2000;
  static constexpr unsigned kRoomPollMs = 21;
  static constexpr unsigned kThresholdPollMs = 20;
  // Failed writes of one burst in a row after which the print thread gives
  // up (each has already been tried 5 times by the wrap layer). The failure
  // then stands: job-data writes are refused with its error, and the next
  // write of another type carries it instead of going out, and ends it
  // (the held job data is given up). A cancel ends it too.
  static constexpr int kFailedBurstLimit = 3;

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  int doSetReadCallback(ReadCallback callback) override;
  void doAccept(Data& data) override;

 private:
  void printThread();
  // Sends the record down until it is empty, cancelled or failed; false
  // when the thread must end.
  bool sendBurst(Data& burst);
  void queueJobData(Data& data);
  void writeBelow(Data& data);

  std::unique_ptr<CircularBuffer> ring_;
  unsigned capacity_ = 32768;
  unsigned threshold_ = 8192;
  std::thread thread_;
  std::atomic<bool> run_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> sent_{false};
  bool buffering_ = false;
  unsigned lastType_ = 1;
  std::atomic<unsigned> jobType_{1};
  // A writer waits for room: the print thread sends even below the threshold.
  std::atomic<bool> writerWaiting_{false};
  // Error of the burst the print thread gave up on, reported to the writer
  // whose job data cannot be queued because of it.
  std::atomic<int> failedError_{0};
  // The print thread gave up on job data the printer would not take.
  std::atomic<bool> gaveUp_{false};
  Data unsent_;  // print thread only (or after it was joined)
  std::function<void()> passHook_;
};

}  // namespace hostlink
