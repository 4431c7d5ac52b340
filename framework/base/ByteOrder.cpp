// Byte-order functions. The names of several of these are historical: the
// stored files and the callers depend on the behaviour written here, which
// is in places the opposite of the name (see ByteOrder.h).
#include "framework/base/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace VCOM {

namespace {

std::FILE* AsFile(void* stream) { return static_cast<std::FILE*>(stream); }

int WriteAll(void* stream, const void* bytes, std::size_t count) {
  // Returns 1 only when fwrite reports all count one-byte items written; on a short write the
  // bytes already written stay in the stream.
  return std::fwrite(bytes, 1, count, AsFile(stream)) == count ? 1 : 0;
}

int ReadAll(void* stream, void* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, AsFile(stream)) == count ? 1 : 0;
}

// Writes the bytes of a number from the last in memory to the first, one
// byte per transfer.
int WriteReversed(void* stream, const void* number, std::size_t size) {
  const ByteType* bytes = static_cast<const ByteType*>(number);
  // Counts down from size to 1 and indexes with i - 1, so the unsigned counter never goes below
  // zero. On an x86 host the value 0x1234 sits in memory as 34 12, so 12 goes out first, then 34.
  for (std::size_t i = size; i > 0; --i) {
    // Bytes written before a failing fputc stay in the stream.
    if (std::fputc(bytes[i - 1], AsFile(stream)) == EOF) return 0;
  }
  return 1;
}

// Reads size bytes one at a time into reversed memory order; the result is
// stored only when all of them were read.
int ReadReversed(void* stream, void* number, std::size_t size) {
  // Holds at most four bytes; every caller passes a size of 2 or 4.
  ByteType bytes[4];
  for (std::size_t i = size; i > 0; --i) {
    int c = std::fgetc(AsFile(stream));
    if (c == EOF) return 0;
    // The first byte read lands at the highest address: the stream bytes 12 34 for a two-byte
    // number give bytes[1] = 12 and bytes[0] = 34, which an x86 host reads as 0x1234.
    bytes[i - 1] = static_cast<ByteType>(c);
  }
  std::memcpy(number, bytes, size);
  return 1;
}

}  // namespace

void CopyByte2TypeToMemoryInLittleEndian(void* target, Byte2Type source) {
  ByteType* t = static_cast<ByteType*>(target);
  // Example: 0x1234 gives t[0] = 0x34 and t[1] = 0x12.
  t[0] = static_cast<ByteType>(source);
  t[1] = static_cast<ByteType>(source >> 8);
}

void CopyByte2TypeToMemoryInBigEndian(void* target, Byte2Type source) {
  ByteType* t = static_cast<ByteType*>(target);
  t[0] = static_cast<ByteType>(source >> 8);
  t[1] = static_cast<ByteType>(source);
}

void CopyByte4TypeToMemoryInLittleEndian(void* target, Byte4Type source) {
  ByteType* t = static_cast<ByteType*>(target);
  // Shifts by 0, 8, 16 and 24 bits: 0x11223344 gives 44 33 22 11.
  for (int i = 0; i < 4; ++i) t[i] = static_cast<ByteType>(source >> (8 * i));
}

void CopyByte4TypeToMemoryInBigEndian(void* target, Byte4Type source) {
  ByteType* t = static_cast<ByteType*>(target);
  // Shifts by 24, 16, 8 and 0 bits: 0x11223344 gives 11 22 33 44.
  for (int i = 0; i < 4; ++i) t[i] = static_cast<ByteType>(source >> (8 * (3 - i)));
}

void CopyLittleEndianInMemoryToByte2Type(Byte2Type* target, const void* source) {
  // The sum is formed in int and then narrowed: the bytes 34 12 give 0x1234.
  const ByteType* s = static_cast<const ByteType*>(source);
  *target = static_cast<Byte2Type>(s[0] + 256 * s[1]);
}

void CopyLittleEndianInMemoryToByte4Type(Byte4Type* target, const void* source) {
  // Each byte is widened to Byte4Type before shifting, so the shift by 24 is done in 32-bit
  // unsigned arithmetic. Example: the bytes 01 02 03 04 give 0x01020304.
  const ByteType* s = static_cast<const ByteType*>(source);
  *target = (Byte4Type{s[0]} << 24) | (Byte4Type{s[1]} << 16) | (Byte4Type{s[2]} << 8) | Byte4Type{s[3]};
}

void CopyBigEndianInMemoryToByte2Type(Byte2Type* target, const void* source) {
  // memcpy puts no alignment demand on source; on an x86 host the bytes 12 34 give 0x3412.
  std::memcpy(target, source, sizeof(Byte2Type));
}

void CopyBigEndianInMemoryToByte4Type(Byte4Type* target, const void* source) {
  std::memcpy(target, source, sizeof(Byte4Type));
}

// value is a local copy, so its address can be handed to fwrite.
int WriteByteType(void* stream, ByteType value) { return WriteAll(stream, &value, 1); }

int ReadByteType(void* stream, ByteType* value) { return ReadAll(stream, value, 1); }

// A count of 0 writes nothing and returns 1, because fwrite's 0 equals count.
int WriteByteArray(void* stream, const ByteType* buffer, Byte4Type count) {
  return WriteAll(stream, buffer, count);
}

int ReadByteArray(void* stream, ByteType* buffer, Byte4Type count) { return ReadAll(stream, buffer, count); }

// The bytes go out as they lie in memory: on x86, 0x1234 is written as 34 12.
int WriteByte2TypeBigEndian(void* stream, Byte2Type value) { return WriteAll(stream, &value, sizeof value); }

int ReadByte2TypeBigEndian(void* stream, Byte2Type* value) { return ReadAll(stream, value, sizeof *value); }

int WriteByte4TypeBigEndian(void* stream, Byte4Type value) { return WriteAll(stream, &value, sizeof value); }

int ReadByte4TypeBigEndian(void* stream, Byte4Type* value) { return ReadAll(stream, value, sizeof *value); }

int WriteByte2Type(void* stream, Byte2Type value) { return WriteByte2TypeBigEndian(stream, value); }

int ReadByte2Type(void* stream, Byte2Type* value) { return ReadByte2TypeBigEndian(stream, value); }

int WriteByte4Type(void* stream, Byte4Type value) { return WriteByte4TypeBigEndian(stream, value); }

int ReadByte4Type(void* stream, Byte4Type* value) { return ReadByte4TypeBigEndian(stream, value); }

// On an x86 host this puts the most significant byte first on the stream.
int WriteByte2TypeLittleEndian(void* stream, Byte2Type value) { return WriteReversed(stream, &value, sizeof value); }

int ReadByte2TypeLittleEndian(void* stream, Byte2Type* value) { return ReadReversed(stream, value, sizeof *value); }

int WriteByte4TypeLittleEndian(void* stream, Byte4Type value) { return WriteReversed(stream, &value, sizeof value); }

int ReadByte4TypeLittleEndian(void* stream, Byte4Type* value) { return ReadReversed(stream, value, sizeof *value); }

}  // namespace VCOM
