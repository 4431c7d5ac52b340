// A printer's line as the NPA stream cutter sees it, with the layer's clock
// faked so that nothing sleeps: reads arrive at given times, the adapter's
// empty reads fill the idle line, and what comes up is compared with what a
// play wants as it arrives, together with when it came up.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/USBPrintAdapter.h"

namespace npaline {

using vsdtest::Bytes;
using vsdtest::Record;

// The longest packet a header can announce: its 16-bit length field is its
// only bound.
constexpr std::size_t kLongestPacket = 0xFFFF + 3;

struct TimedRead {
  unsigned atMs;  // after the first read
  Bytes bytes;
};

inline std::string Describe(unsigned type, const unsigned char* bytes, std::size_t size) {
  std::ostringstream out;
  out << "\n  type " << type << ", " << size << " bytes:" << std::hex;
  for (std::size_t i = 0; i < size && i < 12; ++i) out << ' ' << static_cast<int>(bytes[i]);
  out << std::dec << (size > 12 ? " ..." : "");
  return out.str();
}

inline std::string Describe(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) out += Describe(r.type, r.bytes.data(), r.bytes.size());
  return out;
}

inline Bytes Packet(unsigned char flags, const Bytes& idAndPayload) {
  const std::size_t length = 1 + idAndPayload.size();
  Bytes packet = {0xA5, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length), flags};
  packet.insert(packet.end(), idAndPayload.begin(), idAndPayload.end());
  return packet;
}

// Reply k: id C1, then k and a payload of its own size, free of start bytes.
inline Bytes Reply(unsigned k, std::size_t payload) {
  Bytes body = {0xC1, static_cast<unsigned char>(k)};
  for (std::size_t i = 0; i < payload; ++i) body.push_back(static_cast<unsigned char>((k * 7 + i) & 0x7F));
  return Packet(0x00, body);
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline std::vector<Record> Replies(const std::vector<Bytes>& replies) {
  std::vector<Record> records;
  for (const Bytes& r : replies) records.push_back({4, r});
  return records;
}

// Noise, then replies 0, 10, 500 and 2,100 ms after it, long and short in
// turn (a long one holds every byte that the noise's length field claims);
// the replies are left in `replies`. With sameRead, the first reply shares
// the noise's read; that reply is a short one, as a cut exactly where the
// noise's claimed packet would end cannot be told from a packet ending
// there.
inline std::vector<TimedRead> NoiseThenRepliesReads(const Bytes& noise, bool sameRead, std::vector<Bytes>& replies) {
  const std::size_t first = sameRead ? 2 : 100, second = sameRead ? 100 : 2;
  replies = {Reply(0, first), Reply(1, second), Reply(2, first), Reply(3, second)};
  std::vector<TimedRead> reads;
  if (sameRead) {
    reads.push_back({0, Join({noise, replies[0]})});
  } else {
    reads.push_back({0, noise});
    reads.push_back({0, replies[0]});
  }
  reads.push_back({10, replies[1]});
  reads.push_back({500, replies[2]});
  reads.push_back({2100, replies[3]});
  return reads;
}

// A reply of 424 bytes: its length, 01 A5, ends in a start byte, which with
// the flags and the first id byte after it looks like the header of a
// 227-byte packet, A5 00 E0, ending just where a read of 229 bytes ends.
inline Bytes ReplyOf424Bytes() {
  Bytes body = {0xE0, 0x81, 0x00, 0xFF};
  for (std::size_t i = 0; body.size() < 0x01A5 - 1; ++i) body.push_back(static_cast<unsigned char>(i % 0xA0));
  return Packet(0x00, body);
}

// One layer, fed play after play, with a clock of its own. Each play starts
// an hour after the last, so nothing held from one is joined to the next;
// and the layer's records keep their room from play to play, which keeps
// tens of thousands of plays of the longest packets quick.
class Line : public hostlink::Connectable {
 public:
  Line() {
    vsdtest::Link(*this, npa_);
    npa_.setTimeSource([this] { return now_; });
  }

  // Plays the reads, the first one cut in two after `cut` bytes (0: not
  // cut); true when exactly the wanted records came up, else false with
  // what did come up in `report`.
  bool play(const std::vector<TimedRead>& reads, const std::vector<Record>& wanted, std::size_t cut = 0) {
    begin(wanted);
    for (std::size_t i = 0; i < reads.size(); ++i) {
      at(reads[i].atMs);
      const Bytes& bytes = reads[i].bytes;
      if (i == 0 && cut != 0) {
        feed(bytes.data(), cut);
        feed(bytes.data() + cut, bytes.size() - cut);
      } else {
        feed(bytes.data(), bytes.size());
      }
    }
    return ok_ && next_ == wanted.size();
  }
  // Plays the reads on a line that the adapter polls every `tickMs` while
  // it is idle, until `untilMs`: an empty read at each tick that no read
  // falls on. When each record came up is in arrivals().
  bool playPolled(const std::vector<TimedRead>& reads, const std::vector<Record>& wanted, unsigned tickMs,
                  unsigned untilMs) {
    begin(wanted);
    std::size_t next = 0;
    for (unsigned tick = 0; tick <= untilMs || next < reads.size(); tick += tickMs) {
      bool read = false;
      for (; next < reads.size() && reads[next].atMs <= tick; ++next) {
        at(reads[next].atMs);
        feed(reads[next].bytes.data(), reads[next].bytes.size());
        read = read || reads[next].atMs == tick;
      }
      if (read) continue;
      at(tick);
      feed(nullptr, 0);
    }
    return ok_ && next_ == wanted.size();
  }
  // Plays one stream of bytes cut into reads: read i ends at offset
  // ends[i] (a read that ends where the one before it ended is empty) and
  // arrives atMs[i] after the first.
  bool play(const Bytes& all, const std::vector<std::size_t>& ends, const std::vector<unsigned>& atMs,
            const std::vector<Record>& wanted) {
    begin(wanted);
    std::size_t from = 0;
    for (std::size_t i = 0; i < ends.size() && ok_; ++i) {
      at(atMs[i]);
      feed(all.data() + from, ends[i] - from);
      from = ends[i];
    }
    return ok_ && next_ == wanted.size();
  }
  // One more read, `atMs` after the first of the last play; true while
  // what came up so far is what that play wanted.
  bool more(unsigned atMs, const Bytes& bytes) {
    at(atMs);
    feed(bytes.data(), bytes.size());
    return ok_;
  }
  const std::string& report() const { return report_; }
  // When each record came up, in milliseconds after the first read.
  const std::vector<unsigned>& arrivals() const { return arrivals_; }
  // Off: what comes up is only compared, not described.
  void describe(bool on) { describe_ = on; }
  // On: records past the wanted ones may come up (they are described, not
  // compared).
  void allowMore(bool on) { allowMore_ = on; }
  // How many of the wanted records came up, in order, before any other.
  std::size_t matched() const { return matched_; }
  // On: every record that comes up is also kept, in records().
  void keep(bool on) { keep_ = on; }
  const std::vector<Record>& records() const { return kept_; }

 protected:
  void doAccept(hostlink::Data& data) override {
    if (data.getSize() == 0) return;
    const Record* want = next_ < wanted_->size() ? &(*wanted_)[next_] : nullptr;
    const bool same = want != nullptr && want->type == data.getType() && want->bytes.size() == data.getSize() &&
                      std::memcmp(want->bytes.data(), data.get(), data.getSize()) == 0;
    ok_ = ok_ && (same || (want == nullptr && allowMore_));
    if (ok_ && same) ++matched_;
    ++next_;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
    arrivals_.push_back(static_cast<unsigned>(since.count()));
    if (describe_) report_ += Describe(data.getType(), data.get(), data.getSize());
    if (keep_) kept_.push_back({data.getType(), vsdtest::BytesOf(data)});
    data.clear();
  }

 private:
  void begin(const std::vector<Record>& wanted) {
    wanted_ = &wanted;
    next_ = 0;
    matched_ = 0;
    ok_ = true;
    report_.clear();
    arrivals_.clear();
    kept_.clear();
    start_ += std::chrono::hours(1);
    now_ = start_;
  }
  void at(unsigned ms) { now_ = start_ + std::chrono::milliseconds(ms); }

  // No read of the adapter holds more than its buffer, so a long packet
  // always comes in several reads, each of which may begin anywhere in it.
  // No bytes: the adapter's empty read while the line is idle.
  void feed(const unsigned char* bytes, std::size_t size) {
    if (size == 0) {
      read_.clear();
      npa_.accept(read_);
      return;
    }
    for (std::size_t at = 0; at < size; at += hostlink::USBPrintAdapter::kReadBuffer) {
      read_.clear();
      read_.append(bytes + at, std::min<std::size_t>(hostlink::USBPrintAdapter::kReadBuffer, size - at));
      npa_.accept(read_);
    }
  }

  hostlink::NpaProtocol npa_;
  hostlink::Data read_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point now_ = start_;
  const std::vector<Record>* wanted_ = nullptr;
  std::size_t next_ = 0;
  std::size_t matched_ = 0;
  bool ok_ = true;
  bool describe_ = true;
  bool allowMore_ = false;
  bool keep_ = false;
  std::string report_;
  std::vector<Record> kept_;
  std::vector<unsigned> arrivals_;
};

}  // namespace npaline
