// The transport's environment values through its write path: the six
// settings the connection factories leave for the buffering and wrapping
// layers (BUFFER, MAXBUFFERSIZE, CIRCULARBUFFERSIZE, MAXPACKETSIZE,
// SEQNUMREPEATCOUNT, PAD) as any text, then job data, a command and a
// cancel written through the buffering layer, the wrapping layer and a
// printer that acknowledges every packet. Whatever the settings, no write
// may hang, crash or touch memory it does not own.
//
// Input: six lines, one value each (a line "-" leaves the variable
// unset), then a byte that cuts the job data into writes (at most 256),
// then the data.
// Rings above 64 MiB and repeat counts above 63 are not tried: the first
// is a request the smoke run's memory limit would take for a fault, the
// second a setting the layers need not support.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/BufferingProtocol.h"
#include "transport/hostlink/Clock.h"
#include "transport/hostlink/NpaWrapV3Protocol.h"
#include "transport/interface/HDCDataType.h"

namespace {

using vsdtest::Bytes;

const char* const kNames[] = {"BUFFER", "MAXBUFFERSIZE", "CIRCULARBUFFERSIZE", "MAXPACKETSIZE", "SEQNUMREPEATCOUNT",
                              "PAD"};

// The number a layer would read from the text, or -1 when it reads none.
long long Parsed(const std::string& text) {
  if (text.empty()) return -1;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
    if (v > (1ll << 40)) return v;
  }
  return v;
}

void Acknowledge(vsdtest::ScriptedLower& lower) {
  lower.onWrite = [&lower](const Bytes& packet) {
    if (packet.size() >= 10 && packet[0] == 0xA5) {
      lower.sendUp({0xA5, 0x00, 0x06, 0x00, 0x01, packet[6], packet[7], packet[8], packet[9]}, HDC_NPA_REPLY);
    }
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hostlink::clock::SetTimeDivisor(1000);  // the layers' pauses in microseconds
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (const char* name : kNames) {
    std::string value;
    while (at < size && data[at] != '\n') value.push_back(static_cast<char>(data[at++]));
    if (at < size) ++at;
    if (value.find('\0') != std::string::npos || value.size() > 32) return 0;
    const std::string n = name;
    const long long v = Parsed(value);
    if (n == "CIRCULARBUFFERSIZE" && v > (64ll << 20)) return 0;
    if (n == "SEQNUMREPEATCOUNT" && v > 63) return 0;
    if (value == "-") {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  if (at >= size) return 0;
  const Bytes job(data + at + 1, data + size);
  // At most 256 writes: many tiny writes find nothing new and slow the run.
  size_t piece = 1 + data[at] * 97u;
  if (job.size() / piece >= 256) piece = job.size() / 256 + 1;

  hostlink::BufferingProtocol buffering;
  hostlink::NpaWrapV3Protocol wrap;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(buffering, wrap);
  vsdtest::Link(wrap, lower);
  Acknowledge(lower);
  buffering.open();
  for (size_t from = 0; from < job.size(); from += piece) {
    const size_t n = job.size() - from < piece ? job.size() - from : piece;
    hostlink::Data record(job.data() + from, n);
    record.setType(HDC_WRAPPED_JOB_DATA);
    buffering.write(record);
  }
  const Bytes command = {0x1B, 0x45};
  hostlink::Data end(command.data(), command.size());
  end.setType(HDC_COMMAND_DATA);
  buffering.write(end);
  hostlink::Data cancel(command.data(), command.size());
  cancel.setType(HDC_CANCEL_WRAPPED);
  buffering.write(cancel);
  buffering.close();
  lower.joinAll();
  return 0;
}
