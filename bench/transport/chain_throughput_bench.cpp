// Job data through the whole CUPS and USB chains to a printer that
// acknowledges every packet at once, with the transport's own timings
// (print-thread start pause, USB write pause, short-write pause) kept.
// Reports MiB/s and the threads the chain created per MiB (the print thread
// and one waiter thread per acknowledgement wait).
//
// The USB chain writes to the slave of a pseudo-terminal, the CUPS chain
// to a pipe that stands in for the backend's standard output.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "transport/interface/HostDeviceCommunication.h"

namespace {

std::atomic<long> g_threadsCreated{0};

}  // namespace

// Counts every thread the process creates (the chain's included).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  g_threadsCreated.fetch_add(1);
  return real(thread, attr, start, arg);
}

namespace {

constexpr std::size_t kJobBytes = 1 << 20;
constexpr std::size_t kWriteSize = 16384;

void SendJob(benchmark::State& state, HostDeviceCommunication* handle, vsdsim::NpaPrinterModel& printer) {
  std::vector<unsigned char> job(kJobBytes);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i * 31);
  const unsigned char end[] = {0x1B, 0x45};
  std::size_t expected = 0;
  long threads = 0;
  for (auto _ : state) {
    const long before = g_threadsCreated.load();
    for (std::size_t at = 0; at < job.size(); at += kWriteSize) {
      HDCWrite(handle, job.data() + at, kWriteSize, HDC_WRAPPED_JOB_DATA);
    }
    HDCWrite(handle, end, sizeof end, HDC_COMMAND_DATA);  // sends what is still queued
    expected += job.size() + sizeof end;
    threads += g_threadsCreated.load() - before;
  }
  if (printer.jobStream().size() != expected) state.SkipWithError("the printer did not receive every byte");
  const double mib = static_cast<double>(kJobBytes) * state.iterations() / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(kJobBytes) * state.iterations());
  state.counters["threads_per_MiB"] = threads / mib;
}

void BM_UsbChain(benchmark::State& state) {
  vsdsim::PtyPrinter printer;
  setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "USB");
  HDCOpen(handle);
  HDCSetReadCallback(handle, [](const unsigned char*, unsigned long) { return 0; });
  SendJob(state, handle, printer.model());
  HDCClose(handle);
  DestroyHostDeviceCommunication(handle);
}
BENCHMARK(BM_UsbChain)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CupsChain(benchmark::State& state) {
  int output[2], channel[2];
  if (::pipe2(output, O_CLOEXEC) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  // Out of the way of descriptor 3, which the back channel is put on.
  for (int* fd : {&output[0], &output[1], &channel[0], &channel[1]}) {
    const int moved = ::fcntl(*fd, F_DUPFD_CLOEXEC, 10);
    ::close(*fd);
    *fd = moved;
  }
  const int savedOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
  const int savedBack = ::fcntl(3, F_DUPFD_CLOEXEC, 10);
  ::dup2(output[1], STDOUT_FILENO);
  ::dup2(channel[1], 3);
  {
    vsdsim::FdPrinter printer(output[0], channel[0]);
    HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "CUPS");
    HDCOpen(handle);
    HDCSetReadCallback(handle, [](const unsigned char*, unsigned long) { return 0; });
    SendJob(state, handle, printer.model());
    HDCClose(handle);
    DestroyHostDeviceCommunication(handle);
  }
  ::dup2(savedOut, STDOUT_FILENO);
  ::close(savedOut);
  if (savedBack >= 0) {
    ::dup2(savedBack, 3);
    ::close(savedBack);
  } else {
    ::close(3);
  }
  ::close(output[1]);
  ::close(channel[1]);
}
BENCHMARK(BM_CupsChain)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
