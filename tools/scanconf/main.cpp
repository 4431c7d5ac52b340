// vsd-scanconf: scrambles a plain SANE configuration or feature file into the
// form the scanner backend reads, or shows a scrambled file as plain text,
// with the backend's own scrambling constant.
//
//   vsd-scanconf scramble PLAIN STORED
//   vsd-scanconf unscramble STORED PLAIN
//
// "-" stands for standard input or output. An input larger than the
// scanner reads as a configuration file is refused.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "scanner/config/Scrambling.h"
#include "tools/common/OutputFile.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: vsd-scanconf scramble PLAIN STORED\n"
               "       vsd-scanconf unscramble STORED PLAIN\n"
               "(\"-\" is standard input or output)\n");
}

enum class ReadResult { kOk, kCannotRead, kTooLarge };

// Reads the input whole, but never more than a configuration file can
// be: the scanner's readers take a stored file of at most
// scanconf::kMaxConfigFileSize bytes, and a plain file scrambles byte for
// byte into a stored one of its own length, so neither side of the tool
// has any use for more. Standard input or a device that never ends (say
// /dev/zero) stops one byte past the bound. `error` holds the system's
// reason of a failed read.
ReadResult ReadBounded(const char* path, std::string& out, int& error) {
  std::FILE* f = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (f == nullptr) {
    error = errno;
    return ReadResult::kCannotRead;
  }
  constexpr std::size_t kLimit = static_cast<std::size_t>(scanconf::kMaxConfigFileSize);
  char buffer[65536];
  errno = 0;
  while (out.size() <= kLimit) {
    const std::size_t want = std::min(sizeof buffer, kLimit + 1 - out.size());
    const std::size_t got = std::fread(buffer, 1, want, f);
    out.append(buffer, got);
    if (got < want) break;
  }
  error = errno != 0 ? errno : EIO;
  const bool failed = std::ferror(f) != 0;
  if (f != stdin) std::fclose(f);
  if (failed) return ReadResult::kCannotRead;
  return out.size() > kLimit ? ReadResult::kTooLarge : ReadResult::kOk;
}

// A stored file is replaced only by a whole new one: a write that fails
// (a full disk) leaves the file the backend reads as it was. False with
// what failed, and why, in `error`.
bool WriteAll(const char* path, const std::string& data, std::string& error) {
  if (std::strcmp(path, "-") == 0) {
    errno = 0;
    if (std::fwrite(data.data(), 1, data.size(), stdout) == data.size() && std::fflush(stdout) == 0) return true;
    error = std::string("writing standard output failed: ") + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  vsdtools::OutputFile out;
  if (!out.Open(path, vsdtools::NonRegular::kWriteDirectly, error)) return false;
  if (out.Write(data.data(), data.size()) && out.Commit()) return true;
  error = std::string("writing ") + path + " failed: " + out.Reason();
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    Usage();
    return 2;
  }
  const std::string mode = argv[1];
  std::string input;
  if (mode != "scramble" && mode != "unscramble") {
    Usage();
    return 2;
  }
  int readError = 0;
  switch (ReadBounded(argv[2], input, readError)) {
    case ReadResult::kOk:
      break;
    case ReadResult::kCannotRead:
      std::fprintf(stderr, "vsd-scanconf: cannot read %s: %s\n", argv[2], std::strerror(readError));
      return 1;
    case ReadResult::kTooLarge:
      std::fprintf(stderr,
                   "vsd-scanconf: %s is larger than %lld bytes, the most the scanner reads as a configuration "
                   "file\n",
                   argv[2], scanconf::kMaxConfigFileSize);
      return 1;
  }
  std::string output;
  if (mode == "scramble") {
    if (!scanconf::Scramble(input, output)) {
      std::fprintf(stderr,
                   "vsd-scanconf: %s holds the byte 0x%02X, which cannot be stored (it would end "
                   "the file)\n",
                   argv[2], scanconf::kUnstorablePlainByte);
      return 1;
    }
  } else {
    output = scanconf::Unscramble(input);
  }
  std::string error;
  if (!WriteAll(argv[3], output, error)) {
    std::fprintf(stderr, "vsd-scanconf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
