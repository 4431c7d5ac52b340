// Simulated NPA printer: packet cutting, unwrapping, scripted answers.
#include "tests/support/npaprinter/NpaPrinterModel.h"

#include <algorithm>

namespace vsdsim {

namespace {

std::uint32_t Be32(const unsigned char* p) {
  // Reads four bytes as a big-endian number: 00 00 01 02 gives 258.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

Bytes AckPacket(std::uint32_t sequence, bool rejected) {
  // Nine bytes: A5, a length of 6 covering the bytes after it, flags with 0x80 set only when
  // rejected, 0x01, then the sequence high byte first; auditSend looks for exactly this shape.
  return {0xA5,
          0x00,
          0x06,
          static_cast<unsigned char>(rejected ? 0x80 : 0x00),
          0x01,
          static_cast<unsigned char>(sequence >> 24),
          static_cast<unsigned char>(sequence >> 16),
          static_cast<unsigned char>(sequence >> 8),
          static_cast<unsigned char>(sequence)};
}

Bytes BusyAlert() { return {0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00}; }

Bytes NpaPacket(unsigned char flags, const Bytes& idBytes, const Bytes& payload) {
  // The length counts the flag, id and payload but not the three header bytes: a two-byte id and
  // three-byte payload give length 6 and a 9-byte packet.
  const std::size_t length = 1 + idBytes.size() + payload.size();
  Bytes packet(4 + idBytes.size() + payload.size());
  packet[0] = 0xA5;
  packet[1] = static_cast<unsigned char>(length >> 8);
  packet[2] = static_cast<unsigned char>(length);
  packet[3] = flags;
  std::copy(idBytes.begin(), idBytes.end(), packet.begin() + 4);
  std::copy(payload.begin(), payload.end(), packet.begin() + 4 + static_cast<long>(idBytes.size()));
  return packet;
}

Response Response::AckAfter(std::uint32_t sequence, unsigned delayMs) {
  Response r;
  r.sends.push_back({delayMs, AckPacket(sequence)});
  return r;
}

// scheduler_ is declared last, so the thread starts only after every other member, including the
// mutex and queue, exists.
NpaPrinterModel::NpaPrinterModel(Sink sink)
    : sink_(std::move(sink)),
      ackScript_([](std::uint32_t sequence, unsigned) { return Response::AckAfter(sequence); }),
      scheduler_(&NpaPrinterModel::schedulerLoop, this) {}

NpaPrinterModel::~NpaPrinterModel() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Set under the lock so the scheduler cannot miss it between its check and its wait; sends
    // still queued are dropped.
    stop_ = true;
  }
  changed_.notify_all();
  scheduler_.join();
}

void NpaPrinterModel::setAckScript(AckScript script) {
  std::lock_guard<std::mutex> guard(mutex_);
  ackScript_ = std::move(script);
}

void NpaPrinterModel::setCommandScript(CommandScript script) {
  std::lock_guard<std::mutex> guard(mutex_);
  commandScript_ = std::move(script);
}

void NpaPrinterModel::setRawMode(bool raw) {
  std::lock_guard<std::mutex> guard(mutex_);
  raw_ = raw;
}

void NpaPrinterModel::setMaxPiece(std::size_t bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  maxPiece_ = bytes;
}

void NpaPrinterModel::sendToHost(const Bytes& bytes, unsigned delayMs) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // order_ breaks ties between equal due times, so sends with the same delay go out in call
    // order.
    queue_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), order_++, bytes});
  }
  changed_.notify_all();
}

void NpaPrinterModel::fromHost(const unsigned char* bytes, std::size_t count) {
  std::vector<Bytes> packets;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    fromHost_ += count;
    if (raw_) {
      job_.insert(job_.end(), bytes, bytes + count);
      changed_.notify_all();
      return;
    }
    input_.insert(input_.end(), bytes, bytes + count);
    std::size_t pos = 0;
    while (input_.size() - pos >= 3) {
      if (input_[pos] != 0xA5) {
        // Bytes before an A5 are moved one at a time into unframed_, so the cutter resynchronises
        // on the next A5.
        unframed_.push_back(input_[pos++]);
        continue;
      }
      // The two length bytes plus the three header bytes: A5 00 06 means a 9-byte packet; if not
      // all of it has arrived, it stays in input_ for later calls.
      const std::size_t size = ((std::size_t{input_[pos + 1]} << 8) | input_[pos + 2]) + 3;
      if (input_.size() - pos < size) break;
      packets.emplace_back(input_.begin() + static_cast<long>(pos), input_.begin() + static_cast<long>(pos + size));
      pos += size;
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(pos));
  }
  // Packets are handled after the lock is released, because handlePacket and sendToHost take
  // mutex_ themselves.
  for (const Bytes& packet : packets) handlePacket(packet);
  changed_.notify_all();
}

void NpaPrinterModel::handlePacket(const Bytes& packet) {
  // In a wrapped packet byte 5 holds the resynchronisation bit, bytes 6 to 9 the sequence, byte 10
  // the trailer count and byte 11 the pad count; anything else is a command.
  const bool wrapped = packet.size() >= 12 && packet[3] == 0x10 && packet[4] == 0x01;
  if (!wrapped) {
    std::vector<Bytes> replies;
    CommandScript script;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      commands_.push_back(packet);
      script = commandScript_;
    }
    if (script) replies = script(packet);
    for (const Bytes& reply : replies) sendToHost(reply);
    return;
  }
  const std::uint32_t sequence = Be32(&packet[6]);
  const unsigned repeat = packet[10];
  const unsigned pad = packet[11];
  Response response;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The resynchronisation bit starts a new count (a new chain, a cancel);
    // a resend of the very packet kept last is still the same packet.
    const bool newRun = (packet[5] & 0x80) != 0 && packet != lastKeptPacket_;
    if (newRun) {
      haveKept_ = false;
      seen_.clear();
    }
    auditArrival(sequence, newRun);
    arrivals_.push_back(sequence);
    const unsigned arrival = ++seen_[sequence];
    // The ack script runs with mutex_ held, so it must not call back into this model.
    response = ackScript_(sequence, arrival);
    const std::size_t start = 12 + pad;
    // Data lies between the pad and a trailer of 4 bytes per repeat: pad 2 and repeat 1 in a
    // 30-byte packet keep bytes 14 to 25.
    const std::size_t trailer = 4u * repeat;
    const bool wellFormed = packet.size() >= start + trailer;
    // The same sequence as the last kept packet means a resend and adds nothing; a dropped or
    // rejected packet was never kept, so its resend is taken.
    const bool fresh = !haveKept_ || sequence != lastKept_;
    if (response.keep && wellFormed && fresh) {
      job_.insert(job_.end(), packet.begin() + static_cast<long>(start), packet.end() - static_cast<long>(trailer));
      haveKept_ = true;
      lastKept_ = sequence;
      lastKeptPacket_ = packet;
    }
  }
  for (const Response::Send& send : response.sends) sendToHost(send.bytes, send.delayMs);
}

void NpaPrinterModel::auditArrival(std::uint32_t sequence, bool newRun) {
  if (newRun || !auditing_) {
    auditing_ = true;
    current_ = sequence;
    currentAcked_ = false;
    return;
  }
  if (sequence == current_) return;  // a resend
  // With 7 current, 9 arriving records a skip, and 8 arriving before an acknowledgement of 7 went
  // out records an early move; either way advances_ grows and the new number becomes current.
  if (sequence != current_ + 1) {
    sequenceFaults_.push_back("sequence " + std::to_string(sequence) + " arrived while " +
                              std::to_string(current_) + " was current");
  } else if (!currentAcked_) {
    sequenceFaults_.push_back("the host moved on to " + std::to_string(sequence) + " before " +
                              std::to_string(current_) + " was acknowledged");
  }
  ++advances_;
  current_ = sequence;
  currentAcked_ = false;
}

// Marks the current number acknowledged when a real acknowledgement of it
// leaves the printer (before its bytes are written, so the host can never
// have read it earlier).
void NpaPrinterModel::auditSend(const Bytes& bytes) {
  const bool ack = bytes.size() == 9 && bytes[0] == 0xA5 && bytes[1] == 0x00 && bytes[2] == 0x06 &&
                   (bytes[3] & 0x80) == 0 && bytes[4] == 0x01;
  // A busy alert, a rejected acknowledgement or one for another number leaves currentAcked_
  // unchanged.
  if (ack && auditing_ && Be32(&bytes[5]) == current_) currentAcked_ = true;
}

std::size_t NpaPrinterModel::sequenceAdvances() {
  std::lock_guard<std::mutex> guard(mutex_);
  return advances_;
}

std::vector<std::string> NpaPrinterModel::sequenceFaults() {
  std::lock_guard<std::mutex> guard(mutex_);
  return sequenceFaults_;
}

void NpaPrinterModel::schedulerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    if (stop_) return;
    if (queue_.empty()) {
      changed_.wait(lock);
      continue;
    }
    auto next = std::min_element(queue_.begin(), queue_.end(), [](const Timed& a, const Timed& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const auto due = next->due;  // the queue may grow while this waits
    if (due > std::chrono::steady_clock::now()) {
      // The wait ends at the due time or on any change, such as a new send due earlier; the loop
      // then chooses again.
      changed_.wait_until(lock, due);
      continue;
    }
    Bytes bytes = std::move(next->bytes);
    queue_.erase(next);
    // Audited under the lock and before any byte reaches the sink, so the host cannot read an
    // acknowledgement the audit has not yet counted.
    auditSend(bytes);
    const std::size_t piece = maxPiece_ == 0 ? bytes.size() : maxPiece_;
    // The sink runs unlocked, so it may feed bytes back into fromHost without deadlocking.
    lock.unlock();
    // With maxPiece 4 a 9-byte acknowledgement goes out as pieces of 4, 4 and 1 bytes.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      sink_(Bytes(bytes.begin() + static_cast<long>(at),
                  bytes.begin() + static_cast<long>(std::min(bytes.size(), at + piece))));
    }
    lock.lock();
  }
}

Bytes NpaPrinterModel::jobStream() {
  std::lock_guard<std::mutex> guard(mutex_);
  return job_;
}

std::vector<Bytes> NpaPrinterModel::commands() {
  std::lock_guard<std::mutex> guard(mutex_);
  return commands_;
}

std::vector<std::uint32_t> NpaPrinterModel::arrivals() {
  std::lock_guard<std::mutex> guard(mutex_);
  return arrivals_;
}

std::size_t NpaPrinterModel::bytesFromHost() {
  std::lock_guard<std::mutex> guard(mutex_);
  return fromHost_;
}

Bytes NpaPrinterModel::unframed() {
  std::lock_guard<std::mutex> guard(mutex_);
  return unframed_;
}

bool NpaPrinterModel::waitForJobBytes(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return job_.size() >= count; });
}

bool NpaPrinterModel::waitForCommands(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return commands_.size() >= count; });
}

}  // namespace vsdsim
