// The wrapping layer, between the buffering layer (above) and the NPA layer
// (below). Downward it wraps command and job data into NPA packets with a
// 32-bit sequence number, writes each packet and waits until the printer
// acknowledges it, resending when it does not; busy alerts extend the wait.
// Upward it takes acknowledgements and busy alerts out of the reply stream.
//
// Wrapped packet: A5, length (size - 3), 10, 01, 03 (| 80 to resynchronise),
// sequence number, repeat count r, pad count p, p zero bytes, the payload,
// then the sequence number r times; with padding the size is a multiple of 4.
#pragma once

#include <atomic>
#include <cstdint>

#include "transport/hostlink/Connectable.h"
#include "transport/hostlink/Event.h"

namespace hostlink {

class NpaWrapV3Protocol : public Protocol {
 public:
  // Reads MAXPACKETSIZE, PAD and SEQNUMREPEATCOUNT from the environment.
  NpaWrapV3Protocol();
  ~NpaWrapV3Protocol() override;

  // The next wrapped packet carries the resynchronisation bit.
  void resync();

  unsigned maxPayload() const { return maxPayload_; }
  std::uint32_t sequenceNumber() const { return sequence_.load(); }

  // Builds the wrapped packet of n payload bytes with the current sequence
  // number into packet (taking and clearing the resynchronisation flag).
  void wrapData(const unsigned char* payload, unsigned n, Data& packet);
  // Sends one packet and waits for its acknowledgement, with resends; 0, 2
  // (no acknowledgement), 32 (broken pipe) or the error of a lower write
  // that kept failing.
  int writeWrappedData(Data& packet);

  // Timings, in milliseconds (scaled by the transport clock in tests).
  static constexpr unsigned kAckWaitMs = 4000;
  static constexpr unsigned kResendPauseMs = 500;
  static constexpr unsigned kShortWritePauseMs = 22;
  static constexpr int kAttempts = 5;
  // Bounds that keep a send from waiting for ever: the total extension by
  // busy alerts of one wait, a lower write that accepts nothing, and a lower
  // write that keeps failing with an error other than "try again".
  static constexpr unsigned kBusyExtensionLimitMs = 10 * 60 * 1000;
  static constexpr unsigned kStalledWriteLimitMs = 60 * 1000;
  static constexpr unsigned kFailingWriteLimitMs = 2000;
  // How often a wait for an acknowledgement looks for a stop request
  // (END_OF_JOB_STOP_IT); a divisor of kAckWaitMs.
  static constexpr unsigned kStopCheckMs = 250;

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  int doSetReadCallback(ReadCallback callback) override;
  void doAccept(Data& data) override;

 private:
  int writeAll(Data& packet);
  bool waitForAcknowledgement();

  unsigned maxPayload_ = 1024;
  std::atomic<std::uint32_t> sequence_{1};  // written by the writer, compared by the reader
  unsigned char repeat_ = 0;
  Event ack_;
  bool pad_ = false;
  std::atomic<bool> resync_{true};
};

}  // namespace hostlink
