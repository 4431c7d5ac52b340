// The byte scrambling of the backend's configuration files. Each stored byte
// is the plain byte minus kScrambleOffset (mod 256); a stored 0xFF ends the
// text. The scanconf tool writes the files with the same constant.
#pragma once

#include <string>

namespace scanconf {

// With this offset the one plain byte that cannot be stored (it would read
// back as the end mark 0xFF) is DEL, which no configuration text holds.
constexpr unsigned char kScrambleOffset = 0x80;
constexpr unsigned char kEndMark = 0xFF;
constexpr unsigned char kUnstorablePlainByte =
    static_cast<unsigned char>(kEndMark + kScrambleOffset);

inline unsigned char ScrambleByte(unsigned char plain) {
  return static_cast<unsigned char>(plain - kScrambleOffset);
}
inline unsigned char UnscrambleByte(unsigned char stored) {
  return static_cast<unsigned char>(stored + kScrambleOffset);
}

// Plain text of stored bytes, up to the first end mark.
std::string Unscramble(const std::string& stored);

// Stored bytes of a plain text; false (out untouched) when the text holds
// the unstorable byte, which would cut the file short when read back.
bool Scramble(const std::string& plain, std::string& out);

enum class DecodeResult { kOk, kCannotOpen, kEmpty };

// Configuration files are a few kilobytes; a larger one is not read.
constexpr long long kMaxConfigFileSize = 1 << 20;

// Whether the path names a regular file of at most kMaxConfigFileSize
// bytes. Devices, FIFOs and folders are not configuration files: reading
// one could block for ever or never end.
bool IsConfigFile(const char* path);

// Reads a whole stored file and unscrambles it in memory; anything but a
// regular file of at most kMaxConfigFileSize bytes cannot be opened.
DecodeResult DecodeFile(const char* path, std::string& plain);

}  // namespace scanconf

class CLogger;

namespace scanconf {
// Unscrambles a configuration file in memory with the readers' log lines:
// 0 on success (an empty text included), -1 when the file cannot be read
// or holds no byte at all.
int DecodeConf(CLogger& log, const char* path, std::string& plain);
}  // namespace scanconf
