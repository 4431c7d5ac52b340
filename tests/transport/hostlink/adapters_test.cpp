// The CUPS and USB adapters: their state tables, writes to standard output
// and to a device node, reader threads that bring the printer's bytes up,
// and a reader that has gone reported as a broken pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/CupsPrintAdapter.h"
#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/USBPrintAdapter.h"

namespace {

using hostlink::Data;
using vsdtest::Bytes;

// Puts descriptor target in place of a standard descriptor for one test.
class Redirect {
 public:
  Redirect(int standard, int target) : standard_(standard), saved_(::fcntl(standard, F_DUPFD_CLOEXEC, 10)) {
    ::dup2(target, standard);
  }
  ~Redirect() {
    if (saved_ >= 0) {
      ::dup2(saved_, standard_);
      ::close(saved_);
    } else {
      ::close(standard_);
    }
  }

 private:
  int standard_;
  int saved_;
};

int Noop(const unsigned char*, unsigned long) { return 0; }

Bytes Collect(vsdtest::Recorder& recorder, std::size_t want) {
  Bytes all;
  for (int i = 0; i < 400 && all.size() < want; ++i) {
    all.clear();
    for (const auto& r : recorder.records()) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    if (all.size() < want) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return all;
}

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostlink::clock::SetTimeDivisor(10);
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, backChannel_));
    // Out of the way of descriptor 3, which the back channel is put on.
    for (int& fd : backChannel_) {
      const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
      ::close(fd);
      fd = moved;
    }
  }
  void TearDown() override {
    hostlink::clock::SetTimeDivisor(1);
    ::close(backChannel_[0]);
    ::close(backChannel_[1]);
    unsetenv("USBLP_PORT");
  }
  int backChannel_[2] = {-1, -1};
};

TEST_F(AdapterTest, CupsStateTable) {
  Redirect channel(3, backChannel_[1]);
  vsdtest::Recorder above;
  hostlink::CupsPrintAdapter adapter;
  vsdtest::Link(above, adapter);
  EXPECT_FALSE(adapter.isOpen());
  EXPECT_EQ(1, adapter.close());
  Data write(Bytes{1, 2}.data(), 2);
  adapter.write(write);
  EXPECT_EQ(1, write.getErrorCode());
  EXPECT_EQ(1, adapter.setReadCallback(&Noop));
  EXPECT_FALSE(adapter.readerRunning());
  EXPECT_EQ(0, adapter.open());
  EXPECT_EQ(1, adapter.open());
  EXPECT_EQ(0, adapter.close());  // reader never started: nothing to wait for
  EXPECT_EQ(0, adapter.open());
  EXPECT_EQ(0, adapter.setReadCallback(&Noop));
  EXPECT_TRUE(adapter.readerRunning());
  // Ten bytes on the back channel go up as one record.
  const Bytes ten = {0xA5, 0x00, 0x07, 0x00, 0xC1, 1, 2, 3, 4, 5};
  ASSERT_EQ(10, ::write(backChannel_[0], ten.data(), ten.size()));
  EXPECT_EQ(ten, Collect(above, 10));
  EXPECT_EQ(1u, above.records().size());
  EXPECT_EQ(0, adapter.close());
  EXPECT_FALSE(adapter.readerRunning());
  EXPECT_EQ(1, adapter.setReadCallback(&Noop));
  EXPECT_EQ(1, adapter.close());
}

TEST_F(AdapterTest, CupsWritesGoToStandardOutput) {
  int out[2];
  ASSERT_EQ(0, ::pipe(out));
  hostlink::CupsPrintAdapter adapter;
  ASSERT_EQ(0, adapter.open());
  {
    Redirect stdoutToPipe(STDOUT_FILENO, out[1]);
    const Bytes bytes = {0x1B, 0x45, 0x00, 0xFF};
    Data data(bytes.data(), bytes.size());
    adapter.write(data);
    EXPECT_EQ(4u, data.getBytesWritten());
    EXPECT_EQ(0, data.getErrorCode());
    unsigned char got[8] = {};
    ASSERT_EQ(4, ::read(out[0], got, sizeof got));
    EXPECT_EQ(bytes, Bytes(got, got + 4));
    // The reader of standard output has gone: error 32, and the process lives.
    ::close(out[0]);
    Data lost(bytes.data(), bytes.size());
    adapter.write(lost);
    EXPECT_EQ(32, lost.getErrorCode());
    EXPECT_EQ(0u, lost.getBytesWritten());
  }
  ::close(out[1]);
  EXPECT_EQ(0, adapter.close());
}

TEST_F(AdapterTest, UsbNodeThatCannotBeOpened) {
  for (const char* port : {static_cast<const char*>(nullptr), "/nonexistent/usb/lp7"}) {
    if (port != nullptr) {
      setenv("USBLP_PORT", port, 1);
    } else {
      unsetenv("USBLP_PORT");
    }
    hostlink::USBPrintAdapter adapter;
    EXPECT_EQ(1, adapter.open());
    EXPECT_FALSE(adapter.isOpen());  // no device: the adapter stays closed
    Data data(Bytes{1}.data(), 1);
    adapter.write(data);
    EXPECT_EQ(1, data.getErrorCode());
    EXPECT_EQ(1, adapter.close());
  }
}

TEST_F(AdapterTest, UsbOpenSucceedsOnceTheDeviceIsThere) {
  setenv("USBLP_PORT", "/nonexistent/usb/lp7", 1);
  hostlink::USBPrintAdapter adapter;
  EXPECT_EQ(1, adapter.open());
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  EXPECT_EQ(0, adapter.open());
  EXPECT_TRUE(adapter.isOpen());
  EXPECT_EQ(0, adapter.close());
}

TEST_F(AdapterTest, UsbStateTableAndDeviceTraffic) {
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  printer.model().setRawMode(true);
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  vsdtest::Recorder above;
  hostlink::USBPrintAdapter adapter;
  vsdtest::Link(above, adapter);
  EXPECT_EQ(1, adapter.close());
  EXPECT_EQ(1, adapter.setReadCallback(&Noop));
  EXPECT_EQ(0, adapter.open());
  EXPECT_GE(adapter.descriptor(), 0);
  EXPECT_EQ(1, adapter.open());
  const Bytes bytes = {0x1B, 0x2A, 0x00, 0x0A, 0x0D, 0xFF};  // line ends pass unchanged
  Data data(bytes.data(), bytes.size());
  adapter.write(data);
  EXPECT_EQ(bytes.size(), data.getBytesWritten());
  ASSERT_TRUE(printer.model().waitForJobBytes(bytes.size(), std::chrono::seconds(5)));
  EXPECT_EQ(bytes, printer.model().jobStream());

  EXPECT_EQ(0, adapter.setReadCallback(&Noop));
  Bytes answer(100);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<unsigned char>(i);
  printer.model().sendToHost(answer);
  EXPECT_EQ(answer, Collect(above, answer.size()));
  EXPECT_EQ(0, adapter.close());
  EXPECT_EQ(-1, adapter.descriptor());
  EXPECT_FALSE(adapter.readerRunning());
  // Reopened: the reader needs a new registration.
  EXPECT_EQ(0, adapter.open());
  EXPECT_FALSE(adapter.readerRunning());
  EXPECT_EQ(0, adapter.close());
}

// Waits up to 2 s for the first record to come up.
std::vector<vsdtest::Record> FirstRecords(vsdtest::Recorder& recorder) {
  for (int i = 0; i < 400 && recorder.records().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return recorder.records();
}

// A stray start byte, then a reply, then nothing: the two may still be the
// beginning of one long packet, and only the silence after them shows the
// start byte to be noise. The adapter tells the NPA layer of the silence,
// so the reply comes up once held bytes have reached their bound (here
// 200 ms), not only with the printer's next bytes.
const Bytes kStrayStartThenReply = {0xA5, 0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
const vsdtest::Record kReplyAfterStray = {4, {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07}};

TEST_F(AdapterTest, CupsIdleLineLetsHeldNoiseGo) {
  Redirect channel(3, backChannel_[1]);
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  hostlink::CupsPrintAdapter adapter;
  vsdtest::Link(above, npa);
  vsdtest::Link(npa, adapter);
  ASSERT_EQ(0, adapter.open());
  ASSERT_EQ(0, adapter.setReadCallback(&Noop));
  ASSERT_EQ(static_cast<ssize_t>(kStrayStartThenReply.size()),
            ::write(backChannel_[0], kStrayStartThenReply.data(), kStrayStartThenReply.size()));
  EXPECT_EQ(std::vector<vsdtest::Record>{kReplyAfterStray}, FirstRecords(above));
  EXPECT_EQ(0, adapter.close());
}

TEST_F(AdapterTest, UsbIdleLineLetsHeldNoiseGo) {
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  printer.model().setRawMode(true);
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  vsdtest::Recorder above;
  hostlink::NpaProtocol npa;
  hostlink::USBPrintAdapter adapter;
  vsdtest::Link(above, npa);
  vsdtest::Link(npa, adapter);
  ASSERT_EQ(0, adapter.open());
  ASSERT_EQ(0, adapter.setReadCallback(&Noop));
  printer.model().sendToHost(kStrayStartThenReply);
  EXPECT_EQ(std::vector<vsdtest::Record>{kReplyAfterStray}, FirstRecords(above));
  EXPECT_EQ(0, adapter.close());
}

TEST_F(AdapterTest, UpwardDataGoesUpOnlyInTheOpenState) {
  vsdtest::Recorder above;
  hostlink::CupsPrintAdapter adapter;
  vsdtest::Link(above, adapter);
  const Bytes bytes = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};
  Data closed(bytes.data(), bytes.size());
  hostlink::CupsPrintAdapterClose::GetInstance()->accept(adapter, closed);
  EXPECT_EQ(1, closed.getErrorCode());
  EXPECT_TRUE(above.records().empty());
  Data open(bytes.data(), bytes.size());
  hostlink::CupsPrintAdapterOpen::GetInstance()->accept(adapter, open);
  ASSERT_EQ(1u, above.records().size());
  EXPECT_EQ(bytes, above.records()[0].bytes);
  // The states are shared by the adapters of a kind and outlive each one.
  {
    hostlink::CupsPrintAdapter other;
    EXPECT_EQ(0, other.open());
  }
  EXPECT_EQ(0, adapter.open());
  EXPECT_EQ(0, adapter.close());
}

}  // namespace
