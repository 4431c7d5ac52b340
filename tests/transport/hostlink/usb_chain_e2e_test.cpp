// End to end through the USB chain: a job of a few megabytes, written in
// pieces of several sizes as wrapped job data, reaches the simulated printer
// on a pseudo-terminal whole and in order, with the commands after it, while
// the printer acknowledges late, rejects, answers with wrong sequence numbers
// and sends busy alerts.
#include <gtest/gtest.h>

#include "tests/transport/hostlink/ChainFixture.h"
#include "tests/transport/hostlink/JobPattern.h"

namespace {

using vsdsim::Bytes;
using vsdtest::Received;

using UsbChainEndToEnd = vsdtest::UsbChainTest;

std::size_t SendJob(HostDeviceCommunication* handle, const Bytes& job) {
  const std::size_t pieces[] = {8192, 1, 65536, 3000, 24000, 4096};
  std::size_t at = 0;
  for (int i = 0; at < job.size(); ++i) {
    const std::size_t n = std::min(pieces[i % 6], job.size() - at);
    if (HDCWrite(handle, job.data() + at, n, HDC_WRAPPED_JOB_DATA) != 0) return at;
    at += n;
  }
  return at;
}

TEST_F(UsbChainEndToEnd, JobArrivesWholeAndInOrder) {
  // Every seventh packet is first rejected, every eleventh acknowledged with
  // a wrong sequence number, every fifth waits behind two busy alerts.
  printer().setAckScript([](std::uint32_t sequence, unsigned arrival) {
    vsdsim::Response r;
    if (arrival == 1 && sequence % 7 == 0) {
      r.keep = false;
      r.sends.push_back({1, vsdsim::AckPacket(sequence, true)});
    } else if (arrival == 1 && sequence % 11 == 0) {
      r.sends.push_back({1, vsdsim::AckPacket(sequence + 1000)});
    } else if (sequence % 5 == 0) {
      r.sends.push_back({2, vsdsim::BusyAlert()});
      r.sends.push_back({4, vsdsim::BusyAlert()});
      r.sends.push_back({6, vsdsim::AckPacket(sequence)});
    } else {
      r.sends.push_back({0, vsdsim::AckPacket(sequence)});
    }
    return r;
  });
  printer().setCommandScript([](const Bytes& command) {
    return std::vector<Bytes>{vsdsim::NpaPacket(0x50, {command[4], command[5]}, {0x00})};
  });
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  ASSERT_EQ(0, HDCOpen(handle));
  ASSERT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
  const Bytes job = vsdtest::JobPattern(3 << 20, 1);
  ASSERT_EQ(job.size(), SendJob(handle, job));
  const Bytes end = {0x1B, 0x2A, 0x72, 0x43};
  EXPECT_EQ(4, HDCWrite(handle, end.data(), end.size(), HDC_COMMAND_DATA));
  const Bytes query = vsdsim::NpaPacket(0x50, {0x05, 0x02}, {0, 0, 0, 0, 1});
  EXPECT_EQ(static_cast<int>(query.size()), HDCWrite(handle, query.data(), query.size(), HDC_PLAIN_DATA));
  ASSERT_TRUE(Received::waitFor(1));
  EXPECT_EQ(0, HDCClose(handle));
  DestroyHostDeviceCommunication(handle);

  Bytes expected = job;
  expected.insert(expected.end(), end.begin(), end.end());
  const Bytes got = printer().jobStream();
  ASSERT_EQ(expected.size(), got.size());
  EXPECT_TRUE(expected == got);
  EXPECT_EQ(vsdsim::NpaPacket(0x50, {0x05, 0x02}, {0x00}), Received::take()[0]);
}

}  // namespace
