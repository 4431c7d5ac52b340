// hostlink-cups-driver: a CUPS backend as the tests run it. It sends a job
// through the CUPS chain of the exported interface (standard output to the
// printer, the back channel on descriptor 3), then an end-of-job command and
// an NPA query, waits for the query's reply, and closes.
//
//   hostlink-cups-driver BYTES SEED TIME_DIVISOR
//
// Exit status: 0 when every write succeeded and the reply arrived.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/transport/hostlink/JobPattern.h"
#include "transport/hostlink/Clock.h"
#include "transport/interface/HostDeviceCommunication.h"

namespace {

std::atomic<int> g_replies{0};

int OnReply(const unsigned char* data, unsigned long length) {
  if (length > 4 && data[0] == 0xA5) g_replies.fetch_add(1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hostlink-cups-driver BYTES SEED TIME_DIVISOR\n");
    return 2;
  }
  const std::size_t size = std::strtoul(argv[1], nullptr, 10);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  hostlink::clock::SetTimeDivisor(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  const std::vector<unsigned char> job = vsdtest::JobPattern(size, seed);

  HostDeviceCommunication* handle = CreateHostDeviceCommunication("PRINT", "CUPS");
  int status = 0;
  if (HDCOpen(handle) != 0 || HDCSetReadCallback(handle, &OnReply) != 0) status = 3;
  for (std::size_t at = 0; status == 0 && at < job.size(); at += 16384) {
    const std::size_t n = std::min<std::size_t>(16384, job.size() - at);
    if (HDCWrite(handle, job.data() + at, n, HDC_WRAPPED_JOB_DATA) != 0) status = 4;
  }
  const unsigned char end[] = {0x1B, 0x2A, 0x72, 0x43};
  if (status == 0 && HDCWrite(handle, end, sizeof end, HDC_COMMAND_DATA) != 4) status = 5;
  const unsigned char query[] = {0xA5, 0x00, 0x08, 0x50, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  if (status == 0 && HDCWrite(handle, query, sizeof query, HDC_PLAIN_DATA) != static_cast<int>(sizeof query)) {
    status = 6;
  }
  for (int i = 0; status == 0 && i < 2000 && g_replies.load() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (status == 0 && g_replies.load() == 0) status = 7;
  if (HDCClose(handle) != 0 && status == 0) status = 8;
  DestroyHostDeviceCommunication(handle);
  std::fprintf(stderr, "hostlink-cups-driver: %zu bytes, status %d\n", size, status);
  return status;
}
