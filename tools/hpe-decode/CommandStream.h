// Reading of a printer command file: the stream is cut into its commands
// (document, page and paper commands, swath headers, segments and ends of
// print, raster page starts, data, dot counts, planes and page ends), each
// with its place in the file and its bytes. Nothing here trusts a length
// field: a command whose length runs past the file, or bytes that start no
// known command, end the reading with an error that names the offset.
#pragma once

#include <cstdint>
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
