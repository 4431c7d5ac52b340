// The raw USB transport over a simulated printer on a pseudo-terminal:
// opening, raw writes, reads, the polling thread and its callback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <string>

#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "transport/usbchan/USBTransport.h"

extern "C" CommTransport* create_USBTransport();
extern "C" int destroy_USBTransport();

namespace {

using vsdsim::Bytes;

std::mutex g_lock;
Bytes g_first, g_second;
std::size_t g_largestPiece = 0;

int First(unsigned char* data, int length) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_first.insert(g_first.end(), data, data + length);
  if (static_cast<std::size_t>(length) > g_largestPiece) g_largestPiece = length;
  return 0;
}

int Second(unsigned char* data, int length) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_second.insert(g_second.end(), data, data + length);
  return 0;
}

Bytes Taken(Bytes& from) {
  std::lock_guard<std::mutex> guard(g_lock);
  return from;
}

bool WaitFor(Bytes& from, std::size_t n) {
  for (int i = 0; i < 1000; ++i) {
    if (Taken(from).size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// One process-wide transport: the tests run in this order in one program.
TEST(UsbTransport, WholeLife) {
  CommTransport* transport = create_USBTransport();
  ASSERT_NE(nullptr, transport);
  EXPECT_EQ(transport, create_USBTransport());
  EXPECT_EQ(0, destroy_USBTransport());

  char missing[] = "/nonexistent/usb/lp0";
  EXPECT_EQ(-1, transport->CT_Open(missing));

  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  printer.model().setRawMode(true);
  std::string path = printer.devicePath();
  ASSERT_EQ(0, transport->CT_Open(&path[0]));

  unsigned char buffer[32];
  EXPECT_EQ(0, transport->CT_Read(buffer, sizeof buffer));  // nothing there: 0 after its poll

  Bytes job(20000);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i * 13);
  EXPECT_EQ(20000, transport->CT_Write(job.data(), job.size(), 3));
  ASSERT_TRUE(printer.model().waitForJobBytes(job.size(), std::chrono::seconds(10)));
  EXPECT_TRUE(job == printer.model().jobStream());

  // Read directly while no polling thread runs.
  printer.model().sendToHost({1, 2, 3, 4, 5});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(5, transport->CT_Read(buffer, sizeof buffer));
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), Bytes(buffer, buffer + 5));

  ASSERT_EQ(0, transport->CT_RegisterReadCallback(&First));
  EXPECT_EQ(0, transport->CT_RegisterReadCallback(nullptr));  // keeps First
  Bytes answer(100);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<unsigned char>(200 - i);
  printer.model().sendToHost(answer);
  ASSERT_TRUE(WaitFor(g_first, answer.size()));
  EXPECT_EQ(answer, Taken(g_first));
  EXPECT_LE(g_largestPiece, 64u);

  // Close stops the polling thread; nothing is read from the closed device.
  EXPECT_EQ(0, transport->CT_Close());
  EXPECT_EQ(-1, transport->CT_Close());
  EXPECT_EQ(0, transport->CT_Write(job.data(), 10, 0));

  // Reopened with another callback: the new one gets the bytes.
  ASSERT_EQ(0, transport->CT_Open(&path[0]));
  ASSERT_EQ(0, transport->CT_RegisterReadCallback(&Second));
  printer.model().sendToHost({9, 8, 7});
  ASSERT_TRUE(WaitFor(g_second, 3));
  EXPECT_EQ((Bytes{9, 8, 7}), Taken(g_second));
  EXPECT_EQ(answer.size(), Taken(g_first).size());
  EXPECT_EQ(0, transport->CT_Close());
}

// A device whose buffer is full and stays full: the write gives up after
// its poll time-out with the bytes written so far.
TEST(UsbTransport, DeviceThatNeverBecomesWritable) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, ::grantpt(master));
  ASSERT_EQ(0, ::unlockpt(master));
  std::string path = ::ptsname(master);
  termios mode{};
  ::tcgetattr(master, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(master, TCSANOW, &mode);
  CommTransport* transport = create_USBTransport();
  ASSERT_EQ(0, transport->CT_Open(&path[0]));
  // Fill what the terminal holds, from a second descriptor of the slave.
  const int filler = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  // The terminal moves bytes on to the other side a little later, so fill
  // until a round after a pause takes nothing more.
  unsigned char block[4096] = {};
  for (int round = 0; round < 100; ++round) {
    long taken = 0;
    for (ssize_t n; (n = ::write(filler, block, sizeof block)) > 0;) taken += n;
    for (ssize_t n; (n = ::write(filler, block, 1)) > 0;) taken += n;
    if (taken == 0 && round > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(0, transport->CT_Write(block, 100, 0));
  EXPECT_EQ(0, transport->CT_Close());
  ::close(filler);
  ::close(master);
}

// The printer goes away while the host holds the device open: the device
// reports a hang-up (with input that reads as nothing), and a write must end
// with what it wrote so far instead of polling for ever.
TEST(UsbTransport, HangUpEndsAWrite) {
  CommTransport* transport = create_USBTransport();
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  printer.model().setRawMode(true);
  std::string path = printer.devicePath();
  ASSERT_EQ(0, transport->CT_Open(&path[0]));
  ASSERT_EQ(0, transport->CT_RegisterReadCallback(&Second));
  printer.disconnect();
  Bytes job(20000, 0x5A);
  std::promise<int> result;
  std::future<int> written = result.get_future();
  std::thread writer([&] { result.set_value(transport->CT_Write(job.data(), job.size(), 3)); });
  const bool ended = written.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the write kept polling a hung-up device";
  // Closing ends a write that is still polling, so the test can finish.
  transport->CT_Close();
  writer.join();
  EXPECT_LT(written.get(), 20000);
}

}  // namespace
