// Reads a pipe file line by line and splits each line into tokens.
//
// Pipe files are outside input: a line is held in a fixed 256-byte buffer
// (255 characters) and split into at most 14 tokens. A longer line, or one
// with more tokens, is refused rather than cut apart, so that the tail
// of a long line is never run as a command of its own. Comment lines may be
// of any length and hold any number of words: they are skipped whole.
#pragma once

#include <cstdio>

namespace VCOM {

class PipeFileReader {
 public:
  static constexpr int kLineSize = 256;  // 255 characters and the terminator
  static constexpr int kMaxTokens = 14;

  enum Result {
    kEnd = 0,           // no more lines
    kLine = 1,          // Tokens() holds the line's tokens (maybe none)
    kLineTooLong = -1,  // more than 255 characters
    kTooManyTokens = -2,
  };

  explicit PipeFileReader(std::FILE* stream);  // not owned

  // Reads and splits the next line. Carriage returns and line feeds at its
  // end are dropped; tokens are separated by runs of blanks and tabs.
  Result Next();

  int TokenCount() const { return m_iTokenCount; }
  // Null-terminated; valid until the next call of Next.
  const char* const* Tokens() const { return m_apchTokens; }
  // True for a line without tokens or whose first token begins with "#".
  bool IsBlankOrComment() const;

 private:
  std::FILE* m_pStream;
  char m_achLine[kLineSize];
  const char* m_apchTokens[kMaxTokens + 1];
  int m_iTokenCount;
};

}  // namespace VCOM
