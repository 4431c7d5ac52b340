// sim-npa-printer: a simulated NPA printer on a pseudo-terminal, for runs of
// programs that open a USB printer device node. It prints the device path
// on the first line of standard output, acknowledges every wrapped packet,
// answers commands from reply files, and stops after its time limit or when
// its standard input closes; then it writes the unwrapped job stream.
//
//   sim-npa-printer [--seconds N] [--job-out FILE] [--reply HEXID=FILE]...
//
// A reply file holds the whole reply packet(s) sent when a command whose id
// bytes (after the flag byte) begin with HEXID arrives.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/npaprinter/PrinterEndpoints.h"

namespace {

bool ParseHex(const std::string& text, vsdsim::Bytes& out) {
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end == nullptr || *end != '\0') return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: sim-npa-printer [--seconds N] [--job-out FILE] [--reply HEXID=FILE]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long seconds = 60;
  std::string jobOut;
  std::vector<std::pair<vsdsim::Bytes, vsdsim::Bytes>> replies;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::strtol(argv[++i], nullptr, 10);
      if (seconds <= 0 || seconds > 3600) return Usage();
    } else if (arg == "--job-out" && i + 1 < argc) {
      jobOut = argv[++i];
    } else if (arg == "--reply" && i + 1 < argc) {
      const std::string spec = argv[++i];
      const std::size_t eq = spec.find('=');
      vsdsim::Bytes id;
      if (eq == std::string::npos || !ParseHex(spec.substr(0, eq), id) || id.empty()) return Usage();
      std::ifstream in(spec.substr(eq + 1), std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "sim-npa-printer: cannot read %s\n", spec.substr(eq + 1).c_str());
        return 1;
      }
      replies.emplace_back(id, vsdsim::Bytes(std::istreambuf_iterator<char>(in), {}));
    } else {
      return Usage();
    }
  }
  vsdsim::PtyPrinter printer;
  if (!printer.ok()) {
    std::fprintf(stderr, "sim-npa-printer: no pseudo-terminal\n");
    return 1;
  }
  printer.model().setCommandScript([replies](const vsdsim::Bytes& command) {
    std::vector<vsdsim::Bytes> out;
    for (const auto& r : replies) {
      if (command.size() >= 4 + r.first.size() && std::equal(r.first.begin(), r.first.end(), command.begin() + 4)) {
        out.push_back(r.second);
      }
    }
    return out;
  });
  std::printf("%s\n", printer.devicePath().c_str());
  std::fflush(stdout);

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd watch = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&watch, 1, 100) > 0) {
      char c;
      if (::read(STDIN_FILENO, &c, 1) <= 0) break;
    }
  }
  if (!jobOut.empty()) {
    const vsdsim::Bytes job = printer.model().jobStream();
    std::ofstream out(jobOut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  }
  std::fprintf(stderr, "sim-npa-printer: %zu job bytes, %zu commands\n", printer.model().jobStream().size(),
               printer.model().commands().size());
  return 0;
}
