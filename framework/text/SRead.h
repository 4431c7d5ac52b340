// VCOM::SRead: the reader of the text form written by VCOM::SWrite. A text
// form is read back by the same sequence of calls that wrote it; number and
// block readers ignore the text before "=". Every reader returns 0 at the
// first missing or malformed line, and the caller stops reading.
// VCOM::SFileRead reads from a named file or standard input through a
// fixed line buffer of 262144 bytes; longer lines come back in chunks.
#pragma once

#include <cstdio>

#include "framework/base/Types.h"

namespace VCOM {

class SRead {
 public:
  virtual ~SRead();
  // The next line without its line feed (a carriage return stays), or null
  // at the end of the input. The text belongs to the reader and is valid
  // until the next ReadLine.
  virtual char* ReadLine() = 0;

  // Reads one line and converts the text after its first "=" as a decimal
  // number: the int form clamps to the signed 32-bit range; the unsigned
  // form reads the whole unsigned range (values above 4294967295 give
  // 4294967295, negative text its two's-complement value). 0 for no line, a
  // line without "=", or a null out pointer (the line is still consumed).
  int Deserialize(int* out);
  int Deserialize(unsigned int* out);
  // A null out pointer gives 0 without reading; otherwise the 32-bit forms,
  // storing the low 16 or 8 bits on success.
  int Deserialize(short* out);
  int Deserialize(char* out);
  int Deserialize(unsigned short* out);
  int Deserialize(unsigned char* out);

  // Reads one asciized line and decodes count bytes into bytes. 0 for no
  // line, a line without "=", a null bytes with count above 0, or a line
  // whose data is too short for count bytes or holds characters outside
  // 0x20..0x5F (bytes is then untouched). With count 0 nothing is decoded
  // and the result is 1.
  int DeserializeBlock(void* bytes, int count);
};

class SFileRead : public SRead {
 public:
  static constexpr int kNameSize = 256;
  static constexpr Byte4Type kLineBufferSize = 262144;

  // No stream.
  SFileRead();
  // A name: opens it for reading ("r"), kept cut to 255 characters; a null
  // name reads standard input. A file that cannot be opened leaves no
  // stream (reading then gives no line).
  explicit SFileRead(const char* name);
  // Closes the stream unless there is none or it is standard input.
  ~SFileRead() override;
  SFileRead(const SFileRead&) = delete;
  SFileRead& operator=(const SFileRead&) = delete;

  char* ReadLine() override;
  // Reads up to count bytes; returns how many were read (0 without a stream).
  virtual Byte4Type ReadBlock(char* buffer, Byte4Type count);
  // Closes the current stream (unless none or standard input), opens name;
  // 1 when it is open.
  virtual int OpenFile(const char* name);
  // Makes stream (a C library FILE) the current one without closing the
  // previous; the reader then owns it (see the destructor). Returns 1.
  virtual int SetFile(void* stream);
  // Always 0.
  virtual Byte4Type GetFileSize();

 private:
  void CloseOwned();

  char m_szFileName[kNameSize];
  std::FILE* m_pStream;
  char* m_pLineBuffer;  // owned, kLineBufferSize bytes
  Byte4Type m_b4LineBufferSize;
};

}  // namespace VCOM
