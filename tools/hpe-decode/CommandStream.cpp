// Cutting a printer command stream into commands, and one-line descriptions.
#include "CommandStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hpedecode {

// Reads two bytes, high byte first, so 0x01 0x2C gives 300; when fewer than two bytes remain at
// `at`, it returns 0 instead of reading past the end.
uint32_t Be16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? (uint32_t{b[at]} << 8) | b[at + 1] : 0;
}

// Joins two Be16 reads, the one at `at` in the high half. It checks all four bytes first, so a
// short vector gives 0 rather than a half-read value.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? (Be16(b, at) << 16) | Be16(b, at + 2) : 0;
}

namespace {

// Low byte first, the reverse of Be16: 0x2C 0x01 gives 300, and a short vector gives 0.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? b[at] | (uint32_t{b[at + 1]} << 8) : 0;
}

// One table entry: the first prefixBytes of prefix must match the stream's next bytes. A nonzero
// `bytes` is the whole command's fixed length.
struct Fixed {
  uint8_t prefix[5];
  uint8_t prefixBytes;
  CommandKind kind;
  uint32_t bytes;  // 0: the length is the 32-bit field at bytes 4-7
};

// Longer prefixes come before the shorter ones they begin with.
const Fixed kCommands[] = {
    {{0x1B, 0x2A, 0x81, 0x00, 0x56}, 5, CommandKind::kJobInformation, 86},
    {{0x1B, 0x2A, 0x05, 0x06}, 4, CommandKind::kPageInformation, 7},
    {{0x1B, 0x2A, 0x05, 0x07}, 4, CommandKind::kPrePosition, 9},
    {{0x1B, 0x2A, 0x07, 0x01, 0x17}, 5, CommandKind::kPaperInformation, 28},
    {{0x1B, 0x2A, 0x07, 0x03}, 4, CommandKind::kAdvancePaper, 8},
    {{0x1B, 0x2A, 0x07, 0x66}, 4, CommandKind::kLoadPaperMove, 8},
    {{0x1B, 0x2A, 0x07, 0x67}, 4, CommandKind::kEjectPickPaper, 8},
    {{0x1B, 0x2A, 0x07, 0x68}, 4, CommandKind::kAutoDuplexPaper, 8},
    {{0x1B, 0x2A, 0x07, 0x63}, 4, CommandKind::kLoadPaper, 4},
    {{0x1B, 0x2A, 0x07, 0x65}, 4, CommandKind::kEjectPaper, 4},
    {{0x1B, 0x2A, 0x82, 0x00, 0x00}, 5, CommandKind::kEndOfJob, 8},
    {{0x1B, 0x2A, 0x54, 0x00}, 4, CommandKind::kSwathHeader, 0},
    {{0x1B, 0x2A, 0x54, 0x01}, 4, CommandKind::kSegment, 0},
    {{0x1B, 0x2A, 0x54, 0x02}, 4, CommandKind::kEndOfPrint, 8},
    {{0x1B, 0x23, 0x01, 0x00}, 4, CommandKind::kRasterStartPage, 0},
    {{0x1B, 0x23, 0x01, 0x01}, 4, CommandKind::kRasterData, 0},
    {{0x1B, 0x23, 0x01, 0x02}, 4, CommandKind::kRasterEndPage, 5},
    {{0x1B, 0x23, 0x01, 0x03}, 4, CommandKind::kRasterDotCounts, 0},
    {{0x1B, 0x23, 0x01, 0x05}, 4, CommandKind::kRasterPlane, 0},
};

// The label used both in Next's error messages and in Describe's lines. A value outside the enum
// gets "?".
const char* Name(CommandKind k) {
  switch (k) {
    case CommandKind::kJobInformation: return "job-information";
    case CommandKind::kPageInformation: return "page-information";
    case CommandKind::kPrePosition: return "pre-position";
    case CommandKind::kPaperInformation: return "paper-information";
    case CommandKind::kAdvancePaper: return "advance-paper";
    case CommandKind::kLoadPaperMove: return "load-paper-and-move";
    case CommandKind::kEjectPickPaper: return "eject-and-pick-paper";
    case CommandKind::kAutoDuplexPaper: return "auto-duplex-paper";
    case CommandKind::kLoadPaper: return "load-paper";
    case CommandKind::kEjectPaper: return "eject-paper";
    case CommandKind::kEndOfJob: return "end-of-job";
    case CommandKind::kSwathHeader: return "swath";
    case CommandKind::kSegment: return "segment";
    case CommandKind::kEndOfPrint: return "end-of-print";
    case CommandKind::kRasterStartPage: return "raster-start-page";
    case CommandKind::kRasterData: return "raster-data";
    case CommandKind::kRasterEndPage: return "raster-end-page";
    case CommandKind::kRasterDotCounts: return "raster-dot-counts";
    case CommandKind::kRasterPlane: return "raster-plane";
  }
  return "?";
}

// Smallest length a length-carrying command may state: its fixed header.
uint32_t HeaderBytes(CommandKind k) {
  // Next consults this only for entries whose `bytes` is 0, which are exactly the six listed
  // kinds. These minimums also keep Describe's fixed-offset reads inside the command, for example
  // b[74] of a swath within its 90 bytes.
  switch (k) {
    case CommandKind::kSwathHeader: return 90;
    case CommandKind::kSegment: return 16;
    case CommandKind::kRasterStartPage: return 10;
    case CommandKind::kRasterData: return 23;
    case CommandKind::kRasterDotCounts: return 10;
    case CommandKind::kRasterPlane: return 24;
    default: return 8;
  }
}

// Bytes asked of a file at a time.
constexpr uint64_t kReadBytes = 64 << 10;

}  // namespace

uint64_t CommandReader::Fill(uint64_t n) {
  // A stream in memory is already wholly between start_ and end_, so it is only clamped.
  if (file_ == nullptr) return std::min(n, end_ - start_);
  // Nothing is read when enough is buffered or the file has ended. A call at the end therefore
  // returns fewer than n bytes, down to 0.
  if (end_ - start_ >= n || ended_) return std::min(n, end_ - start_);
  // What is left moves to the front; the buffer holds at least n bytes and
  // is filled as far as the file gives, in reads of at least 64 KiB.
  if (start_ != 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  // The first Fill(8) sizes the buffer to 64 KiB, and each fread then asks for all the free space,
  // not just n bytes.
  if (buffer_.size() < n || buffer_.size() < kReadBytes) buffer_.resize(std::max<uint64_t>(n, kReadBytes));
  while (end_ < n && !ended_) {
    const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += got;
    taken_ += got;
    // A short read that hits the end, a zero read or an error all stop further reads. readFailed_
    // separates a read error from a plain end.
    if (got == 0 || std::feof(file_) || std::ferror(file_)) {
      ended_ = true;
      readFailed_ = std::ferror(file_) != 0;
    }
  }
  // start_ is 0 here, so end_ counts every buffered byte.
  return std::min(n, end_);
}

bool CommandReader::Next(Command& c, std::string& error) {
  error.clear();
  const uint64_t at = offset_;
  // Eight bytes cover the longest prefix (five) and the 32-bit length field at bytes 4-7.
  const uint64_t have = Fill(8);
  // Nothing left is a clean end: false with `error` still empty.
  if (have == 0) return false;
  const uint8_t* data = Unread();
  const Fixed* match = nullptr;
  for (const Fixed& f : kCommands) {
    // A tail shorter than an entry's prefix cannot match it. If no entry fits, the stream ends
    // with the "no command starts" error.
    if (have < f.prefixBytes) continue;
    if (std::memcmp(data, f.prefix, f.prefixBytes) == 0) {
      match = &f;
      break;
    }
  }
  char where[64];
  std::snprintf(where, sizeof where, "at offset %llu", static_cast<unsigned long long>(at));
  if (match == nullptr) {
    error = std::string("no command starts ") + where;
    return false;
  }
  uint64_t length = match->bytes;
  if (length == 0) {
    if (have < 8) {
      error = std::string(Name(match->kind)) + " cut short " + where;
      return false;
    }
    // The field counts the whole command, its prefix included. A segment stating 1040 is its
    // 16-byte header plus 1024 data bytes, and offset_ advances by exactly this length.
    length = (uint64_t{data[4]} << 24) | (uint64_t{data[5]} << 16) | (uint64_t{data[6]} << 8) | data[7];
    if (length < HeaderBytes(match->kind)) {
      error = std::string(Name(match->kind)) + " with a length below its header " + where;
      return false;
    }
    if (length > kMaxCommandBytes) {
      error = std::string(Name(match->kind)) + " longer than the decoder's page limit " + where;
      return false;
    }
  }
  c.kind = match->kind;
  c.offset = at;
  c.bytes.clear();
  // A long command is taken a chunk at a time: its bytes are held as they
  // come, never sized from its length field alone.
  while (c.bytes.size() < length) {
    const uint64_t want = length - c.bytes.size();
    // In a file each round takes at most 64 KiB, so Fill never grows buffer_ past 64 KiB for a
    // long command. A stream in memory hands over the whole rest in one call.
    const uint64_t chunk = Fill(file_ == nullptr ? want : std::min<uint64_t>(want, kReadBytes));
    // Zero means the stream ended or the read failed; the shortfall is reported just below.
    if (chunk == 0) break;
    c.bytes.insert(c.bytes.end(), Unread(), Unread() + chunk);
    start_ += chunk;
  }
  // On this error offset_ stays at the command's start, and `c` keeps only the partial bytes.
  if (c.bytes.size() < length) {
    error = std::string(Name(match->kind)) + " runs past the end of the stream " + where;
    return false;
  }
  offset_ += length;
  return true;
}

// Each Next call replaces c.bytes, so push_back stores a copy of each command. The function
// returns true only when the loop stopped at a clean end.
bool ReadCommands(const uint8_t* data, uint64_t size, std::vector<Command>& out, std::string& error) {
  CommandReader reader(data, size);
  Command c;
  while (reader.Next(c, error)) out.push_back(c);
  return error.empty();
}

// Commands from Next are at least as long as every fixed offset read below, for example b[6] of a
// 7-byte page-information. Be16, Be32 and Le16 return 0 for short vectors rather than reading past
// them.
std::string Describe(const Command& c) {
  const auto& b = c.bytes;
  char line[256];
  switch (c.kind) {
    case CommandKind::kJobInformation:
      std::snprintf(line, sizeof line, "job-information file-type %u resolution %u planes %u width %u height %u",
                    Le16(b, 8), Le16(b, 10), Le16(b, 12), Le16(b, 14), Le16(b, 16));
      break;
    case CommandKind::kPageInformation: std::snprintf(line, sizeof line, "page-information code %u", b[6]); break;
    case CommandKind::kPrePosition:
      std::snprintf(line, sizeof line, "pre-position at %u direction %u", Be16(b, 4), b[6]);
      break;
    case CommandKind::kPaperInformation:
      // The tray byte is printed as a character, not as a number.
      std::snprintf(line, sizeof line, "paper-information paper %u media %u tray %c", b[5], b[7], b[8]);
      break;
    case CommandKind::kAdvancePaper:
    case CommandKind::kLoadPaperMove:
    case CommandKind::kEjectPickPaper:
    case CommandKind::kAutoDuplexPaper:
      std::snprintf(line, sizeof line, "%s %u", Name(c.kind), Be32(b, 4));
      break;
    case CommandKind::kSwathHeader:
      std::snprintf(line, sizeof line, "swath head 0x%02X direction %u from %u segments %u", b[11], b[9],
                    Be16(b, 20), b[74]);
      break;
    case CommandKind::kSegment:
      std::snprintf(line, sizeof line, "segment colour %u coding %u bytes %u of %u", b[13], b[12],
                    static_cast<unsigned>(b.size() - 16), Be32(b, 8));
      break;
    case CommandKind::kEndOfPrint: std::snprintf(line, sizeof line, "end-of-print %u", b[7]); break;
    case CommandKind::kRasterData:
      std::snprintf(line, sizeof line, "raster-data row %u lines %u coding %u", Be16(b, 10), Be16(b, 14), b[22]);
      break;
    case CommandKind::kRasterPlane:
      std::snprintf(line, sizeof line, "raster-plane %u row %u lines %u coding %u", b[23], Be32(b, 8),
                    Be16(b, 14), b[22]);
      break;
    case CommandKind::kRasterEndPage: std::snprintf(line, sizeof line, "raster-end-page %u", b[4]); break;
    case CommandKind::kRasterDotCounts:
      std::snprintf(line, sizeof line, "raster-dot-counts lines %u", Be16(b, 8));
      break;
    default: std::snprintf(line, sizeof line, "%s", Name(c.kind)); break;
  }
  // snprintf cuts any line longer than 255 characters, so the result never exceeds that.
  return line;
}

}  // namespace hpedecode
