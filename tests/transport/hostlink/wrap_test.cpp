// The wrapping layer: wrapped packets byte for byte, acknowledgements,
// resends, busy alerts and the upward filtering of acknowledgements, against
// a scripted lower link that answers from the writing thread (early) or
// from threads of its own (late).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/Environment.h"
#include "transport/hostlink/NpaWrapV3Protocol.h"
#include "transport/interface/HDCDataType.h"

namespace {

using hostlink::Data;
using hostlink::NpaWrapV3Protocol;
using vsdtest::Bytes;

Bytes Ack(std::uint32_t sequence, unsigned char flags = 0x00) {
  return {0xA5, 0x00, 0x06, flags, 0x01, static_cast<unsigned char>(sequence >> 24),
          static_cast<unsigned char>(sequence >> 16), static_cast<unsigned char>(sequence >> 8),
          static_cast<unsigned char>(sequence)};
}

const Bytes kBusy = {0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00};

std::uint32_t SequenceOf(const Bytes& packet) {
  return (std::uint32_t{packet[6]} << 24) | (std::uint32_t{packet[7]} << 16) | (std::uint32_t{packet[8]} << 8) |
         packet[9];
}

// Sets the layer's three settings for one test and restores the clock.
class WrapTest : public ::testing::Test {
 protected:
  void Configure(const char* maxPacket, const char* pad, const char* repeat) {
    SetOrUnset("MAXPACKETSIZE", maxPacket);
    SetOrUnset("PAD", pad);
    SetOrUnset("SEQNUMREPEATCOUNT", repeat);
  }
  void SetOrUnset(const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  void TearDown() override {
    hostlink::clock::SetTimeDivisor(1);
    Configure(nullptr, nullptr, nullptr);
  }

  // Writes bytes of a type through the layer; returns the record.
  Data Write(NpaWrapV3Protocol& wrap, const Bytes& bytes, unsigned type) {
    Data data(bytes.data(), bytes.size());
    data.setType(type);
    wrap.write(data);
    return data;
  }
};

// An instantly acknowledging printer: acknowledges every packet from within
// the write, before the layer begins to wait.
void AckAtOnce(vsdtest::ScriptedLower& lower) {
  lower.onWrite = [&lower](const Bytes& packet) {
    if (packet.size() >= 10) lower.sendUp(Ack(SequenceOf(packet)), HDC_NPA_REPLY);
  };
}

Bytes Repeat(const Bytes& four, int times) {
  Bytes all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), four.begin(), four.end());
  return all;
}

TEST_F(WrapTest, FirstPaddedPacketByteForByte) {
  Configure("32768", "1", "16");
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(2u, data.getBytesWritten());
  Bytes expected = {0xA5, 0x00, 0x4D, 0x10, 0x01, 0x83, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x1B, 0x45};
  Bytes trailer = Repeat({0x00, 0x00, 0x00, 0x01}, 16);
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  ASSERT_EQ(80u, expected.size());
  ASSERT_EQ(1u, lower.writes().size());
  EXPECT_EQ(expected, lower.writes()[0]);
  EXPECT_EQ(2u, wrap.sequenceNumber());
}

TEST_F(WrapTest, SecondUnpaddedPacketByteForByte) {
  Configure("32768", "0", "16");
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  Write(wrap, {0x00}, HDC_COMMAND_DATA);
  Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  Bytes expected = {0xA5, 0x00, 0x4B, 0x10, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x10, 0x00, 0x1B, 0x45};
  Bytes trailer = Repeat({0x00, 0x00, 0x00, 0x02}, 16);
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  ASSERT_EQ(78u, expected.size());
  ASSERT_EQ(2u, lower.writes().size());
  EXPECT_EQ(expected, lower.writes()[1]);
}

// Padding and the length field for payload sizes of every residue mod 4,
// against the layout computed here from the rules.
TEST_F(WrapTest, PaddingMakesTheSizeAMultipleOfFour) {
  for (const char* repeat : {"0", "1", "3", "16"}) {
    Configure("32768", "1", repeat);
    NpaWrapV3Protocol wrap;
    const unsigned r = static_cast<unsigned>(std::atoi(repeat));
    for (unsigned n = 0; n < 9; ++n) {
      Bytes payload(n, 0xEE);
      Data packet;
      wrap.wrapData(payload.data(), n, packet);
      const Bytes bytes = vsdtest::BytesOf(packet);
      const unsigned unpadded = 12 + n + 4 * r;
      const unsigned pad = (4 - unpadded % 4) % 4;
      ASSERT_EQ(unpadded + pad, bytes.size()) << "n " << n << " r " << r;
      EXPECT_EQ(0u, bytes.size() % 4);
      EXPECT_EQ(bytes.size() - 3, (bytes[1] << 8u) | bytes[2]);
      EXPECT_EQ(r, bytes[10]);
      EXPECT_EQ(pad, bytes[11]);
      EXPECT_EQ(Bytes(pad, 0x00), Bytes(bytes.begin() + 12, bytes.begin() + 12 + pad));
      EXPECT_EQ(payload, Bytes(bytes.begin() + 12 + pad, bytes.begin() + 12 + pad + n));
    }
  }
}

TEST_F(WrapTest, MaximumPayloadFromTheEnvironment) {
  struct Case {
    const char* value;
    unsigned payload;
  } cases[] = {{nullptr, 1024}, {"32768", 32640}, {"0", 1024}, {"junk", 1024}, {"129", 1}, {"128", 1024}, {"100", 1024}};
  for (const Case& c : cases) {
    Configure(c.value, nullptr, nullptr);
    NpaWrapV3Protocol wrap;
    EXPECT_EQ(c.payload, wrap.maxPayload()) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(WrapTest, LongRecordSendsOneMaximumPayload) {
  Configure("32768", "1", "16");
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  Bytes payload(40000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<unsigned char>(i * 7);
  Data data = Write(wrap, payload, HDC_WRAPPED_JOB_DATA);
  EXPECT_EQ(32640u, data.getBytesWritten());
  const auto writes = lower.writes();
  ASSERT_EQ(1u, writes.size());
  const Bytes& packet = writes[0];
  ASSERT_EQ(12u + 32640 + 64, packet.size());
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 32640), Bytes(packet.begin() + 12, packet.begin() + 12 + 32640));
}

TEST_F(WrapTest, AcknowledgementOfTheCurrentSequenceCompletesAndTheNextCarriesOneMore) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  for (int i = 0; i < 6; ++i) Write(wrap, {0x01}, HDC_COMMAND_DATA);
  ASSERT_EQ(7u, wrap.sequenceNumber());
  // Sequence 7 is acknowledged late, from the printer's own thread.
  lower.onWrite = [&lower](const Bytes&) {
    lower.later(std::chrono::milliseconds(50), [&lower] {
      lower.sendUp({0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07}, HDC_NPA_REPLY);
    });
  };
  Data data = Write(wrap, {0x02}, HDC_COMMAND_DATA);
  lower.joinAll();
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(1u, data.getBytesWritten());
  AckAtOnce(lower);
  Write(wrap, {0x03}, HDC_COMMAND_DATA);
  const auto writes = lower.writes();
  ASSERT_EQ(8u, writes.size());
  EXPECT_EQ(7u, SequenceOf(writes[6]));
  EXPECT_EQ(8u, SequenceOf(writes[7]));
}

TEST_F(WrapTest, RejectedPacketIsResentWithTheSameSequence) {
  hostlink::clock::SetTimeDivisor(20);
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  int sends = 0;
  lower.onWrite = [&lower, &sends](const Bytes& packet) {
    const unsigned char flags = ++sends == 1 ? 0x80 : 0x00;
    lower.later(std::chrono::milliseconds(5), [&lower, packet, flags] { lower.sendUp(Ack(SequenceOf(packet), flags), HDC_NPA_REPLY); });
  };
  Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
  lower.joinAll();
  EXPECT_EQ(0, data.getErrorCode());
  const auto writes = lower.writes();
  ASSERT_EQ(2u, writes.size());
  EXPECT_EQ(writes[0], writes[1]);  // whole, same sequence, same resync bit
  EXPECT_EQ(2u, wrap.sequenceNumber());
}

TEST_F(WrapTest, WrongSequenceIsResent) {
  hostlink::clock::SetTimeDivisor(20);
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  int sends = 0;
  lower.onWrite = [&lower, &sends](const Bytes& packet) {
    const std::uint32_t sequence = ++sends == 1 ? 99 : SequenceOf(packet);
    lower.sendUp(Ack(sequence), HDC_NPA_REPLY);
  };
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(2u, lower.writes().size());
}

TEST_F(WrapTest, EarlyAcknowledgementIsNotLost) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  for (int i = 0; i < 3; ++i) {
    Data data = Write(wrap, {0x01, 0x02}, HDC_COMMAND_DATA);
    EXPECT_EQ(0, data.getErrorCode());
  }
  EXPECT_EQ(3u, lower.writes().size());  // no resend, so no wait timed out
}

// A stale or duplicate acknowledgement after the right one does not undo it.
TEST_F(WrapTest, LateWrongAcknowledgementDoesNotOverrideTheRightOne) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  lower.onWrite = [&lower](const Bytes& packet) {
    lower.sendUp(Ack(SequenceOf(packet)), HDC_NPA_REPLY);
    lower.sendUp(Ack(SequenceOf(packet) - 1), HDC_NPA_REPLY);
  };
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(1u, lower.writes().size());
}

TEST_F(WrapTest, BusyAlertsExtendTheWait) {
  hostlink::clock::SetTimeDivisor(4);  // waits of 1000 ms
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  lower.onWrite = [&lower](const Bytes& packet) {
    const std::uint32_t sequence = SequenceOf(packet);
    lower.later(std::chrono::milliseconds(0), [&lower, sequence] {
      for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lower.sendUp(kBusy, HDC_NPA_ALERT);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      lower.sendUp(Ack(sequence), HDC_NPA_REPLY);
    });
  };
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  lower.joinAll();
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(1u, lower.writes().size());
}

// A printer that reports busy for ever: the extensions end after their
// bound, and the packet counts as unacknowledged.
TEST_F(WrapTest, EndlessBusyAlertsEndTheWaitAfterTheirBound) {
  hostlink::clock::SetTimeDivisor(2000);  // waits of 2 ms, extensions up to 300 ms
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  std::atomic<bool> busy{true};
  std::thread printer([&] {
    while (busy.load()) {
      lower.sendUp(kBusy, HDC_NPA_ALERT);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  busy.store(false);
  printer.join();
  EXPECT_EQ(2, data.getErrorCode());
  EXPECT_EQ(5u, lower.writes().size());
}

// A stop request (a signal handler's, or END_OF_JOB_STOP_IT) ends a wait
// that only the printer could end: a printer that never answers, and one
// that reports busy for ever. The packet then fails without more attempts.
TEST_F(WrapTest, StopRequestEndsTheWaitForAnAcknowledgement) {
  struct Case {
    const char* name;
    unsigned divisor;  // without the stop: 22.5 s silent, 30 s busy
    bool busy;
  } cases[] = {{"silent printer", 1, false}, {"busy for ever", 100, true}};
  for (const Case& c : cases) {
    hostlink::clock::SetTimeDivisor(c.divisor);
    NpaWrapV3Protocol wrap;
    vsdtest::ScriptedLower lower;
    vsdtest::Link(wrap, lower);
    std::atomic<bool> run{true};
    std::thread printer([&] {
      for (int i = 0; run.load(); ++i) {
        if (c.busy) lower.sendUp(kBusy, HDC_NPA_ALERT);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (i == 50) hostlink::env::RequestStop();
      }
    });
    const auto start = std::chrono::steady_clock::now();
    Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
    const auto took = std::chrono::steady_clock::now() - start;
    run.store(false);
    printer.join();
    hostlink::env::Unset("END_OF_JOB_STOP_IT");
    EXPECT_EQ(2, data.getErrorCode()) << c.name;
    EXPECT_EQ(1u, lower.writes().size()) << c.name << ": no attempt after the stop";
    EXPECT_LT(took, std::chrono::seconds(5)) << c.name;
  }
}

TEST_F(WrapTest, SilentPrinterGetsFiveSendsThenError2) {
  hostlink::clock::SetTimeDivisor(100);
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
  EXPECT_EQ(2, data.getErrorCode());
  EXPECT_EQ(0u, data.getBytesWritten());
  const auto writes = lower.writes();
  ASSERT_EQ(5u, writes.size());
  for (const Bytes& w : writes) EXPECT_EQ(writes[0], w);
  EXPECT_EQ(1u, wrap.sequenceNumber());
}

TEST_F(WrapTest, AcknowledgementsAndBusyAlertsNeverGoUp) {
  hostlink::clock::SetTimeDivisor(100);
  vsdtest::Recorder above;
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(above, wrap);
  vsdtest::Link(wrap, lower);
  // While no packet waits: taken out of the stream all the same.
  lower.sendUp(Ack(1), HDC_NPA_REPLY);
  lower.sendUp(kBusy, HDC_NPA_ALERT);
  lower.sendUp(Ack(1, 0x80), HDC_NPA_REPLY);
  EXPECT_TRUE(above.records().empty());
  // The next send begins afresh: the early signals do not complete it.
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  EXPECT_EQ(2, data.getErrorCode());
  // Not exactly an acknowledgement or a busy alert: goes up as it came.
  const std::vector<vsdtest::Record> passed = {
      {4, {0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}},
      {5, {0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x01}},
      {4, {0xA5, 0x00, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01}},
      {0, {0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01}},
  };
  for (const auto& r : passed) lower.sendUp(r.bytes, r.type);
  EXPECT_EQ(passed, above.records());
}

TEST_F(WrapTest, UnwrappedTypesPassUnchanged) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  for (unsigned type : {0u, 1u, 4u, 5u, 7u, 8u}) {
    Data data = Write(wrap, {0xA5, 0x00, 0x02, 0x50, 0x01}, type);
    EXPECT_EQ(5u, data.getBytesWritten());
    EXPECT_EQ(type, data.getType());
  }
  const auto writes = lower.writes();
  ASSERT_EQ(6u, writes.size());
  for (const Bytes& w : writes) EXPECT_EQ((Bytes{0xA5, 0x00, 0x02, 0x50, 0x01}), w);
  EXPECT_EQ(1u, wrap.sequenceNumber());
}

TEST_F(WrapTest, CancelCarriesTheResyncBitOnce) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  AckAtOnce(lower);
  Write(wrap, {0x01}, HDC_WRAPPED_JOB_DATA);
  Write(wrap, {0x02}, HDC_WRAPPED_JOB_DATA);
  Data cancel = Write(wrap, {0x03}, HDC_CANCEL_WRAPPED);
  EXPECT_EQ(unsigned{HDC_WRAPPED_JOB_DATA}, cancel.getType());
  Write(wrap, {0x04}, HDC_COMMAND_DATA);
  const auto writes = lower.writes();
  ASSERT_EQ(4u, writes.size());
  EXPECT_EQ(0x83, writes[0][5]);  // first packet of the chain
  EXPECT_EQ(0x03, writes[1][5]);
  EXPECT_EQ(0x83, writes[2][5]);
  EXPECT_EQ(0x03, writes[3][5]);
}

// A device that takes 7 bytes a write and acknowledges the 80-byte wrapped
// packet of a 2-byte command (with 32768, "1", "16") once it has all of it.
void SevenBytesAWrite(vsdtest::ScriptedLower& lower, Bytes& sent) {
  lower.takePerWrite = 7;
  lower.onWrite = [&lower, &sent](const Bytes& piece) {
    sent.insert(sent.end(), piece.begin(), piece.end());
    if (sent.size() == 80) lower.sendUp(Ack(1), HDC_NPA_REPLY);
  };
}

TEST_F(WrapTest, ShortWritesAreCompleted) {
  hostlink::clock::SetTimeDivisor(20);
  Configure("32768", "1", "16");
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  Bytes sent;
  SevenBytesAWrite(lower, sent);
  // Two transient failures in between take no bytes and cost no attempt.
  lower.failWith = EAGAIN;
  lower.failCount = 2;
  Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  ASSERT_EQ(80u, sent.size());
  EXPECT_EQ(12u, lower.writes().size());
  EXPECT_EQ(0x1B, sent[14]);
}

// A stop request does not cut a packet short while the device is taking
// it (the printer would read the bytes after it, a cancel among them, as
// its rest); it ends the write of a device that takes nothing more.
TEST_F(WrapTest, StopRequestEndsOnlyAWriteTheDeviceStoppedTaking) {
  struct Case {
    const char* name;
    int failWith;  // every write fails with it (0: the device takes 7 bytes a write)
    int error;
    std::size_t sent;
  } cases[] = {{"device taking the packet", 0, 0, 80}, {"device taking nothing", EAGAIN, EAGAIN, 0}};
  for (const Case& c : cases) {
    hostlink::clock::SetTimeDivisor(20);
    Configure("32768", "1", "16");
    NpaWrapV3Protocol wrap;
    vsdtest::ScriptedLower lower;
    vsdtest::Link(wrap, lower);
    Bytes sent;
    SevenBytesAWrite(lower, sent);
    lower.failWith = c.failWith;
    lower.failCount = c.failWith != 0 ? -1 : 0;
    hostlink::env::RequestStop();
    Data data = Write(wrap, {0x1B, 0x45}, HDC_COMMAND_DATA);
    hostlink::env::Unset("END_OF_JOB_STOP_IT");
    EXPECT_EQ(c.error, data.getErrorCode()) << c.name;
    EXPECT_EQ(c.sent, sent.size()) << c.name;
  }
}

TEST_F(WrapTest, BrokenPipeEndsTheSendAtOnce) {
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  lower.failWith = 32;
  lower.failCount = -1;
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  EXPECT_EQ(32, data.getErrorCode());
  EXPECT_EQ(0u, data.getBytesWritten());
}

TEST_F(WrapTest, PersistentWriteFailureEndsWithItsError) {
  hostlink::clock::SetTimeDivisor(100);
  NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(wrap, lower);
  lower.failWith = EIO;
  lower.failCount = -1;
  Data data = Write(wrap, {0x01}, HDC_COMMAND_DATA);
  EXPECT_EQ(EIO, data.getErrorCode());
  EXPECT_EQ(0u, data.getBytesWritten());
  EXPECT_EQ(1u, wrap.sequenceNumber());
}

}  // namespace
