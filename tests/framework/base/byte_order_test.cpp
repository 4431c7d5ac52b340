// Byte-order functions, tested by the bytes they produce and take: several
// do the opposite of what their names suggest, and stored data depends on
// exactly that.
#include "framework/base/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace VCOM;
using Bytes = std::vector<ByteType>;

Bytes Contents(std::FILE* f) {
  // Rewinds first, so it can read back what a writer just wrote, from the first byte onwards.
  std::rewind(f);
  Bytes s;
  int c;
  while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<ByteType>(c));
  return s;
}

std::FILE* TempWith(const Bytes& bytes) {
  // The new file is rewound after writing so that the readers start at its first byte.
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// The copies into memory follow their names: little-endian stores the low byte first and
// big-endian the high byte first.
TEST(ByteOrder, CopiesToMemory) {
  ByteType m[4] = {};
  CopyByte2TypeToMemoryInLittleEndian(m, 0x1234);
  EXPECT_EQ(Bytes(m, m + 2), (Bytes{0x34, 0x12}));
  CopyByte2TypeToMemoryInBigEndian(m, 0x1234);
  EXPECT_EQ(Bytes(m, m + 2), (Bytes{0x12, 0x34}));
  CopyByte4TypeToMemoryInLittleEndian(m, 0x12345678);
  EXPECT_EQ(Bytes(m, m + 4), (Bytes{0x78, 0x56, 0x34, 0x12}));
  CopyByte4TypeToMemoryInBigEndian(m, 0x12345678);
  EXPECT_EQ(Bytes(m, m + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
}

TEST(ByteOrder, CopiesFromMemoryAsStatedNotAsNamed) {
  const ByteType m[4] = {0x12, 0x34, 0x56, 0x78};
  Byte2Type two = 0;
  Byte4Type four = 0;
  // The 2-byte little-endian reader takes 0x12 + 256 * 0x34, which is 0x3412.
  CopyLittleEndianInMemoryToByte2Type(&two, m);
  EXPECT_EQ(two, 0x3412);  // byte 0 + 256 * byte 1
  // The 4-byte little-endian reader takes the first byte as the top byte, so it does not match its
  // 2-byte partner.
  CopyLittleEndianInMemoryToByte4Type(&four, m);
  EXPECT_EQ(four, 0x12345678u);  // byte 0 is the top byte
  CopyBigEndianInMemoryToByte2Type(&two, m);
  EXPECT_EQ(two, 0x3412);  // host order unchanged
  CopyBigEndianInMemoryToByte4Type(&four, m);
  EXPECT_EQ(four, 0x78563412u);  // host order unchanged
}

// Both the BigEndian and the plain writers put the low byte first, and the LittleEndian writers
// put the high byte first. Each writer returns 1.
TEST(ByteOrder, StreamWritersProduceTheseBytes) {
  struct Case {
    const char* name;
    int (*write)(void*);
    Bytes bytes;
  };
  const Case cases[] = {
      {"Byte", [](void* s) { return WriteByteType(s, 0xA5); }, {0xA5}},
      {"2BigEndian", [](void* s) { return WriteByte2TypeBigEndian(s, 0x1234); }, {0x34, 0x12}},
      {"2Plain", [](void* s) { return WriteByte2Type(s, 0x1234); }, {0x34, 0x12}},
      {"2LittleEndian", [](void* s) { return WriteByte2TypeLittleEndian(s, 0x1234); }, {0x12, 0x34}},
      {"4BigEndian", [](void* s) { return WriteByte4TypeBigEndian(s, 0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"4Plain", [](void* s) { return WriteByte4Type(s, 0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"4LittleEndian", [](void* s) { return WriteByte4TypeLittleEndian(s, 0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
      {"Array", [](void* s) {
         const ByteType a[3] = {1, 2, 3};
         return WriteByteArray(s, a, 3);
       }, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::FILE* f = std::tmpfile();
    EXPECT_EQ(c.write(f), 1) << c.name;
    EXPECT_EQ(Contents(f), c.bytes) << c.name;
    std::fclose(f);
  }
}

// The readers mirror the writers: BigEndian and plain readers take the first byte as the low byte,
// and LittleEndian readers take it as the high byte. From 0x12, 0x34, ReadByte2TypeLittleEndian
// gives 0x1234.
TEST(ByteOrder, StreamReadersTakeTheseBytes) {
  const Bytes data = {0x12, 0x34, 0x56, 0x78};
  struct Case {
    const char* name;
    Byte4Type (*read)(void*, int*);
    Byte4Type value;
  };
  const Case cases[] = {
      {"Byte", [](void* s, int* r) { ByteType v = 0; *r = ReadByteType(s, &v); return Byte4Type{v}; }, 0x12},
      {"2BigEndian", [](void* s, int* r) { Byte2Type v = 0; *r = ReadByte2TypeBigEndian(s, &v); return Byte4Type{v}; }, 0x3412},
      {"2Plain", [](void* s, int* r) { Byte2Type v = 0; *r = ReadByte2Type(s, &v); return Byte4Type{v}; }, 0x3412},
      {"2LittleEndian", [](void* s, int* r) { Byte2Type v = 0; *r = ReadByte2TypeLittleEndian(s, &v); return Byte4Type{v}; }, 0x1234},
      {"4BigEndian", [](void* s, int* r) { Byte4Type v = 0; *r = ReadByte4TypeBigEndian(s, &v); return v; }, 0x78563412},
      {"4Plain", [](void* s, int* r) { Byte4Type v = 0; *r = ReadByte4Type(s, &v); return v; }, 0x78563412},
      {"4LittleEndian", [](void* s, int* r) { Byte4Type v = 0; *r = ReadByte4TypeLittleEndian(s, &v); return v; }, 0x12345678},
  };
  for (const Case& c : cases) {
    std::FILE* f = TempWith(data);
    int result = 0;
    EXPECT_EQ(c.read(f, &result), c.value) << c.name;
    EXPECT_EQ(result, 1) << c.name;
    std::fclose(f);
  }
  std::FILE* f = TempWith(data);
  ByteType array[4] = {};
  EXPECT_EQ(ReadByteArray(f, array, 4), 1);
  EXPECT_EQ(Bytes(array, array + 4), data);
  std::fclose(f);
}

TEST(ByteOrder, ShortReadsFailAndTheByteByByteReadersStoreNothing) {
  // The file holds one byte, so every multi-byte read is short.
  std::FILE* f = TempWith({0xAB});
  Byte2Type two = 0x5555;
  EXPECT_EQ(ReadByte2TypeLittleEndian(f, &two), 0);
  // The target keeps its earlier value after the failed read.
  EXPECT_EQ(two, 0x5555);
  std::rewind(f);
  Byte4Type four = 0x55555555;
  EXPECT_EQ(ReadByte4TypeLittleEndian(f, &four), 0);
  EXPECT_EQ(four, 0x55555555u);
  // Each failed read may use up bytes, so the file is rewound before the next case.
  std::rewind(f);
  EXPECT_EQ(ReadByte4TypeBigEndian(f, &four), 0);
  std::rewind(f);
  ByteType array[2];
  EXPECT_EQ(ReadByteArray(f, array, 2), 0);
  ByteType one = 0;
  // The failed ReadByteArray used up the one byte, so nothing is left to read.
  EXPECT_EQ(ReadByteType(f, &one), 0);  // at the end
  std::fclose(f);
}

// Values come back intact only when the writer and the reader are of the same family, as here,
// LittleEndian with LittleEndian and plain with plain.
TEST(ByteOrder, WritersAndReadersOfOneFamilyRoundTrip) {
  std::FILE* f = std::tmpfile();
  ASSERT_EQ(WriteByte2TypeLittleEndian(f, 0xBEEF), 1);
  ASSERT_EQ(WriteByte4TypeLittleEndian(f, 0xCAFEF00D), 1);
  ASSERT_EQ(WriteByte2Type(f, 0x0102), 1);
  ASSERT_EQ(WriteByte4Type(f, 0x03040506), 1);
  std::rewind(f);
  Byte2Type a = 0, c = 0;
  Byte4Type b = 0, d = 0;
  EXPECT_EQ(ReadByte2TypeLittleEndian(f, &a), 1);
  EXPECT_EQ(ReadByte4TypeLittleEndian(f, &b), 1);
  EXPECT_EQ(ReadByte2Type(f, &c), 1);
  EXPECT_EQ(ReadByte4Type(f, &d), 1);
  EXPECT_EQ(a, 0xBEEF);
  EXPECT_EQ(b, 0xCAFEF00Du);
  EXPECT_EQ(c, 0x0102);
  EXPECT_EQ(d, 0x03040506u);
  std::fclose(f);
}

}  // namespace
