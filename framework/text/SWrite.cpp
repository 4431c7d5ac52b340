// The text-form writer and its file connection. Number lines are formatted
// in a 256-byte buffer; blocks are asciized into one heap buffer per block
// and handed to WriteData in one go.
#include "framework/text/SWrite.h"

#include <cstdint>

#include <cstdlib>
#include <cstring>

#include "framework/text/SRead.h"

namespace VCOM {

namespace {

// Capacity of one number line including the terminating NUL, so at most 255 characters reach
// WriteData.
constexpr int kNumberLineSize = 256;

// Writes one formatted number line. A name too long for the line buffer is
// cut, keeping the line feed, so the following lines stay intact.
template <typename T>
void WriteNumberLine(SWrite* writer, const char* format, const char* name, T value) {
  char line[kNumberLineSize];
  int n = std::snprintf(line, sizeof line, format, name, value);
  // A format error writes nothing, yet the Serialize callers still return 1.
  if (n < 0) return;
  // snprintf returns the length the whole line would have had. From 256 on, the buffer holds the
  // first 255 characters and the last of them becomes the line feed. A 300-character name thus
  // gives 254 characters plus '\n', 255 bytes.
  if (n >= kNumberLineSize) {
    line[kNumberLineSize - 2] = '\n';
    n = kNumberLineSize - 1;
  }
  writer->WriteData(line, static_cast<Byte4Type>(n));
}

// Maps the low six bits to 0x20 (for 0) up to 0x5F (for 63), so a group of zero bits becomes a
// blank.
char Six(unsigned bits) { return static_cast<char>(32 + (bits & 0x3F)); }

}  // namespace

SWrite::~SWrite() = default;

int SWrite::Serialize(const char* name, int value) {
  WriteNumberLine(this, "%s=%d\n", name, value);
  return 1;
}

int SWrite::Serialize(const char* name, short value) { return Serialize(name, static_cast<int>(value)); }

int SWrite::Serialize(const char* name, char value) {
  // Going through signed char sign-extends the byte whether char is signed or not: 0xFF is written
  // as -1, while the unsigned char form writes 255.
  return Serialize(name, static_cast<int>(static_cast<signed char>(value)));
}

int SWrite::Serialize(const char* name, unsigned int value) {
  WriteNumberLine(this, "%s=%u\n", name, value);
  return 1;
}

int SWrite::Serialize(const char* name, unsigned short value) {
  return Serialize(name, static_cast<unsigned int>(value));
}

int SWrite::Serialize(const char* name, unsigned char value) {
  return Serialize(name, static_cast<unsigned int>(value));
}

// Each character takes six bits. The first takes byte 0's low six bits. The second takes byte 1's
// low nibble plus byte 0's top two bits. The third takes byte 2's low two bits plus byte 1's high
// nibble. The fourth takes byte 2's top six bits. Bytes FF 00 00 give '_', 'P', ' ', ' '.
void SWrite::AsciizeTriplets(char* output, Byte4Type triplets, const ByteType* input) {
  for (Byte4Type t = 0; t < triplets; ++t, input += 3, output += 4) {
    unsigned b0 = input[0], b1 = input[1], b2 = input[2];
    output[0] = Six(b0);
    output[1] = Six((b1 & 0x0F) | ((b0 & 0xC0) >> 2));
    output[2] = Six((b2 & 0x03) | ((b1 & 0xF0) >> 2));
    output[3] = Six((b2 & 0xFC) >> 2);
  }
}

Byte4Type SWrite::WriteAsciized(const void* bytes, int count) {
  if (count <= 0) return WriteData("", 0);
  if (bytes == nullptr) return 0;
  const ByteType* in = static_cast<const ByteType*>(bytes);
  std::size_t n = static_cast<std::size_t>(count);
  // Rounds up to whole triplets: 5 bytes give 4 * (7 / 3) = 8 characters.
  std::size_t length = 4 * ((n + 2) / 3);
  char* text = static_cast<char*>(std::malloc(length));
  if (text == nullptr) return 0;
  std::size_t full = n / 3;
  AsciizeTriplets(text, static_cast<Byte4Type>(full), in);
  std::size_t rest = n - 3 * full;
  if (rest > 0) {
    // The missing bytes count as 0; characters that carry nothing but
    // missing bytes are blanks.
    ByteType tail[3] = {in[3 * full], rest == 2 ? in[3 * full + 1] : ByteType{0}, 0};
    char* out = text + 4 * full;
    AsciizeTriplets(out, 1, tail);
    // With one real byte, the third character holds only bits of the missing bytes. The fourth
    // character of any partial triplet holds only byte 2. So 5 bytes end in three characters from
    // bytes 3 and 4 and a blank.
    if (rest == 1) out[2] = ' ';
    out[3] = ' ';
  }
  Byte4Type written = WriteData(text, static_cast<Byte4Type>(length));
  std::free(text);
  return written;
}

int SWrite::SerializeBlock(const char* name, const void* bytes, int count) {
  if (name == nullptr) return 1;
  // Computed in 64 bits so a count near the int maximum cannot overflow; the value equals the
  // length WriteAsciized writes.
  const std::uint64_t text = bytes != nullptr && count > 0 ? 4 * ((std::uint64_t(count) + 2) / 3) : 0;
  // Counts the name, '=' and the characters, without the line feed. The flag only records the case
  // and is never cleared.
  if (std::strlen(name) + 1 + text > SFileRead::kLineBufferSize - 1) m_fUnreadableBlock = 1;
  WriteData(name, static_cast<Byte4Type>(std::strlen(name)));
  WriteData("=", 1);
  if (bytes != nullptr && count > 0) WriteAsciized(bytes, count);
  WriteData("\n", 1);
  return 1;
}

Byte2Type SWrite::Compress(ByteType* output, const ByteType* input, Byte2Type size, ByteType mode) {
  constexpr int kWords = 30;
  constexpr int kBlockBytes = 4 * kWords;
  // Only whole 120-byte blocks are encoded; bytes after the last whole block add nothing to the
  // output.
  const int blocks = size / kBlockBytes;
  if (blocks == 0) return 0;
  std::size_t total = 0;
  for (int b = 0; b < blocks; ++b) {
    Byte4Type words[kWords];
    std::memcpy(words, input + b * kBlockBytes, sizeof words);
    // Bit i marks word i of the scan as left out. Bit 31 is set only in the zero mask, because the
    // repeat mask uses bits 1 to 29. The stored mask therefore shows which suppression was chosen.
    Byte4Type zeroMask = 0x80000000u, repeatMask = 0;
    Byte4Type zeroList[kWords], repeatList[kWords];
    int zeroCount = 0, repeatCount = 0;
    for (int i = 0; i < kWords; ++i) {
      Byte4Type word = mode == 2 ? words[kWords - 1 - i] : words[i];
      if (word == 0) {
        zeroMask |= Byte4Type{1} << i;
      } else {
        zeroList[zeroCount++] = word;
      }
      Byte4Type previous = i == 0 ? 0 : (mode == 2 ? words[kWords - i] : words[i - 1]);
      if (i > 0 && word == previous) {
        repeatMask |= Byte4Type{1} << i;
      } else {
        repeatList[repeatCount++] = word;
      }
    }
    // The shorter list wins, zeros on a tie. Thirty zero words keep no zero-list word but one
    // repeat-list word, so the block takes 4 bytes.
    const bool zero = zeroCount <= repeatCount;
    const Byte4Type mask = zero ? zeroMask : repeatMask;
    const Byte4Type* list = zero ? zeroList : repeatList;
    const int count = zero ? zeroCount : repeatCount;
    const std::size_t blockSize = 4 + 4 * static_cast<std::size_t>(count);
    // The total must stay below size, which also keeps every write inside the size bytes of
    // output.
    if (total + blockSize >= size) return 0;
    ByteType* out = output + total;
    // Forward mode writes the mask in little-endian order, then the listed words. Mode 2 writes
    // the listed words last-found first, then the mask in host byte order.
    if (mode != 2) {
      for (int k = 0; k < 4; ++k) *out++ = static_cast<ByteType>(mask >> (8 * k));
      std::memcpy(out, list, 4 * static_cast<std::size_t>(count));
    } else {
      for (int k = count - 1; k >= 0; --k, out += 4) std::memcpy(out, &list[k], 4);
      std::memcpy(out, &mask, 4);
    }
    total += blockSize;
  }
  return static_cast<Byte2Type>(total);
}

SFileWrite::SFileWrite() : m_szFileName{}, m_pStream(nullptr) {}

SFileWrite::SFileWrite(const char* name, int binary) : m_szFileName{}, m_pStream(nullptr) {
  if (name == nullptr) {
    m_pStream = stdout;
    return;
  }
  // A name that does not fit is refused: cut, it would name another file.
  if (std::strlen(name) >= static_cast<std::size_t>(kNameSize)) return;
  // The name buffer is zero-initialized, so the copy of at most 255 characters stays terminated.
  std::strncpy(m_szFileName, name, kNameSize - 1);
  m_pStream = std::fopen(m_szFileName, binary ? "wb" : "w");
}

SFileWrite::~SFileWrite() {
  if (m_pStream != nullptr && m_pStream != stdout) std::fclose(m_pStream);
}

void SFileWrite::SetFile(void* stream) { m_pStream = static_cast<std::FILE*>(stream); }

Byte4Type SFileWrite::WriteData(const char* data, Byte4Type length) {
  if (m_pStream == nullptr) {
    if (length != 0) m_fWriteFailed = 1;
    return 0;
  }
  // A zero-length write skips fwrite but still flushes.
  std::size_t written = length == 0 ? 0 : std::fwrite(data, 1, length, m_pStream);
  // A full disk often shows only when the buffer is flushed.
  if (std::fflush(m_pStream) != 0 || written != length) m_fWriteFailed = 1;
  // Returns what fwrite took even when the flush failed; only HasWriteFailed shows that.
  return static_cast<Byte4Type>(written);
}

}  // namespace VCOM
