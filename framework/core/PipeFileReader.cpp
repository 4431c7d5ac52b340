// Line reader and tokeniser of pipe files.
#include "framework/core/PipeFileReader.h"

namespace VCOM {

namespace {

bool StartsComment(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  return *line == '#';
}

}  // namespace

PipeFileReader::PipeFileReader(std::FILE* stream) : m_pStream(stream), m_iTokenCount(0) {
  m_achLine[0] = '\0';
  m_apchTokens[0] = nullptr;
}

PipeFileReader::Result PipeFileReader::Next() {
  m_iTokenCount = 0;
  m_apchTokens[0] = nullptr;
  m_achLine[0] = '\0';

  // Reads the whole line, keeping at most 255 characters. Carriage returns
  // past the limit are line-end characters and do not make it too long.
  int length = 0;
  bool any = false;
  bool tooLong = false;
  int c;
  while ((c = std::getc(m_pStream)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (length < kLineSize - 1) {
      m_achLine[length++] = static_cast<char>(c);
    } else if (c != '\r') {
      tooLong = true;
    }
  }
  if (!any) return kEnd;
  m_achLine[length] = '\0';
  if (tooLong && !StartsComment(m_achLine)) return kLineTooLong;
  while (length > 0 && (m_achLine[length - 1] == '\r' || m_achLine[length - 1] == '\n')) {
    m_achLine[--length] = '\0';
  }

  char* p = m_achLine;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    if (m_iTokenCount == kMaxTokens) {
      if (m_apchTokens[0][0] == '#') break;  // a comment may hold any number of words
      m_iTokenCount = 0;
      m_apchTokens[0] = nullptr;
      return kTooManyTokens;
    }
    m_apchTokens[m_iTokenCount++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    if (*p == '\0') break;
    *p++ = '\0';
  }
  m_apchTokens[m_iTokenCount] = nullptr;
  return kLine;
}

bool PipeFileReader::IsBlankOrComment() const {
  return m_iTokenCount == 0 || m_apchTokens[0][0] == '#';
}

}  // namespace VCOM
