// The raw USB transport's writes as the device sees them: a long job goes
// down in pieces of at most 8192 bytes. A pseudo-terminal merges what it is
// given, so this program stands in for the device's write call itself and
// records each call's length while the test is armed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "transport/usbchan/USBTransport.h"

extern "C" CommTransport* create_USBTransport();
extern "C" int destroy_USBTransport();

namespace {
std::atomic<bool> g_armed{false};
std::vector<std::size_t> g_pieces;
}  // namespace

// Interposes the C library's write for the whole program: while armed, a
// write to any descriptor above standard error is taken whole and recorded
// (the device accepts everything); every other write goes to the kernel.
extern "C" ssize_t write(int fd, const void* data, size_t length) {
  if (g_armed.load() && fd > 2) {
    g_pieces.push_back(length);
    return static_cast<ssize_t>(length);
  }
  return syscall(SYS_write, fd, data, length);
}

TEST(UsbTransportWrites, TwentyThousandBytesGoDownAs8192And8192And3616) {
  // A pseudo-terminal's slave is a writable device node that reports no
  // input while nobody writes to its master.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  std::string path = ptsname(master);

  CommTransport* transport = create_USBTransport();
  ASSERT_NE(nullptr, transport);
  ASSERT_EQ(0, transport->CT_Open(&path[0]));
  std::vector<unsigned char> job(20000, 0x5A);
  g_armed = true;
  const int sent = transport->CT_Write(job.data(), job.size(), 0);
  g_armed = false;
  EXPECT_EQ(20000, sent);
  EXPECT_EQ((std::vector<std::size_t>{8192, 8192, 3616}), g_pieces);
  transport->CT_Close();
  destroy_USBTransport();
  close(master);
}
