// Delta-row compression against a slow coder written in this test from the
// row-code rules (byte by byte, no shortcuts): every code, return value,
// band and seed row of the product's coder must match it, on random rows
// and on the rows that sit on an edge of the rules: equal rows, rows that
// differ everywhere, runs of 255 to 513 bytes, stretches whose run pairs
// take exactly as many bytes as the data or one pair more, offsets and
// counts at and around each field's limit and 255 beyond it, codes that
// outgrow the difference limit, widths that are not multiples of 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "printmode/command/CRDRECompress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(VSD_FAMILY_M)
constexpr bool kRowsMayRun = false;  // never the run-length form
#else
constexpr bool kRowsMayRun = true;
#endif
#if defined(VSD_FAMILY_Q)
constexpr bool kBandsAlwaysRun = true;  // band coding ignores the caller's choice
#else
constexpr bool kBandsAlwaysRun = false;
#endif

// Run pairs (run length less one, value), runs of at most 256; a pair is
// written only while both its bytes stay below `limit`, else the coding
// fails (false).
bool RefRunPairs(const std::uint8_t* data, std::size_t bytes, std::size_t limit, Bytes& pairs) {
  pairs.clear();
  std::size_t i = 0;
  while (i < bytes) {
    std::size_t run = 1;
    while (i + run < bytes && data[i + run] == data[i] && run < 256) ++run;
    if (pairs.size() + 1 >= limit) return false;
    pairs.push_back(static_cast<std::uint8_t>(run - 1));
    pairs.push_back(data[i]);
    i += run;
  }
  return true;
}

// A field value: below its limit it stands alone; else the limit, then
// k - 1 bytes of 255 and the rest.
void RefExtension(Bytes& out, std::size_t value, std::size_t limit) {
  if (value < limit) return;
  const std::size_t k = (value - limit) / 255 + 1;
  for (std::size_t n = 0; n + 1 < k; ++n) out.push_back(255);
  out.push_back(static_cast<std::uint8_t>(value - limit - 255 * (k - 1)));
}

// Appends one command to code; false (code unchanged) when the code would
// reach `limit`.
bool RefCommand(Bytes& code, std::size_t offset, std::size_t countMinusOne, const std::uint8_t* data, bool runs,
                std::size_t limit) {
  const std::size_t count = countMinusOne + 1;
  Bytes pairs;
  const bool run = runs && RefRunPairs(data, count, count, pairs) && !pairs.empty();
  const std::size_t offsetLimit = run ? 3 : 15, countLimit = run ? 31 : 7;
  Bytes command;
  const std::size_t offsetField = std::min(offset, offsetLimit), countField = std::min(countMinusOne, countLimit);
  command.push_back(static_cast<std::uint8_t>(run ? 0x80 | offsetField << 5 | countField
                                                  : offsetField << 3 | countField));
  RefExtension(command, offset, offsetLimit);
  RefExtension(command, countMinusOne, countLimit);
  if (run) command.insert(command.end(), pairs.begin(), pairs.end());
  else command.insert(command.end(), data, data + count);
  if (code.size() + command.size() >= limit) return false;
  code.insert(code.end(), command.begin(), command.end());
  return true;
}

// One row: a command per stretch where row and seed differ, its offset
// counted from the end of the one before; when a command does not fit
// below row length + 16, the whole row as one command (and false).
bool RefRow(const std::uint8_t* seed, const std::uint8_t* row, std::size_t bytes, bool runs, Bytes& code) {
  code.clear();
  std::size_t last = 0;
  for (std::size_t i = 0; i < bytes;) {
    if (row[i] == seed[i]) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < bytes && row[j] != seed[j]) ++j;
    if (!RefCommand(code, i - last, j - i - 1, row + i, runs, bytes + 16)) {
      code.clear();
      if (bytes != 0) RefCommand(code, 0, bytes - 1, row, runs, std::numeric_limits<std::size_t>::max());
      return false;
    }
    i = last = j;
  }
  return true;
}

// A band: per row its code's length (two bytes, most significant first)
// and the code; a row with a code becomes the seed.
Bytes RefBand(Bytes& seed, const Bytes& rows, std::size_t bytes, bool runs) {
  Bytes out, code;
  for (std::size_t at = 0; at + bytes <= rows.size() && bytes != 0; at += bytes) {
    RefRow(seed.data(), rows.data() + at, bytes, runs, code);
    out.push_back(static_cast<std::uint8_t>(code.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(code.size()));
    out.insert(out.end(), code.begin(), code.end());
    if (!code.empty()) std::copy(rows.begin() + at, rows.begin() + at + bytes, seed.begin());
  }
  return out;
}

// Row makers: each returns a row of `bytes` bytes built against the seed.
struct RowMaker {
  const char* name;
  void (*make)(std::mt19937& rng, const Bytes& seed, Bytes& row);
};

std::uint8_t Other(std::mt19937& rng, std::uint8_t than) {
  return static_cast<std::uint8_t>(than ^ (1 + rng() % 255));
}

const RowMaker kRowMakers[] = {
    {"equal", [](std::mt19937&, const Bytes& seed, Bytes& row) { row = seed; }},
    {"all different, no runs",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row = seed;
       for (std::size_t i = 0; i < row.size(); ++i) {
         do row[i] = Other(rng, seed[i]);
         while (i > 0 && row[i] == row[i - 1]);
       }
     }},
    {"all different, one value",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       const std::uint8_t v = static_cast<std::uint8_t>(rng());
       row.assign(seed.size(), v);
       for (std::size_t i = 0; i < row.size(); ++i)
         if (seed[i] == v) row[i] = static_cast<std::uint8_t>(v + 1);
     }},
    {"sparse bytes",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row = seed;
       for (std::size_t k = 0; k < row.size() / 16 + 1; ++k) {
         const std::size_t i = rng() % row.size();
         row[i] = Other(rng, seed[i]);
       }
     }},
    {"long runs",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       static const std::size_t kLengths[] = {2, 255, 256, 257, 511, 512, 513};
       row = seed;
       for (std::size_t i = rng() % 5; i < row.size();) {
         const std::size_t n = std::min(kLengths[rng() % 7], row.size() - i);
         std::fill(row.begin() + i, row.begin() + i + n, static_cast<std::uint8_t>(rng()));
         i += n + rng() % 20;
       }
     }},
    {"pairs of equal bytes, sometimes one single",  // run pairs take exactly the data's bytes, or a pair more
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row = seed;
       std::size_t i = rng() % 4;
       while (i < row.size()) {
         const std::size_t n = 2 + rng() % 40;
         std::uint8_t v = static_cast<std::uint8_t>(rng());
         for (std::size_t k = 0; k < n && i + k < row.size(); ++k) {
           if (k % 2 == 0 && !(rng() % 9 == 0 && k > 0)) v = static_cast<std::uint8_t>(v + 1 + rng() % 200);
           row[i + k] = v;
         }
         for (std::size_t k = 0; k < n && i + k < row.size(); ++k)
           if (row[i + k] == seed[i + k]) row[i + k] = Other(rng, seed[i + k]);
         i += n + 1 + rng() % 300;
       }
     }},
    {"offsets and counts around the field limits",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       static const std::size_t kGaps[] = {1, 2, 3, 4, 14, 15, 16, 257, 258, 259, 269, 270, 271, 272, 524, 525, 526};
       static const std::size_t kCounts[] = {1, 2, 7, 8, 9, 31, 32, 33, 262, 263, 264, 286, 287, 288};
       row = seed;
       const bool runs = rng() % 2 == 0;
       for (std::size_t i = kGaps[rng() % 17]; i < row.size();) {
         const std::size_t n = std::min(kCounts[rng() % 14], row.size() - i);
         const std::uint8_t v = static_cast<std::uint8_t>(rng());
         for (std::size_t k = 0; k < n; ++k) {
           row[i + k] = runs ? v : static_cast<std::uint8_t>(rng());
           if (row[i + k] == seed[i + k]) row[i + k] = Other(rng, seed[i + k]);
         }
         i += n + kGaps[rng() % 17];
       }
     }},
    {"one equal, eight different (outgrows the difference limit)",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row = seed;
       for (std::size_t i = 0; i < row.size(); ++i)
         if (i % 9 != 0) row[i] = Other(rng, seed[i]);
     }},
    {"random bytes",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row.resize(seed.size());
       for (auto& b : row) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() % 4 : 0);
     }},
};

Bytes SeedOf(std::mt19937& rng, std::size_t bytes) {
  Bytes seed(bytes);
  const int kind = static_cast<int>(rng() % 3);
  for (auto& b : seed) b = kind == 0 ? 0 : kind == 1 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(rng() % 2);
  return seed;
}

const std::size_t kWidths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 160, 161, 637, 638, 639, 1201};

TEST(DeltaRowReference, RowsMatchTheRules) {
  std::mt19937 rng(47);
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(1201), 1u);
  for (std::size_t width : kWidths) {
    for (const RowMaker& maker : kRowMakers) {
      for (int trial = 0; trial < 6; ++trial) {
        const Bytes seed = SeedOf(rng, width);
        Bytes row;
        maker.make(rng, seed, row);
        ASSERT_EQ(row.size(), width);
        for (std::uint32_t allow : {0u, 1u, 2u}) {
          SCOPED_TRACE(testing::Message() << maker.name << ", width " << width << ", run-length " << allow);
          Bytes want;
          const bool byDifferences = RefRow(seed.data(), row.data(), width, kRowsMayRun && allow == 1, want);
          std::uint32_t n = 0;
          std::uint8_t* code = nullptr;
          const std::uint32_t result =
              z.DoCRDREncoding(seed.data(), row.data(), static_cast<std::uint32_t>(width), allow, n, code);
          ASSERT_EQ(Bytes(code, code + n), want);
          EXPECT_EQ(result, byDifferences ? 1u : 0u);
        }
      }
    }
  }
}

TEST(DeltaRowReference, BandsMatchTheRules) {
  std::mt19937 rng(46);
  for (std::size_t width : kWidths) {
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(static_cast<std::uint32_t>(width)), 1u);
    for (int trial = 0; trial < 8; ++trial) {
      const std::size_t rowCount = 1 + rng() % 16;
      const Bytes seed = SeedOf(rng, width);
      Bytes rows, previous = seed, row;
      for (std::size_t r = 0; r < rowCount; ++r) {
        kRowMakers[rng() % (sizeof kRowMakers / sizeof kRowMakers[0])].make(rng, previous, row);
        rows.insert(rows.end(), row.begin(), row.end());
        previous = row;
      }
      const std::uint32_t allow = static_cast<std::uint32_t>(rng() % 2);
      Bytes wantSeed = seed;
      const Bytes want = RefBand(wantSeed, rows, width, kRowsMayRun && (allow == 1 || kBandsAlwaysRun));
      // Room to spare, exactly the room the band takes, and a byte less.
      for (std::size_t room : {rowCount * (width + 17) + 64, want.size(), want.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "width " << width << ", trial " << trial << ", room " << room);
        Bytes lent = seed, out(room + 1, 0xEE);
        z.SetSeedRowPointer(lent.data(), static_cast<std::uint32_t>(width));
        int n = -1;
        const std::uint32_t ok = z.CompressRasterDataBand(rows.data(), static_cast<int>(width),
                                                          static_cast<int>(rowCount), out.data(),
                                                          static_cast<int>(room), &n, allow);
        if (room < want.size()) {
          EXPECT_EQ(ok, 0u);
          EXPECT_EQ(n, 0);
          EXPECT_EQ(lent, seed);
          continue;
        }
        ASSERT_EQ(ok, 1u);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + n), want);
        EXPECT_EQ(out[room], 0xEE);
        EXPECT_EQ(lent, wantSeed);
      }
    }
  }
}

TEST(DeltaRowReference, LongRowsCodedWhole) {
  // Rows past the length at which even one whole-row command outgrows the
  // difference limit.
  std::mt19937 rng(45);
  for (std::size_t width : {3577u, 3583u, 5001u}) {
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(static_cast<std::uint32_t>(width)), 1u);
    for (std::size_t m : {1u, 2u, 7u}) {  // the makers of rows that differ (nearly) everywhere
      const Bytes seed = SeedOf(rng, width);
      Bytes row;
      kRowMakers[m].make(rng, seed, row);
      Bytes want;
      RefRow(seed.data(), row.data(), width, kRowsMayRun, want);
      std::uint32_t n = 0;
      std::uint8_t* code = nullptr;
      z.DoCRDREncoding(seed.data(), row.data(), static_cast<std::uint32_t>(width), 1, n, code);
      EXPECT_EQ(Bytes(code, code + n), want) << kRowMakers[m].name << ", width " << width;
    }
  }
}

}  // namespace
