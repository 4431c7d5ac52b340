// Scrambling and unscrambling of configuration files (see Scrambling.h).
#include "scanner/config/Scrambling.h"

#include <cstdio>

namespace scanconf {

std::string Unscramble(const std::string& stored) {
  std::string plain;
  plain.reserve(stored.size());
  for (char c : stored) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kEndMark) break;
    plain.push_back(static_cast<char>(UnscrambleByte(byte)));
  }
  return plain;
}

bool Scramble(const std::string& plain, std::string& out) {
  std::string stored;
  stored.reserve(plain.size());
  for (char c : plain) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kUnstorablePlainByte) return false;
    stored.push_back(static_cast<char>(ScrambleByte(byte)));
  }
  out.swap(stored);
  return true;
}

DecodeResult DecodeFile(const char* path, std::string& plain) {
  plain.clear();
  if (path == nullptr) return DecodeResult::kCannotOpen;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return DecodeResult::kCannotOpen;
  std::string stored;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    stored.append(chunk, got);
    // The text ends at the first end mark; what follows is never read.
    if (stored.find(static_cast<char>(kEndMark), stored.size() - got) != std::string::npos) break;
  }
  std::fclose(file);
  if (stored.empty()) return DecodeResult::kEmpty;
  plain = Unscramble(stored);
  return DecodeResult::kOk;
}

}  // namespace scanconf

#include "scanner/log/CLogger.h"

namespace scanconf {
int DecodeConf(CLogger& log, const char* path, std::string& plain) {
  switch (DecodeFile(path, plain)) {
    case DecodeResult::kOk:
      return 0;
    case DecodeResult::kCannotOpen:
      log.log_debug("unable to decode %s", path != nullptr ? path : "(null)");
      return -1;
    case DecodeResult::kEmpty:
      log.log_debug("end of file reached");
      return -1;
  }
  return -1;
}
}  // namespace scanconf
