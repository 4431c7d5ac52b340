// NPA wrapping with sequence numbers, acknowledgements, resends and busy
// handling.
#include "transport/hostlink/NpaWrapV3Protocol.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "transport/hostlink/Clock.h"
#include "transport/hostlink/Environment.h"
#include "transport/interface/HDCDataType.h"
#include "transport/npa/Utility.h"

namespace hostlink {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Bytes before the padding: start byte, two length bytes, two command bytes, the flag byte, four
// sequence bytes, the repeat count and the pad count.
constexpr unsigned kHeaderSize = 12;
// Compared byte for byte with a whole reply or alert record; only a record that is exactly these 8
// bytes counts as busy.
constexpr unsigned char kBusyAlert[8] = {0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00};
// Bit of byte 3 of an acknowledgement that marks the packet as rejected.
constexpr unsigned char kRejected = 0x80;
// The broken-pipe code: it ends a write at once and gets none of the handling for transient or
// lasting errors.
constexpr int kBrokenPipe = 32;

// Only these three types are wrapped; doWrite passes every other type below unchanged.
bool IsWrapped(unsigned type) {
  return type == HDC_COMMAND_DATA || type == HDC_WRAPPED_JOB_DATA || type == HDC_CANCEL_WRAPPED;
}

// Errors after which the device is only not ready yet.
bool IsTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ENOSPC; }

// Measured on the real steady clock against a limit scaled by the transport clock, so a scaled
// clock shortens every bound alike.
bool Elapsed(SteadyClock::time_point since, unsigned milliseconds) {
  return SteadyClock::now() - since >= clock::Scaled(milliseconds);
}

}  // namespace

NpaWrapV3Protocol::NpaWrapV3Protocol() {
  // 0 when unset; any value up to 128 keeps the default payload of 1024, while for example 4096
  // gives 3968.
  const unsigned maxPacket = env::GetUnsigned("MAXPACKETSIZE", 0);
  repeat_ = static_cast<unsigned char>(env::GetUnsigned("SEQNUMREPEATCOUNT", 0));
  pad_ = env::FirstCharIsOne("PAD");
  // A packet size of 128 or less leaves no payload; such a value keeps the
  // default. The payload is also kept small enough for the 16-bit length.
  if (maxPacket > 128) maxPayload_ = maxPacket - 128;
  // The length field holds size - 3, so a packet has at most 0xFFFF + 3 bytes; take away the
  // header, up to 3 pad bytes and 4 trailer bytes per repeat. With repeat 0 that is 65538 - 12 - 3
  // = 65523.
  const unsigned fitsLength = 0xFFFFu + 3 - kHeaderSize - 3 - 4u * repeat_;
  if (maxPayload_ > fitsLength) maxPayload_ = fitsLength;
}

NpaWrapV3Protocol::~NpaWrapV3Protocol() = default;

// wrapData takes the flag with exchange, so the bit goes on exactly one packet: the next one
// built.
void NpaWrapV3Protocol::resync() { resync_.store(true); }

// With nothing below, open, close and callback registration each report 1.
int NpaWrapV3Protocol::doOpen() { return below() != nullptr ? below()->open() : 1; }
int NpaWrapV3Protocol::doClose() { return below() != nullptr ? below()->close() : 1; }
int NpaWrapV3Protocol::doSetReadCallback(ReadCallback callback) {
  return below() != nullptr ? below()->setReadCallback(callback) : 1;
}

void NpaWrapV3Protocol::wrapData(const unsigned char* payload, unsigned n, Data& packet) {
  const unsigned trailer = 4u * repeat_;
  // Pads the whole packet to a multiple of 4. Header 12, payload 5 and trailer 4 make 21, so pad =
  // (4 - 1) % 4 = 3 and the packet has 24 bytes; the outer % 4 turns a needed 4 into 0.
  const unsigned pad = pad_ ? (4 - (kHeaderSize + n + trailer) % 4) % 4 : 0;
  const unsigned total = kHeaderSize + pad + n + trailer;
  // Loaded once, so the header and every trailer copy carry the same number.
  const std::uint32_t sequence = sequence_.load();
  // The three spare zero bytes supply up to three pad bytes, appended together with the header.
  unsigned char header[kHeaderSize + 3] = {};
  header[0] = 0xA5;
  // Counts the bytes after the start byte and the length field itself: total - 3.
  Utility::CopyToBigEndianBuffer(static_cast<unsigned short>(total - 3), &header[1]);
  header[3] = 0x10;
  header[4] = 0x01;
  // 0x83 is 0x03 with the resynchronisation bit 0x80 set.
  header[5] = resync_.exchange(false) ? 0x83 : 0x03;
  Utility::CopyToBigEndianBuffer(static_cast<unsigned long>(sequence), &header[6]);
  header[10] = repeat_;
  header[11] = static_cast<unsigned char>(pad);
  packet.clear();
  packet.append(header, kHeaderSize + pad);
  packet.append(payload, n);
  unsigned char copy[4];
  Utility::CopyToBigEndianBuffer(static_cast<unsigned long>(sequence), copy);
  for (unsigned i = 0; i < repeat_; ++i) packet.append(copy, 4);
}

// Repeats lower writes, consuming what each one reports, until no bytes remain. It returns 0, the
// broken-pipe code, a non-transient error that lasted kFailingWriteLimitMs, or, on a stall or a
// stop request, the last error or else 2.
int NpaWrapV3Protocol::writeAll(Data& packet) {
  SteadyClock::time_point lastProgress = SteadyClock::now();
  SteadyClock::time_point failingSince{};
  bool failing = false;
  while (packet.getSize() != 0) {
    // Reset before each pass, so that a count or error left from the last pass is not read as this
    // one's.
    packet.setBytesWritten(0);
    packet.setErrorCode(0);
    if (below() != nullptr) {
      below()->write(packet);
    } else {
      packet.setErrorCode(1);
    }
    const int error = packet.getErrorCode();
    if (error == kBrokenPipe) return kBrokenPipe;
    bool progress = false;
    if (error == 0) {
      std::size_t written = packet.getBytesWritten();
      // Clamped so that no more than the remaining bytes are consumed.
      if (written > packet.getSize()) written = packet.getSize();
      if (written != 0) {
        packet.consume(written);
        lastProgress = SteadyClock::now();
        failing = false;
        progress = true;
      }
      if (packet.getSize() == 0) break;
    } else if (!IsTransient(error)) {
      // The timer starts at the first non-transient error and only progress resets it; transient
      // errors neither start it nor reset it.
      if (!failing) {
        failing = true;
        failingSince = SteadyClock::now();
      } else if (Elapsed(failingSince, kFailingWriteLimitMs)) {
        return error;
      }
    }
    // A stop request ends only a write that the device stopped taking: a
    // packet cut short while it was going out would swallow the bytes after
    // it (the cancel among them).
    if (Elapsed(lastProgress, kStalledWriteLimitMs) || (!progress && env::StopRequested()))
      return error != 0 ? error : 2;
    // Also pauses after a partial write, so a device that is not ready is not hammered in a tight
    // loop.
    clock::SleepMs(kShortWritePauseMs);
  }
  // Also covers an empty packet, which never enters the loop.
  packet.setErrorCode(0);
  return 0;
}

bool NpaWrapV3Protocol::waitForAcknowledgement() {
  // The wait runs in short slices, so that a stop request ends it soon
  // instead of after the whole time-out or an endless stream of busy alerts.
  const SteadyClock::time_point start = SteadyClock::now();
  // window is the start of the current acknowledgement time-out and each busy alert restarts it,
  // while start bounds the total extension.
  SteadyClock::time_point window = start;
  for (;;) {
    if (ack_.wait(kStopCheckMs)) return true;
    const int code = ack_.getErrorCode();
    if (code == Event::kBusy) {
      if (Elapsed(start, kBusyExtensionLimitMs)) return false;
      ack_.rearmAfterBusy();
      window = SteadyClock::now();
    } else if (code != Event::kTimeout || Elapsed(window, kAckWaitMs)) {
      return false;
    }
    if (env::StopRequested()) return false;
  }
}

int NpaWrapV3Protocol::writeWrappedData(Data& packet) {
  // Keeps the whole packet for a resend, since writeAll consumes the bytes it sends.
  const Data copy(packet);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    ack_.reset();
    const int written = writeAll(packet);
    // A failing write ends every attempt without a resend; its code is stored on the packet and
    // returned.
    if (written != 0) {
      packet.setErrorCode(written);
      return written;
    }
    if (waitForAcknowledgement()) {
      // Advanced before the next packet's reset (see Event).
      sequence_.fetch_add(1);
      packet.setErrorCode(0);
      return 0;
    }
    packet.setErrorCode(2);
    // Asked to stop: no more attempts at a packet the printer did not take.
    if (env::StopRequested()) return 2;
    // After the last attempt the packet is neither restored nor followed by a pause: at most 5
    // sends with 4 pauses between them.
    if (attempt < kAttempts) {
      packet = copy;
      clock::SleepMs(kResendPauseMs);
    }
  }
  packet.setErrorCode(2);
  return 2;
}

void NpaWrapV3Protocol::doWrite(Data& data) {
  if (!IsWrapped(data.getType())) {
    if (below() != nullptr) {
      below()->write(data);
    } else {
      data.setErrorCode(1);
    }
    return;
  }
  // The resync flag is set before wrapData, so this very packet carries the bit.
  if (data.getType() == HDC_CANCEL_WRAPPED) {
    resync();
    data.setType(HDC_WRAPPED_JOB_DATA);
  }
  const unsigned size = static_cast<unsigned>(data.getSize());
  // At most maxPayload_ bytes go into one packet, and the caller learns the count from bytes
  // written. For example, 3000 bytes with a payload of 1024 report 1024.
  const unsigned k = size < maxPayload_ ? size : maxPayload_;
  Data packet;
  packet.setType(data.getType());
  wrapData(data.get(), k, packet);
  const int result = writeWrappedData(packet);
  // Nothing counts as written unless it was acknowledged, even when every byte went out.
  data.setBytesWritten(result == 0 ? k : 0);
  data.setErrorCode(result);
}

void NpaWrapV3Protocol::doAccept(Data& data) {
  const unsigned type = data.getType();
  // Records other than replies and alerts go up untouched.
  if (type != HDC_NPA_REPLY && type != HDC_NPA_ALERT) {
    if (above() != nullptr) above()->accept(data);
    return;
  }
  const std::size_t size = data.getSize();
  const unsigned char* bytes = data.get();
  // A busy alert only extends the wait; consume empties it, so the host never sees it.
  if (size == sizeof kBusyAlert && std::memcmp(bytes, kBusyAlert, sizeof kBusyAlert) == 0) {
    ack_.signal(Event::kBusy);
    data.consume(size);
    return;
  }
  // An acknowledgement has 9 bytes, length 6 and id 0x01. Bit 0x80 of byte 3 rejects the packet;
  // otherwise bytes 5 to 8 hold the acknowledged sequence number, handed to the event together
  // with sequence_.
  if (size == 9 && bytes[0] == 0xA5 && bytes[1] == 0x00 && bytes[2] == 0x06 && bytes[4] == 0x01) {
    if ((bytes[3] & kRejected) != 0) {
      ack_.signal(Event::kRejected);
    } else {
      const std::uint32_t acknowledged = static_cast<std::uint32_t>(Utility::ExtractLongFromBuffer(bytes + 5));
      ack_.signalAcknowledgement(acknowledged, sequence_);
    }
    data.consume(size);
    return;
  }
  // Empty records, such as idle reads, stop here.
  if (size != 0 && above() != nullptr) above()->accept(data);
}

}  // namespace hostlink
