// The lowest protocol layer: cuts the printer's byte stream, read in
// arbitrary pieces by the adapter, into NPA packets, keeps an incomplete
// packet until its rest arrives, joins packets sent in fragments (flag bit
// 0x20) and passes each whole packet up typed as a reply (4) or an alert (5).
// Downward everything passes unchanged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "transport/hostlink/ArrivalTimes.h"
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
  // Joins one complete packet, arrived now, into the reply or alert record
  // and passes the record up when the packet is complete.
  void queueData(Data& packet);

  // A joined packet never grows beyond this; a longer chain of fragments is
  // dropped as malformed (its length field could not describe it anyway).
  static constexpr std::size_t kMaxJoinedPacket = 0xFFFF + 3;
  // An incomplete packet, or a chain of fragments, that has not ended this
  // long after its first byte arrived (scaled by the transport clock) never
  // will: it is given up, so that noise cannot keep later reads glued to it
  // nor a stale fragment be joined to a later reply. Every held byte keeps
  // the time it arrived, so all the noise older than this goes at once. Held
  // bytes age also while the line is idle: the adapter passes up an empty
  // read then. They age only while the layer waits for the line, not while
  // a read is being handed up: the host's callback runs inside a read, and
  // however long it takes, the bytes behind it were only unread, not late.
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
  using Duration = std::chrono::steady_clock::duration;
  struct Span;

  // Cuts one read into packets, with waited_ as the time.
  void cut(Data& data);
  // Takes the packets off the front of the bytes, passing `read` up as it
  // is when it stands on its own and begins no packet; returns where the
  // bytes still to be held begin (their end when none are).
  std::size_t cutPackets(const Span& bytes, Data& read);
  // How the bytes from a start byte inside a disproved packet read on:
  // broken off, as whole packets past its end, or so far as packets with
  // the last one still coming.
  struct Run {
    enum Outcome { kBroken, kWhole, kComing } outcome;
    // kComing: where the packet begins whose bytes are not all here yet,
    // and how many bytes held complete it.
    std::size_t packet;
    std::size_t needs;
  };
  Run runFrom(const Span& bytes, std::size_t from, std::size_t at, std::size_t end);
  // Where the stream goes on inside the disproved packet [at, end): the
  // first start byte inside it from which the bytes read on as whole
  // packets past `end`, unless one before it began a later read and reads
  // on with its last packet still coming (the printer's next packet after a
  // header cut off on the line): then it returns `end` and sets what to
  // wait for. `end` when there is neither.
  std::size_t resumePoint(const Span& bytes, std::size_t at, std::size_t end);
  void take(const Span& bytes, std::size_t at, std::size_t size);
  // Lets go of the first `count` held bytes.
  void release(std::size_t count);
  // Joins a packet whose first byte arrived between `earliest` and
  // `latest` (on waited_).
  void join(Data& packet, Duration earliest, Duration latest);

  // A reply or an alert being joined from its fragments.
  struct Chain {
    Data record;
    // The chain grew past kMaxJoinedPacket: its remaining fragments are
    // dropped up to the one that ends it.
    bool dropping = false;
    Duration since{};  // when its first byte arrived, on waited_
  };

  // Touched only on the adapter's reader thread.
  Chain reply_;
  Chain alert_;
  Data pending_;
  // Bytes let go of at the front of pending_'s storage, not yet erased.
  std::size_t pendingGone_ = 0;
  ArrivalTimes arrivals_;  // of the bytes in pending_
  // The run that passed each byte inside a disproved packet (0: none), and
  // how each run ended.
  std::vector<std::uint32_t> tried_;
  std::vector<Run> runs_;
  // While a disproved packet at the front waits for a run inside it: it is
  // looked at again once this many bytes are held (0: none waits), or once
  // the held bytes older than the bound reach past awaitAged_.
  std::size_t awaitBytes_ = 0;
  std::size_t awaitAged_ = 0;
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
