// Feature-file parsing (see FlatFileReader.h). Files are unscrambled in
// memory: a shared fixed temporary file would let another user read the
// settings or plant a link, and two scanners opening at once would mix
// their files.
#include "scanner/config/FlatFileReader.h"

#include <cstdlib>
#include <cstring>

#include "scanner/config/ConfigLines.h"
#include "scanner/config/Scrambling.h"

namespace {
enum class Section { kNone, kIntegers, kDoubles, kStrings };

// The pieces between "=" characters as strtok gives them: runs of "=" are
// one separator and separators at either end are dropped.
template <typename Visit>
void ForEachPiece(const std::string& line, Visit visit) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    pos = line.find_first_not_of('=', pos);
    if (pos == std::string::npos) return;
    std::size_t end = line.find('=', pos);
    if (end == std::string::npos) end = line.size();
    visit(line.substr(pos, end - pos));
    pos = end;
  }
}
}  // namespace

int FlatFileReader::DecodeConf(const char* path, std::string& plain) {
  return scanconf::DecodeConf(*this, path, plain);
}

int FlatFileReader::LoadConfig(const char* path) {
  // Only a regular file of configuration size counts as there: a device or
  // a FIFO named in the SANE configuration would hold the open for ever.
  if (!scanconf::IsConfigFile(path)) {
    log_debug("%s: The file %s does not exist.", "virtual int FlatFileReader::LoadConfig(const char*)",
              path != nullptr ? path : "(null)");
    return 0;
  }
  std::string plain;
  if (DecodeConf(path, plain) != 0) return 0;
  ParseText(plain);
  return 1;
}

void FlatFileReader::ParseText(const std::string& plain) {
  scanconf::ConfigLines lines(plain);
  Section section = Section::kNone;
  std::string line;
  while (lines.NextRaw(line)) {
    log_debug("config entry = %s", line.c_str());
    scanconf::ConfigLines::Trim(line);
    if (line == "[INTEGERS]") {
      section = Section::kIntegers;
      continue;
    }
    if (line == "[DOUBLES]") {
      section = Section::kDoubles;
      continue;
    }
    if (line == "[STRINGS]") {
      section = Section::kStrings;
      continue;
    }
    if (section == Section::kNone || line.empty() || line[0] == '#') continue;
    std::string key;
    bool haveKey = false;
    ForEachPiece(line, [&](const std::string& piece) {
      if (!haveKey) {
        key = piece;
        haveKey = true;
        return;
      }
      haveKey = false;
      switch (section) {
        case Section::kIntegers: {
          const int value = std::atoi(piece.c_str());
          SetIntOption(key.c_str(), value);
          log_debug("szCurrentKey = %s", key.c_str());
          log_debug("iKeyValue = %d", value);
          break;
        }
        case Section::kDoubles: {
          const double value = std::atof(piece.c_str());
          SetDoubleOption(key.c_str(), value);
          log_debug("szCurrentKey = %s", key.c_str());
          log_debug("iKeyValue = %.3f", value);
          break;
        }
        case Section::kStrings:
          SetStringOption(key.c_str(), piece.c_str());
          log_debug("szCurrentKey = %s", key.c_str());
          log_debug("szKeyValue = %s", piece.c_str());
          break;
        case Section::kNone:
          break;
      }
    });
  }
}
