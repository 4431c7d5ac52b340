// The NPA stream cutter: reads in arbitrary pieces become whole packets,
// typed as replies or alerts, with fragments joined.
#include <gtest/gtest.h>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/NpaProtocol.h"

#include <algorithm>
#include <chrono>

namespace {

using vsdtest::Bytes;
using vsdtest::Record;

struct StreamCase {
  const char* name;
  std::vector<Bytes> reads;
  std::vector<Record> delivered;
};

class NpaStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NpaStream, ReadsBecomePackets) {
  const StreamCase& c = GetParam();
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  vsdtest::ScriptedLower below;
  vsdtest::Link(above, npa);
  vsdtest::Link(npa, below);
  for (const Bytes& read : c.reads) {
    hostlink::Data data(read.data(), read.size());
    npa.accept(data);
  }
  EXPECT_EQ(c.delivered, above.records());
}

const Bytes kReply = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
const Bytes kAlert = {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x01};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, NpaStream,
    ::testing::Values(
        StreamCase{"ReplyThenAlertInOneRead", {Join({kReply, kAlert})}, {{4, kReply}, {5, kAlert}}},
        StreamCase{"AlertIdsFDAndFF",
                   {{0xA5, 0x00, 0x02, 0x00, 0xFD, 0xA5, 0x00, 0x03, 0x00, 0xFF, 0x01}},
                   {{5, {0xA5, 0x00, 0x02, 0x00, 0xFD}}, {5, {0xA5, 0x00, 0x03, 0x00, 0xFF, 0x01}}}},
        StreamCase{"FragmentsJoinedInOneRead",
                   {{0xA5, 0x00, 0x03, 0x20, 0xD4, 0x11, 0xA5, 0x00, 0x03, 0x00, 0xD4, 0x22}},
                   {{4, {0xA5, 0x00, 0x04, 0x00, 0xD4, 0x11, 0x22}}}},
        StreamCase{"FragmentsJoinedAcrossReads",
                   {{0xA5, 0x00, 0x03, 0x20, 0xD4, 0x11}, {0xA5, 0x00, 0x04, 0x00, 0xD4, 0x22, 0x33}},
                   {{4, {0xA5, 0x00, 0x05, 0x00, 0xD4, 0x11, 0x22, 0x33}}}},
        StreamCase{"ThreeFragments",
                   {{0xA5, 0x00, 0x03, 0x20, 0xC1, 0x01, 0xA5, 0x00, 0x03, 0x20, 0xC1, 0x02},
                    {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x03}},
                   {{4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}}},
        StreamCase{"SplitAfterTheFourthByte",
                   {{0xA5, 0x00, 0x05, 0x00}, {0xC1, 0x01, 0x02, 0x03}},
                   {{4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}}},
        StreamCase{"SplitInsideThePayload",
                   {{0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01}, {0x02}, {0x03, 0xA5}, {0x00, 0x03, 0x00, 0xF0, 0x09}},
                   {{4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}, {5, {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x09}}}},
        StreamCase{"NoStartByteGoesUpUnchanged", {{0x41, 0x42, 0x43, 0x44}}, {{0, {0x41, 0x42, 0x43, 0x44}}}},
        StreamCase{"TrailingTailDropped", {Join({kReply, {0x41, 0x42, 0x43}})}, {{4, kReply}}},
        StreamCase{"PendingStartCompletedByNextRead",
                   {Join({kReply, {0xA5, 0x00}}), {0x03, 0x00, 0xF0, 0x01}},
                   {{4, kReply}, {5, kAlert}}},
        // A packet cut after one, two or three of its bytes is held, not
        // passed up as a fragment, so none of its bytes are lost.
        StreamCase{"CutAfterTwoBytes", {{0xA5, 0x00}, {0x03, 0x00, 0xC1, 0x07}}, {{4, kReply}}},
        StreamCase{"CutAfterOneByte", {{0xA5}, {0x00, 0x03}, {0x00, 0xC1, 0x07}}, {{4, kReply}}},
        StreamCase{"PendingStartPlusOneByte", {Join({kReply, {0xA5, 0x00}}), {0x03}, {0x00, 0xF0, 0x01}},
                   {{4, kReply}, {5, kAlert}}},
        // Lengths below 2 leave no room for the id byte: dropped, and the
        // stream goes on after them.
        StreamCase{"MalformedLengthsDropped",
                   {Join({{0xA5, 0x00, 0x00}, {0xA5, 0x00, 0x01, 0x00}, kReply})},
                   {{4, kReply}}},
        StreamCase{"AlertContinuationWhileReplyIsJoined",
                   {{0xA5, 0x00, 0x03, 0x20, 0xC1, 0x01, 0xA5, 0x00, 0x03, 0x20, 0xF0, 0x0A},
                    {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x0B, 0xA5, 0x00, 0x03, 0x00, 0xC1, 0x02}},
                   {{5, {0xA5, 0x00, 0x04, 0x00, 0xF0, 0x0A, 0x0B}}, {4, {0xA5, 0x00, 0x04, 0x00, 0xC1, 0x01, 0x02}}}},
        // A late or doubled acknowledgement of a wrapped packet (accepted or
        // rejected) between the fragments of a reply is no fragment: it goes
        // up on its own and the reply stays whole.
        StreamCase{"AcknowledgementsBetweenFragmentsAreNoContinuation",
                   {{0xA5, 0x00, 0x03, 0x20, 0xC1, 0x01},
                    {0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07},
                    {0xA5, 0x00, 0x03, 0x20, 0xC1, 0x02, 0xA5, 0x00, 0x06, 0x80, 0x01, 0x00, 0x00, 0x00, 0x08},
                    {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x03}},
                   {{4, {0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07}},
                    {4, {0xA5, 0x00, 0x06, 0x80, 0x01, 0x00, 0x00, 0x00, 0x08}},
                    {4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

TEST(NpaProtocol, LongLengthStaysPendingUntilTheBytesArrive) {
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  vsdtest::Link(above, npa);
  Bytes packet = {0xA5, 0x01, 0x01, 0x00, 0xC1};
  packet.resize(0x101 + 3, 0x55);
  for (std::size_t i = 0; i < packet.size(); i += 7) {
    const std::size_t n = std::min<std::size_t>(7, packet.size() - i);
    hostlink::Data data(packet.data() + i, n);
    npa.accept(data);
    if (i + n < packet.size()) {
      EXPECT_TRUE(above.records().empty());
    }
  }
  ASSERT_EQ(1u, above.records().size());
  EXPECT_EQ(packet, above.records()[0].bytes);
}

// The longest packet a header can announce (its 16-bit length field is its
// only bound), its payload full of start bytes, arrives whole whether the
// adapter's reads cut it in its header or in 8192-byte pieces; two such
// fragments join to a reply as long as a joined packet may be, and no
// longer.
TEST(NpaProtocol, LongestPacketsArriveWholeFromAnyCut) {
  const std::size_t size = 0xFFFF + 3;
  Bytes packet = {0xA5, static_cast<unsigned char>((size - 3) >> 8), static_cast<unsigned char>(size - 3), 0x00, 0xC1};
  packet.resize(size, 0xA5);
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8192}}) {
    vsdtest::Recorder above;
    hostlink::NpaProtocol npa;
    vsdtest::Link(above, npa);
    for (std::size_t i = 0; i < packet.size();) {
      const std::size_t n = std::min(i == 0 ? cut : std::size_t{8192}, packet.size() - i);
      hostlink::Data data(packet.data() + i, n);
      npa.accept(data);
      i += n;
    }
    EXPECT_EQ((std::vector<Record>{{4, packet}}), above.records()) << "cut after " << cut;
  }
  // The second fragment is short enough for the joined packet to fit.
  Bytes first = packet, last = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x55};
  first[3] = 0x20;
  first.resize(size - 1);
  first[1] = static_cast<unsigned char>((first.size() - 3) >> 8);
  first[2] = static_cast<unsigned char>(first.size() - 3);
  Bytes joined = first;
  joined.insert(joined.end(), last.begin() + 5, last.end());
  joined[1] = 0xFF;
  joined[2] = 0xFF;
  joined[3] = 0x00;
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  vsdtest::Link(above, npa);
  const Bytes both = Join({first, last});
  for (std::size_t i = 0; i < both.size(); i += 8192) {
    hostlink::Data data(both.data() + i, std::min<std::size_t>(8192, both.size() - i));
    npa.accept(data);
  }
  EXPECT_EQ((std::vector<Record>{{4, joined}}), above.records());
}

// Noise on the line (a stray start byte, a header whose packet never comes)
// must not cost the replies behind it: each case is followed by 100 valid
// replies, all delivered. As any bytes after a start byte may be the rest of
// its packet, only the end of the packet that the noise announces, followed
// by a byte that begins none, or a silence as long as the bound on held
// bytes, shows it to be noise.
struct NoiseCase {
  const char* name;
  Bytes noise;
  bool pauseAfter;  // the line falls silent after the noise's read
  bool sameRead;    // the first reply shares the read with the noise
};

std::ostream& operator<<(std::ostream& out, const NoiseCase& c) { return out << c.name; }

class NpaNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NpaNoise, RepliesAfterTheNoiseAllArrive) {
  const NoiseCase& c = GetParam();
  hostlink::clock::SetTimeDivisor(1);
  auto now = std::chrono::steady_clock::now();
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  npa.setTimeSource([&now] { return now; });
  vsdtest::Link(above, npa);
  std::vector<Record> expected;
  std::vector<Bytes> reads;
  for (unsigned k = 0; k < 100; ++k) {
    const Bytes reply = {0xA5, 0x00, 0x04, 0x00, 0xC1, static_cast<unsigned char>(k >> 8),
                         static_cast<unsigned char>(k)};
    expected.push_back({4, reply});
    reads.push_back(reply);
  }
  if (c.sameRead) {
    reads[0].insert(reads[0].begin(), c.noise.begin(), c.noise.end());
  } else {
    reads.insert(reads.begin(), c.noise);
  }
  for (std::size_t i = 0; i < reads.size(); ++i) {
    hostlink::Data data(reads[i].data(), reads[i].size());
    npa.accept(data);
    if (i != 0 || !c.pauseAfter) continue;
    // The silence: the adapter reads nothing for as long as the bound.
    now += std::chrono::milliseconds(hostlink::NpaProtocol::kPendingLimitMs);
    hostlink::Data idle;
    npa.accept(idle);
    if (c.sameRead) {
      EXPECT_EQ(std::vector<Record>{expected.front()}, above.records()) << "after the silence";
    }
  }
  EXPECT_EQ(expected, above.records());
}

INSTANTIATE_TEST_SUITE_P(
    Noise, NpaNoise,
    ::testing::Values(NoiseCase{"StrayStartByteThenSilence", {0xA5}, true, false},
                      NoiseCase{"StrayStartByteBeforeAReplyThenSilence", {0xA5}, true, true},
                      NoiseCase{"LongestLengthThenSilence", {0xA5, 0xFF, 0xFF}, true, false},
                      NoiseCase{"LongestLengthBeforeAReplyThenSilence", {0xA5, 0xFF, 0xFF}, true, true},
                      NoiseCase{"TruncatedHeader", {0xA5, 0x00, 0x40, 0x00, 0xC1}, true, false},
                      NoiseCase{"TruncatedHeaderWithoutSilence", {0xA5, 0x00, 0x40, 0x00, 0xC1}, false, false},
                      NoiseCase{"CutAfterTheStartByteThenSilence", {0xA5, 0x00}, true, false}),
    [](const ::testing::TestParamInfo<NoiseCase>& info) { return info.param.name; });

// The host's callback runs on the reader thread, inside the read that
// brought the packet; a slow one (here 3 s on the layer's clock per packet)
// leaves the bytes behind it unread, not late. Neither a packet held across
// such a read nor a chain of fragments joined across it is given up as
// noise.
struct SlowHostCase {
  const char* name;
  std::vector<Bytes> reads;
  std::vector<Record> delivered;
};

class SlowHost : public vsdtest::Recorder {
 public:
  explicit SlowHost(std::chrono::steady_clock::time_point& now) : now_(now) {}

 protected:
  void doAccept(hostlink::Data& data) override {
    if (data.getSize() != 0) now_ += std::chrono::seconds(3);
    vsdtest::Recorder::doAccept(data);
  }

 private:
  std::chrono::steady_clock::time_point& now_;
};

class NpaSlowHost : public ::testing::TestWithParam<SlowHostCase> {};

TEST_P(NpaSlowHost, BytesBehindASlowCallbackAreNotLate) {
  const SlowHostCase& c = GetParam();
  hostlink::clock::SetTimeDivisor(1);
  auto now = std::chrono::steady_clock::now();
  SlowHost above(now);
  hostlink::NpaProtocol npa;
  npa.setTimeSource([&now] { return now; });
  vsdtest::Link(above, npa);
  for (const Bytes& read : c.reads) {
    now += std::chrono::milliseconds(20);
    hostlink::Data data(read.data(), read.size());
    npa.accept(data);
  }
  EXPECT_EQ(c.delivered, above.records());
}

INSTANTIATE_TEST_SUITE_P(
    Callback, NpaSlowHost,
    ::testing::Values(
        // A reply, then a reply cut after its fourth byte.
        SlowHostCase{"PacketHeldBehindAReply",
                     {{0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07, 0xA5, 0x00, 0x05, 0x00}, {0xC1, 0x01, 0x02, 0x03}},
                     {{4, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07}}, {4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}}},
        // The same with an idle read between the two pieces.
        SlowHostCase{"PacketHeldBehindAReplyThenIdle",
                     {{0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07, 0xA5, 0x00, 0x05, 0x00}, {}, {0xC1, 0x01, 0x02, 0x03}},
                     {{4, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07}}, {4, {0xA5, 0x00, 0x05, 0x00, 0xC1, 0x01, 0x02, 0x03}}}},
        // The first fragment of a reply, then an alert and the last
        // fragment in one read.
        SlowHostCase{"FragmentsJoinedAcrossAnAlert",
                     {{0xA5, 0x00, 0x03, 0x20, 0xD4, 0x11},
                      {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x01, 0xA5, 0x00, 0x03, 0x00, 0xD4, 0x22}},
                     {{5, {0xA5, 0x00, 0x03, 0x00, 0xF0, 0x01}}, {4, {0xA5, 0x00, 0x04, 0x00, 0xD4, 0x11, 0x22}}}}),
    [](const ::testing::TestParamInfo<SlowHostCase>& info) { return info.param.name; });

// A chain of fragments longer than any joined packet is dropped whole: no
// tail of it comes up as a reply, and the reply after it does.
TEST(NpaProtocol, OversizedFragmentChainIsDroppedWhole) {
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  vsdtest::Link(above, npa);
  for (int i = 0; i < 200; ++i) {
    Bytes fragment = {0xA5, 0x01, 0x8D, static_cast<unsigned char>(i < 199 ? 0x20 : 0x00), 0xC1};
    fragment.resize(400, static_cast<unsigned char>(i));
    hostlink::Data data(fragment.data(), fragment.size());
    npa.accept(data);
  }
  EXPECT_TRUE(above.records().empty());
  hostlink::Data next(kReply.data(), kReply.size());
  npa.accept(next);
  EXPECT_EQ((std::vector<Record>{{4, kReply}}), above.records());
}

TEST(NpaProtocol, WritesPassDownUnchanged) {
  hostlink::NpaProtocol npa;
  vsdtest::ScriptedLower below;
  vsdtest::Link(npa, below);
  const unsigned char bytes[] = {0xA5, 0x00, 0x02, 0x50, 0x01};
  for (unsigned type = 0; type <= 7; ++type) {
    hostlink::Data data(bytes, sizeof bytes);
    data.setType(type);
    npa.write(data);
    EXPECT_EQ(sizeof bytes, data.getBytesWritten());
  }
  EXPECT_EQ(8u, below.writes().size());
  EXPECT_EQ(0, npa.open());
}

}  // namespace
