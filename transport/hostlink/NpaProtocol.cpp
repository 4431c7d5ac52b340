// NPA stream cutter and fragment joiner. Every length read from the wire is
// checked against the bytes actually held.
//
// Bytes that a packet has not finished with are held for the next read, so
// that a packet cut by the adapter's reads at any byte arrives whole, for
// every length its 16-bit field can hold. In a stream of packets the bytes
// after a whole packet begin the next one; so the packet at the front is
// taken once its bytes have all arrived and either nothing follows it yet or
// a start byte does. Only when another byte follows does the stream show
// that this was no packet (a header cut off on the line, claiming the bytes
// of the replies behind it): the stream is then taken up again at the first
// start byte inside it that can begin a packet, and failing one the packet
// is taken as it stands and the bytes after it are dropped. Nothing else
// can tell noise from a packet whose rest is still on its way, as any bytes
// may be a payload: held bytes whose packet has not completed
// kPendingLimitMs after its first byte arrived, counting only the time the
// layer waited for the line, are the only other sign. Its start byte is
// then given up and the held bytes are taken up again at their next start
// byte. A header's 16-bit length field is its only bound: the host's
// packet-size limit bounds what the host wraps, not what the printer sends.
// An empty read is the adapter's sign that the line is idle, which lets
// held bytes age out when nothing more comes.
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

// False when the start byte at `at` of the n bytes begins a packet that has
// all arrived and is followed by another byte than a start byte: no packet
// of a stream of packets does.
bool CanBegin(const unsigned char* bytes, std::size_t n, std::size_t at) {
  if (n - at < kLengthEnd) return true;
  const std::size_t size = PacketSize(bytes + at);
  return size >= n - at || bytes[at + size] == kStartByte;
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
  const auto arrived = now_();
  if (readBefore_) waited_ += arrived - readEnded_;
  readBefore_ = true;
  cut(data);
  readEnded_ = now_();
}

void NpaProtocol::cut(Data& data) {
  const auto now = waited_;
  bool sameFront = pending_.getSize() != 0;
  if (sameFront && now - pendingSince_ >= clock::Scaled(kPendingLimitMs)) {
    // The held packet did not complete in time: its start byte began none.
    // What it held after that byte is taken up again at its next start
    // byte; without one it is dropped and this read stands on its own.
    const std::size_t next = NextStart(pending_.get(), 1, pending_.getSize());
    if (next == pending_.getSize()) {
      pending_.clear();
    } else {
      pending_.consume(next);
    }
    sameFront = false;
  }
  if (pending_.getSize() != 0) {
    // A packet that this read does not complete stays held as it is, so
    // that a long packet read in small pieces costs no more than its bytes.
    if (sameFront && pending_.getSize() >= kLengthEnd &&
        PacketSize(pending_.get()) > pending_.getSize() + data.getSize()) {
      pending_.append(data);
      data.clear();
      return;
    }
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
  while (data.getSize() != 0 && data.get()[0] == kStartByte) {
    const unsigned char* bytes = data.get();
    const std::size_t n = data.getSize();
    // A start byte without its length field yet, or a packet whose rest is
    // still to come: wait for the next read, so no byte of it is lost.
    if (n < kLengthEnd) break;
    const std::size_t size = PacketSize(bytes);
    if (size > n) break;
    if (!CanBegin(bytes, n, 0)) {
      // No packet: go on at the first start byte inside it that can begin
      // one.
      std::size_t at = NextStart(bytes, 1, size);
      while (at < size && !CanBegin(bytes, n, at)) at = NextStart(bytes, at + 1, size);
      if (at < size) {
        data.consume(at);
        sameFront = false;
        continue;
      }
    }
    if (size - kLengthEnd >= kMinLength) {
      work_.clear();
      work_.append(bytes, size);
      queueData(work_);
    }
    data.consume(size);
    sameFront = false;
  }
  if (data.getSize() != 0 && data.get()[0] == kStartByte) {
    // Held bytes keep their age as long as the same packet is at their
    // front.
    if (!sameFront) pendingSince_ = now;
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
  const auto now = waited_;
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
