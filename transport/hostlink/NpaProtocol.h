// The lowest protocol layer: cuts the printer's byte stream, read in
// arbitrary pieces by the adapter, into NPA packets, keeps an incomplete
// packet until its rest arrives, joins packets sent in fragments (flag bit
// 0x20) and passes each whole packet up typed as a reply (4) or an alert (5).
// Downward everything passes unchanged.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "transport/hostlink/Connectable.h"

namespace hostlink {

class NpaProtocol : public Protocol {
 public:
  NpaProtocol();
  ~NpaProtocol() override;

  // True when the byte at offset 4 is 0xF0, 0xFD or 0xFF.
  static bool isAlert(const Data& packet);
  // True for the printer's acknowledgement of a wrapped packet: 9 bytes,
  // length 6, id byte 0x01 (the wrapped-data command, whose only answers
  // these are), accepted or rejected.
  static bool isAcknowledgement(const Data& packet);
  // Joins one complete packet into the reply or alert record and passes the
  // record up when the packet is complete.
  void queueData(Data& packet);

  // A joined packet never grows beyond this; a longer chain of fragments is
  // dropped as malformed (its length field could not describe it anyway).
  static constexpr std::size_t kMaxJoinedPacket = 0xFFFF + 3;
  // An incomplete packet, or a chain of fragments, that has not ended this
  // long after its first byte arrived (scaled by the transport clock) never
  // will: it is given up, so that noise cannot keep later reads glued to it
  // nor a stale fragment be joined to a later reply. Held bytes age also
  // while the line is idle: the adapter passes up an empty read then. They
  // age only while the layer waits for the line, not while a read is being
  // handed up: the host's callback runs inside a read, and however long it
  // takes, the bytes behind it were only unread, not late.
  static constexpr unsigned kPendingLimitMs = 2000;

  // Test seam: where the layer reads the time (the steady clock unless
  // set). Set before the first read.
  using TimeSource = std::function<std::chrono::steady_clock::time_point()>;
  void setTimeSource(TimeSource source) { now_ = std::move(source); }

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  int doSetReadCallback(ReadCallback callback) override;
  void doAccept(Data& data) override;

 private:
  // Cuts one read into packets, with waited_ as the time.
  void cut(Data& data);

  // A reply or an alert being joined from its fragments.
  struct Chain {
    Data record;
    // The chain grew past kMaxJoinedPacket: its remaining fragments are
    // dropped up to the one that ends it.
    bool dropping = false;
    std::chrono::steady_clock::duration since{};  // its first fragment, on waited_
  };

  // Touched only on the adapter's reader thread.
  Chain reply_;
  Chain alert_;
  Data pending_;
  std::chrono::steady_clock::duration pendingSince_{};  // its first byte, on waited_
  // The time spent waiting for the line: the sum of the gaps between the
  // end of one read and the arrival of the next.
  std::chrono::steady_clock::duration waited_{};
  std::chrono::steady_clock::time_point readEnded_{};
  bool readBefore_ = false;
  Data work_;
  Data acknowledgement_;
  TimeSource now_ = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace hostlink
