// NPA stream cutter and fragment joiner. Every length read from the wire is
// checked against the bytes actually held.
//
// Bytes that a packet has not finished with are held for the next read, so
// that a packet cut by the adapter's reads at any byte arrives whole, for
// every length its 16-bit field can hold. In a stream of packets the bytes
// after a whole packet begin the next one; so the packet at the front is
// taken once its bytes have all arrived and either nothing follows it yet or
// a start byte does. Nothing else can tell noise from a packet whose rest is
// still on its way, as any bytes may be a payload; two signs show noise:
//
// - A whole packet followed by another byte than a start byte was no packet
//   of the stream, or the bytes after it are stray. The stream is taken up
//   again inside that packet only at a start byte from which the bytes read
//   on as whole packets, each beginning where the one before it ends, the
//   last of them running past the byte that disproved the packet and
//   followed by a start byte or by the end of the bytes held: a header cut
//   off on the line, claiming the bytes of the replies behind it. Its start
//   bytes are tried in order: at the first such one the bytes before it are
//   dropped. But one met before that began a read of its own, and from
//   which the bytes read on as packets with the last one still coming, may
//   be the first of those replies, still arriving: then the packet is held
//   and tried again once that last packet has come or has aged out. Failing
//   both, the packet is taken up as it stands and the rest of the read that
//   brought the disproving byte is dropped: a start byte inside a read
//   whose packet runs past the bytes held is no reason to give up a whole
//   packet.
// - Held bytes whose packet has not completed kPendingLimitMs after its
//   first byte arrived, counting only the time the layer waited for the
//   line. Every held byte keeps the time it arrived, so when the bytes at
//   the front age out, every start byte among them that arrived as long ago
//   and whose packet the bytes held until then did not complete is given up
//   at once; packets they did complete are taken as above.
//
// When all held bytes are given up or dropped, the read stands on its own.
// A header's 16-bit length field is its only bound: the host's packet-size
// limit bounds what the host wraps, not what the printer sends. An empty
// read is the adapter's sign that the line is idle, which lets held bytes
// age out when nothing more comes.
#include "transport/hostlink/NpaProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "transport/hostlink/Clock.h"
#include "transport/interface/HDCDataType.h"
#include "transport/npa/Utility.h"

namespace hostlink {

namespace {

constexpr unsigned char kStartByte = 0xA5;
constexpr unsigned char kMoreFragments = 0x20;
// A packet's length counts the flag byte and at least one id byte.
constexpr std::size_t kMinLength = 2;
// The start byte and the length field.
constexpr std::size_t kLengthEnd = 3;

std::size_t PacketSize(const unsigned char* bytes) {
  return Utility::ExtractShortFromBuffer(bytes + 1) + kLengthEnd;
}

// The offset of the first start byte in [from, to) of the bytes, or `to`.
std::size_t NextStart(const unsigned char* bytes, std::size_t from, std::size_t to) {
  if (from >= to) return to;
  const void* next = std::memchr(bytes + from, kStartByte, to - from);
  return next != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(next) - bytes) : to;
}

}  // namespace

// The bytes being cut: the held ones (the first `old`), then the read's.
struct NpaProtocol::Span {
  const unsigned char* b;
  std::size_t n;
  std::size_t old;
  // The held bytes before this offset arrived kPendingLimitMs ago or more.
  std::size_t aged;
  // The bytes are pending_'s, whose arrivals_ say when they came; else they
  // are the read's own, all come now.
  bool held;

  // The start byte at `at` arrived long enough ago, and the bytes held
  // before this read did not complete its packet: it began none.
  bool late(std::size_t at) const {
    return at < aged && (old - at < kLengthEnd || PacketSize(b + at) > old - at);
  }
  // The next start byte among the held bytes from `from` on, or this read.
  std::size_t nextHeldStart(std::size_t from) const { return NextStart(b, from, old); }
};

NpaProtocol::NpaProtocol() {
  reply_.record.setType(HDC_NPA_REPLY);
  acknowledgement_.setType(HDC_NPA_REPLY);
  alert_.record.setType(HDC_NPA_ALERT);
}

NpaProtocol::~NpaProtocol() = default;

int NpaProtocol::doOpen() { return below() != nullptr ? below()->open() : 1; }
int NpaProtocol::doClose() { return below() != nullptr ? below()->close() : 1; }
int NpaProtocol::doSetReadCallback(ReadCallback callback) {
  return below() != nullptr ? below()->setReadCallback(callback) : 1;
}

void NpaProtocol::doWrite(Data& data) {
  if (below() != nullptr) {
    below()->write(data);
  } else {
    data.setErrorCode(1);
  }
}

bool NpaProtocol::isAlert(const Data& packet) {
  if (packet.getSize() < 5) return false;
  const unsigned char id = packet.get()[4];
  return id == 0xF0 || id == 0xFD || id == 0xFF;
}

void NpaProtocol::doAccept(Data& data) {
  const auto arrived = now_();
  if (readBefore_) waited_ += arrived - readEnded_;
  readBefore_ = true;
  cut(data);
  readEnded_ = now_();
}

void NpaProtocol::cut(Data& data) {
  const Duration now = waited_;
  if (pending_.getSize() == 0) {
    // Bytes that do not begin a packet go up as they are.
    if (data.getSize() == 0) return;
    if (data.get()[0] != kStartByte) {
      if (above() != nullptr) above()->accept(data);
      return;
    }
    const Span bytes{data.get(), data.getSize(), 0, 0, false};
    const std::size_t rest = cutPackets(bytes, data);
    if (rest < bytes.n) {
      pending_.append(bytes.b + rest, bytes.n - rest);
      arrivals_.add(bytes.n - rest, now);
    }
    data.clear();
    return;
  }
  const std::size_t old = pending_.getSize();
  const std::size_t aged = arrivals_.arrivedBy(now - clock::Scaled(kPendingLimitMs));
  const std::size_t all = old + data.getSize();
  pending_.append(data);
  arrivals_.add(data.getSize(), now);
  // A packet still young that this read does not complete stays held as it
  // is, so that a long packet read in small pieces costs no more than its
  // bytes; so does a disproved packet while the run it waits for cannot
  // have changed.
  const bool young = aged == 0 && (all < kLengthEnd || (old >= kLengthEnd && PacketSize(pending_.get()) > all));
  const bool waiting = awaitBytes_ != 0 && all < awaitBytes_ && aged <= awaitAged_;
  if (young || waiting) {
    data.clear();
    return;
  }
  awaitBytes_ = 0;
  const Span bytes{pending_.get(), all, old, aged, true};
  release(cutPackets(bytes, data));
  data.clear();
}

std::size_t NpaProtocol::cutPackets(const Span& bytes, Data& read) {
  std::size_t at = 0;
  while (at < bytes.n) {
    if (bytes.b[at] != kStartByte) {
      if (at < bytes.old) {
        // Held bytes after a packet given up or dropped.
        at = bytes.nextHeldStart(at);
        continue;
      }
      if (at == bytes.old && at != 0) {
        // Nothing held is left: the read stands on its own.
        if (above() != nullptr) above()->accept(read);
        return bytes.n;
      }
      // A tail that begins with any other byte is dropped with the record.
      return bytes.n;
    }
    if (bytes.late(at)) {
      at = bytes.nextHeldStart(at + 1);
      continue;
    }
    // A start byte without its length field yet, or a packet whose rest is
    // still to come: wait for the next read, so no byte of it is lost.
    if (bytes.n - at < kLengthEnd) break;
    const std::size_t size = PacketSize(bytes.b + at);
    if (size > bytes.n - at) break;
    const std::size_t end = at + size;
    if (end < bytes.n && bytes.b[end] != kStartByte) {
      const std::size_t inside = resumePoint(bytes, at, end);
      if (inside != end) {
        at = inside;
        continue;
      }
      if (awaitBytes_ != 0) break;
      take(bytes, at, size);
      at = bytes.held ? arrivals_.readEnd(end) : bytes.n;
      continue;
    }
    take(bytes, at, size);
    at = end;
  }
  return at;
}

NpaProtocol::Run NpaProtocol::runFrom(const Span& bytes, std::size_t from, std::size_t at, std::size_t end) {
  // Where a run of packets goes on from a start byte does not depend on
  // where it began, so a run that reaches a start byte an earlier one
  // passed ends as that one did: each byte is looked at once.
  const std::uint32_t id = static_cast<std::uint32_t>(runs_.size()) + 1;
  runs_.push_back({Run::kBroken, 0, 0});
  Run run{Run::kBroken, 0, 0};
  for (std::size_t p = from;;) {
    if (p < end) {
      if (tried_[p - at] != 0) {
        run = runs_[tried_[p - at] - 1];
        break;
      }
      tried_[p - at] = id;
    }
    if (bytes.b[p] != kStartByte || bytes.late(p)) break;
    if (bytes.n - p < kLengthEnd) {
      run = {Run::kComing, p, p + kLengthEnd};
      break;
    }
    const std::size_t size = PacketSize(bytes.b + p);
    if (size > bytes.n - p) {
      run = {Run::kComing, p, p + size};
      break;
    }
    p += size;
    if (p > end) {
      if (p == bytes.n || bytes.b[p] == kStartByte) run.outcome = Run::kWhole;
      break;
    }
  }
  runs_[id - 1] = run;
  return run;
}

std::size_t NpaProtocol::resumePoint(const Span& bytes, std::size_t at, std::size_t end) {
  tried_.assign(end - at, 0);
  runs_.clear();
  for (std::size_t q = NextStart(bytes.b, at + 1, end); q < end; q = NextStart(bytes.b, q + 1, end)) {
    const Run run = runFrom(bytes, q, at, end);
    if (run.outcome == Run::kWhole) return q;
    if (run.outcome == Run::kComing && bytes.held && arrivals_.beginsRead(q)) {
      awaitBytes_ = run.needs - at;
      awaitAged_ = run.packet - at;
      return end;
    }
  }
  return end;
}

void NpaProtocol::take(const Span& bytes, std::size_t at, std::size_t size) {
  // A length below 2 leaves no room for the id byte: dropped.
  if (size - kLengthEnd < kMinLength) return;
  work_.clear();
  work_.append(bytes.b + at, size);
  if (bytes.held) {
    join(work_, arrivals_.earliest(at), arrivals_.latest(at));
  } else {
    join(work_, waited_, waited_);
  }
}

void NpaProtocol::release(std::size_t count) {
  if (count >= pending_.getSize()) {
    pending_.clear();
    pendingGone_ = 0;
    arrivals_.clear();
    awaitBytes_ = 0;
    return;
  }
  pending_.consume(count);
  arrivals_.drop(count);
  // Erased once more is gone than held, so that each byte moves at most
  // about once.
  pendingGone_ += count;
  if (pendingGone_ > pending_.getSize()) {
    pending_.consume(0, true);
    pendingGone_ = 0;
  }
}

bool NpaProtocol::isAcknowledgement(const Data& packet) {
  const unsigned char* b = packet.get();
  return packet.getSize() == 9 && b[0] == kStartByte && b[1] == 0x00 && b[2] == 0x06 && b[4] == 0x01;
}

void NpaProtocol::queueData(Data& packet) { join(packet, waited_, waited_); }

void NpaProtocol::join(Data& packet, Duration earliest, Duration latest) {
  // Acknowledgements come whenever the printer sends them, late or doubled
  // ones also while the fragments of a reply are arriving. Joined as a
  // continuation, one would be lost to the wrap layer and end the reply
  // early with its bytes; so it goes up on its own and the reply is left
  // to be joined.
  if (isAcknowledgement(packet)) {
    acknowledgement_.clear();
    acknowledgement_.append(packet);
    if (above() != nullptr) above()->accept(acknowledgement_);
    acknowledgement_.clear();
    return;
  }
  Chain& chain = isAlert(packet) ? alert_ : reply_;
  Data& target = chain.record;
  const unsigned char flags = packet.get()[3];
  // A chain that has not ended this long after its first byte arrived never
  // will: it is dropped whole, and this packet starts afresh instead of
  // being joined to it. Both times are those the bytes arrived at, not
  // those they were looked at: a packet held behind noise, or behind a
  // packet waiting to be told from noise, is no later for that. Taken so
  // that the wait is never overstated, a merged read can only let a stale
  // chain live a little longer.
  if ((target.getSize() != 0 || chain.dropping) && earliest - chain.since >= clock::Scaled(kPendingLimitMs)) {
    target.clear();
    chain.dropping = false;
  }
  if (chain.dropping) {
    // The last fragment of an oversized chain ends it; none of it goes up.
    if ((flags & kMoreFragments) == 0) chain.dropping = false;
    return;
  }
  if (target.getSize() == 0) {
    target.append(packet);
    chain.since = latest;
  } else {
    if (target.getSize() + packet.getSize() - 5 > kMaxJoinedPacket) {
      target.clear();
      chain.dropping = (flags & kMoreFragments) != 0;
      return;
    }
    target.append(packet.get() + 5, packet.getSize() - 5);
    Utility::CopyToBigEndianBuffer(static_cast<unsigned short>(target.getSize() - 3), target.get() + 1);
    if ((flags & kMoreFragments) == 0) target.get()[3] &= static_cast<unsigned char>(~kMoreFragments);
  }
  if ((flags & kMoreFragments) != 0) return;
  if (above() != nullptr) above()->accept(target);
  target.clear();
}

}  // namespace hostlink
