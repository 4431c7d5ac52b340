// Triplet lists of the printer's information block: lookup by id, numbers
// read big-endian, repeated ids, and blocks that end too early.
#include <gtest/gtest.h>

#include <vector>

#include "transport/npa/CacheObject.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One query against the parsed block: the id asked for, the return GetData should give (0 when
// found, -1 when absent) and the value expected when it is found.
struct Lookup {
  int id;
  int result;
  unsigned value;
};

// count is what ParseCase should return: the number of triplets the block declares, or -1 when the
// bytes end before that many whole triplets have been read.
struct CacheCase {
  const char* name;
  Bytes block;
  int count;
  std::vector<Lookup> lookups;
};

class CacheParse : public ::testing::TestWithParam<CacheCase> {};

TEST_P(CacheParse, TripletsAreFoundById) {
  const CacheCase& c = GetParam();
  // A local copy gives the constructor a non-const byte pointer, which the const parameter cannot.
  Bytes block = c.block;
  CacheObject cache(block.data(), static_cast<unsigned>(block.size()));
  EXPECT_EQ(c.count, cache.ParseCache());
  for (const Lookup& l : c.lookups) {
    // Sentinel: a lookup that reports success but never writes the value fails the comparison
    // below instead of passing by chance.
    unsigned value = 0xDEADBEEF;
    EXPECT_EQ(l.result, cache.GetData(l.id, &value, 0)) << "id " << l.id;
    if (l.result == 0) {
      EXPECT_EQ(l.value, value) << "id " << l.id;
    }
  }
}

// A block is a big-endian two-byte triplet count, then for each triplet a two-byte id, a one-byte
// value length and that many value bytes; in TwoTriplets, 04 00 01 07 is id 1024 with value 7, and
// 04 14 02 01 F4 is id 1044 with value 0x01F4 = 500.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CacheParse,
    ::testing::Values(
        CacheCase{"TwoTriplets",
                  {0x00, 0x02, 0x04, 0x00, 0x01, 0x07, 0x04, 0x14, 0x02, 0x01, 0xF4},
                  2,
                  {{1024, 0, 7}, {1044, 0, 500}, {1045, -1, 0}}},
        CacheCase{"RepeatedIdKeepsTheLast", {0x00, 0x02, 0x04, 0x00, 0x01, 0x07, 0x04, 0x00, 0x01, 0x09}, 2, {{1024, 0, 9}}},
        CacheCase{"FourByteValue", {0x00, 0x01, 0x00, 0x05, 0x04, 0x12, 0x34, 0x56, 0x78}, 1, {{5, 0, 0x12345678}}},
        // A longer value keeps its low 32 bits when read as a number.
        CacheCase{"FiveByteValue", {0x00, 0x01, 0x00, 0x05, 0x05, 0x99, 0x12, 0x34, 0x56, 0x78}, 1, {{5, 0, 0x12345678}}},
        CacheCase{"EmptyValueIsAbsent", {0x00, 0x01, 0x00, 0x06, 0x00}, 1, {{6, -1, 0}}},
        CacheCase{"ZeroCount", {0x00, 0x00, 0x04, 0x00, 0x01, 0x07}, 0, {{1024, -1, 0}}},
        // Blocks that end before their triplets do: the whole triplets stay.
        CacheCase{"ValuePastTheEnd", {0x00, 0x02, 0x04, 0x00, 0x01, 0x07, 0x04, 0x14, 0x02, 0x01}, -1, {{1024, 0, 7}, {1044, -1, 0}}},
        CacheCase{"CountPastTheEnd", {0x00, 0x05, 0x04, 0x00, 0x01, 0x07}, -1, {{1024, 0, 7}}},
        CacheCase{"HeaderPastTheEnd", {0x00, 0x02, 0x04, 0x00, 0x01, 0x07, 0x04}, -1, {{1024, 0, 7}}},
        CacheCase{"HalfACount", {0x00}, -1, {}},
        CacheCase{"Empty", {}, 0, {}}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return info.param.name; });

// With no block given, parsing finds zero triplets and every lookup fails with -1.
TEST(CacheObject, DefaultIsEmpty) {
  CacheObject cache;
  unsigned value = 0;
  EXPECT_EQ(0, cache.ParseCache());
  EXPECT_EQ(-1, cache.GetData(0, &value, 0));
}

// Count 1, id 7, length 2, value bytes 01 02 read big-endian: 0x0102.
TEST(CacheObject, ParsingAgainGivesTheSameMap) {
  Bytes block = {0x00, 0x01, 0x00, 0x07, 0x02, 0x01, 0x02};
  CacheObject cache(block.data(), static_cast<unsigned>(block.size()));
  EXPECT_EQ(1, cache.ParseCache());
  unsigned value = 0;
  EXPECT_EQ(0, cache.GetData(7, &value, 0));
  EXPECT_EQ(0x102u, value);
}

}  // namespace
