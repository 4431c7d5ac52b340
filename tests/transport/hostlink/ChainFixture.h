// A USB chain of the exported interface over a simulated printer on a
// pseudo-terminal, with the transport's timings scaled down, and a read
// callback that keeps what it receives.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "transport/hostlink/Clock.h"
#include "transport/interface/HostDeviceCommunication.h"

namespace vsdtest {

struct Received {
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::vector<unsigned char>>& packets() {
    static std::vector<std::vector<unsigned char>> p;
    return p;
  }
  static int Callback(const unsigned char* data, unsigned long length) {
    std::lock_guard<std::mutex> guard(lock());
    packets().emplace_back(data, data + length);
    return 0;
  }
  static std::vector<std::vector<unsigned char>> take() {
    std::lock_guard<std::mutex> guard(lock());
    return packets();
  }
  static void clear() {
    std::lock_guard<std::mutex> guard(lock());
    packets().clear();
  }
  // Waits (bounded) until count packets arrived.
  static bool waitFor(std::size_t count) {
    for (int i = 0; i < 1000; ++i) {
      if (take().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

class UsbChainTest : public ::testing::Test {
 protected:
  static constexpr unsigned kDivisor = 20;
  void SetUp() override {
    hostlink::clock::SetTimeDivisor(kDivisor);
    unsetenv("BACKEND_EXITING");
    unsetenv("END_OF_JOB_STOP_IT");
    Received::clear();
    ASSERT_TRUE(printer_.ok());
    setenv("USBLP_PORT", printer_.devicePath().c_str(), 1);
  }
  void TearDown() override {
    hostlink::clock::SetTimeDivisor(1);
    unsetenv("USBLP_PORT");
  }
  vsdsim::NpaPrinterModel& printer() { return printer_.model(); }

  vsdsim::PtyPrinter printer_;
};

}  // namespace vsdtest
