// VCOM::SWrite: the writer of the line-oriented text form of pipeline
// messages (a type line, counted property lines, then name=value member
// lines). Numbers are written as decimal lines; byte blocks are
// "asciized": every three bytes become four printable characters between
// 0x20 and 0x5F. VCOM::SFileWrite connects the writer to a named file or
// to standard output. The matching reader is VCOM::SRead.
#pragma once

#include <cstdio>

#include "framework/base/Types.h"

namespace VCOM {

class SWrite {
 public:
  virtual ~SWrite();
  // Writes length bytes; returns the number written.
  virtual Byte4Type WriteData(const char* data, Byte4Type length) = 0;

  // "name=value\n" with the value in decimal. The signed forms write the
  // sign-extended value, the unsigned forms the zero-extended one. A line
  // longer than 255 characters is cut there. Always 1.
  int Serialize(const char* name, int value);
  int Serialize(const char* name, short value);
  int Serialize(const char* name, char value);
  int Serialize(const char* name, unsigned int value);
  int Serialize(const char* name, unsigned short value);
  int Serialize(const char* name, unsigned char value);

  // "name=" + the count bytes asciized (nothing when bytes is null) + "\n".
  // A null name writes nothing. A negative count counts as 0. Always 1. A
  // line longer than the file reader's line can hold is written all the
  // same and noted (HasUnreadableBlock): it could not be read back.
  int SerializeBlock(const char* name, const void* bytes, int count);
  // 1 once a block line too long to be read back has been written.
  int HasUnreadableBlock() const { return m_fUnreadableBlock; }
  // Asciizes count bytes into 4 * ceil(count / 3) characters and writes
  // them with one WriteData; returns its result, 0 when the buffer cannot
  // be had.
  Byte4Type WriteAsciized(const void* bytes, int count);
  // 4 characters per full triplet of input, no terminator, no tail.
  static void AsciizeTriplets(char* output, Byte4Type triplets, const ByteType* input);

  // Word-oriented block compressor (zero or repeat suppression over blocks
  // of 120 bytes); mode 2 scans each block backwards. Returns the output
  // size, or 0 when there is no full block or the output would not be
  // smaller than the input. output must hold size bytes.
  static Byte2Type Compress(ByteType* output, const ByteType* input, Byte2Type size, ByteType mode);

 private:
  int m_fUnreadableBlock = 0;
};

class SFileWrite : public SWrite {
 public:
  static constexpr int kNameSize = 256;

  // No stream.
  SFileWrite();
  // A name: opens it for writing ("wb" when binary is nonzero, else "w"),
  // truncating an existing file; the name is kept cut to 255 characters.
  // A null name writes to standard output. A file that cannot be opened
  // leaves no stream (writing then does nothing).
  SFileWrite(const char* name, int binary);
  // Closes the stream unless there is none or it is standard output.
  ~SFileWrite() override;
  SFileWrite(const SFileWrite&) = delete;
  SFileWrite& operator=(const SFileWrite&) = delete;

  // Makes stream (a C library FILE) the current one without closing the
  // previous. The writer then owns it: the destructor closes it unless it
  // is standard output.
  void SetFile(void* stream);
  // 0 without a stream; otherwise writes, flushes and returns the bytes written.
  Byte4Type WriteData(const char* data, Byte4Type length) override;
  // 1 when there is a stream to write to.
  int IsOpen() const { return m_pStream != nullptr ? 1 : 0; }
  // 1 once bytes given to WriteData did not all reach the file (no stream,
  // a short write, a failed flush such as a full disk).
  int HasWriteFailed() const { return m_fWriteFailed; }

 private:
  char m_szFileName[kNameSize];
  std::FILE* m_pStream;
  int m_fWriteFailed = 0;
};

}  // namespace VCOM
