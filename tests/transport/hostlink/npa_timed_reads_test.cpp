// The NPA stream cutter over time: reads that arrive over seconds, with the
// layer's clock faked so that nothing sleeps. One table holds both what the
// held bytes of an incomplete packet are for (a packet cut at any byte
// arrives whole) and what they must not do: a cut-off header on the line,
// or a chain of fragments that never ends, must neither swallow nor change
// the replies that come after it. Beside it, a random property check: no
// stream of packets, cut into reads anywhere, is ever changed by the ways
// the layer recovers from noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/USBPrintAdapter.h"

namespace {

using vsdtest::Bytes;
using vsdtest::Record;

struct TimedRead {
  unsigned atMs;  // after the first read
  Bytes bytes;
};

struct LineCase {
  std::string name;
  std::vector<TimedRead> reads;
  std::vector<Record> delivered;
  // Also played with the first read cut in two at every byte, both pieces
  // arriving at its time.
  bool cutFirstReadEverywhere;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

std::string Describe(unsigned type, const unsigned char* bytes, std::size_t size) {
  std::ostringstream out;
  out << "\n  type " << type << ", " << size << " bytes:" << std::hex;
  for (std::size_t i = 0; i < size && i < 12; ++i) out << ' ' << static_cast<int>(bytes[i]);
  out << std::dec << (size > 12 ? " ..." : "");
  return out.str();
}

// One layer, fed play after play, with a clock of its own. Each play starts
// an hour after the last, so nothing held from one is joined to the next;
// and the layer's records keep their room from play to play, which keeps
// tens of thousands of plays of the longest packets quick. What comes up
// is compared with what a play wants as it arrives.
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
    wanted_ = &wanted;
    next_ = 0;
    ok_ = true;
    report_.clear();
    start_ += std::chrono::hours(1);
    for (std::size_t i = 0; i < reads.size(); ++i) {
      now_ = start_ + std::chrono::milliseconds(reads[i].atMs);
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
  // Plays one stream of bytes cut into reads: read i ends at offset
  // ends[i] (a read that ends where the one before it ended is empty) and
  // arrives atMs[i] after the first.
  bool play(const Bytes& all, const std::vector<std::size_t>& ends, const std::vector<unsigned>& atMs,
            const std::vector<Record>& wanted) {
    wanted_ = &wanted;
    next_ = 0;
    ok_ = true;
    report_.clear();
    start_ += std::chrono::hours(1);
    std::size_t from = 0;
    for (std::size_t i = 0; i < ends.size() && ok_; ++i) {
      now_ = start_ + std::chrono::milliseconds(atMs[i]);
      feed(all.data() + from, ends[i] - from);
      from = ends[i];
    }
    return ok_ && next_ == wanted.size();
  }
  const std::string& report() const { return report_; }
  // Off: what comes up is only compared, not described.
  void describe(bool on) { describe_ = on; }

 protected:
  void doAccept(hostlink::Data& data) override {
    if (data.getSize() == 0) return;
    const Record* want = next_ < wanted_->size() ? &(*wanted_)[next_] : nullptr;
    const bool same = want != nullptr && want->type == data.getType() && want->bytes.size() == data.getSize() &&
                      (data.getSize() == 0 || std::memcmp(want->bytes.data(), data.get(), data.getSize()) == 0);
    ok_ = ok_ && same;
    ++next_;
    if (describe_) report_ += Describe(data.getType(), data.get(), data.getSize());
    data.clear();
  }

 private:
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
  bool ok_ = true;
  bool describe_ = true;
  std::string report_;
};

std::string Describe(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) out += Describe(r.type, r.bytes.data(), r.bytes.size());
  return out;
}

class NpaTimedReads : public ::testing::TestWithParam<LineCase> {};

TEST_P(NpaTimedReads, EveryPacketArrivesWholeAndAlone) {
  const LineCase& c = GetParam();
  hostlink::clock::SetTimeDivisor(1);
  Line line;
  EXPECT_TRUE(line.play(c.reads, c.delivered)) << "delivered" << line.report() << "\nwanted" << Describe(c.delivered);
  if (!c.cutFirstReadEverywhere) return;
  for (std::size_t cut = 1; cut < c.reads.front().bytes.size(); ++cut) {
    if (!line.play(c.reads, c.delivered, cut)) {
      ADD_FAILURE() << "first read cut after " << cut << " bytes: delivered" << line.report() << "\nwanted"
                    << Describe(c.delivered);
      return;
    }
  }
}

Bytes Packet(unsigned char flags, const Bytes& idAndPayload) {
  const std::size_t length = 1 + idAndPayload.size();
  Bytes packet = {0xA5, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length), flags};
  packet.insert(packet.end(), idAndPayload.begin(), idAndPayload.end());
  return packet;
}

// Reply k: id C1, then k and a payload of its own size, free of start bytes.
Bytes Reply(unsigned k, std::size_t payload) {
  Bytes body = {0xC1, static_cast<unsigned char>(k)};
  for (std::size_t i = 0; i < payload; ++i) body.push_back(static_cast<unsigned char>((k * 7 + i) & 0x7F));
  return Packet(0x00, body);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<Record> Replies(const std::vector<Bytes>& replies) {
  std::vector<Record> records;
  for (const Bytes& r : replies) records.push_back({4, r});
  return records;
}

// Noise, then replies 0, 10, 500 and 2,100 ms after it, long and short in
// turn (a long one holds every byte that the noise's length field claims).
// With sameRead, the first reply shares the noise's read, which is also cut
// at every byte; that reply is a short one, as a cut exactly where the
// noise's claimed packet would end cannot be told from a packet ending
// there.
LineCase NoiseThenReplies(const std::string& name, const Bytes& noise, bool sameRead) {
  const std::size_t first = sameRead ? 2 : 100, second = sameRead ? 100 : 2;
  const std::vector<Bytes> replies = {Reply(0, first), Reply(1, second), Reply(2, first), Reply(3, second)};
  LineCase c{name, {}, Replies(replies), sameRead};
  if (sameRead) {
    c.reads.push_back({0, Join({noise, replies[0]})});
  } else {
    c.reads.push_back({0, noise});
    c.reads.push_back({0, replies[0]});
  }
  c.reads.push_back({10, replies[1]});
  c.reads.push_back({500, replies[2]});
  c.reads.push_back({2100, replies[3]});
  return c;
}

// The longest packet a header can announce: its 16-bit length field is its
// only bound.
constexpr std::size_t kLongestPacket = 0xFFFF + 3;
// Every cut of the first read is played for these, so they stay at the
// size of the host's own longest packets.
constexpr std::size_t kLongPacket = 32768;

// A reply of `size` bytes whose payload is full of start bytes and of whole
// short packets, followed by an alert.
LineCase LongReplyThenAnAlert(const std::string& name, std::size_t size, bool cutEverywhere) {
  const Bytes inner = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  Bytes body = {0xC1};
  while (body.size() + 4 < size) body.push_back(inner[body.size() % inner.size()]);
  const Bytes reply = Packet(0x00, body);
  const Bytes alert = {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x01};
  return {name, {{0, Join({reply, alert})}}, {{4, reply}, {5, alert}}, cutEverywhere};
}

// A long alert, its payload full of start bytes.
LineCase LongAlertFullOfStartBytes() {
  Bytes body = {0xF0};
  body.resize(kLongPacket - 4, 0xA5);
  const Bytes alert = Packet(0x40, body);
  return {"LongAlertFullOfStartBytes", {{0, alert}}, {{5, alert}}, true};
}

// A reply of 424 bytes: its length, 01 A5, ends in a start byte, which with
// the flags and the first id byte after it looks like the header of a
// 227-byte packet, A5 00 E0, ending just where a read of 229 bytes ends.
Bytes ReplyOf424Bytes() {
  Bytes body = {0xE0, 0x81, 0x00, 0xFF};
  for (std::size_t i = 0; body.size() < 0x01A5 - 1; ++i) body.push_back(static_cast<unsigned char>(i % 0xA0));
  return Packet(0x00, body);
}

LineCase ReplyOf424BytesReadIn(const std::string& name, std::size_t first, bool cutEverywhere) {
  const Bytes reply = ReplyOf424Bytes();
  const Bytes both = Join({reply, Reply(1, 2)});
  LineCase c{name, {}, Replies({reply, Reply(1, 2)}), cutEverywhere};
  c.reads.push_back({0, Bytes(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(first))});
  if (first < both.size()) c.reads.push_back({0, Bytes(both.begin() + static_cast<std::ptrdiff_t>(first), both.end())});
  return c;
}

// A reply whose length field ends in a start byte (165 bytes follow it),
// then another reply.
LineCase LengthEndingInAStartByte() {
  Bytes body = {0xC1};
  for (int i = 1; i < 0xA5 - 1; ++i) body.push_back(static_cast<unsigned char>(i % 3 == 0 ? 0xA5 : i));
  const Bytes reply = Packet(0x50, body);
  return {"LengthEndingInAStartByte", {{0, Join({reply, Reply(1, 2)})}}, Replies({reply, Reply(1, 2)}), true};
}

// Fragments of more than a joined packet can hold, none of them the last.
std::vector<TimedRead> OversizeChainThatNeverEnds() {
  std::vector<TimedRead> reads;
  for (int i = 0; i < 200; ++i) {
    Bytes fragment = {0xA5, 0x01, 0x8D, 0x20, 0xC1};
    fragment.resize(400, static_cast<unsigned char>(i));
    reads.push_back({static_cast<unsigned>(i), fragment});
  }
  return reads;
}

std::vector<LineCase> Cases() {
  const Bytes reply = Reply(9, 5);
  const Bytes head(reply.begin(), reply.begin() + 3), rest(reply.begin() + 3, reply.end());
  std::vector<LineCase> cases = {
      LongReplyThenAnAlert("LongReplyThenAnAlert", kLongPacket, true),
      LongAlertFullOfStartBytes(),
      LengthEndingInAStartByte(),
      ReplyOf424BytesReadIn("ReplyOf424BytesSplitAt229", 229, false),
      ReplyOf424BytesReadIn("ReplyOf424BytesCutEverywhere", 424 + 8, true),
      // Longer than the host's packets may be, in the adapter's reads.
      LongReplyThenAnAlert("ReplyOf40000BytesFullOfPackets", 40000, false),
      LongReplyThenAnAlert("LongestReplyFullOfPackets", kLongestPacket, false),
      NoiseThenReplies("CutAfterTheLength", {0xA5, 0x00}, false),
      NoiseThenReplies("CutAfterTheLengthInTheReplysRead", {0xA5, 0x00}, true),
      NoiseThenReplies("HeaderOf67BytesCut", {0xA5, 0x00, 0x40}, false),
      NoiseThenReplies("HeaderOf67BytesCutInTheReplysRead", {0xA5, 0x00, 0x40}, true),
      NoiseThenReplies("HeaderOfTheLongestPacketCut", {0xA5, 0x7F, 0xF0}, false),
      NoiseThenReplies("HeaderOfTheLongestPacketCutInTheReplysRead", {0xA5, 0x7F, 0xF0}, true),
      NoiseThenReplies("HeaderWithIdCut", {0xA5, 0x00, 0x40, 0x00, 0xC1}, false),
      {"HeaderCutThenRepliesEvery500ms",
       {{0, {0xA5, 0x00, 0x40}},
        {500, Reply(1, 2)},
        {1000, Reply(2, 100)},
        {1500, Reply(3, 2)},
        {2000, Reply(4, 100)},
        {2500, Reply(5, 2)}},
       Replies({Reply(1, 2), Reply(2, 100), Reply(3, 2), Reply(4, 100), Reply(5, 2)}),
       false},
      // The held bytes' age counts from their first byte: bytes that go on
      // arriving do not keep a header that never completes alive.
      {"HeaderFedThenAReplyCutAfterTheBound",
       {{0, {0xA5, 0x00, 0x40}}, {1000, {0x00, 0xC1, 0x11, 0x22}}, {2100, head}, {2110, rest}},
       Replies({reply}),
       false},
      {"PacketCutOverNearlyTheBoundArrivesWhole",
       {{0, head}, {1000, Bytes(rest.begin(), rest.begin() + 2)}, {1999, Bytes(rest.begin() + 2, rest.end())}},
       Replies({reply}),
       false},
      // Given up at the bound: the rest of it is a read that begins no
      // packet, and goes up as it is.
      {"PacketCutOverTheBoundIsGivenUp",
       {{0, head}, {1000, Bytes(rest.begin(), rest.begin() + 2)}, {2000, Bytes(rest.begin() + 2, rest.end())}},
       {{0, Bytes(rest.begin() + 2, rest.end())}},
       false},
      // A chain of fragments ends within the same bound, or is dropped whole.
      {"FragmentsJoinWithinTheBound",
       {{0, {0xA5, 0x00, 0x03, 0x20, 0xC1, 0x11}}, {1999, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x22}}},
       {{4, {0xA5, 0x00, 0x04, 0x00, 0xC1, 0x11, 0x22}}},
       false},
      {"FragmentWhoseChainNeverEndsThenAReply",
       {{0, {0xA5, 0x00, 0x03, 0x20, 0xC1, 0x11}}, {2100, {0xA5, 0x00, 0x04, 0x00, 0xD4, 0x22, 0x33}}},
       {{4, {0xA5, 0x00, 0x04, 0x00, 0xD4, 0x22, 0x33}}},
       false},
      {"ChainOlderThanTheBoundIsDroppedWhole",
       {{0, {0xA5, 0x00, 0x03, 0x20, 0xC1, 0x11}},
        {1000, {0xA5, 0x00, 0x03, 0x20, 0xC1, 0x22}},
        {2000, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x33}}},
       {{4, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x33}}},
       false},
      {"AlertFragmentWhoseChainNeverEndsThenAnAlert",
       {{0, {0xA5, 0x00, 0x03, 0x20, 0xF0, 0x0A}}, {2100, {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x0B}}},
       {{5, {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x0B}}},
       false},
  };
  LineCase oversize{"OversizeChainThatNeverEndsThenAReply", OversizeChainThatNeverEnds(), Replies({reply}), false};
  oversize.reads.push_back({2100, reply});
  cases.push_back(oversize);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Lines, NpaTimedReads, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });


// What a stream of whole packets must come up as, by the joining rules: an
// acknowledgement of a wrapped packet (9 bytes, length 6, id byte 01) on its
// own; every other packet joined into the reply or the alert record by the
// byte at its offset 4 (F0, FD, FF: an alert) until a packet without the
// more-fragments bit ends it, each continuation giving up its first 5
// bytes; a chain that would grow past the longest packet is dropped up to
// the fragment that ends it.
class Joiner {
 public:
  void add(const Bytes& packet, std::vector<Record>& out) {
    if (packet.size() == 9 && packet[1] == 0x00 && packet[2] == 0x06 && packet[4] == 0x01) {
      out.push_back({4, packet});
      return;
    }
    const bool alert = packet[4] == 0xF0 || packet[4] == 0xFD || packet[4] == 0xFF;
    Chain& chain = alert ? alert_ : reply_;
    const bool more = (packet[3] & 0x20) != 0;
    if (chain.dropping) {
      chain.dropping = more;
      return;
    }
    if (chain.bytes.empty()) {
      chain.bytes = packet;
    } else if (chain.bytes.size() + packet.size() - 5 > kLongestPacket) {
      chain.bytes.clear();
      chain.dropping = more;
      return;
    } else {
      chain.bytes.insert(chain.bytes.end(), packet.begin() + 5, packet.end());
      chain.bytes[1] = static_cast<unsigned char>((chain.bytes.size() - 3) >> 8);
      chain.bytes[2] = static_cast<unsigned char>(chain.bytes.size() - 3);
    }
    if (more) return;
    chain.bytes[3] = static_cast<unsigned char>(chain.bytes[3] & ~0x20);
    out.push_back({alert ? 5u : 4u, chain.bytes});
    chain.bytes.clear();
  }
  // Fragments are waiting for the rest of their chain.
  bool open() const { return !reply_.bytes.empty() || reply_.dropping || !alert_.bytes.empty() || alert_.dropping; }

 private:
  struct Chain {
    Bytes bytes;
    bool dropping = false;
  };
  Chain reply_, alert_;
};

// How a stream's bytes are cut into reads.
enum class Cuts { kAnySize, kMultiplesOf64, kMultiplesOf512, kUpTo700, kTiny, kCount };

const char* CutsName(Cuts cuts) {
  switch (cuts) {
    case Cuts::kAnySize: return "1-8192";
    case Cuts::kMultiplesOf64: return "x64";
    case Cuts::kMultiplesOf512: return "x512";
    case Cuts::kUpTo700: return "1-700";
    case Cuts::kTiny: return "1-8";
    default: return "?";
  }
}

struct Stream {
  Cuts cuts;
  Bytes all;
  std::vector<std::size_t> ends;  // where each read ends
  std::vector<unsigned> atMs;     // when it arrives
  std::vector<Record> delivered;
  std::size_t packets = 0;
  std::size_t bytes = 0;
  std::size_t longest = 0;  // the longest packet
};

// Random streams of packets that a printer may send: every length the field
// can hold (lengths whose bytes are start bytes often), both values of the
// more-fragments bit, payloads full of start bytes and of headers and
// packets that look real; cut into reads of the adapter's sizes at random
// places, with empty reads between them; no packet, and no chain of
// fragments, taking as long as the bound to arrive (the clock only jumps
// where nothing is incomplete).
class StreamMaker {
 public:
  explicit StreamMaker(std::uint64_t seed) : rng_(seed) {}

  Stream make() {
    Stream s;
    s.cuts = static_cast<Cuts>(below(static_cast<unsigned>(Cuts::kCount)));
    // Only a few streams carry packets longer than the adapter's reads,
    // and none that is read a few bytes at a time.
    const std::size_t cap = s.cuts == Cuts::kTiny ? 700 : below(32) == 0 ? kLongestPacket - 3 : 8192;
    Bytes& all = s.all;
    std::vector<std::size_t> quiet = {0};  // offsets after which nothing is incomplete
    Joiner joiner;
    const unsigned count = 1 + below(6);
    for (unsigned i = 0; i < count; ++i) {
      const Bytes packet = makePacket(cap);
      all.insert(all.end(), packet.begin(), packet.end());
      joiner.add(packet, s.delivered);
      s.longest = std::max(s.longest, packet.size());
      if (!joiner.open()) quiet.push_back(all.size());
    }
    s.packets = count;
    s.bytes = all.size();
    cut(quiet, s);
    return s;
  }

 private:
  unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  unsigned char byte() {
    if (left_ == 0) {
      bits_ = rng_();
      left_ = 8;
    }
    --left_;
    const unsigned char b = static_cast<unsigned char>(bits_);
    bits_ >>= 8;
    return b;
  }

  std::size_t length(std::size_t cap) {
    std::size_t l;
    const unsigned r = below(100);
    if (r < 40) {
      l = 2 + below(23);
    } else if (r < 62) {
      l = 25 + below(600);
    } else if (r < 80) {
      l = (static_cast<std::size_t>(below(4) == 0 ? below(9) : below(3)) << 8) | 0xA5;  // 00A5, 01A5, 02A5 ...
    } else if (r < 91) {
      l = 600 + below(1400);
    } else if (r < 94) {
      l = 2000 + below(6200);
    } else if (r < 96) {
      l = 0xA500 | byte();
    } else if (r < 98) {
      const std::size_t special[] = {0xFFFF, 0xA5A5, 0x8000, 0x7FFF, 0x9C40, 0x80A5};
      l = special[below(6)];
    } else {
      l = 8192 + below(0xFFFF - 8192 + 1);
    }
    // Past the cap: a short one in its place.
    return l <= cap ? l : 2 + below(300);
  }

  unsigned char flags() {
    const unsigned char more = below(3) == 0 ? 0x20 : 0x00;
    const unsigned char others[] = {0x00, 0x00, 0x00, 0x40, 0x50, 0x10, 0x80, 0xA5};
    return static_cast<unsigned char>((others[below(8)] & ~0x20) | more);
  }

  unsigned char id() {
    const unsigned char ids[] = {0xC1, 0xE0, 0xF0, 0xFD, 0xFF, 0x01, 0xA5, 0xD4};
    return below(4) == 0 ? byte() : ids[below(8)];
  }

  // Appends bytes that look like the start of a packet, or are one, as far
  // as the packet has room.
  void lookalike(Bytes& p, std::size_t size) {
    static const unsigned char kLookalikes[][9] = {
        {6, 0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07},
        {6, 0xA5, 0x00, 0xE0, 0x81, 0x00, 0xFF},
        {4, 0xA5, 0x01, 0xA5, 0x00},
        {3, 0xA5, 0xA5, 0xA5},
        {8, 0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00},
        {8, 0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00},
    };
    unsigned char l[9];
    const unsigned which = below(8);
    if (which < 6) {
      std::memcpy(l, kLookalikes[which], sizeof l);
    } else if (which == 6) {
      const unsigned char header[] = {5, 0xA5, 0x00, static_cast<unsigned char>(2 + below(40)), 0x00, 0xC1};
      std::memcpy(l, header, sizeof header);
    } else {
      const unsigned char header[] = {3, 0xA5, byte(), byte()};
      std::memcpy(l, header, sizeof header);
    }
    p.insert(p.end(), l + 1, l + 1 + std::min<std::size_t>(l[0], size - p.size()));
  }

  Bytes makePacket(std::size_t cap) {
    if (below(20) == 0) {
      // An acknowledgement of a wrapped packet.
      return {0xA5, 0x00, 0x06, static_cast<unsigned char>(below(2) == 0 ? 0x00 : 0x80), 0x01, byte(), byte(), byte(),
              byte()};
    }
    const std::size_t len = length(cap);
    Bytes p = {0xA5, static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len), flags(), id()};
    const std::size_t size = len + 3;
    p.reserve(size);
    const unsigned fill = below(4);
    while (p.size() < size) {
      if (fill == 0) {
        p.push_back(byte());
      } else if (fill == 1) {
        p.resize(size, 0xA5);
      } else if (fill == 2 || below(3) == 0) {
        lookalike(p, size);
      } else {
        p.push_back(below(4) == 0 ? 0xA5 : byte());
      }
    }
    return p;
  }

  std::size_t readSize(Cuts cuts) {
    switch (cuts) {
      case Cuts::kAnySize: return below(2) == 0 ? 1 + below(8192) : 1 + below(1u << (1 + below(13)));
      case Cuts::kMultiplesOf64: return 64 * (1 + below(128));
      case Cuts::kMultiplesOf512: return 512 * (1 + below(16));
      case Cuts::kUpTo700: return 1 + below(700);
      default: return 1 + below(8);
    }
  }

  void cut(const std::vector<std::size_t>& quiet, Stream& s) {
    unsigned now = 0, openSince = 0;
    std::size_t nextQuiet = 0;
    const auto read = [&s](std::size_t end, unsigned at) {
      s.ends.push_back(end);
      s.atMs.push_back(at);
    };
    for (std::size_t at = 0; at < s.all.size();) {
      at += std::min(readSize(s.cuts), s.all.size() - at);
      read(at, now);
      while (nextQuiet < quiet.size() && quiet[nextQuiet] < at) ++nextQuiet;
      if (nextQuiet < quiet.size() && quiet[nextQuiet] == at && below(4) == 0) {
        // Nothing is incomplete: the line may fall silent for a while, the
        // adapter reading nothing.
        const unsigned ticks = below(3);
        for (unsigned t = 0; t < ticks; ++t) {
          now += below(3000);
          read(at, now);
        }
        now += below(5000);
        openSince = now;
      } else {
        // Within the bound from the last moment nothing was incomplete.
        const unsigned room = kLimitMs - 1 - (now - openSince);
        now += std::min(below(40), room);
        if (below(8) == 0) read(at, now);
      }
    }
  }

  static constexpr unsigned kLimitMs = hostlink::NpaProtocol::kPendingLimitMs;
  std::mt19937_64 rng_;
  std::uint64_t bits_ = 0;
  unsigned left_ = 0;
};

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

// No stream of packets, however it is cut into reads, comes up otherwise
// than by the joining rules. NPA_STREAM_SEED and NPA_STREAM_COUNT replay or
// widen a run.
TEST(NpaStreamProperty, EveryStreamOfPacketsArrivesWhole) {
  hostlink::clock::SetTimeDivisor(1);
  const std::uint64_t seed = FromEnvironment("NPA_STREAM_SEED", 0x5EED0A5u);
  const std::uint64_t count = FromEnvironment("NPA_STREAM_COUNT", 100000);
  StreamMaker maker(seed);
  constexpr std::size_t kKinds = static_cast<std::size_t>(Cuts::kCount);
  std::uint64_t streams[kKinds] = {}, broken[kKinds] = {};
  std::uint64_t reads = 0, bytes = 0, packets = 0, allBroken = 0, short32k = 0, short32kBroken = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Stream s = maker.make();
    Line line;
    line.describe(false);
    const std::size_t kind = static_cast<std::size_t>(s.cuts);
    ++streams[kind];
    reads += s.ends.size();
    bytes += s.bytes;
    packets += s.packets;
    const bool fits = s.longest <= kLongPacket;
    short32k += fits ? 1 : 0;
    if (line.play(s.all, s.ends, s.atMs, s.delivered)) continue;
    ++broken[kind];
    short32kBroken += fits ? 1 : 0;
    if (++allBroken <= 3) {
      std::string sizes;
      for (std::size_t r = 0; r < s.ends.size() && r < 40; ++r) {
        sizes += " " + std::to_string(s.ends[r] - (r == 0 ? 0 : s.ends[r - 1])) + "@" + std::to_string(s.atMs[r]);
      }
      if (s.ends.size() > 40) sizes += " ...";
      Line again;
      again.play(s.all, s.ends, s.atMs, s.delivered);
      ADD_FAILURE() << "stream " << i << " (seed " << seed << ", reads " << CutsName(s.cuts) << "):" << sizes
                    << "\ndelivered" << again.report() << "\nwanted" << Describe(s.delivered);
    }
  }
  std::cout << "[ property ] seed " << seed << ": " << count << " streams, " << packets << " packets, " << bytes
            << " bytes, " << reads << " reads; broken " << allBroken << " (";
  for (std::size_t k = 0; k < kKinds; ++k) {
    std::cout << (k != 0 ? ", " : "") << CutsName(static_cast<Cuts>(k)) << ": " << broken[k] << "/" << streams[k];
  }
  std::cout << "); of the " << short32k << " streams without a packet longer than " << kLongPacket
            << " bytes: " << short32kBroken << " broken\n";
  EXPECT_EQ(0u, allBroken);
}

}  // namespace
