// NPA stream cutter and fragment joiner. Every length read from the wire is
// checked against the bytes actually held.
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

std::size_t PacketSize(const unsigned char* bytes) { return Utility::ExtractShortFromBuffer(bytes + 1) + 3u; }

}  // namespace

NpaProtocol::NpaProtocol() {
  reply_.setType(HDC_NPA_REPLY);
  acknowledgement_.setType(HDC_NPA_REPLY);
  alert_.setType(HDC_NPA_ALERT);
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
  const auto now = std::chrono::steady_clock::now();
  // Bytes that stayed incomplete through a long silence never became a
  // packet: gluing the new read to them would hide its packets.
  if (pending_.getSize() != 0 && now - pendingSince_ >= clock::Scaled(kPendingLimitMs)) pending_.clear();
  if (pending_.getSize() != 0) {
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
    // A start byte without its length field yet: wait for the next read,
    // so no byte of the packet is lost.
    if (data.getSize() < 3) break;
    const std::size_t size = PacketSize(data.get());
    if (size > kMaxPacket) {
      // Not a header: drop up to the next start byte and go on from there.
      const void* next = std::memchr(data.get() + 1, kStartByte, data.getSize() - 1);
      data.consume(next != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(next) - data.get())
                                   : data.getSize());
      continue;
    }
    if (size > data.getSize()) break;
    if (size - 3 >= kMinLength) {
      work_.clear();
      work_.append(data.get(), size);
      queueData(work_);
    }
    data.consume(size);
  }
  if (data.getSize() != 0 && data.get()[0] == kStartByte) {
    pending_.append(data);
    pendingSince_ = now;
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
  const bool alert = isAlert(packet);
  Data& target = alert ? alert_ : reply_;
  bool& dropping = alert ? droppingAlert_ : droppingReply_;
  const unsigned char flags = packet.get()[3];
  if (dropping) {
    // The last fragment of an oversized chain ends it; none of it goes up.
    if ((flags & kMoreFragments) == 0) dropping = false;
    return;
  }
  if (target.getSize() == 0) {
    target.append(packet);
  } else {
    if (target.getSize() + packet.getSize() - 5 > kMaxJoinedPacket) {
      target.clear();
      dropping = (flags & kMoreFragments) != 0;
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
