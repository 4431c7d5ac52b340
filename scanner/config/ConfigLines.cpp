// Cutting configuration text into trimmed lines (see ConfigLines.h).
#include "scanner/config/ConfigLines.h"

#include <cctype>
#include <cstring>

namespace scanconf {

// A piece ends after a newline or at 4095 characters, so a 5000-character line with no newline
// comes back as pieces of 4095 and 905.
bool ConfigLines::NextRaw(std::string& raw) {
  if (m_pos >= m_text.size()) return false;
  const std::size_t maxPiece = kLineBuffer - 1;
  std::size_t end = m_pos;
  while (end < m_text.size() && end - m_pos < maxPiece) {
    if (m_text[end++] == '\n') break;
  }
  raw.assign(m_text, m_pos, end - m_pos);
  m_pos = end;
  const std::size_t nul = raw.find('\0');
  // Text after a NUL in the piece is dropped, although m_pos has already moved past it.
  if (nul != std::string::npos) raw.resize(nul);
  return true;
}

void ConfigLines::Trim(std::string& line) {
  std::size_t end = line.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  std::size_t begin = 0;
  while (begin < end && std::isspace(static_cast<unsigned char>(line[begin]))) ++begin;
  // The newline is trimmed too, so a line of only white space becomes empty.
  line = line.substr(begin, end - begin);
}

const char* SkipWhiteSpace(const char* text) {
  if (text == nullptr) return nullptr;
  while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

}  // namespace scanconf
