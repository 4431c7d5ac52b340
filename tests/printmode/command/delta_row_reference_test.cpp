// Delta-row compression against a slow coder written in this test from the
// row-code rules (byte by byte, no shortcuts): every code, return value,
// band and seed row of the product's coder must match it, on random rows
// and on the rows that sit on an edge of the rules: equal rows, rows that
// differ everywhere, runs of 255 to 513 bytes, stretches whose run pairs
// take exactly as many bytes as the data or one pair more, offsets and
// counts at and around each field's limit and 255 beyond it, codes that
// outgrow the difference limit, widths that are not multiples of 8; and
// the coder's row scans in their plain and their wide form, on stretches
// that start, end and span around every vector and mask width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "printmode/command/CRDRECompress.h"
#include "printmode/command/RowScans.h"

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

// Codes one row with the product's coder: the code and the result (coded
// by differences or whole) are the reference's.
void ExpectRowAsReference(CRDRECompress& z, const std::uint8_t* seed, const std::uint8_t* row, std::size_t width,
                          std::uint32_t allow) {
  Bytes want;
  const bool byDifferences = RefRow(seed, row, width, kRowsMayRun && allow == 1, want);
  std::uint32_t n = 0;
  std::uint8_t* code = nullptr;
  const std::uint32_t result = z.DoCRDREncoding(seed, row, static_cast<std::uint32_t>(width), allow, n, code);
  ASSERT_EQ(Bytes(code, code + n), want);
  ASSERT_EQ(result, byDifferences ? 1u : 0u);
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
    {"every other byte different (every byte starts or ends a stretch)",
     [](std::mt19937& rng, const Bytes& seed, Bytes& row) {
       row = seed;
       for (std::size_t i = rng() % 2; i < row.size(); i += 2) row[i] = Other(rng, seed[i]);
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

// rowCount rows, each made from the one before by a random row maker.
Bytes BandRows(std::mt19937& rng, const Bytes& seed, std::size_t rowCount) {
  Bytes rows, previous = seed, row;
  for (std::size_t r = 0; r < rowCount; ++r) {
    kRowMakers[rng() % (sizeof kRowMakers / sizeof kRowMakers[0])].make(rng, previous, row);
    rows.insert(rows.end(), row.begin(), row.end());
    previous = row;
  }
  return rows;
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
          ASSERT_NO_FATAL_FAILURE(ExpectRowAsReference(z, seed.data(), row.data(), width, allow));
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
      Bytes rows = BandRows(rng, seed, rowCount);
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

// Where stretches start, end and meet inside a word, and where a row or a
// band starts off a word boundary: every single stretch of every width up
// to 17 (and two wider ones), the row at every start within a word, filled
// with distinct bytes, one value, and pairs, then the same row with its
// last byte equal to the seed again and a second stretch at the end.
TEST(DeltaRowReference, EveryStretchAtEveryAlignment) {
  std::mt19937 rng(44);
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(64), 1u);
  std::vector<std::size_t> widths;
  for (std::size_t w = 1; w <= 17; ++w) widths.push_back(w);
  widths.push_back(24);
  widths.push_back(33);
  Bytes seedBuffer(64 + 8), rowBuffer(64 + 8);
  for (std::size_t width : widths) {
    for (std::size_t start = 0; start < width; ++start) {
      for (std::size_t length = 1; start + length <= width; ++length) {
        for (int fill = 0; fill < 3; ++fill) {
          const std::size_t align = rng() % 8, rowAlign = rng() % 8;
          std::uint8_t* seed = seedBuffer.data() + align;
          std::uint8_t* row = rowBuffer.data() + rowAlign;
          for (std::size_t i = 0; i < width; ++i) seed[i] = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0);
          std::memcpy(row, seed, width);
          for (std::size_t k = 0; k < length; ++k) {
            const std::uint8_t v = fill == 0   ? static_cast<std::uint8_t>(seed[start + k] + 1 + k)
                                   : fill == 1 ? static_cast<std::uint8_t>(seed[start] + 1)
                                               : static_cast<std::uint8_t>(seed[start] + 1 + k / 2);
            row[start + k] = v != seed[start + k] ? v : static_cast<std::uint8_t>(v + 1);
          }
          for (int variant = 0; variant < 2; ++variant) {
            if (variant == 1) {  // the last byte alone differs from here on, or is the only difference
              if (start + length < width) row[width - 1] = static_cast<std::uint8_t>(seed[width - 1] ^ 0x40);
              else if (length > 1) std::memcpy(row, seed, width - 1);
            }
            for (std::uint32_t allow : {0u, 1u}) {
              SCOPED_TRACE(testing::Message() << "width " << width << ", stretch " << start << "+" << length
                                              << ", fill " << fill << ", variant " << variant << ", run-length "
                                              << allow);
              ASSERT_NO_FATAL_FAILURE(ExpectRowAsReference(z, seed, row, width, allow));
            }
          }
        }
      }
    }
  }
}

// One stretch at every offset of a long row, with the lengths at and around
// each count field's limit and 255 past it: the offset and count fields and
// their extension bytes in both forms.
TEST(DeltaRowReference, EveryOffsetWithCountsAroundTheLimits) {
  const std::size_t width = 900;
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(width), 1u);
  std::mt19937 rng(43);
  Bytes seed(width), row, want;
  for (auto& b : seed) b = static_cast<std::uint8_t>(rng() % 2);
  for (std::size_t length : {1u, 2u, 7u, 8u, 9u, 31u, 32u, 33u, 286u, 287u, 288u}) {
    for (std::size_t offset = 0; offset + length <= 560; ++offset) {
      for (int same = 0; same < 2; ++same) {
        row = seed;
        for (std::size_t k = 0; k < length; ++k)
          row[offset + k] = same ? 0xA5 : static_cast<std::uint8_t>(2 + k % 250);
        for (std::uint32_t allow : {0u, 1u}) {
          SCOPED_TRACE(testing::Message() << "offset " << offset << ", length " << length << ", one value " << same
                                          << ", run-length " << allow);
          RefRow(seed.data(), row.data(), width, kRowsMayRun && allow == 1, want);
          std::uint32_t n = 0;
          std::uint8_t* code = nullptr;
          z.DoCRDREncoding(seed.data(), row.data(), static_cast<std::uint32_t>(width), allow, n, code);
          ASSERT_EQ(Bytes(code, code + n), want);
        }
      }
    }
  }
}

// Bands of random rows of each width, refused at any row, with output
// buffers of exactly the room given (the sanitizer build checks their end;
// the rooms reach past the point where codes are written straight into the
// output, with the slack that 64-byte copies need): never a byte past the
// room, the lent seed row as it was, and the band coded whole once the room
// suffices; rows and seed off word boundaries.
void CheckBandsInEveryRoom(std::uint32_t rngSeed, std::initializer_list<std::size_t> widths) {
  std::mt19937 rng(rngSeed);
  for (std::size_t width : widths) {
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(static_cast<std::uint32_t>(width)), 1u);
    for (int trial = 0; trial < 4; ++trial) {
      const std::size_t rowCount = 1 + rng() % 6;
      const Bytes seed = SeedOf(rng, width);
      Bytes rows(1, 0);  // the band starts one byte into the buffer
      const Bytes band = BandRows(rng, seed, rowCount);
      rows.insert(rows.end(), band.begin(), band.end());
      const std::uint32_t allow = static_cast<std::uint32_t>(rng() % 2);
      Bytes wantSeed = seed;
      const Bytes want =
          RefBand(wantSeed, band, width, kRowsMayRun && (allow == 1 || kBandsAlwaysRun));
      for (std::size_t room = 0; room <= want.size() + 2 * (width + 20) + 64; ++room) {
        SCOPED_TRACE(testing::Message() << "width " << width << ", trial " << trial << ", room " << room);
        Bytes lentBuffer(width + 3);
        std::copy(seed.begin(), seed.end(), lentBuffer.begin() + 3);
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[room == 0 ? 1 : room]);
        z.SetSeedRowPointer(lentBuffer.data() + 3, static_cast<std::uint32_t>(width));
        int n = -1;
        const std::uint32_t ok = z.CompressRasterDataBand(rows.data() + 1, static_cast<int>(width),
                                                          static_cast<int>(rowCount), out.get(),
                                                          static_cast<int>(room), &n, allow);
        const Bytes lent(lentBuffer.begin() + 3, lentBuffer.end());
        if (room < want.size()) {
          ASSERT_EQ(ok, 0u);
          EXPECT_EQ(n, 0);
          EXPECT_EQ(lent, seed);
          continue;
        }
        ASSERT_EQ(ok, 1u);
        ASSERT_EQ(Bytes(out.get(), out.get() + n), want);
        EXPECT_EQ(lent, wantSeed);
      }
    }
  }
}

TEST(DeltaRowReference, BandsInEveryRoomUpToTheirSize) { CheckBandsInEveryRoom(42, {1, 5, 13, 40}); }

// Runs `check` with the row scans forced to each form this processor has
// (the plain one always), then puts back the form that was in use.
template <class Check>
void InEachScanForm(Check check) {
  const bool wide = row_scans::WideScans();
  for (bool plain : {true, false}) {
    if (!row_scans::UsePlainRowScans(plain)) continue;
    SCOPED_TRACE(plain ? "plain scans" : "wide scans");
    check();
  }
  row_scans::UsePlainRowScans(!wide);
}

// One stretch of every length around 16, 32 and 64 bytes (the compares and
// the mask words), 255 to 258, starting at and around every multiple of 16
// up to 129, in rows whose widths sit around those multiples; filled with
// distinct bytes, one value, and pairs, against seeds that are zero or
// random; the seed and row off word boundaries.
TEST(DeltaRowReference, EveryStretchAroundTheVectorWidthsInBothForms) {
  static const std::size_t kRowWidths[] = {15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 130, 191, 192, 193, 320};
  static const std::size_t kLengths[] = {1,  2,  3,  7,  8,  9,  15, 16, 17,  31,  32,  33,
                                         63, 64, 65, 66, 96, 127, 128, 129, 255, 256, 257, 258};
  static const std::size_t kStarts[] = {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 62, 63, 64, 65, 127, 128, 129};
  InEachScanForm([] {
    std::mt19937 rng(41);
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(320), 1u);
    Bytes seedBuffer(320 + 8), rowBuffer(320 + 8);
    for (std::size_t width : kRowWidths) {
      for (std::size_t start : kStarts) {
        for (std::size_t length : kLengths) {
          if (start + length > width) continue;
          for (int fill = 0; fill < 3; ++fill) {
            std::uint8_t* seed = seedBuffer.data() + rng() % 8;
            std::uint8_t* row = rowBuffer.data() + rng() % 8;
            const bool zeroSeed = rng() % 2 == 0;
            for (std::size_t i = 0; i < width; ++i) seed[i] = zeroSeed ? 0 : static_cast<std::uint8_t>(rng());
            std::memcpy(row, seed, width);
            for (std::size_t k = 0; k < length; ++k) {
              std::uint8_t v = fill == 0   ? static_cast<std::uint8_t>(rng())
                               : fill == 1 ? static_cast<std::uint8_t>(seed[start] + 1)
                                           : static_cast<std::uint8_t>(7 * (k / 2) + 1);
              if (v == seed[start + k]) v = static_cast<std::uint8_t>(v + 1 + (fill == 1 ? 0 : rng() % 2));
              if (v == seed[start + k]) v = static_cast<std::uint8_t>(v + 1);
              row[start + k] = v;
            }
            for (std::uint32_t allow : {0u, 1u}) {
              SCOPED_TRACE(testing::Message() << "width " << width << ", stretch " << start << "+" << length
                                              << ", fill " << fill << ", run-length " << allow);
              ASSERT_NO_FATAL_FAILURE(ExpectRowAsReference(z, seed, row, width, allow));
            }
          }
        }
      }
    }
  });
}

// The wide coder counts the value changes inside a stretch of up to 57
// bytes from the eight mask bytes that hold it: stretches of 55 to 60
// bytes starting at every bit of a mask byte and across a mask word, with
// as many changes as make run pairs pay or just not (pairs of equal bytes,
// a single byte among them or not), in both forms.
TEST(DeltaRowReference, StretchesAroundTheMaskBytesReadAtOnceInBothForms) {
  InEachScanForm([] {
    std::mt19937 rng(43);
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(140), 1u);
    Bytes seed(140), row(140);
    for (std::size_t length = 55; length <= 60; ++length) {
      for (std::size_t start : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 15u, 60u, 61u, 62u, 63u, 64u, 65u, 71u}) {
        for (int single = 0; single < 3; ++single) {
          for (auto& b : seed) b = static_cast<std::uint8_t>(rng() % 2);
          row = seed;
          std::uint8_t v = 9;
          for (std::size_t k = 0; k < length; ++k) {
            // Pairs of equal bytes, with `single` single bytes at the start.
            if (k < static_cast<std::size_t>(single) || (k - single) % 2 == 0) v = static_cast<std::uint8_t>(v + 3);
            row[start + k] = v;
          }
          for (std::uint32_t allow : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "stretch " << start << "+" << length << ", singles " << single
                                            << ", run-length " << allow);
            ASSERT_NO_FATAL_FAILURE(ExpectRowAsReference(z, seed.data(), row.data(), row.size(), allow));
          }
        }
      }
    }
  });
}

// Random rows of every kind, and bands whose rows lie a stride apart in
// lines of other bytes (one plane of whole lines), in both forms: the rows
// of a 600-dpi plane and wider ones among them.
TEST(DeltaRowReference, RandomRowsAndStridedBandsInBothForms) {
  static const std::size_t kRowWidths[] = {1, 5, 63, 64, 65, 200, 638, 1275};
  InEachScanForm([] {
    std::mt19937 rng(40);
    for (std::size_t width : kRowWidths) {
      CRDRECompress z;
      ASSERT_EQ(z.Initialize(static_cast<std::uint32_t>(width)), 1u);
      for (int trial = 0; trial < 12; ++trial) {
        const Bytes seed = SeedOf(rng, width);
        SCOPED_TRACE(testing::Message() << "width " << width << ", trial " << trial);
        Bytes row;
        kRowMakers[rng() % (sizeof kRowMakers / sizeof kRowMakers[0])].make(rng, seed, row);
        const std::uint32_t allow = static_cast<std::uint32_t>(rng() % 2);
        ASSERT_NO_FATAL_FAILURE(ExpectRowAsReference(z, seed.data(), row.data(), width, allow));

        const std::size_t rowCount = 1 + rng() % 16, stride = width + rng() % 40;
        const Bytes band = BandRows(rng, seed, rowCount);
        Bytes lines(stride * rowCount + 3);
        for (auto& b : lines) b = static_cast<std::uint8_t>(rng());
        for (std::size_t r = 0; r < rowCount; ++r)
          std::copy(band.begin() + r * width, band.begin() + (r + 1) * width, lines.begin() + 3 + r * stride);
        Bytes wantSeed = seed;
        const Bytes wantBand = RefBand(wantSeed, band, width, kRowsMayRun && (allow == 1 || kBandsAlwaysRun));
        Bytes lent = seed, out(rowCount * (width + 100) + 64);
        z.SetSeedRowPointer(lent.data(), static_cast<std::uint32_t>(width));
        int bytes = -1;
        ASSERT_EQ(z.CompressRasterRows(lines.data() + 3, stride, static_cast<int>(width), static_cast<int>(rowCount),
                                       out.data(), static_cast<int>(out.size()), &bytes, allow),
                  1u);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + bytes), wantBand) << "width " << width << ", trial " << trial;
        EXPECT_EQ(lent, wantSeed);
      }
    }
  });
}

// Bands of rows of 64 bytes and more, whose stretches are copied 64 bytes
// at a time, in both scan forms.
TEST(DeltaRowReference, WideRowBandsInBuffersOfExactlyTheirRoom) {
  InEachScanForm([] { CheckBandsInEveryRoom(39, {64, 65, 130, 300}); });
}

// Rows a stride apart need a stride that covers the row.
TEST(DeltaRowReference, AStrideShorterThanTheRowIsRefused) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(16), 1u);
  Bytes seed(16, 0), rows(64, 1), out(200);
  z.SetSeedRowPointer(seed.data(), 16);
  int n = -1;
  EXPECT_EQ(z.CompressRasterRows(rows.data(), 15, 16, 2, out.data(), 200, &n, 1), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(seed, Bytes(16, 0));
}

}  // namespace
