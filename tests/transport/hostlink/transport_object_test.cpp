// The process-wide transport object: calls before the first open, the USB
// chain over a simulated printer, replies in the interface's callback form,
// and a second open that replaces the first handle.
#include <gtest/gtest.h>

#include <mutex>

#include "tests/transport/hostlink/ChainFixture.h"
#include "transport/hostlink/HDCTransport.h"

namespace {

using vsdsim::Bytes;

std::mutex g_lock;
std::vector<Bytes> g_replies;

int OnReply(unsigned char* data, int length) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_replies.emplace_back(data, data + length);
  return 0;
}

using TransportObject = vsdtest::UsbChainTest;

TEST_F(TransportObject, WholeLife) {
  CommTransport* transport = create_HDCTransport();
  ASSERT_NE(nullptr, transport);
  EXPECT_EQ(transport, create_HDCTransport());
  EXPECT_EQ(0, destroy_HDCTransport());

  // Before the first open there is no handle.
  unsigned char bytes[] = {0x1B, 0x45};
  EXPECT_EQ(9, transport->CT_Write(bytes, 2, HDC_COMMAND_DATA));
  EXPECT_EQ(9, transport->CT_RegisterReadCallback(&OnReply));
  EXPECT_EQ(-1, transport->CT_Close());
  unsigned char buffer[16];
  EXPECT_EQ(0, transport->CT_Read(buffer, sizeof buffer));

  char usb[] = "USB";
  ASSERT_EQ(0, transport->CT_Open(usb));
  EXPECT_EQ(0, transport->CT_RegisterReadCallback(&OnReply));
  EXPECT_EQ(2, transport->CT_Write(bytes, 2, HDC_COMMAND_DATA));
  const Bytes reply = vsdsim::NpaPacket(0x50, {0x05, 0x02}, {0x00, 0x00, 0x00, 0x03});
  printer().sendToHost(reply);
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard<std::mutex> guard(g_lock);
      if (!g_replies.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::lock_guard<std::mutex> guard(g_lock);
    ASSERT_EQ(1u, g_replies.size());
    EXPECT_EQ(reply, g_replies[0]);
  }
  EXPECT_EQ(0, transport->CT_Read(buffer, sizeof buffer));
  EXPECT_EQ(0, transport->CT_Close());
  EXPECT_EQ(-1, transport->CT_Close());

  // A null name opens the CUPS chain in place of the USB one.
  ASSERT_EQ(0, transport->CT_Open(nullptr));
  EXPECT_STREQ("131072", std::getenv("MAXBUFFERSIZE"));
  EXPECT_EQ(0, transport->CT_Close());
  // An open that fails is reported as -1.
  unsetenv("USBLP_PORT");
  EXPECT_EQ(-1, transport->CT_Open(usb));
  EXPECT_EQ(-1, transport->CT_Close());  // it never opened
}

}  // namespace
