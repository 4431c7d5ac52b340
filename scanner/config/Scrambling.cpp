// Scrambling and unscrambling of configuration files (see Scrambling.h).
#include "scanner/config/Scrambling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool IsConfigFile(const char* path) {
  struct stat status;
  return path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size <= kMaxConfigFileSize;
}

DecodeResult DecodeFile(const char* path, std::string& plain) {
  plain.clear();
  if (path == nullptr) return DecodeResult::kCannotOpen;
  // Opened without waiting (a FIFO without a writer would block the open)
  // and checked on the open file, so that the path cannot be swapped for
  // something else between the check and the read.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return DecodeResult::kCannotOpen;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxConfigFileSize) {
    ::close(fd);
    return DecodeResult::kCannotOpen;
  }
  std::string stored;
  char chunk[4096];
  ssize_t got = 0;
  bool tooLong = false;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
    stored.append(chunk, static_cast<std::size_t>(got));
    // The text ends at the first end mark; what follows is never read.
    if (stored.find(static_cast<char>(kEndMark), stored.size() - static_cast<std::size_t>(got)) !=
        std::string::npos) {
      break;
    }
    // A file that grows while it is read stops at the same limit.
    if (static_cast<long long>(stored.size()) > kMaxConfigFileSize) {
      tooLong = true;
      break;
    }
  }
  ::close(fd);
  if (tooLong) return DecodeResult::kCannotOpen;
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
