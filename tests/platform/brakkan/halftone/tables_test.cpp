// The tuning tables: every documented entry, range, maximum and level,
// the generating rules' other promises (rand_nos holds each offset four
// times, row 1 and 2 are its doubles), ConsecDots by its rule, and a frozen
// hash so that no table changes without this test changing with it.
#include "platform/brakkan/halftone/HalftoneTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

namespace ht = brakkan_halftone;

TEST(HalftoneTables, RandNosRowZeroHoldsEachOffsetFourTimesBetweenItsDocumentedEnds) {
  // Sized 257 so each offset 1..256 counts at its own index; index 0 stays unused, since a value
  // below 1 already stops the test at the assertion.
  std::array<int, 257> count{};
  for (unsigned i = 0; i < 1024; ++i) {
    const int v = ht::rand_nos[i];
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 256);
    ++count[v];
  }
  // Four of each of the 256 offsets accounts for all 1024 entries of row 0, so this also proves
  // that no offset is missing.
  for (int v = 1; v <= 256; ++v) EXPECT_EQ(count[v], 4) << v;
  // Spot values at both ends of row 0 catch a reordering that the counts alone would not.
  const int head[16] = {178, 192, 37, 86, 55, 50, 160, 50, 162, 164, 169, 117, 247, 7, 169, 170};
  const int tail[16] = {209, 84, 230, 231, 103, 14, 18, 201, 54, 118, 94, 222, 13, 172, 232, 33};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(ht::rand_nos[i], head[i]) << i;
    EXPECT_EQ(ht::rand_nos[1008 + i], tail[i]) << i;
  }
  // Rows 1 and 2 start at 1024 and 2048, so the table holds 3072 entries. For example, a row-0
  // entry of 178 must read 356 in row 1 and 712 in row 2.
  for (unsigned i = 0; i < 1024; ++i) {
    EXPECT_EQ(ht::rand_nos[1024 + i], 2 * ht::rand_nos[i]);
    EXPECT_EQ(ht::rand_nos[2048 + i], 4 * ht::rand_nos[i]);
  }
}

// One table's expected row choice: row1 and row2 list inclusive level ranges, and any level in
// neither list expects row 0.
struct RowRanges {
  const char* name;
  const ht::LevelTable* table;
  std::vector<std::pair<int, int>> row1, row2;  // the rest is row 0
};

TEST(HalftoneTables, RandomTablesPickTheDocumentedRowAtEveryLevel) {
  const RowRanges cases[] = {
      {"Random25", &ht::Random25, {}, {{249, 255}}},
      {"Random50", &ht::Random50, {{174, 175}, {245, 246}}, {{125, 139}, {168, 173}, {247, 255}}},
      {"Random100", &ht::Random100, {{87, 87}, {122, 123}, {132, 133}, {168, 168}},
       {{63, 69}, {84, 86}, {124, 131}, {169, 171}, {186, 192}}},
      {"Random200", &ht::Random200, {{61, 61}, {66, 66}, {84, 84}, {189, 189}, {194, 194}, {212, 212}},
       {{32, 34}, {42, 43}, {62, 65}, {85, 85}, {93, 96}, {160, 162}, {170, 171}, {190, 193}, {213, 213}, {221, 224}}},
      {"Random50_1x2", &ht::Random50_1x2, {{82, 122}}, {{123, 255}}},
  };
  for (const auto& c : cases) {
    for (int l = 0; l < 256; ++l) {
      // Row 2 ranges are applied after row 1, so a level in both would expect 2. For Random25,
      // level 249 expects 2 and level 248 expects 0.
      int expected = 0;
      for (auto r : c.row1)
        if (l >= r.first && l <= r.second) expected = 1;
      for (auto r : c.row2)
        if (l >= r.first && l <= r.second) expected = 2;
      EXPECT_EQ((*c.table)[l], expected) << c.name << " level " << l;
    }
  }
}

// l1 to l4 and the atN fields are the entries at those levels; largest is the table's maximum and
// largestAt the first level that holds it.
struct StartupCase {
  const char* name;
  const ht::LevelTable* table;
  int l1, l2, l3, l4, at16, at32, at64, at128, at192, at255;
  int largest, largestAt;
};

TEST(HalftoneTables, StartupTablesKeepEveryDocumentedValueAndBound) {
  const StartupCase cases[] = {
      {"Startup6_25_1x1", &ht::Startup6_25_1x1, 15, 15, 17, 29, 61, 101, 165, 283, 419, 479, 495, 228},
      {"Startup12_5_1x1", &ht::Startup12_5_1x1, 15, 29, 31, 47, 101, 165, 283, 481, 703, 907, 907, 253},
      {"Startup25_1x1", &ht::Startup25_1x1, 29, 47, 45, 61, 165, 283, 481, 823, 1157, 1169, 1331, 248},
      {"Startup25_4x1", &ht::Startup25_4x1, 79, 159, 239, 159, 573, 720, 974, 1477, 1874, 2231, 2231, 255},
      {"Startup50_2x1", &ht::Startup50_2x1, 71, 143, 143, 191, 571, 1064, 1151, 2843, 3532, 4016, 4016, 255},
      {"Startup50_1x1", &ht::Startup50_1x1, 47, 61, 77, 101, 283, 481, 911, 1161, 1761, 1573, 2233, 244},
      {"Startup100_1x1", &ht::Startup100_1x1, 61, 101, 123, 165, 481, 911, 1161, 1485, 1895, 3823, 3823, 255},
      {"Startup100_1x2", &ht::Startup100_1x2, 45, 90, 136, 181, 725, 1085, 2107, 3805, 5227, 6502, 6502, 255},
      {"Startup200_1x1", &ht::Startup200_1x1, 101, 165, 213, 283, 911, 1163, 1493, 1, 1467, 3807, 3813, 127},
  };
  for (const auto& c : cases) {
    const auto& t = *c.table;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], c.l1);
    EXPECT_EQ(t[2], c.l2);
    EXPECT_EQ(t[3], c.l3);
    EXPECT_EQ(t[4], c.l4);
    EXPECT_EQ(t[16], c.at16);
    EXPECT_EQ(t[32], c.at32);
    EXPECT_EQ(t[64], c.at64);
    EXPECT_EQ(t[128], c.at128);
    EXPECT_EQ(t[192], c.at192);
    EXPECT_EQ(t[255], c.at255);
    // max_element returns the first maximum. So for Startup25_4x1, a largestAt of 255 also proves
    // that no earlier level reaches 2231.
    EXPECT_EQ(*std::max_element(t.begin(), t.end()), c.largest);
    EXPECT_EQ(std::max_element(t.begin(), t.end()) - t.begin(), c.largestAt);
    EXPECT_GE(*std::min_element(t.begin(), t.end()), 0);
  }
  // Startup50_1x2 holds nothing but zeros, so it is checked on its own rather than by the spot
  // values above.
  for (int l = 0; l < 256; ++l) EXPECT_EQ(ht::Startup50_1x2[l], 0);
  // Startup200_1x1 runs in two ramps: to 3813 at 127, again from 1 at 128.
  EXPECT_EQ(ht::Startup200_1x1[127], 3813);
  // What the routines rely on: a full-strength level 255 (4080) beats every
  // threshold of level 255, and so does a three-level 255 (4064).
  EXPECT_EQ(ht::Random100[255], 0);
  // 3823 + 256 = 4079, one below 4080. The 256 is the largest row-0 offset, and row 0 is the row
  // Random100 picks at level 255.
  EXPECT_LE(ht::Startup100_1x1[255] + 256, 4079);
  EXPECT_EQ(ht::Random200[255], 0);
  // 3807 + 256 = 4063, one below the three-level 4064, with Random200 also on row 0 at level 255.
  EXPECT_LE(ht::Startup200_1x1[255] + 256, 4063);
}

TEST(HalftoneTables, ConsecDotsKeepsOneDotOnTheLeftOfEveryOccupiedPair) {
  // Worked case 0x0B: from the low end its pairs are 11, 10, 00 and 00. The two occupied pairs
  // keep only their upper bit, giving 0x0A.
  EXPECT_EQ(ht::ConsecDots[0xFF], 0xAA);
  EXPECT_EQ(ht::ConsecDots[0x01], 0x02);
  EXPECT_EQ(ht::ConsecDots[0x70], 0xA0);
  EXPECT_EQ(ht::ConsecDots[0x0B], 0x0A);
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned pair = 0; pair < 4; ++pair) {
      // Pair p covers bits 2p and 2p+1. The upper bit must be set exactly when either bit of the
      // pair was, and the lower bit must always be clear.
      const bool any = ((b >> (2 * pair)) & 3u) != 0;
      EXPECT_EQ((ht::ConsecDots[b] >> (2 * pair + 1)) & 1u, any ? 1u : 0u) << b;
      EXPECT_EQ((ht::ConsecDots[b] >> (2 * pair)) & 1u, 0u) << b;
    }
  }
}

// Hashes each 32-bit value's bytes low byte first, so the result does not depend on the host's
// byte order. Negative entries hash as their two's-complement bits through the unsigned
// conversion.
std::uint64_t Fnv(std::uint64_t h, const std::int32_t* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(v[i]);
    for (int k = 0; k < 4; ++k) {
      // XOR before multiply is the FNV-1a order; swapping the two steps would change the frozen
      // value.
      h ^= (x >> (8 * k)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// Frozen: a change to any tuning table changes the printed output of every
// page; it must be deliberate, and this value is changed with it.
TEST(HalftoneTables, FrozenHash) {
  // This is the 64-bit FNV-1a offset basis. Each table is folded into the running hash, so the
  // order of the list below is part of the frozen value.
  std::uint64_t h = 1469598103934665603ull;
  h = Fnv(h, ht::rand_nos.data(), ht::rand_nos.size());
  for (const ht::LevelTable* t : {&ht::Random25, &ht::Random50, &ht::Random100, &ht::Random200, &ht::Random50_1x2,
                                  &ht::Startup6_25_1x1, &ht::Startup12_5_1x1, &ht::Startup25_1x1, &ht::Startup25_4x1,
                                  &ht::Startup50_2x1, &ht::Startup50_1x1, &ht::Startup50_1x2, &ht::Startup100_1x1,
                                  &ht::Startup100_1x2, &ht::Startup200_1x1})
    h = Fnv(h, t->data(), t->size());
  // On failure the hash is printed in hex, so after a deliberate table change the new value can be
  // copied in.
  EXPECT_EQ(h, 0xc687d60bcc9802cbull) << std::hex << h;
}

}  // namespace
