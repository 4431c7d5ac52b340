// Stress run of the USB and the CUPS chain against a misbehaving simulated
// printer (on a pseudo-terminal, or on the program's own standard output and
// back-channel descriptors), with
// the transport's timings scaled down by the clock seam. The printer
// acknowledges after random delays (some before the wait begins), doubles
// acknowledgements, sends wrong sequence numbers, rejects packets, loses
// acknowledgements, sends bursts of busy alerts, cuts its bytes into small
// reads, and sends fragmented replies and unsolicited alerts. The host mixes
// job data, commands and NPA queries. Checked: every job and command byte
// arrived exactly once and in order, every reply and alert reached the
// callback exactly once, and the run ended before its deadline.
//
// VSD_STRESS_JOBS sets the number of jobs (a short run by default).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "maintenance/devstat/BackendExiting.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "tests/transport/stress/StressSupport.h"
#include "transport/hostlink/Clock.h"
#include "transport/interface/HostDeviceCommunication.h"

namespace {

using vsdsim::Bytes;
using namespace stress;

std::mutex g_lock;
std::map<std::uint32_t, int> g_replies;  // query number -> times delivered
std::map<std::uint32_t, int> g_alerts;   // alert number -> times delivered
std::atomic<long> g_other{0};

// Replies carry id 05 02 and the query number; alerts id F0 and their number.
int OnPacket(const unsigned char* data, unsigned long length) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (length == 10 && data[4] == 0x05 && data[5] == 0x02) {
    ++g_replies[Be32(data + 6)];
  } else if (length == 9 && data[4] == 0xF0) {
    ++g_alerts[Be32(data + 5)];
  } else {
    g_other.fetch_add(1);
  }
  return 0;
}

// A query's reply in one to three fragments (flag bit 0x20 on all but the
// last; a continuation carries one id byte), its payload the query number.
std::vector<Bytes> FragmentedReply(const Bytes& query, std::mt19937& random) {
  const Bytes number(query.end() - 4, query.end());
  const unsigned pieces = 1 + random() % 3;
  std::vector<Bytes> out;
  std::size_t at = 0;
  for (unsigned i = 0; i < pieces; ++i) {
    const std::size_t n = i + 1 == pieces ? number.size() - at : std::min<std::size_t>(1, number.size() - at);
    const Bytes part(number.begin() + static_cast<long>(at), number.begin() + static_cast<long>(at + n));
    at += n;
    const Bytes id = i == 0 ? Bytes{0x05, 0x02} : Bytes{0x05};
    out.push_back(vsdsim::NpaPacket(i + 1 == pieces ? 0x50 : 0x70, id, part));
  }
  return out;
}

// The figures of one run, printed once the program's standard output is its
// own again.
struct RunFigures {
  long jobs = 0, cycles = 0, jobBytes = 0, writes = 0;
  std::uint32_t queries = 0, alerts = 0;
  std::size_t packets = 0, arrivals = 0, advances = 0;
  double seconds = 0;
};

void RunChainUnderFaults(const char* chain, vsdsim::PrinterEndpoint& printer, FaultCounts& faults,
                         RunFigures& figures) {
  const long jobs = EnvCount("VSD_STRESS_JOBS", 40);
  const long cycles = EnvCount("VSD_STRESS_CYCLES", 15);
  Watchdog watchdog(std::chrono::seconds(60 + jobs / 2 + cycles));
  const auto start = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_replies.clear();
    g_alerts.clear();
  }
  // Waits of 100 ms: short enough for thousands of packets, long enough that a
  // loaded machine (or ThreadSanitizer) does not turn late answers into losses.
  hostlink::clock::SetTimeDivisor(40);
  unsetenv("BACKEND_EXITING");
  unsetenv("END_OF_JOB_STOP_IT");

  std::mt19937 printerRandom(1234);  // used on the printer's reader thread only
  std::mt19937 hostRandom(5678);
  std::atomic<std::uint32_t> alertsSent{0};
  printer.model().setAckScript(FaultyAcks(printerRandom, faults));
  printer.model().setCommandScript([&](const Bytes& query) {
    std::vector<Bytes> out = FragmentedReply(query, printerRandom);
    if (printerRandom() % 3 == 0) {  // an alert between the replies
      out.push_back(vsdsim::NpaPacket(0x00, {0xF0}, Be32Bytes(alertsSent.fetch_add(1))));
    }
    return out;
  });
  printer.model().setMaxPiece(7);

  Bytes expected;
  std::uint32_t queries = 0;
  long jobBytes = 0, writes = 0;
  auto runJobs = [&](HostDeviceCommunication* handle, long count) {
    for (long j = 0; j < count; ++j) {
      const std::size_t size = 1 + hostRandom() % 40000;
      Bytes job(size);
      for (auto& b : job) b = static_cast<unsigned char>(hostRandom());
      for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min<std::size_t>(size - at, 1 + hostRandom() % 9000);
        ASSERT_EQ(0, HDCWrite(handle, job.data() + at, n, HDC_WRAPPED_JOB_DATA));
        at += n;
        ++writes;
      }
      expected.insert(expected.end(), job.begin(), job.end());
      jobBytes += static_cast<long>(size);
      const Bytes command = {0x1B, 0x2A, static_cast<unsigned char>(j), static_cast<unsigned char>(j >> 8)};
      ASSERT_EQ(4, HDCWrite(handle, command.data(), command.size(), HDC_COMMAND_DATA));
      expected.insert(expected.end(), command.begin(), command.end());
      if (hostRandom() % 2 == 0) {
        const Bytes query = vsdsim::NpaPacket(0x50, {0x05, 0x02}, Be32Bytes(queries++));
        ASSERT_EQ(static_cast<int>(query.size()), HDCWrite(handle, query.data(), query.size(), HDC_PLAIN_DATA));
      }
    }
  };

  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", chain);
  ASSERT_EQ(0, HDCOpen(handle));
  ASSERT_EQ(0, HDCSetReadCallback(handle, &OnPacket));
  runJobs(handle, jobs);
  // Replies and alerts still on their way.
  auto repliesArrived = [&] {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_replies.size() == queries;
  };
  auto allArrived = [&] {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_replies.size() == queries && g_alerts.size() == alertsSent.load();
  };
  for (int i = 0; i < 2000 && !allArrived(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0, HDCClose(handle));
  DestroyHostDeviceCommunication(handle);

  // Whole life cycles while the printer keeps sending alerts.
  std::atomic<bool> chatter{true};
  std::thread alerts([&] {
    while (chatter.load()) {
      printer.model().sendToHost(vsdsim::NpaPacket(0x00, {0xFD}, {0x01}));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  for (long c = 0; c < cycles; ++c) {
    HostDeviceCommunication* h = CreateHostDeviceCommunication("PRINT", chain);
    ASSERT_EQ(0, HDCOpen(h));
    ASSERT_EQ(0, HDCSetReadCallback(h, &OnPacket));
    runJobs(h, 1);
    const Bytes tail(1 + hostRandom() % 3000, static_cast<unsigned char>(c));
    ASSERT_EQ(0, HDCWrite(h, tail.data(), tail.size(), HDC_WRAPPED_JOB_DATA));
    expected.insert(expected.end(), tail.begin(), tail.end());  // sent when the chain goes
    // A reply can only reach a chain that is still there: the query's
    // answer is awaited before the chain goes (its leftovers would reach the
    // next chain as stray bytes).
    for (int i = 0; i < 2000 && !repliesArrived(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (c % 2 == 0) {
      EXPECT_EQ(0, HDCClose(h));
    }
    DestroyHostDeviceCommunication(h);
  }
  chatter.store(false);
  alerts.join();

  const Bytes got = printer.model().jobStream();
  EXPECT_EQ(expected.size(), got.size());
  if (expected != got) {
    std::size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
    ADD_FAILURE() << "job stream differs from byte " << at << " of " << expected.size() << "; "
                  << printer.model().unframed().size() << " bytes arrived outside packets; "
                  << printer.model().commands().size() << " commands seen; expected " << int(expected[at]) << " "
                  << int(expected[at + 1]) << " " << int(expected[at + 2]) << " got " << int(got[at]) << " "
                  << int(got[at + 1]) << " " << int(got[at + 2]);
  }
  ExpectEachSequenceAcknowledgedOnce(printer.model());
  {
    std::lock_guard<std::mutex> guard(g_lock);
    EXPECT_EQ(queries, g_replies.size());
    for (std::uint32_t q = 0; q < queries; ++q) {
      if (g_replies.count(q) == 0) ADD_FAILURE() << "no reply to query " << q << " of " << queries;
    }
    for (const auto& r : g_replies) EXPECT_EQ(1, r.second) << "reply " << r.first;
    EXPECT_EQ(alertsSent.load(), g_alerts.size());
    for (const auto& a : g_alerts) EXPECT_EQ(1, a.second) << "alert " << a.first;
  }
  const std::vector<std::uint32_t> arrivals = printer.model().arrivals();
  figures.jobs = jobs;
  figures.cycles = cycles;
  figures.jobBytes = jobBytes;
  figures.writes = writes;
  figures.queries = queries;
  figures.alerts = alertsSent.load();
  figures.packets = std::set<std::uint32_t>(arrivals.begin(), arrivals.end()).size();
  figures.arrivals = arrivals.size();
  figures.advances = printer.model().sequenceAdvances();
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  hostlink::clock::SetTimeDivisor(1);
}

void PrintFigures(const char* chain, const RunFigures& f, const FaultCounts& faults) {
  std::printf("stress %s: %ld jobs + %ld cycles, %ld job bytes in %ld writes, %u queries, %u alerts, "
              "%zu wrapped packets sent (%zu with resends, %zu moves to the next sequence number); faults: %ld "
              "rejected, %ld acks lost, %ld wrong sequence, %ld doubled, %ld busy bursts, %ld early; bytes lost 0 "
              "if passed; %.1f s\n",
              chain, f.jobs, f.cycles, f.jobBytes, f.writes, f.queries, f.alerts, f.packets, f.arrivals, f.advances,
              faults.rejected.load(), faults.lost.load(), faults.wrong.load(), faults.doubled.load(),
              faults.busy.load(), faults.early.load(), f.seconds);
}

TEST(TransportStress, UsbChainUnderFaults) {
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  FaultCounts faults;
  RunFigures figures;
  RunChainUnderFaults("USB", printer, faults, figures);
  unsetenv("USBLP_PORT");
  PrintFigures("USB", figures, faults);
}

TEST(TransportStress, CupsChainUnderFaults) {
  int output[2];
  int channel[2];
  ASSERT_EQ(0, ::pipe2(output, O_CLOEXEC));
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel));
  LiftAboveStandard(output);
  LiftAboveStandard(channel);
  std::fflush(stdout);
  FaultCounts faults;
  RunFigures figures;
  {
    DescriptorSwap jobOut(output[1], STDOUT_FILENO);
    DescriptorSwap backChannel(channel[1], 3);
    ASSERT_TRUE(jobOut.ok() && backChannel.ok());
    vsdsim::FdPrinter printer(output[0], channel[0]);
    RunChainUnderFaults("CUPS", printer, faults, figures);
  }
  PrintFigures("CUPS", figures, faults);
}

// The printer goes away in the middle of a job (it stops reading the
// backend's output, so the next write finds the pipe broken) while the host
// goes on writing job data, commands and queries. Nothing hangs: every write
// returns, the transport tells the status code that the backend is exiting
// (read here on the main thread while the print thread sets it), and what
// the printer did receive is the start of what was sent, each byte once.
TEST(TransportStress, CupsPrinterDisconnectsMidJob) {
  Watchdog watchdog(std::chrono::seconds(60));
  hostlink::clock::SetTimeDivisor(40);
  unsetenv("BACKEND_EXITING");
  unsetenv("END_OF_JOB_STOP_IT");
  int output[2];
  int channel[2];
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, output));
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel));
  LiftAboveStandard(output);
  LiftAboveStandard(channel);
  const int printerIn = output[0];
  std::fflush(stdout);
  std::mt19937 random(4321);
  Bytes expected;
  Bytes got;
  int failedWrites = 0;
  bool sawExiting = false;
  {
    DescriptorSwap jobOut(output[1], STDOUT_FILENO);
    DescriptorSwap backChannel(channel[1], 3);
    ASSERT_TRUE(jobOut.ok() && backChannel.ok());
    vsdsim::FdPrinter printer(output[0], channel[0]);
    printer.model().setAckScript([](std::uint32_t sequence, unsigned) {
      vsdsim::Response r;
      r.sends.push_back({sequence % 3, vsdsim::AckPacket(sequence)});
      return r;
    });
    printer.model().setMaxPiece(11);
    HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "CUPS");
    ASSERT_EQ(0, HDCOpen(handle));
    ASSERT_EQ(0, HDCSetReadCallback(handle, &OnPacket));
    for (int j = 0; j < 12; ++j) {
      if (j == 4) ::shutdown(printerIn, SHUT_RD);  // the printer is gone
      Bytes job(1 + random() % 30000);
      for (auto& b : job) b = static_cast<unsigned char>(random());
      if (HDCWrite(handle, job.data(), job.size(), HDC_WRAPPED_JOB_DATA) < 0) ++failedWrites;
      expected.insert(expected.end(), job.begin(), job.end());
      const Bytes command = {0x1B, 0x2A, static_cast<unsigned char>(j), 0x00};
      if (HDCWrite(handle, command.data(), command.size(), HDC_COMMAND_DATA) < 0) ++failedWrites;
      expected.insert(expected.end(), command.begin(), command.end());
      const Bytes query = vsdsim::NpaPacket(0x50, {0x05, 0x02}, Be32Bytes(0x10000u + j));
      if (HDCWrite(handle, query.data(), query.size(), HDC_PLAIN_DATA) < 0) ++failedWrites;
      sawExiting = sawExiting || devstat::BackendExiting();
    }
    for (int i = 0; i < 2000 && !devstat::BackendExiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sawExiting = sawExiting || devstat::BackendExiting();
    HDCClose(handle);
    DestroyHostDeviceCommunication(handle);
    got = printer.model().jobStream();
    ExpectEachSequenceAcknowledgedOnce(printer.model());
  }
  hostlink::clock::SetTimeDivisor(1);
  unsetenv("BACKEND_EXITING");
  EXPECT_TRUE(sawExiting) << "the broken pipe reaches the status code";
  EXPECT_LT(got.size(), expected.size()) << "the printer left before the end";
  ASSERT_LE(got.size(), expected.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << "received bytes are the start of the job, once";
  std::printf("stress CUPS disconnect: %zu of %zu bytes reached the printer before it left; %d writes failed\n",
              got.size(), expected.size(), failedWrites);
}

// The USB printer goes away in the middle of a job: the printer's end of
// the pseudo-terminal is closed while the print thread is sending, so the
// host's device node fails every write (EIO) and reads end of file. The
// host goes on writing job data, commands and queries. Nothing hangs;
// every write after the cut that needs the printer (a command, a query)
// reports failure; whatever the printer received is the start of the
// stream, each byte once; and every command the transport reported as
// sent reached the printer together with all job data before it.
TEST(TransportStress, UsbPrinterDisconnectsMidJob) {
  Watchdog watchdog(std::chrono::seconds(60));
  hostlink::clock::SetTimeDivisor(40);
  unsetenv("BACKEND_EXITING");
  unsetenv("END_OF_JOB_STOP_IT");
  vsdsim::PtyPrinter printer;
  ASSERT_TRUE(printer.ok());
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  printer.model().setAckScript([](std::uint32_t sequence, unsigned) {
    vsdsim::Response r;
    r.sends.push_back({sequence % 3, vsdsim::AckPacket(sequence)});
    return r;
  });
  printer.model().setMaxPiece(11);

  constexpr int kJobs = 10;
  constexpr int kCutJob = 4;
  std::mt19937 random(8765);
  std::vector<Bytes> jobs;
  std::size_t cutAt = 0;
  for (int j = 0; j < kJobs; ++j) {
    jobs.emplace_back(j == kCutJob ? 30000 : 1 + random() % 30000);
    for (auto& b : jobs.back()) b = static_cast<unsigned char>(random());
    if (j < kCutJob) cutAt += jobs.back().size() + 4;
  }
  cutAt += 1;  // the printer holds part of the cut job's data
  std::thread cut([&] {
    printer.model().waitForJobBytes(cutAt, std::chrono::seconds(30));
    printer.disconnect();
  });

  Bytes expected;
  std::size_t confirmed = 0;  // stream bytes up to the last command reported sent
  int failedAfterCut = 0, sentAfterCut = 0;
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  ASSERT_EQ(0, HDCOpen(handle));
  ASSERT_EQ(0, HDCSetReadCallback(handle, &OnPacket));
  for (int j = 0; j < kJobs; ++j) {
    const Bytes& job = jobs[static_cast<std::size_t>(j)];
    for (std::size_t at = 0; at < job.size(); at += 4000) {
      const std::size_t n = std::min<std::size_t>(4000, job.size() - at);
      HDCWrite(handle, job.data() + at, n, HDC_WRAPPED_JOB_DATA);
    }
    expected.insert(expected.end(), job.begin(), job.end());
    if (j == kCutJob) cut.join();  // the printer is gone from here on
    const Bytes command = {0x1B, 0x2A, static_cast<unsigned char>(j), 0x00};
    const int commandResult = HDCWrite(handle, command.data(), command.size(), HDC_COMMAND_DATA);
    expected.insert(expected.end(), command.begin(), command.end());
    if (commandResult == 4) confirmed = expected.size();
    const Bytes query = vsdsim::NpaPacket(0x50, {0x05, 0x02}, Be32Bytes(0x20000u + j));
    const int queryResult = HDCWrite(handle, query.data(), query.size(), HDC_PLAIN_DATA);
    if (j >= kCutJob) {
      (commandResult < 0 ? failedAfterCut : sentAfterCut) += 1;
      (queryResult < 0 ? failedAfterCut : sentAfterCut) += 1;
    }
  }
  if (cut.joinable()) cut.join();
  HDCClose(handle);
  DestroyHostDeviceCommunication(handle);
  hostlink::clock::SetTimeDivisor(1);
  unsetenv("USBLP_PORT");

  const Bytes got = printer.model().jobStream();
  EXPECT_EQ(0, sentAfterCut) << "no command or query can reach a printer that has gone";
  EXPECT_EQ(2 * (kJobs - kCutJob), failedAfterCut);
  EXPECT_FALSE(devstat::BackendExiting()) << "a USB device that fails is no broken CUPS pipe";
  EXPECT_GE(got.size(), cutAt) << "the printer had part of the cut job";
  EXPECT_LT(got.size(), expected.size()) << "the printer left before the end";
  ASSERT_LE(got.size(), expected.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << "received bytes are the start of the job, once";
  EXPECT_GE(got.size(), confirmed) << "a command reported sent reached the printer with all job data before it";
  ExpectEachSequenceAcknowledgedOnce(printer.model());
  std::printf("stress USB disconnect: %zu of %zu bytes reached the printer before it left (%zu confirmed by a "
              "command); %d commands and queries after the cut failed\n",
              got.size(), expected.size(), confirmed, failedAfterCut);
}

}  // namespace
