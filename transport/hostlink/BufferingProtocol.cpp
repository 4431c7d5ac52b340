// Buffering layer and its print thread.
#include "transport/hostlink/BufferingProtocol.h"

#include <system_error>
#include <vector>

#include "transport/hostlink/Clock.h"
#include "transport/hostlink/Environment.h"
#include "transport/interface/HDCDataType.h"

namespace hostlink {

namespace {

constexpr int kBrokenPipe = 32;
constexpr int kNoThread = 8;

bool IsJobData(unsigned type) { return type == HDC_JOB_DATA || type == HDC_WRAPPED_JOB_DATA; }
bool IsCancel(unsigned type) { return type == HDC_CANCEL_WRAPPED || type == HDC_CANCEL_PLAIN; }

}  // namespace

BufferingProtocol::BufferingProtocol() {
  buffering_ = env::FirstCharIsOne("BUFFER");
  threshold_ = env::GetUnsigned("MAXBUFFERSIZE", 8192);
  capacity_ = env::GetUnsigned("CIRCULARBUFFERSIZE", 32768);
  ring_.reset(new CircularBuffer(capacity_));
  capacity_ = ring_->capacity();
  unsent_.setType(HDC_JOB_DATA);
}

BufferingProtocol::~BufferingProtocol() {
  // Nothing below may be written once the chain is being taken apart.
  cancelled_.store(true);
  run_.store(false);
  if (thread_.joinable()) thread_.join();
}

int BufferingProtocol::doOpen() { return below() != nullptr ? below()->open() : 1; }
int BufferingProtocol::doClose() {
  // Queued job data goes out while the device is still open, and no thread
  // of this layer writes to a closed one.
  if (running_.load()) stopPrintThread();
  return below() != nullptr ? below()->close() : 1;
}
int BufferingProtocol::doSetReadCallback(ReadCallback callback) {
  return below() != nullptr ? below()->setReadCallback(callback) : 1;
}

void BufferingProtocol::doAccept(Data& data) {
  if (data.getSize() != 0 && above() != nullptr) above()->accept(data);
}

void BufferingProtocol::writeBelow(Data& data) {
  if (below() != nullptr) {
    below()->write(data);
  } else {
    data.setErrorCode(1);
  }
}

int BufferingProtocol::startPrintThread() {
  if (thread_.joinable()) thread_.join();  // a thread that ended by itself
  run_.store(true);
  // Marked running before it exists, so a writer never takes a thread that
  // is still starting for one that has ended.
  running_.store(true);
  try {
    thread_ = std::thread(&BufferingProtocol::printThread, this);
  } catch (const std::system_error&) {
    run_.store(false);
    running_.store(false);
    failedError_.store(kNoThread);
    return kNoThread;
  }
  return 0;
}

void BufferingProtocol::stopPrintThread() {
  run_.store(false);
  if (thread_.joinable()) thread_.join();
  running_.store(false);
}

void BufferingProtocol::doWrite(Data& data) {
  const unsigned type = data.getType();
  lastType_ = type;
  if (env::IsSet("BACKEND_EXITING")) return;
  if (IsJobData(type)) jobType_.store(type);
  if (!buffering_) {
    writeBelow(data);
    return;
  }
  if (IsCancel(type)) {
    cancelled_.store(true);
    stopPrintThread();
    gaveUp_.store(false);
    failedError_.store(0);
    unsent_.clear();
    if (sent_.load()) writeBelow(data);
    ring_->flush();
    return;
  }
  if (IsJobData(type)) {
    queueJobData(data);
    return;
  }
  if (running_.load()) stopPrintThread();
  if (gaveUp_.exchange(false)) {
    // Job data queued before this write never reached the printer. The
    // write must not go out as if it had (an end of job would close a job
    // the printer never got): it carries the failure instead, and what was
    // held is given up with it, so that later writes start afresh.
    const int error = failedError_.exchange(0);
    data.setErrorCode(error != 0 ? error : 2);
    unsent_.clear();
    ring_->flush();
    return;
  }
  writeBelow(data);
}

void BufferingProtocol::queueJobData(Data& data) {
  if (cancelled_.load()) return;
  if (!running_.load() && thread_.joinable()) thread_.join();
  if (gaveUp_.load()) {
    // The printer did not take the job data before this record; queued
    // behind it, this one would never arrive either.
    data.setErrorCode(failedError_.load());
    return;
  }
  if (!running_.load()) {
    startPrintThread();
    clock::SleepMs(kStartPauseMs);
  }
  // A record larger than the ring goes in in ring-sized pieces, so it can
  // never wait for room that cannot exist.
  const unsigned char* bytes = data.get();
  std::size_t remaining = data.getSize();
  while (remaining != 0) {
    const unsigned piece = remaining < capacity_ ? static_cast<unsigned>(remaining) : capacity_;
    if (piece == 0) return;
    bool stopAsked = false;
    while (ring_->getAvailableSpace() < piece && !cancelled_.load()) {
      if (!running_.load() && !thread_.joinable()) break;
      if (!running_.load() && thread_.joinable()) {
        // The print thread gave up (or ended): nothing will make room.
        thread_.join();
        break;
      }
      writerWaiting_.store(true);
      clock::SleepMs(kRoomPollMs);
      if (env::StopRequested()) {
        stopAsked = true;
        break;
      }
    }
    writerWaiting_.store(false);
    if (cancelled_.load()) return;
    if (ring_->writeBytes(bytes, piece) == 0) {
      // Dropped: on request (END_OF_JOB_STOP_IT), silently; because the
      // print thread could not send, with its error.
      if (!stopAsked) {
        const int error = gaveUp_.load() ? failedError_.load() : failedError_.exchange(0);
        data.setErrorCode(error != 0 ? error : 2);
      }
      return;
    }
    bytes += piece;
    remaining -= piece;
  }
}

bool BufferingProtocol::sendBurst(Data& burst) {
  int failures = 0;
  while (burst.getSize() != 0 && !cancelled_.load()) {
    burst.setBytesWritten(0);
    burst.setErrorCode(0);
    writeBelow(burst);
    sent_.store(true);
    const int error = burst.getErrorCode();
    if (error == kBrokenPipe) {
      env::Set("BACKEND_EXITING", " ");
      run_.store(false);
      burst.clear();
      return false;
    }
    std::size_t written = burst.getBytesWritten();
    if (written > burst.getSize()) written = burst.getSize();
    if (error == 0 && written != 0) {
      burst.consume(written);
      failures = 0;
      continue;
    }
    // Asked to stop, the thread does not try again.
    if (++failures >= kFailedBurstLimit || env::StopRequested()) {
      failedError_.store(error != 0 ? error : 2);
      gaveUp_.store(true);
      return false;
    }
  }
  return true;
}

void BufferingProtocol::printThread() {
  bool keepGoing = sendBurst(unsent_);
  while (keepGoing && !cancelled_.load()) {
    // The run flag is read before the ring: the writer queues its records
    // before it clears the flag, so a pass that starts after the flag was
    // seen clear takes every byte queued before the stop. The pass that saw
    // it clear is the last one; a thread stopped before it got to run still
    // makes it, so no command overtakes queued job data.
    const bool lastPass = !run_.load();
    while (!lastPass && ring_->getAvailableBytes() < threshold_ && run_.load() && !writerWaiting_.load()) {
      clock::SleepMs(kThresholdPollMs);
    }
    const unsigned queued = ring_->getAvailableBytes();
    if (queued != 0) {
      std::vector<unsigned char> bytes(queued);
      ring_->readBytes(bytes.data(), queued);
      Data burst(bytes.data(), queued);
      burst.setType(jobType_.load());
      keepGoing = sendBurst(burst);
      if (!keepGoing && burst.getSize() != 0) unsent_ = burst;
    }
    if (passHook_) passHook_();
    if (lastPass) break;
  }
  running_.store(false);
}

}  // namespace hostlink
