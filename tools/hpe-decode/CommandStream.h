// Reading of a printer command file: the stream is cut into its commands
// (document, page and paper commands, swath headers, segments and ends of
// print, raster page starts, data, dot counts, planes and page ends), each
// with its place in the file and its bytes. Nothing here trusts a length
// field: a command whose length runs past the file or past what a page may
// hold, or bytes that start no known command, end the reading with an
// error that names the offset. A file is read as it is cut, one command at
// a time, so that a stream costs what its largest command does, however
// long it runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hpedecode {

enum class CommandKind {
  kJobInformation,   // 1B 2A 81 00 56, 86 bytes
  kPageInformation,  // 1B 2A 05 06, 7 bytes
  kPrePosition,      // 1B 2A 05 07, 9 bytes
  kPaperInformation, // 1B 2A 07 01 17, 28 bytes
  kAdvancePaper,     // 1B 2A 07 03 + 32-bit move
  kLoadPaperMove,    // 1B 2A 07 66 + move
  kEjectPickPaper,   // 1B 2A 07 67 + move
  kAutoDuplexPaper,  // 1B 2A 07 68 + move
  kLoadPaper,        // 1B 2A 07 63
  kEjectPaper,       // 1B 2A 07 65
  kEndOfJob,         // 1B 2A 82 00 00 00 00 AC
  kSwathHeader,      // 1B 2A 54 00, 90 bytes
  kSegment,          // 1B 2A 54 01, 16-byte header and its data
  kEndOfPrint,       // 1B 2A 54 02, 8 bytes
  kRasterStartPage,  // 1B 23 01 00
  kRasterData,       // 1B 23 01 01
  kRasterEndPage,    // 1B 23 01 02 x
  kRasterDotCounts,  // 1B 23 01 03
  kRasterPlane,      // 1B 23 01 05
};

struct Command {
  CommandKind kind;
  uint64_t offset = 0;        // of its first byte in the stream
  std::vector<uint8_t> bytes; // the whole command, data included
};

// The longest command read: none holds more than the planes of a whole
// page may (kMaxPageBytes of DotPlanes.h), and the printer's own commands
// carry a band or a swath at a time, far less.
inline constexpr uint64_t kMaxCommandBytes = uint64_t{256} << 20;

// Cuts a stream into commands as it reads it, from a file (read as far as
// the commands need, never whole) or from bytes in memory.
class CommandReader {
 public:
  explicit CommandReader(std::FILE* file) : file_(file) {}
  CommandReader(const uint8_t* data, uint64_t size) : data_(data), end_(size) {}

  // The next command into `c` (its bytes replace what `c` held). False at
  // the end of the stream, with `error` empty, or with the reason the
  // stream cannot be read on.
  bool Next(Command& c, std::string& error);

  // Bytes of the commands read so far.
  uint64_t offset() const { return offset_; }
  // Bytes taken from the stream so far: after a fault, those up to it and
  // the ones read ahead of it (a stream in memory: all of them).
  uint64_t taken() const { return file_ != nullptr ? taken_ : end_; }
  // The file could not be read (as opposed to holding bad bytes).
  bool readFailed() const { return readFailed_; }

 private:
  // Makes at least `n` bytes available at `buffer_[start_]` unless the
  // stream ends first; the number available.
  uint64_t Fill(uint64_t n);
  const uint8_t* Unread() const { return (file_ != nullptr ? buffer_.data() : data_) + start_; }

  std::FILE* file_ = nullptr;
  const uint8_t* data_ = nullptr;
  std::vector<uint8_t> buffer_;
  uint64_t start_ = 0, end_ = 0;  // unread bytes of buffer_ (or of data_)
  uint64_t offset_ = 0, taken_ = 0;
  bool ended_ = false, readFailed_ = false;
};

// Cuts the stream into commands. False with a reason in error (the commands
// read up to the fault are kept).
bool ReadCommands(const uint8_t* data, uint64_t size, std::vector<Command>& out, std::string& error);

// The command's name and its main fields on one line, for people reading
// a listing.
std::string Describe(const Command& c);

// Big-endian numbers of a command's bytes.
uint32_t Be16(const std::vector<uint8_t>& b, size_t at);
uint32_t Be32(const std::vector<uint8_t>& b, size_t at);

}  // namespace hpedecode
