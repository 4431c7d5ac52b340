// NPA stream cutter and fragment joiner. Every length read from the wire is
// checked against the bytes actually held.
//
// Bytes that a packet has not finished with are held for the next read, so
// that a packet cut by the adapter's reads at any byte arrives whole. Noise
// must not turn that against the replies that follow it: a header cut off
// on the line would otherwise claim their bytes as its own. So where the
// packet at the front cannot be taken as it stands (it is incomplete, or
// what follows it begins no packet), a whole packet that starts inside its
// header is taken instead and the cut-off bytes before it are dropped. One
// that starts at the first byte of the new read is taken only once the
// front packet's own end has arrived and begins no packet: a long packet
// always spans several reads, and a read that begins inside its payload
// may well begin with bytes that look like a whole packet. A packet whose
// length ends in a start byte, cut by a read just where the packet that its
// header then seems to hold would end, looks the same as such noise and is
// cut there: bytes alone cannot tell the two apart. What stays incomplete,
// and a chain of fragments, is given up once it is older than
// kPendingLimitMs.
#include "transport/hostlink/NpaProtocol.h"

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
// The header bytes after the start byte: length, flags and the first id
// byte. A start byte among them means that header was cut off.
constexpr std::size_t kHeaderAfterStart = 4;

std::size_t PacketSize(const unsigned char* bytes) { return Utility::ExtractShortFromBuffer(bytes + 1) + 3u; }

bool PlausibleSize(std::size_t size) { return size - 3 >= kMinLength && size <= NpaProtocol::kMaxPacket; }

// True when a packet can begin at offset `at` of the n bytes, as far as they
// go: none are left, or a start byte whose length field, once there, is one
// that a packet can have.
bool CanBegin(const unsigned char* bytes, std::size_t n, std::size_t at) {
  if (at == n) return true;
  if (bytes[at] != kStartByte) return false;
  return n - at < 3 || PlausibleSize(PacketSize(bytes + at));
}

// True when a whole packet begins at offset `at` and what follows it can
// begin another.
bool WholeAt(const unsigned char* bytes, std::size_t n, std::size_t at) {
  if (at >= n || n - at < 3 || bytes[at] != kStartByte) return false;
  const std::size_t size = PacketSize(bytes + at);
  return PlausibleSize(size) && size <= n - at && CanBegin(bytes, n, at + size);
}

// The offset at which the stream goes on when the packet at the front of the
// n bytes (at least 3, a start byte first) is the remains of a cut-off
// header; 0 when it stands. `fresh` is the offset of the newest read's
// first byte (0: all of it is new).
std::size_t Resync(const unsigned char* bytes, std::size_t n, std::size_t fresh) {
  if (WholeAt(bytes, n, 0)) return 0;
  for (std::size_t at = 1; at <= kHeaderAfterStart; ++at) {
    if (WholeAt(bytes, n, at)) return at;
  }
  const std::size_t size = PacketSize(bytes);
  const bool endBeginsNoPacket = size <= n && !CanBegin(bytes, n, size);
  return endBeginsNoPacket && fresh > kHeaderAfterStart && WholeAt(bytes, n, fresh) ? fresh : 0;
}

}  // namespace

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
  const auto now = now_();
  // Bytes that stayed incomplete this long never became a packet: gluing the
  // new read to them would hide its packets.
  if (pending_.getSize() != 0 && now - pendingSince_ >= clock::Scaled(kPendingLimitMs)) pending_.clear();
  // Where this read's bytes begin, behind the held ones.
  std::size_t fresh = 0;
  if (pending_.getSize() != 0) {
    fresh = pending_.getSize();
    pending_.append(data);
    const unsigned type = data.getType();
    data = pending_;
    data.setType(type);
    pending_.clear();
  }
  // Bytes that do not begin a packet go up as they are.
  if (data.getSize() == 0 || data.get()[0] != kStartByte) {
    if (data.getSize() != 0 && above() != nullptr) above()->accept(data);
    return;
  }
  std::size_t consumed = 0;
  const auto skip = [&data, &consumed](std::size_t count) {
    data.consume(count);
    consumed += count;
  };
  while (data.getSize() != 0 && data.get()[0] == kStartByte) {
    // A start byte without its length field yet: wait for the next read,
    // so no byte of the packet is lost.
    if (data.getSize() < 3) break;
    const std::size_t size = PacketSize(data.get());
    if (size > kMaxPacket) {
      // Not a header: drop up to the next start byte and go on from there.
      const void* next = std::memchr(data.get() + 1, kStartByte, data.getSize() - 1);
      skip(next != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(next) - data.get())
                           : data.getSize());
      continue;
    }
    const std::size_t resync = Resync(data.get(), data.getSize(), fresh > consumed ? fresh - consumed : 0);
    if (resync != 0) {
      skip(resync);
      continue;
    }
    if (size > data.getSize()) break;
    if (size - 3 >= kMinLength) {
      work_.clear();
      work_.append(data.get(), size);
      queueData(work_);
    }
    skip(size);
  }
  if (data.getSize() != 0 && data.get()[0] == kStartByte) {
    // Held bytes that came with an earlier read keep their age.
    if (consumed >= fresh) pendingSince_ = now;
    pending_.append(data);
  }
  // A tail that begins with any other byte is dropped with the record.
  data.clear();
}

bool NpaProtocol::isAcknowledgement(const Data& packet) {
  const unsigned char* b = packet.get();
  return packet.getSize() == 9 && b[0] == kStartByte && b[1] == 0x00 && b[2] == 0x06 && b[4] == 0x01;
}

void NpaProtocol::queueData(Data& packet) {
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
  const auto now = now_();
  // A chain that has not ended this long after its first fragment never
  // will: it is dropped whole, and this packet starts afresh instead of
  // being joined to it.
  if ((target.getSize() != 0 || chain.dropping) && now - chain.since >= clock::Scaled(kPendingLimitMs)) {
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
    chain.since = now;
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
