// The buffering layer over a scripted lower link: threshold, commands after
// queued job data, cancels, BACKEND_EXITING, a broken pipe, and writers
// that never hang when the printer cannot take the data.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/BufferingProtocol.h"
#include "transport/hostlink/Clock.h"
#include "transport/interface/HDCDataType.h"

namespace {

using hostlink::BufferingProtocol;
using hostlink::Data;
using vsdtest::Bytes;

Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + seed);
  return b;
}

class BufferingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostlink::clock::SetTimeDivisor(50);  // the 2 s start pause is 40 ms
    unsetenv("BACKEND_EXITING");
    unsetenv("END_OF_JOB_STOP_IT");
    Configure("1", "2048", "524288");
  }
  void TearDown() override {
    hostlink::clock::SetTimeDivisor(1);
    for (const char* n : {"BUFFER", "MAXBUFFERSIZE", "CIRCULARBUFFERSIZE", "BACKEND_EXITING", "END_OF_JOB_STOP_IT"}) {
      unsetenv(n);
    }
  }
  void Configure(const char* buffer, const char* threshold, const char* capacity) {
    Set("BUFFER", buffer);
    Set("MAXBUFFERSIZE", threshold);
    Set("CIRCULARBUFFERSIZE", capacity);
  }
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static Data Write(BufferingProtocol& layer, const Bytes& bytes, unsigned type) {
    Data data(bytes.data(), bytes.size());
    data.setType(type);
    layer.write(data);
    return data;
  }
  static Bytes Joined(const std::vector<Bytes>& writes) {
    Bytes all;
    for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
  // Waits (bounded) until the lower link has seen at least n bytes.
  static bool WaitForBytes(vsdtest::ScriptedLower& lower, std::size_t n) {
    for (int i = 0; i < 2000; ++i) {
      if (Joined(lower.writes()).size() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(BufferingTest, SettingsFromTheEnvironment) {
  struct Case {
    const char *buffer, *threshold, *capacity;
    bool on;
    unsigned t, c;
  } cases[] = {{"1", "2048", "524288", true, 2048, 524288},
               {nullptr, nullptr, nullptr, false, 8192, 32768},
               {"0", "x", "100", false, 0, 100},
               {"1yes", "131072", "524288", true, 131072, 524288}};
  for (const Case& c : cases) {
    Configure(c.buffer, c.threshold, c.capacity);
    BufferingProtocol layer;
    EXPECT_EQ(c.on, layer.buffering());
    EXPECT_EQ(c.t, layer.sendThreshold());
    EXPECT_EQ(c.c, layer.ringCapacity());
  }
}

TEST_F(BufferingTest, HeldBelowTheThresholdThenSentBeforeTheCommand) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  const Bytes job = Pattern(1000, 1);
  Data queued = Write(layer, job, HDC_WRAPPED_JOB_DATA);
  EXPECT_EQ(0u, queued.getBytesWritten());
  EXPECT_EQ(0, queued.getErrorCode());
  EXPECT_TRUE(layer.printThreadRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(lower.writes().empty());
  const Bytes command = {0x1B, 0x45};
  Data sent = Write(layer, command, HDC_COMMAND_DATA);
  EXPECT_EQ(2u, sent.getBytesWritten());
  EXPECT_FALSE(layer.printThreadRunning());
  const auto writes = lower.writes();
  ASSERT_EQ(2u, writes.size());
  EXPECT_EQ(job, writes[0]);
  EXPECT_EQ(command, writes[1]);
}

TEST_F(BufferingTest, ReachingTheThresholdSendsWithoutACommand) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  const Bytes a = Pattern(1000, 1), b = Pattern(1048, 2);
  Write(layer, a, HDC_JOB_DATA);
  Write(layer, b, HDC_JOB_DATA);
  ASSERT_TRUE(WaitForBytes(lower, 2048));
  Bytes expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(expected, Joined(lower.writes()));
}

// The wrap layer takes one maximum payload per write; the print thread
// writes the rest of a burst in further writes, in order.
TEST_F(BufferingTest, BurstsAreSentInPiecesInOrder) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  lower.takePerWrite = 300;
  vsdtest::Link(layer, lower);
  Bytes expected;
  for (unsigned i = 0; i < 40; ++i) {
    const Bytes piece = Pattern(997, i);
    expected.insert(expected.end(), piece.begin(), piece.end());
    Write(layer, piece, HDC_WRAPPED_JOB_DATA);
  }
  Write(layer, {0x01}, HDC_PLAIN_DATA);
  expected.push_back(0x01);
  EXPECT_EQ(expected, Joined(lower.writes()));
}

TEST_F(BufferingTest, RecordLargerThanTheRingArrivesWhole) {
  Configure("1", "100", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  const Bytes big = Pattern(25000, 3);
  Data data = Write(layer, big, HDC_JOB_DATA);
  EXPECT_EQ(0, data.getErrorCode());
  Write(layer, {}, HDC_PLAIN_DATA);
  EXPECT_EQ(big, Joined(lower.writes()));
}

// A threshold above what the ring can hold would leave a writer waiting
// for room that the print thread never makes.
TEST_F(BufferingTest, ThresholdAboveTheCapacityDoesNotHang) {
  Configure("1", "5000", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  Bytes expected;
  for (unsigned i = 0; i < 10; ++i) {
    const Bytes piece = Pattern(600, i);
    expected.insert(expected.end(), piece.begin(), piece.end());
    Write(layer, piece, HDC_JOB_DATA);
  }
  Write(layer, {}, HDC_PLAIN_DATA);
  EXPECT_EQ(expected, Joined(lower.writes()));
}

// The writer queues its last record and a command stops the print thread
// just after the thread found the ring empty and before it looked at the run
// flag again: the record must still go out, before the command. The seam
// holds the thread at that point until the stop was requested, so the
// interleaving happens on every run.
TEST_F(BufferingTest, LastRecordQueuedWhileTheThreadDecidesToEndIsSent) {
  Configure("1", "5000", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  std::mutex mutex;
  std::condition_variable changed;
  bool parked = false;
  bool held = false;
  layer.setPassHook([&] {
    if (held || Joined(lower.writes()).size() < 1000) return;
    held = true;
    {
      std::lock_guard<std::mutex> guard(mutex);
      parked = true;
    }
    changed.notify_all();
    // Bounded: a layer that never asks to stop fails the byte check below.
    for (int i = 0; i < 2000 && !layer.stopRequested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const Bytes first = Pattern(1000, 1), last = Pattern(600, 2), command = {0x1B, 0x45};
  EXPECT_EQ(0, Write(layer, first, HDC_JOB_DATA).getErrorCode());
  // No room until the thread has taken the first record out of the ring.
  EXPECT_EQ(0, Write(layer, last, HDC_JOB_DATA).getErrorCode());
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return parked; }));
  }
  Data sent = Write(layer, command, HDC_PLAIN_DATA);
  EXPECT_EQ(2u, sent.getBytesWritten());
  Bytes expected = first;
  expected.insert(expected.end(), last.begin(), last.end());
  expected.insert(expected.end(), command.begin(), command.end());
  EXPECT_EQ(expected.size(), Joined(lower.writes()).size());
  EXPECT_EQ(expected, Joined(lower.writes()));
}

TEST_F(BufferingTest, CancelAfterSentDataGoesDownAndEndsJobData) {
  for (unsigned cancelType : {unsigned{HDC_CANCEL_WRAPPED}, unsigned{HDC_CANCEL_PLAIN}}) {
    BufferingProtocol layer;
    vsdtest::ScriptedLower lower;
    vsdtest::Link(layer, lower);
    Write(layer, Pattern(3000, 1), HDC_JOB_DATA);
    ASSERT_TRUE(WaitForBytes(lower, 3000));
    Write(layer, Pattern(100, 2), HDC_JOB_DATA);  // queued, below the threshold
    const Bytes cancel = {0x1B, 0x2A, 0x72, 0x43};
    Data c = Write(layer, cancel, cancelType);
    EXPECT_EQ(4u, c.getBytesWritten());
    EXPECT_FALSE(layer.printThreadRunning());
    Data later = Write(layer, Pattern(5000, 3), HDC_JOB_DATA);
    EXPECT_EQ(0u, later.getBytesWritten());
    EXPECT_EQ(0, later.getErrorCode());
    const auto writes = lower.writes();
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(cancel, writes[1]);
    EXPECT_EQ(unsigned{HDC_CANCEL_WRAPPED} == cancelType ? 6u : 7u, c.getType());
  }
}

TEST_F(BufferingTest, CancelBeforeAnyDataWasSentSendsNothing) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  Write(layer, Pattern(100, 1), HDC_JOB_DATA);
  Data c = Write(layer, {0x1B, 0x45}, HDC_CANCEL_WRAPPED);
  EXPECT_EQ(0u, c.getBytesWritten());
  Write(layer, {0x01}, HDC_PLAIN_DATA);
  const auto writes = lower.writes();
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(Bytes{0x01}, writes[0]);
}

TEST_F(BufferingTest, BackendExitingDropsEveryWrite) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  setenv("BACKEND_EXITING", " ", 1);
  for (unsigned type = 0; type <= 7; ++type) {
    Data d = Write(layer, {0x01, 0x02}, type);
    EXPECT_EQ(0u, d.getBytesWritten());
    EXPECT_EQ(0, d.getErrorCode());
  }
  EXPECT_FALSE(layer.printThreadRunning());
  EXPECT_TRUE(lower.writes().empty());
}

TEST_F(BufferingTest, BufferingOffPassesJobDataStraightDown) {
  Configure("0", "2048", "524288");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(layer, lower);
  Data d = Write(layer, {0x01, 0x02, 0x03}, HDC_JOB_DATA);
  EXPECT_EQ(3u, d.getBytesWritten());
  EXPECT_FALSE(layer.printThreadRunning());
  EXPECT_EQ(1u, lower.writes().size());
}

TEST_F(BufferingTest, BrokenPipeSetsBackendExiting) {
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  lower.failWith = 32;
  lower.failCount = -1;
  vsdtest::Link(layer, lower);
  Write(layer, Pattern(3000, 1), HDC_JOB_DATA);
  for (int i = 0; i < 2000 && layer.printThreadRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(layer.printThreadRunning());
  EXPECT_NE(nullptr, std::getenv("BACKEND_EXITING"));
  Data after = Write(layer, {0x01}, HDC_PLAIN_DATA);
  EXPECT_EQ(0u, after.getBytesWritten());
}

// A printer that never takes the data: the print thread gives up after a
// bounded number of failed bursts, so the command behind the job data and
// a writer waiting for room both come back, the writer with an error.
TEST_F(BufferingTest, UnsendableDataNeverHangsAWriter) {
  Configure("1", "100", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  lower.failWith = 2;
  lower.failCount = -1;
  vsdtest::Link(layer, lower);
  int errors = 0;
  for (int i = 0; i < 20; ++i) {
    Data d = Write(layer, Pattern(600, static_cast<unsigned>(i)), HDC_JOB_DATA);
    if (d.getErrorCode() != 0) ++errors;
  }
  EXPECT_GT(errors, 0);
  Data command = Write(layer, {0x1B, 0x45}, HDC_PLAIN_DATA);
  EXPECT_EQ(2, command.getErrorCode());  // the lower link fails everything
  // Once the printer takes data again, what was queued is sent, in order.
  lower.failCount = 0;
  Write(layer, Pattern(10, 99), HDC_JOB_DATA);
  Write(layer, {0x42}, HDC_PLAIN_DATA);
  const Bytes all = Joined(lower.writes());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(0x42, all.back());
}

// Once the print thread has given up on job data the printer would not
// take, nothing behind that data pretends to have gone out: a later
// job-data write and the command after it both carry the failure, and the
// command is not sent. After that the connection starts afresh.
TEST_F(BufferingTest, UndeliveredJobDataFailsTheWritesBehindIt) {
  Configure("1", "100", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  lower.failWith = 2;
  lower.failCount = -1;
  vsdtest::Link(layer, lower);
  EXPECT_EQ(0, Write(layer, Pattern(600, 1), HDC_JOB_DATA).getErrorCode());
  for (int i = 0; i < 2000 && layer.printThreadRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(layer.printThreadRunning());
  lower.failCount = 0;  // the printer would take a command now
  Data later = Write(layer, Pattern(100, 2), HDC_JOB_DATA);
  EXPECT_EQ(2, later.getErrorCode());
  Data command = Write(layer, {0x1B, 0x45}, HDC_PLAIN_DATA);
  EXPECT_EQ(2, command.getErrorCode());
  EXPECT_EQ(0u, command.getBytesWritten());
  EXPECT_TRUE(lower.writes().empty());
  const Bytes next = Pattern(50, 3);
  EXPECT_EQ(0, Write(layer, next, HDC_JOB_DATA).getErrorCode());
  EXPECT_EQ(1u, Write(layer, {0x42}, HDC_PLAIN_DATA).getBytesWritten());
  Bytes expected = next;
  expected.push_back(0x42);
  EXPECT_EQ(expected, Joined(lower.writes()));
}

TEST_F(BufferingTest, EndOfJobStopItEndsTheWaitForRoom) {
  Configure("1", "100000", "1000");
  BufferingProtocol layer;
  vsdtest::ScriptedLower lower;
  lower.failWith = EAGAIN;
  lower.failCount = -1;
  vsdtest::Link(layer, lower);
  Write(layer, Pattern(900, 1), HDC_JOB_DATA);
  setenv("END_OF_JOB_STOP_IT", " ", 1);
  Data dropped = Write(layer, Pattern(900, 2), HDC_JOB_DATA);
  EXPECT_EQ(0, dropped.getErrorCode());
  EXPECT_EQ(0u, dropped.getBytesWritten());
}

TEST_F(BufferingTest, EmptyUpwardRecordsAreNotPassedUp) {
  vsdtest::Recorder above;
  BufferingProtocol layer;
  vsdtest::Link(above, layer);
  Data empty;
  layer.accept(empty);
  const unsigned char bytes[] = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  Data reply(bytes, sizeof bytes);
  reply.setType(4);
  layer.accept(reply);
  ASSERT_EQ(1u, above.records().size());
  EXPECT_EQ(4u, above.records()[0].type);
}

}  // namespace
