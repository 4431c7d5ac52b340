// The text-form reader and its file connection. Every line goes through
// one fixed buffer of kLineBufferSize bytes, so a line of any length in a
// file is read in bounded chunks; block lines are checked against the
// number of bytes the caller expects before anything is decoded.
#include "framework/text/SRead.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/base/FwWrappers.h"

namespace VCOM {

namespace {

// Characters of an asciized block lie between 0x20 and 0x5F.
bool IsAsciized(char c) { return c >= 0x20 && c <= 0x5F; }

void Deasciize(ByteType* output, const char* input, int bytes) {
  unsigned s0 = static_cast<unsigned>(input[0] - 32);
  unsigned s1 = bytes > 0 ? static_cast<unsigned>(input[1] - 32) : 0;
  unsigned s2 = bytes > 1 ? static_cast<unsigned>(input[2] - 32) : 0;
  unsigned s3 = bytes > 2 ? static_cast<unsigned>(input[3] - 32) : 0;
  output[0] = static_cast<ByteType>(s0 | ((s1 << 2) & 0xC0));
  if (bytes > 1) output[1] = static_cast<ByteType>((s1 & 0x0F) | ((s2 << 2) & 0xF0));
  if (bytes > 2) output[2] = static_cast<ByteType>((s2 & 0x03) | (s3 << 2));
}

}  // namespace

SRead::~SRead() = default;

int SRead::Deserialize(int* out) {
  const char* line = ReadLine();
  if (line == nullptr || out == nullptr) return 0;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return 0;
  *out = fwatoi(equals + 1);
  return 1;
}

int SRead::Deserialize(unsigned int* out) {
  const char* line = ReadLine();
  if (line == nullptr || out == nullptr) return 0;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return 0;
  // The writer puts unsigned numbers out with "%u", so the whole 32-bit
  // range must come back; negative text keeps its two's-complement value.
  long long value = std::strtoll(equals + 1, nullptr, 10);
  if (value > static_cast<long long>(UINT32_MAX)) value = UINT32_MAX;
  if (value < static_cast<long long>(INT32_MIN)) value = INT32_MIN;
  *out = static_cast<unsigned int>(value);
  return 1;
}

int SRead::Deserialize(short* out) {
  if (out == nullptr) return 0;
  int value;
  if (!Deserialize(&value)) return 0;
  *out = static_cast<short>(value);
  return 1;
}

int SRead::Deserialize(char* out) {
  if (out == nullptr) return 0;
  int value;
  if (!Deserialize(&value)) return 0;
  *out = static_cast<char>(value);
  return 1;
}

int SRead::Deserialize(unsigned short* out) {
  if (out == nullptr) return 0;
  unsigned int value;
  if (!Deserialize(&value)) return 0;
  *out = static_cast<unsigned short>(value);
  return 1;
}

int SRead::Deserialize(unsigned char* out) {
  if (out == nullptr) return 0;
  unsigned int value;
  if (!Deserialize(&value)) return 0;
  *out = static_cast<unsigned char>(value);
  return 1;
}

int SRead::DeserializeBlock(void* bytes, int count) {
  const char* line = ReadLine();
  if (line == nullptr) return 0;
  const char* data = std::strchr(line, '=');
  if (data == nullptr) return 0;
  ++data;
  if (count <= 0) return 1;
  if (bytes == nullptr) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  const std::size_t rest = n % 3;
  const std::size_t needed = 4 * (n / 3) + (rest == 0 ? 0 : rest + 1);
  // The text decides nothing about the size: the line must carry at least
  // the characters for count bytes, all of them asciized, or the record is
  // refused before a byte is written.
  for (std::size_t i = 0; i < needed; ++i) {
    if (data[i] == '\0' || !IsAsciized(data[i])) return 0;
  }
  ByteType* out = static_cast<ByteType*>(bytes);
  for (std::size_t t = 0; t < n / 3; ++t) Deasciize(out + 3 * t, data + 4 * t, 3);
  if (rest > 0) Deasciize(out + 3 * (n / 3), data + 4 * (n / 3), static_cast<int>(rest));
  return 1;
}

SFileRead::SFileRead()
    : m_szFileName{},
      m_pStream(nullptr),
      m_pLineBuffer(static_cast<char*>(std::malloc(kLineBufferSize))),
      m_b4LineBufferSize(kLineBufferSize) {}

SFileRead::SFileRead(const char* name) : SFileRead() {
  if (name == nullptr) {
    m_pStream = stdin;
    return;
  }
  // A name that does not fit is refused: cut, it would name another file.
  if (std::strlen(name) >= static_cast<std::size_t>(kNameSize)) return;
  std::strncpy(m_szFileName, name, kNameSize - 1);
  m_pStream = std::fopen(m_szFileName, "r");
}

SFileRead::~SFileRead() {
  CloseOwned();
  std::free(m_pLineBuffer);
}

void SFileRead::CloseOwned() {
  if (m_pStream != nullptr && m_pStream != stdin) std::fclose(m_pStream);
  m_pStream = nullptr;
}

char* SFileRead::ReadLine() {
  if (m_pStream == nullptr || m_pLineBuffer == nullptr) return nullptr;
  if (std::fgets(m_pLineBuffer, static_cast<int>(m_b4LineBufferSize), m_pStream) == nullptr) return nullptr;
  std::size_t length = std::strlen(m_pLineBuffer);
  if (length > 0 && m_pLineBuffer[length - 1] == '\n') m_pLineBuffer[length - 1] = '\0';
  return m_pLineBuffer;
}

Byte4Type SFileRead::ReadBlock(char* buffer, Byte4Type count) {
  if (m_pStream == nullptr || buffer == nullptr) return 0;
  return static_cast<Byte4Type>(std::fread(buffer, 1, count, m_pStream));
}

int SFileRead::OpenFile(const char* name) {
  CloseOwned();
  std::memset(m_szFileName, 0, sizeof m_szFileName);
  if (name == nullptr || std::strlen(name) >= static_cast<std::size_t>(kNameSize)) return 0;
  std::strncpy(m_szFileName, name, kNameSize - 1);
  m_pStream = std::fopen(m_szFileName, "r");
  return m_pStream != nullptr ? 1 : 0;
}

int SFileRead::SetFile(void* stream) {
  m_pStream = static_cast<std::FILE*>(stream);
  return 1;
}

Byte4Type SFileRead::GetFileSize() { return 0; }

}  // namespace VCOM
