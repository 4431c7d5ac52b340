// The NPA stream cutter over time: reads that arrive over seconds, with the
// layer's clock faked so that nothing sleeps. One table holds both what the
// held bytes of an incomplete packet are for (a packet cut at any byte
// arrives whole) and what they must not do: a cut-off header on the line,
// or a chain of fragments that never ends, must neither swallow nor change
// the replies that come after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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
  const std::string& report() const { return report_; }

 protected:
  void doAccept(hostlink::Data& data) override {
    const Record* want = next_ < wanted_->size() ? &(*wanted_)[next_] : nullptr;
    const bool same = want != nullptr && want->type == data.getType() && want->bytes.size() == data.getSize() &&
                      (data.getSize() == 0 || std::memcmp(want->bytes.data(), data.get(), data.getSize()) == 0);
    ok_ = ok_ && same;
    ++next_;
    report_ += Describe(data.getType(), data.get(), data.getSize());
    data.clear();
  }

 private:
  // No read of the adapter holds more than its buffer, so a long packet
  // always comes in several reads, each of which may begin anywhere in it.
  void feed(const unsigned char* bytes, std::size_t size) {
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

// The largest packet one header may announce, a reply whose payload is full
// of start bytes and of whole short packets, followed by an alert.
LineCase LongestReplyThenAnAlert() {
  const Bytes inner = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  Bytes body = {0xC1};
  while (body.size() + 4 < hostlink::NpaProtocol::kMaxPacket) body.push_back(inner[body.size() % inner.size()]);
  const Bytes longest = Packet(0x00, body);
  const Bytes alert = {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x01};
  return {"LongestReplyThenAnAlert", {{0, Join({longest, alert})}}, {{4, longest}, {5, alert}}, true};
}

// The longest alert, its payload full of start bytes.
LineCase LongestAlertFullOfStartBytes() {
  Bytes body = {0xF0};
  body.resize(hostlink::NpaProtocol::kMaxPacket - 4, 0xA5);
  const Bytes alert = Packet(0x40, body);
  return {"LongestAlertFullOfStartBytes", {{0, alert}}, {{5, alert}}, true};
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
      LongestReplyThenAnAlert(),
      LongestAlertFullOfStartBytes(),
      LengthEndingInAStartByte(),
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

}  // namespace
