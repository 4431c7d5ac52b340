// What noise on the line costs the replies around it, on the layer's faked
// clock with the adapter polling the idle line every 20 ms: one table says
// when each reply comes up after stray start bytes, cut-off headers and
// stray bytes behind a reply; two random checks say that no reply is lost
// to stray bytes at the end of a stream of packets, nor to a long reply cut
// off before the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/transport/hostlink/NpaLine.h"
#include "tests/transport/hostlink/NpaStreams.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/NpaProtocol.h"

namespace {

using namespace npaline;

constexpr unsigned kPollMs = 20;
constexpr unsigned kLimitMs = hostlink::NpaProtocol::kPendingLimitMs;

struct TimedRecord {
  Record record;
  unsigned atMs;  // when it comes up
};

struct CostCase {
  std::string name;
  std::vector<TimedRead> reads;
  std::vector<TimedRecord> delivered;
};

std::ostream& operator<<(std::ostream& out, const CostCase& c) { return out << c.name; }

std::string Times(const std::vector<unsigned>& times) {
  std::string out;
  for (unsigned t : times) out += " " + std::to_string(t);
  return out;
}

class NpaNoiseCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(NpaNoiseCost, EachReplyComesUpWhenItShould) {
  const CostCase& c = GetParam();
  hostlink::clock::SetTimeDivisor(1);
  std::vector<Record> records;
  std::vector<unsigned> times;
  for (const TimedRecord& r : c.delivered) {
    records.push_back(r.record);
    times.push_back(r.atMs);
  }
  Line line;
  const bool same = line.playPolled(c.reads, records, kPollMs, c.reads.back().atMs + 2 * kLimitMs);
  EXPECT_TRUE(same) << "delivered" << line.report() << "\nwanted" << Describe(records);
  EXPECT_EQ(times, line.arrivals()) << "came up at (ms):" << Times(line.arrivals());
}

// k stray start bytes, then replies.
Bytes Stray(std::size_t k) { return Bytes(k, 0xA5); }

// Stray start bytes, then a reply 10 ms later in a read of its own (or in
// the same read), then another 2.5 s after the first byte. The stray bytes
// announce a packet that may still be on its way, so the first reply waits
// for them to age out, once, however many there are.
std::vector<CostCase> StrayStartBytes() {
  std::vector<CostCase> cases;
  for (std::size_t k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    cases.push_back({"StrayStartBytes" + n + "ThenAReply",
                     {{0, Stray(k)}, {10, Reply(1, 2)}, {2500, Reply(2, 2)}},
                     {{{4, Reply(1, 2)}, 2000}, {{4, Reply(2, 2)}, 2500}}});
    cases.push_back({"StrayStartBytes" + n + "InTheReplysRead",
                     {{0, Join({Stray(k), Reply(1, 2)})}, {2500, Reply(2, 2)}},
                     {{{4, Reply(1, 2)}, 2000}, {{4, Reply(2, 2)}, 2500}}});
    // Older than the bound when the reply comes: they cost it nothing.
    cases.push_back({"StrayStartBytes" + n + "LongBeforeAReply",
                     {{0, Stray(k)}, {2500, Reply(1, 2)}, {2510, Reply(2, 2)}},
                     {{{4, Reply(1, 2)}, 2500}, {{4, Reply(2, 2)}, 2510}}});
  }
  return cases;
}

// The cut-off headers of the resynchronisation table, each reply timed.
CostCase CutHeader(const std::string& name, const Bytes& noise, bool sameRead, std::vector<unsigned> times) {
  std::vector<Bytes> replies;
  CostCase c{name, NoiseThenRepliesReads(noise, sameRead, replies), {}};
  for (std::size_t i = 0; i < replies.size(); ++i) c.delivered.push_back({{4, replies[i]}, times[i]});
  return c;
}

// A whole reply whose payload is `payload` (after id C1).
Bytes ReplyHolding(const Bytes& payload) { return Packet(0x00, Join({{0xC1}, payload})); }

// A reply whose payload is whole short packets, the last one cut by the
// reply's end.
Bytes ReplyFullOfPackets() {
  Bytes payload;
  const Bytes inner = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  while (payload.size() < 60) payload.insert(payload.end(), inner.begin(), inner.end());
  payload.insert(payload.end(), inner.begin(), inner.begin() + 3);
  return ReplyHolding(payload);
}

std::vector<CostCase> StrayBytesAfterAReply() {
  const Bytes stray = {0x42, 0x43};
  const Bytes headerInside = ReplyHolding({0x01, 0xA5, 0x00, 0x40, 0x41});
  const Bytes startBytes = ReplyHolding(Bytes(40, 0xA5));
  const Bytes packets = ReplyFullOfPackets();
  const Bytes endsInAHeader = ReplyHolding({0x01, 0x02, 0xA5, 0xFF});
  const Bytes r424 = ReplyOf424Bytes();
  const auto after = [](const std::string& name, const Bytes& reply, const Bytes& tail) {
    return CostCase{name, {{0, Join({reply, tail})}, {10, Reply(1, 2)}}, {{{4, reply}, 0}, {{4, Reply(1, 2)}, 10}}};
  };
  return {
      after("ReplyHoldingAHeaderThenStrayBytes", headerInside, stray),
      after("ReplyFullOfStartBytesThenStrayBytes", startBytes, stray),
      after("ReplyFullOfPacketsThenStrayBytes", packets, {0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}),
      after("ReplyEndingInAHeaderThenStrayBytes", endsInAHeader, stray),
      after("ReplyThenStrayBytesHoldingAStartByte", headerInside, {0x42, 0xA5, 0x00}),
      after("ReplyThenManyStrayBytes", startBytes, Bytes(300, 0x42)),
      // A start byte inside that begins a read of its own may be the
      // printer's next packet: the reply waits until its packet is given up.
      {"ReplyHoldingAHeaderInTwoReadsThenStrayBytes",
       {{0, Bytes(headerInside.begin(), headerInside.begin() + 6)},
        {5, Join({Bytes(headerInside.begin() + 6, headerInside.end()), stray})},
        {10, Reply(1, 2)}},
       {{{4, headerInside}, 2020}, {{4, Reply(1, 2)}, 2020}}},
      // The long reply in two reads, the second carrying the stray bytes.
      {"LongReplyThenStrayBytesInItsLastRead",
       {{0, Bytes(r424.begin(), r424.begin() + 229)},
        {1, Join({Bytes(r424.begin() + 229, r424.end()), startBytes, stray})},
        {10, Reply(1, 2)}},
       {{{4, r424}, 1}, {{4, startBytes}, 1}, {{4, Reply(1, 2)}, 10}}},
  };
}

// Noise that holds a header, or a fragment, of its own, then six-byte
// replies: given up as the held bytes age out, it must neither swallow a
// reply nor open a chain of fragments that a reply would join.
std::vector<CostCase> NoiseHoldingPackets() {
  const Bytes header = {0xA5, 0x00, 0x40, 0x00, 0xC1, 0xA5, 0x00, 0x06};
  const Bytes fragment = {0xA5, 0x00, 0x40, 0x00, 0xC1, 0xA5, 0x00, 0x03, 0x20, 0xC1, 0x99};
  const Bytes both = Join({Reply(1, 0), Reply(2, 0)});
  return {
      {"NoiseHoldingAHeaderLongBeforeTwoReplies",
       {{0, header}, {2500, both}},
       {{{4, Reply(1, 0)}, 2500}, {{4, Reply(2, 0)}, 2500}}},
      {"NoiseHoldingAHeaderLongBeforeTwoReads",
       {{0, header}, {2500, Reply(1, 0)}, {2510, Reply(2, 0)}},
       {{{4, Reply(1, 0)}, 2500}, {{4, Reply(2, 0)}, 2510}}},
      // Within the bound the header inside the noise may be a packet's: the
      // replies are seven bytes long, so that the bytes it claims end inside
      // the second one (ending just where the first ends cannot be told from
      // a packet).
      {"NoiseHoldingAHeaderJustBeforeTwoReplies",
       {{0, header}, {1000, Join({Reply(1, 1), Reply(2, 1)})}},
       {{{4, Reply(1, 1)}, 2000}, {{4, Reply(2, 1)}, 2000}}},
      {"NoiseHoldingAFragmentLongBeforeAReply",
       {{0, fragment}, {2500, Reply(1, 0)}},
       {{{4, Reply(1, 0)}, 2500}}},
  };
}

std::vector<CostCase> CostCases() {
  const Bytes r424 = ReplyOf424Bytes();
  std::vector<CostCase> cases = StrayStartBytes();
  const std::vector<CostCase> more[] = {
      {
          CutHeader("CutAfterTheLength", {0xA5, 0x00}, false, {500, 500, 500, 2100}),
          CutHeader("CutAfterTheLengthInTheReplysRead", {0xA5, 0x00}, true, {2000, 2000, 2000, 2100}),
          CutHeader("HeaderOf67BytesCut", {0xA5, 0x00, 0x40}, false, {0, 10, 500, 2100}),
          CutHeader("HeaderOf67BytesCutInTheReplysRead", {0xA5, 0x00, 0x40}, true, {10, 10, 500, 2100}),
          CutHeader("HeaderOfTheLongestPacketCut", {0xA5, 0x7F, 0xF0}, false, {2000, 2000, 2000, 2100}),
          CutHeader("HeaderOfTheLongestPacketCutInTheReplysRead", {0xA5, 0x7F, 0xF0}, true, {2000, 2000, 2000, 2100}),
          CutHeader("HeaderWithIdCut", {0xA5, 0x00, 0x40, 0x00, 0xC1}, false, {0, 10, 500, 2100}),
          // The reply after the cut header is long, and read in two pieces.
          {"HeaderOf67BytesCutThenALongReplyInTwoReads",
           {{0, {0xA5, 0x00, 0x40}}, {10, Bytes(r424.begin(), r424.begin() + 100)},
            {20, Bytes(r424.begin() + 100, r424.end())}, {30, Reply(1, 2)}},
           {{{4, r424}, 20}, {{4, Reply(1, 2)}, 30}}},
          {"HeaderCutThenRepliesEvery500ms",
           {{0, {0xA5, 0x00, 0x40}}, {500, Reply(1, 2)}, {1000, Reply(2, 100)}, {1500, Reply(3, 2)}},
           {{{4, Reply(1, 2)}, 1000}, {{4, Reply(2, 100)}, 1000}, {{4, Reply(3, 2)}, 1500}}},
      },
      StrayBytesAfterAReply(),
      NoiseHoldingPackets(),
  };
  for (const auto& m : more) cases.insert(cases.end(), m.begin(), m.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Noise, NpaNoiseCost, ::testing::ValuesIn(CostCases()),
                         [](const ::testing::TestParamInfo<CostCase>& info) { return info.param.name; });

// The size that the header at `at` of the bytes announces.
std::size_t PacketSizeAt(const Bytes& bytes, std::size_t at) {
  return 3 + (static_cast<std::size_t>(bytes[at + 1]) << 8 | bytes[at + 2]);
}

// Whether the bytes from a start byte inside the packet [at, end) of `all`
// on are whole packets, each beginning where the one before it ends, the
// last running past `end` and followed by a start byte or by the end of
// `all`: then the bytes are, byte for byte, a header cut off on the line
// followed by whole packets, and are taken as such.
bool ReadsAsACutHeader(const Bytes& all, std::size_t at, std::size_t end) {
  for (std::size_t q = at + 1; q < end; ++q) {
    std::size_t p = q;
    while (p <= end && p + 3 <= all.size() && all[p] == 0xA5 && p + PacketSizeAt(all, p) <= all.size()) {
      p += PacketSizeAt(all, p);
    }
    if (p > end && (p == all.size() || all[p] == 0xA5)) return true;
  }
  return false;
}

// Streams of whole packets, cut into reads anywhere, whose last read ends
// in 1-16 random stray bytes, then an idle line: every packet comes up as
// it would without the stray bytes (what the stray bytes themselves hold
// may come up after them), unless the stray bytes make the last packet
// read as a cut-off header followed by whole packets. NPA_STRAY_SEED and
// NPA_STRAY_COUNT (per kind of payload) replay or widen a run.
TEST(NpaStrayTail, NoReplyIsLostToStrayBytesAfterIt) {
  hostlink::clock::SetTimeDivisor(1);
  const std::uint64_t seed = FromEnvironment("NPA_STRAY_SEED", 0x57A7u);
  const std::uint64_t count = FromEnvironment("NPA_STRAY_COUNT", 5000);
  const StreamMaker::Payloads kinds[] = {StreamMaker::Payloads::kMixed, StreamMaker::Payloads::kRandom,
                                         StreamMaker::Payloads::kStartBytes};
  const char* names[] = {"mixed", "random, up to 700 bytes", "start bytes, up to 700 bytes"};
  std::mt19937_64 rng(seed);
  std::uint64_t allLost = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    StreamMaker maker(seed + k, kinds[k]);
    std::uint64_t lost = 0, cutHeaders = 0, late = 0, records = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      Stream s = maker.make();
      Line line;
      line.describe(false);
      line.allowMore(true);
      const std::size_t end = s.all.size();
      std::size_t last = 0;
      for (std::size_t at = 0; at < end; at += PacketSizeAt(s.all, at)) last = at;
      const std::size_t strays = 1 + rng() % 16;
      for (std::size_t b = 0; b < strays; ++b) s.all.push_back(static_cast<unsigned char>(rng()));
      // The last read that brings bytes brings the stray bytes too.
      unsigned lastRead = 0;
      for (std::size_t r = s.ends.size(); r-- > 0 && s.ends[r] == end;) {
        s.ends[r] = s.all.size();
        lastRead = s.atMs[r];
      }
      line.play(s.all, s.ends, s.atMs, s.delivered);
      line.more(s.atMs.back() + kLimitMs, {});
      records += s.delivered.size();
      if (line.matched() == s.delivered.size()) {
        // Told from the stray bytes only once they were given up.
        late += !s.delivered.empty() && line.arrivals()[s.delivered.size() - 1] > lastRead ? 1 : 0;
        continue;
      }
      if (line.matched() + 1 == s.delivered.size() && ReadsAsACutHeader(s.all, last, end)) {
        ++cutHeaders;
        continue;
      }
      if (++lost <= 3) {
        Line again;
        again.allowMore(true);
        again.play(s.all, s.ends, s.atMs, s.delivered);
        again.more(s.atMs.back() + kLimitMs, {});
        ADD_FAILURE() << names[k] << " stream " << i << " (seed " << seed << "), " << strays
                      << " stray bytes: delivered" << again.report() << "\nwanted" << Describe(s.delivered);
      }
    }
    std::cout << "[ stray tail ] payloads " << names[k] << ": " << count << " streams, " << records
              << " records; streams losing a record: " << lost << "; read as a cut-off header before packets: "
              << cutHeaders << "; whose last record waited for the bound: " << late << "\n";
    allLost += lost;
  }
  EXPECT_EQ(0u, allLost);
}

// The 424-byte reply cut off after a random number of its bytes (read in
// one or two pieces), then, after a random wait of up to 5 s, the next
// reply and one more 2.5 s later (each in one or two pieces): both come
// up, last, in order, and the second at once. Whatever the cut-off bytes
// hold may come up before them.
TEST(NpaCutOffReply, TheRepliesAfterItComeUp) {
  hostlink::clock::SetTimeDivisor(1);
  const std::uint64_t seed = FromEnvironment("NPA_CUTOFF_SEED", 0xC0FFu);
  const std::uint64_t count = FromEnvironment("NPA_CUTOFF_COUNT", 5000);
  std::mt19937_64 rng(seed);
  const Bytes reply424 = ReplyOf424Bytes();
  // In two pieces, cut after `cut` bytes (0: in one).
  const auto pieces = [&rng](std::vector<TimedRead>& reads, unsigned at, const Bytes& bytes, std::size_t cut) {
    if (cut == 0 || cut >= bytes.size()) {
      reads.push_back({at, bytes});
      return;
    }
    const auto middle = bytes.begin() + static_cast<std::ptrdiff_t>(cut);
    reads.push_back({at, Bytes(bytes.begin(), middle)});
    reads.push_back({at + static_cast<unsigned>(rng() % 30), Bytes(middle, bytes.end())});
  };
  const auto split = [&rng](std::size_t size) { return rng() % 2 == 0 ? 0 : 1 + rng() % size; };
  std::uint64_t lost = 0, late = 0;
  const std::vector<Record> none;
  for (std::uint64_t i = 0; i < count; ++i) {
    Line line;
    line.allowMore(true);
    line.keep(true);
    const std::size_t cutOff = 1 + rng() % (reply424.size() - 1);
    const unsigned wait = static_cast<unsigned>(rng() % 5000);
    const Bytes head(reply424.begin(), reply424.begin() + static_cast<std::ptrdiff_t>(cutOff));
    // Where, counted into the next reply, the packets that start bytes of
    // the cut-off bytes announce would end. Ending there just as the next
    // reply or one of its reads does, or just before a start byte, the
    // bytes read as a packet to any reader: such a pair is not drawn.
    std::vector<std::size_t> claims;
    for (std::size_t at = 0; at + 3 <= cutOff; ++at) {
      const std::size_t end = at + 3 + (static_cast<std::size_t>(head[at + 1]) << 8 | head[at + 2]);
      if (head[at] == 0xA5 && end > cutOff) claims.push_back(end - cutOff);
    }
    Bytes next;
    std::size_t nextCut = 0;
    for (bool pair = false; !pair;) {
      next = rng() % 4 == 0 ? reply424 : Reply(1, rng() % 120);
      nextCut = split(next.size());
      pair = std::none_of(claims.begin(), claims.end(), [&](std::size_t e) {
        return e == next.size() || e == nextCut || (e < next.size() && next[e] == 0xA5);
      });
    }
    const Bytes last = Reply(2, rng() % 120);
    std::vector<TimedRead> reads;
    pieces(reads, 0, head, split(head.size()));
    pieces(reads, wait + 40, next, nextCut);
    pieces(reads, wait + 2540, last, split(last.size()));
    line.playPolled(reads, none, kPollMs, wait + 2540 + 2 * kLimitMs);
    const std::vector<Record>& got = line.records();
    const std::vector<Record> want = {{4, next}, {4, last}};
    if (got.size() >= 2 && std::equal(want.begin(), want.end(), got.end() - 2)) {
      // Nothing stale is held before the last reply: it comes up at once.
      if (line.arrivals().back() > reads.back().atMs) ++late;
      continue;
    }
    if (++lost <= 3) {
      std::string sizes;
      for (const TimedRead& r : reads) sizes += " " + std::to_string(r.bytes.size()) + "@" + std::to_string(r.atMs);
      ADD_FAILURE() << "cut off after " << cutOff << " bytes, then reads" << sizes << ": delivered" << line.report()
                    << "\nwanted last" << Describe(want);
    }
  }
  std::cout << "[ cut-off reply ] " << count << " runs: next replies lost in " << lost << ", last reply late in "
            << late << "\n";
  EXPECT_EQ(0u, lost);
  EXPECT_EQ(0u, late);
}

}  // namespace
