// Writes scrambled configuration files for the reader tests. The stored
// bytes are computed here from the file format's rule (plain byte minus the
// constant), not with the code under test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scanner/config/Scrambling.h"

namespace config_test {

class TempFile {
 public:
  TempFile() {
    char name[] = "/tmp/scanner-config-test-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    m_path = name;
  }
  ~TempFile() { ::unlink(m_path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const char* path() const { return m_path.c_str(); }

  void WriteStored(const std::string& stored) const {
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    std::fwrite(stored.data(), 1, stored.size(), f);
    std::fclose(f);
  }
  void WritePlain(const std::string& plain) const {
    std::string stored;
    for (char c : plain) {
      stored.push_back(static_cast<char>(static_cast<unsigned char>(c) - scanconf::kScrambleOffset));
    }
    WriteStored(stored);
  }

 private:
  std::string m_path;
};

}  // namespace config_test
