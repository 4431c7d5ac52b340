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

#include "tests/transport/hostlink/NpaLine.h"
#include "tests/transport/hostlink/NpaStreams.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/NpaProtocol.h"

namespace {

using namespace npaline;

struct LineCase {
  std::string name;
  std::vector<TimedRead> reads;
  std::vector<Record> delivered;
  // Also played with the first read cut in two at every byte, both pieces
  // arriving at its time.
  bool cutFirstReadEverywhere;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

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

LineCase NoiseThenReplies(const std::string& name, const Bytes& noise, bool sameRead) {
  std::vector<Bytes> replies;
  LineCase c{name, NoiseThenRepliesReads(noise, sameRead, replies), {}, sameRead};
  c.delivered = Replies(replies);
  return c;
}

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


// The longest packets, read one to eight bytes at a time with the line
// falling idle now and then: each read costs the layer its own bytes, not
// a look at everything held, so this stays quick.
TEST(NpaStreamProperty, LongestPacketsInTinyReadsArriveWhole) {
  hostlink::clock::SetTimeDivisor(1);
  std::mt19937_64 rng(0x7111);
  Bytes startBytes = {0xC1}, packets = {0xC1}, random = {0xF0};
  const Bytes inner = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  while (startBytes.size() < kLongestPacket - 4) {
    startBytes.push_back(0xA5);
    packets.push_back(inner[packets.size() % inner.size()]);
    random.push_back(static_cast<unsigned char>(rng()));
  }
  const std::vector<Bytes> stream = {Packet(0x00, startBytes), Packet(0x00, packets), Packet(0x40, random)};
  const std::vector<Record> wanted = {{4, stream[0]}, {4, stream[1]}, {5, stream[2]}};
  Bytes all;
  for (const Bytes& p : stream) all.insert(all.end(), p.begin(), p.end());
  Line line;
  for (int run = 0; run < 4; ++run) {
    std::vector<std::size_t> ends;
    std::vector<unsigned> atMs;
    unsigned now = 0;
    for (std::size_t at = 0; at < all.size();) {
      at = std::min(all.size(), at + 1 + rng() % 8);
      ends.push_back(at);
      atMs.push_back(now);
      if (ends.size() % 64 == 0) ++now;
      if (ends.size() % 256 == 0) {
        ends.push_back(at);
        atMs.push_back(now);
      }
    }
    EXPECT_TRUE(line.play(all, ends, atMs, wanted)) << "run " << run << ": delivered" << line.report();
  }
}

}  // namespace
