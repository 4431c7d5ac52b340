// Feeds arbitrary bytes to the key log reader as a log file and reads it
// entry by entry with the two-call protocol, into buffers of exactly the
// sizes the reader asked for.
#include "engine/core/keylog/KeyLog.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// A file of this process's own, made once with an unpredictable name so no
// other user can plant a link where the inputs are written.
const char* LogPath() {
  static char path[] = "/tmp/keylog-fuzz-XXXXXX";
  static const int fd = ::mkstemp(path);
  if (fd < 0) return nullptr;
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LogPath() == nullptr) return 0;
  std::FILE* f = std::fopen(LogPath(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  KeyLog log;
  if (!log.InitInstance(LogPath(), 1)) return 0;
  unsigned int pos = 0, end = 0;
  log.GetLogEndPosition(end);
  for (int n = 0; n < 64 && pos < end; ++n) {
    unsigned int keySize = 0, valueSize = 0;
    KeyLog::KeyValueType type;
    if (!log.GetNextKeyAndValue(pos, nullptr, keySize, nullptr, valueSize, type)) break;
    if (keySize > 4096 || valueSize > (1u << 20)) break;
    std::vector<char> key(keySize);
    std::vector<unsigned char> value(valueSize);
    const unsigned int before = pos;
    if (!log.GetNextKeyAndValue(pos, key.empty() ? nullptr : key.data(), keySize,
                                value.empty() ? nullptr : value.data(), valueSize, type)) {
      break;
    }
    if (pos <= before) break;
  }
  return 0;
}
