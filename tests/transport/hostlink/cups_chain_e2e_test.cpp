// End to end through the CUPS chain: a backend program writes a job of a few
// megabytes to its standard output, a pipe read by the simulated printer,
// which answers on the program's descriptor 3 (the CUPS back channel) with
// acknowledgements (some rejecting, stale or doubled), busy alerts and a reply. The printer receives every
// byte in order; the reply reaches the program's callback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "tests/transport/hostlink/JobPattern.h"

namespace {

using vsdsim::Bytes;

// Waits for the child at most the given time, then kills it.
int WaitBounded(pid_t child, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

TEST(CupsChainEndToEnd, BackendJobReachesThePrinterWhole) {
  const char* binaryDir = std::getenv("VSD_BINARY_DIR");
  ASSERT_NE(nullptr, binaryDir);
  const std::string driver = std::string(binaryDir) + "/tests/hostlink-cups-driver";
  int output[2];
  int channel[2];
  ASSERT_EQ(0, ::pipe2(output, O_CLOEXEC));
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel));
  const std::size_t size = 3u << 20;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Standard output to the printer, descriptor 3 from it.
    const int out = ::fcntl(output[1], F_DUPFD, 10);
    const int back = ::fcntl(channel[1], F_DUPFD, 10);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(back, 3);
    const std::string bytes = std::to_string(size);
    ::execl(driver.c_str(), driver.c_str(), bytes.c_str(), "5", "20", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output[1]);
  ::close(channel[1]);
  int status = -1;
  Bytes got;
  std::size_t commands = 0;
  {
    vsdsim::FdPrinter printer(output[0], channel[0]);
    // Busy alerts, rejections, stale and doubled acknowledgements.
    printer.model().setAckScript([](std::uint32_t sequence, unsigned arrival) {
      vsdsim::Response r;
      if (arrival == 1 && sequence % 7 == 0) {
        r.keep = false;
        r.sends.push_back({1, vsdsim::AckPacket(sequence, true)});
        return r;
      }
      if (arrival == 1 && sequence % 11 == 0) {
        r.sends.push_back({1, vsdsim::AckPacket(sequence - 1)});
        return r;
      }
      if (sequence % 3 == 0) r.sends.push_back({1, vsdsim::BusyAlert()});
      r.sends.push_back({sequence % 4 == 0 ? 0u : 2u, vsdsim::AckPacket(sequence)});
      if (sequence % 5 == 0) r.sends.push_back({3, vsdsim::AckPacket(sequence)});
      return r;
    });
    printer.model().setCommandScript([](const Bytes&) {
      return std::vector<Bytes>{vsdsim::NpaPacket(0x50, {0x05, 0x02}, {0x00, 0x00, 0x00, 0x01})};
    });
    status = WaitBounded(child, std::chrono::seconds(240));
    got = printer.model().jobStream();
    commands = printer.model().commands().size();
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(0, WEXITSTATUS(status));
  Bytes expected = vsdtest::JobPattern(size, 5);
  const Bytes end = {0x1B, 0x2A, 0x72, 0x43};
  expected.insert(expected.end(), end.begin(), end.end());
  ASSERT_EQ(expected.size(), got.size());
  EXPECT_TRUE(expected == got);
  EXPECT_EQ(1u, commands);
}

}  // namespace
