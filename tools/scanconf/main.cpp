// vsd-scanconf: scrambles a plain SANE configuration or feature file into the
// form the scanner backend reads, or shows a scrambled file as plain text,
// with the backend's own scrambling constant.
//
//   vsd-scanconf scramble PLAIN STORED
//   vsd-scanconf unscramble STORED PLAIN
//
// "-" stands for standard input or output.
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

bool ReadAll(const char* path, std::string& out) {
  std::FILE* f = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
  const bool ok = !std::ferror(f);
  if (f != stdin) std::fclose(f);
  return ok;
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
  if (!ReadAll(argv[2], input)) {
    std::fprintf(stderr, "vsd-scanconf: cannot read %s\n", argv[2]);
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
