// The exported plain functions: null handles, names without a connection,
// the factories' environment, the open/close/callback table, and writes of
// each type through the USB chain to a simulated printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/transport/hostlink/ChainFixture.h"
#include "transport/hostlink/BufferingProtocol.h"
#include "transport/hostlink/ConnectionFactories.h"
#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/Printer.h"
#include "transport/hostlink/USBPrintAdapter.h"

namespace {

using vsdsim::Bytes;
using vsdtest::Received;

// Four bytes used wherever a write just needs some payload.
const unsigned char kBytes[4] = {1, 2, 3, 4};

// Every entry point answers 9 for a null handle, and destroying a null handle must return quietly.
TEST(Interface, NullHandleGives9) {
  EXPECT_EQ(9, HDCOpen(nullptr));
  EXPECT_EQ(9, HDCClose(nullptr));
  EXPECT_EQ(9, HDCSetReadCallback(nullptr, &Received::Callback));
  EXPECT_EQ(9, HDCWrite(nullptr, kBytes, 4, HDC_PLAIN_DATA));
  EXPECT_EQ(9, HDCWriteTO(nullptr, kBytes, 4, HDC_PLAIN_DATA, 1.0));
  DestroyHostDeviceCommunication(nullptr);
}

TEST(Interface, OtherNamesGiveAHandleWithoutConnection) {
  // Names are matched case-sensitively, and a null in either place is accepted. Each of these
  // pairs still yields a handle whose open, callback and close report 0 while its writes report
  // -1.
  const char* pairs[][2] = {{"PRINT", "LPT"}, {"print", "CUPS"}, {"PRINT", "cups"}, {"PRINT", "Usb"},
                            {"Print", "USB"}, {"SCAN", "USB"},   {nullptr, "USB"},  {"PRINT", nullptr}};
  for (auto& pair : pairs) {
    HostDeviceCommunication* handle = CreateHostDeviceCommunication(pair[0], pair[1]);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(0, HDCOpen(handle));
    EXPECT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
    EXPECT_EQ(-1, HDCWrite(handle, kBytes, 4, HDC_PLAIN_DATA));
    EXPECT_EQ(-1, HDCWriteTO(handle, kBytes, 4, HDC_COMMAND_DATA, 2.0));
    EXPECT_EQ(0, HDCClose(handle));
    DestroyHostDeviceCommunication(handle);
  }
  // None of these handles leaves a BUFFER setting in the environment.
  EXPECT_EQ(nullptr, std::getenv("BUFFER"));
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "(unset)";
}

// Each factory writes its six settings into the environment and overrides a value already there:
// MAXBUFFERSIZE 7 becomes 131072 for CUPS or 2048 for USB. Destroying the handle unsets all six,
// including the one set beforehand.
TEST(Interface, FactoriesSetTheirSettingsAndRemoveThem) {
  struct Case {
    const char* name;
    const char* values[6];
  } cases[] = {{"CUPS", {"1", "131072", "524288", "1", "32768", "16"}},
               {"USB", {"1", "2048", "524288", "0", "32768", "16"}}};
  const char* names[6] = {"BUFFER", "MAXBUFFERSIZE", "CIRCULARBUFFERSIZE", "PAD", "MAXPACKETSIZE", "SEQNUMREPEATCOUNT"};
  for (const Case& c : cases) {
    setenv("MAXBUFFERSIZE", "7", 1);
    HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", c.name);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.values[i], Env(names[i])) << c.name << " " << names[i];
    DestroyHostDeviceCommunication(handle);
    for (const char* n : names) EXPECT_EQ("(unset)", Env(n)) << c.name << " " << n;
  }
}

TEST(Interface, FactoryWithoutChainHandsOutTheNullConnection) {
  // Before connect, the factory hands out the shared null connection, whose open reports 7.
  hostlink::ConnectionFactory* factory = hostlink::USBConnectionFactory::GetInstance();
  EXPECT_EQ(&hostlink::ConnectionFactory::_nc, &factory->getConnection());
  EXPECT_EQ(7, factory->getConnection().open());
  factory->connect("USB");
  // After connect, the top link is a Printer with a BufferingProtocol directly below it. Four
  // steps down from the top lies the USBPrintAdapter, and side 0 of the adapter, the link above
  // it, is the NpaProtocol.
  hostlink::Connectable& top = factory->getConnection();
  EXPECT_NE(nullptr, dynamic_cast<hostlink::Printer*>(&top));
  EXPECT_NE(nullptr, dynamic_cast<hostlink::BufferingProtocol*>(top.getSide(1)));
  hostlink::Connectable* adapter = top.getSide(1)->getSide(1)->getSide(1)->getSide(1);
  EXPECT_NE(nullptr, dynamic_cast<hostlink::USBPrintAdapter*>(adapter));
  EXPECT_NE(nullptr, dynamic_cast<hostlink::NpaProtocol*>(adapter->getSide(0)));
  // Once disconnected, the factory hands out the null connection again, so close reports 7.
  factory->disconnect();
  EXPECT_EQ(7, factory->getConnection().close());
  hostlink::USBConnectionFactory::DestroyInstance();
}

using InterfaceUsb = vsdtest::UsbChainTest;

// The payload is size - 6 filler bytes, so the whole packet comes to size bytes, as the writes
// below that report 100 and 20 expect.
Bytes Command(std::size_t size) {
  Bytes packet = vsdsim::NpaPacket(0x50, {0x03, 0x04}, Bytes(size - 6, 0x11));
  return packet;
}

// The expected results form a table. Setting the callback or closing on a handle that is not open
// gives 1, a second open gives 1, and a second close gives 1.
TEST_F(InterfaceUsb, OpenCloseAndCallbackTable) {
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  EXPECT_EQ(1, HDCSetReadCallback(handle, &Received::Callback));  // not open: nothing started
  EXPECT_EQ(1, HDCClose(handle));
  EXPECT_EQ(0, HDCOpen(handle));
  EXPECT_EQ(1, HDCOpen(handle));
  EXPECT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
  EXPECT_EQ(0, HDCClose(handle));
  EXPECT_EQ(1, HDCClose(handle));
  // The chain stays built and opens again.
  EXPECT_EQ(0, HDCOpen(handle));
  EXPECT_EQ(0, HDCClose(handle));
  DestroyHostDeviceCommunication(handle);
}

TEST_F(InterfaceUsb, WritesOfEachType) {
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  ASSERT_EQ(0, HDCOpen(handle));
  ASSERT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
  const Bytes plain = Command(100);
  // Plain data is written at once, and the call reports its full length.
  EXPECT_EQ(100, HDCWrite(handle, plain.data(), plain.size(), HDC_PLAIN_DATA));
  // Job data is queued: nothing written yet.
  const Bytes job = Command(100);
  EXPECT_EQ(0, HDCWrite(handle, job.data(), job.size(), HDC_JOB_DATA));
  Bytes big(40000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i % 251);
  // A 40000-byte command reports only 32640 written, and the job stream holds exactly those first
  // 32640 bytes.
  EXPECT_EQ(32640, HDCWrite(handle, big.data(), big.size(), HDC_COMMAND_DATA));
  // The queued job data went before the command.
  ASSERT_TRUE(printer().waitForCommands(2, std::chrono::seconds(5)));
  EXPECT_EQ(plain, printer().commands()[0]);
  EXPECT_EQ(job, printer().commands()[1]);
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 32640), printer().jobStream());
  // A printer that never acknowledges: five sends, then -1.
  printer().setAckScript([](std::uint32_t, unsigned) {
    vsdsim::Response silent;
    silent.keep = false;
    return silent;
  });
  EXPECT_EQ(-1, HDCWrite(handle, kBytes, 4, HDC_COMMAND_DATA));
  EXPECT_EQ(5u, printer().arrivals().size() - 1);
  EXPECT_EQ(0, HDCClose(handle));
  DestroyHostDeviceCommunication(handle);
}

TEST_F(InterfaceUsb, RepliesAndAlertsReachTheCallbackAcknowledgementsDoNot) {
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  ASSERT_EQ(0, HDCOpen(handle));
  ASSERT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
  // Only the reply and the alert should reach the callback, in the order sent. The acknowledgement
  // and the busy alert sent between them must not.
  const Bytes reply = vsdsim::NpaPacket(0x50, {0xE0, 0x81, 0x00, 0xFF}, {0x00, 0x01, 0x04, 0x00, 0x01, 0x07});
  const Bytes alert = vsdsim::NpaPacket(0x00, {0xFF, 0x01, 0x00}, {0x09});
  printer().setMaxPiece(3);  // the printer's bytes arrive cut into small reads
  printer().sendToHost(vsdsim::AckPacket(77));
  printer().sendToHost(reply);
  printer().sendToHost(vsdsim::BusyAlert());
  printer().sendToHost(alert);
  ASSERT_TRUE(Received::waitFor(2));
  // The pause gives any wrongly forwarded packet time to arrive, so the count of exactly two is
  // meaningful.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto got = Received::take();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(reply, got[0]);
  EXPECT_EQ(alert, got[1]);
  EXPECT_EQ(0, HDCClose(handle));
  DestroyHostDeviceCommunication(handle);
}

// A USB device that cannot be opened: open reports 1 and the connection
// stays closed, so writes give -1 at once.
TEST(Interface, UsbPortThatDoesNotExist) {
  // The adapter is pointed at a device path that cannot exist. It is unset at the end so the path
  // does not reach later tests in this process.
  setenv("USBLP_PORT", "/nonexistent/usb/lp3", 1);
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  EXPECT_EQ(1, HDCOpen(handle));
  EXPECT_EQ(-1, HDCWrite(handle, kBytes, 4, HDC_PLAIN_DATA));
  EXPECT_EQ(-1, HDCWrite(handle, kBytes, 4, HDC_COMMAND_DATA));
  EXPECT_EQ(1, HDCClose(handle));  // never opened
  DestroyHostDeviceCommunication(handle);
  unsetenv("USBLP_PORT");
}

// Closing and destroying while the reader and print threads run stops them
// first; queued job data is sent before the chain goes.
TEST_F(InterfaceUsb, DestroyWhileThreadsRunSendsQueuedDataFirst) {
  // Each round uses a fresh handle, but the simulated printer's job stream accumulates across
  // rounds. After round r it must hold 1000 * (r + 1) bytes, which shows that every destroy
  // delivered its queued 1000 bytes.
  for (int round = 0; round < 3; ++round) {
    HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
    ASSERT_EQ(0, HDCOpen(handle));
    ASSERT_EQ(0, HDCSetReadCallback(handle, &Received::Callback));
    const Bytes job(1000, static_cast<unsigned char>(round));
    // Wrapped job data is queued rather than written, so the call reports 0.
    EXPECT_EQ(0, HDCWrite(handle, job.data(), job.size(), HDC_WRAPPED_JOB_DATA));
    DestroyHostDeviceCommunication(handle);
    EXPECT_EQ(1000u * (round + 1), printer().jobStream().size());
  }
}

TEST_F(InterfaceUsb, TypesAboveSevenPassUnchanged) {
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  ASSERT_EQ(0, HDCOpen(handle));
  const Bytes plain = Command(20);
  // Type 9 and HDC_NPA_ALERT are both written straight through with their full 20 bytes, and the
  // printer counts each as a command.
  EXPECT_EQ(20, HDCWrite(handle, plain.data(), plain.size(), static_cast<tagHDCDataType>(9)));
  EXPECT_EQ(20, HDCWrite(handle, plain.data(), plain.size(), HDC_NPA_ALERT));
  ASSERT_TRUE(printer().waitForCommands(2, std::chrono::seconds(5)));
  DestroyHostDeviceCommunication(handle);
}

}  // namespace
