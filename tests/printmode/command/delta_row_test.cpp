// Delta-row compression: hand-worked row codes, and rows rebuilt by a
// decoder written in this test from the row-code rules (and by the class's
// own decoder) on random rows, long runs, far offsets and long rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "printmode/command/CRDRECompress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Family builds: family m never uses the run-length form, family q's band
// coding always may.
#if defined(VSD_FAMILY_M)
constexpr bool kRunLengthRows = false;
#else
constexpr bool kRunLengthRows = true;
#endif

// The row code, decoded from its rules: per command a byte with the form in
// bit 7, offset and count fields (4 + 3 bits, or 2 + 5 bits for runs), a
// field at its all-ones value continued by bytes up to the first that is
// not 255; the offset counts unchanged bytes since the last replacement.
bool DecodeRow(const Bytes& code, Bytes& row) {
  std::size_t c = 0, at = 0;
  auto field = [&](unsigned v, unsigned limit, std::size_t& out) {
    out = v;
    if (v != limit) return true;
    while (c < code.size()) {
      const unsigned ext = code[c++];
      out += ext;
      if (ext != 255) return true;
    }
    return false;
  };
  while (c < code.size()) {
    const unsigned cmd = code[c++];
    const bool run = cmd & 0x80;
    std::size_t offset, count;
    if (!field(run ? (cmd >> 5) & 3 : (cmd >> 3) & 15, run ? 3 : 15, offset)) return false;
    if (!field(run ? cmd & 31 : cmd & 7, run ? 31 : 7, count)) return false;
    ++count;
    at += offset;
    if (at + count > row.size()) return false;
    if (!run) {
      if (c + count > code.size()) return false;
      std::memcpy(row.data() + at, code.data() + c, count);
      c += count;
      at += count;
      continue;
    }
    for (std::size_t done = 0; done < count;) {
      if (c + 2 > code.size()) return false;
      const std::size_t n = code[c] + 1u;
      if (done + n > count) return false;
      std::memset(row.data() + at, code[c + 1], n);
      c += 2;
      at += n;
      done += n;
    }
  }
  return true;
}

Bytes Encode(CRDRECompress& z, const Bytes& seed, const Bytes& row, std::uint32_t runLength, std::uint32_t* result = nullptr) {
  std::uint32_t n = 0;
  std::uint8_t* code = nullptr;
  const std::uint32_t r = z.DoCRDREncoding(seed.data(), row.data(), static_cast<std::uint32_t>(row.size()), runLength,
                                           n, code);
  if (result) *result = r;
  return Bytes(code, code + n);
}

TEST(DeltaRow, HandWorkedRowCodes) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(400), 1u);
  Bytes seed(300, 0), row(300, 0);

  EXPECT_TRUE(Encode(z, seed, row, 1).empty());

  row[20] = 0xA5;  // offset 20: field 15 and extension 5
  EXPECT_EQ(Encode(z, seed, row, 1), (Bytes{0x78, 0x05, 0xA5}));

  row.assign(300, 0);
  for (int i = 0; i < 8; ++i) row[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(Encode(z, seed, row, 0), (Bytes{0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));

  row.assign(300, 0);
  row[0] = row[1] = 0x44;
  if (kRunLengthRows)
    EXPECT_EQ(Encode(z, seed, row, 1), (Bytes{0x81, 0x01, 0x44}));
  else
    EXPECT_EQ(Encode(z, seed, row, 1), (Bytes{0x01, 0x44, 0x44}));
  EXPECT_EQ(Encode(z, seed, row, 0), (Bytes{0x01, 0x44, 0x44}));

  row.assign(300, 0);
  row[3] = 0x09;  // a single byte stays in the replacement form
  EXPECT_EQ(Encode(z, seed, row, 1), (Bytes{0x18, 0x09}));

  row.assign(300, 0);
  row[270] = 0x01;  // offset 270: 15 + 255 + 0
  EXPECT_EQ(Encode(z, seed, row, 0), (Bytes{0x78, 0xFF, 0x00, 0x01}));
}

TEST(DeltaRow, RunsOfMoreThan256) {
  Bytes in(300, 0x55), out(8);
  EXPECT_EQ(CRDRECompress::DoRunLengthEncoding(in.data(), out.data(), 300, 8), 4u);
  EXPECT_EQ(out, (Bytes{0xFF, 0x55, 0x2B, 0x55, 0, 0, 0, 0}));
  EXPECT_EQ(CRDRECompress::DoRunLengthEncoding(in.data(), out.data(), 300, 3), 0u);

  CRDRECompress z;
  ASSERT_EQ(z.Initialize(300), 1u);
  Bytes seed(300, 0);
  if (kRunLengthRows) {  // count 299: field 31, extensions FF 0D
    EXPECT_EQ(Encode(z, seed, in, 1), (Bytes{0x9F, 0xFF, 0x0D, 0xFF, 0x55, 0x2B, 0x55}));
  }
}

TEST(DeltaRow, AWhollyNewRowIsOneCommand) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(10), 1u);
  Bytes seed(10, 0), row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Encode(z, seed, row, 1), (Bytes{0x07, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(DeltaRow, BandFramingAndSeedUpdate) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(40), 1u);
  Bytes seed(30, 0);
  Bytes rows(90, 0);
  rows[20] = 0xA5;       // row 0: one byte at 20
  rows[30 + 20] = 0xA5;  // row 1: equal to row 0
  rows[60 + 0] = 0x11;   // row 2: byte 0 new, byte 20 back to 0
  z.SetSeedRowPointer(seed.data(), 30);
  Bytes out(200, 0xEE);
  int n = -1;
  ASSERT_EQ(z.CompressRasterDataBand(rows.data(), 30, 3, out.data(), 200, &n, 1), 1u);
  const Bytes want = {0x00, 0x03, 0x78, 0x05, 0xA5,  // row 0
                      0x00, 0x00,                    // row 1: the seed again
                      0x00, 0x05, 0x00, 0x11,        // row 2: byte 0,
                      0x78, 0x04, 0x00};             // then byte 20 back to 0 (offset 19)
  ASSERT_EQ(n, static_cast<int>(want.size()));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + n), want);
  EXPECT_EQ(seed, Bytes(rows.begin() + 60, rows.end()));

  // Refused: no seed row, no output, or too little room; nothing written,
  // the seed kept.
  CRDRECompress bare;
  bare.Initialize(40);
  EXPECT_EQ(bare.CompressRasterDataBand(rows.data(), 30, 3, out.data(), 200, &n, 1), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(z.CompressRasterDataBand(rows.data(), 30, 3, nullptr, 200, &n, 1), 0u);
  const Bytes before = seed;
  Bytes changed(90, 0x77);
  EXPECT_EQ(z.CompressRasterDataBand(changed.data(), 30, 3, out.data(), 8, &n, 1), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(seed, before);
}

TEST(DeltaRow, FamilyRunLengthChoiceInBands) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(8), 1u);
  Bytes seed(8, 0), row = {0, 0, 9, 9, 9, 9, 0, 0};
  z.SetSeedRowPointer(seed.data(), 8);
  Bytes out(64);
  int n = 0;
  ASSERT_EQ(z.CompressRasterDataBand(row.data(), 8, 1, out.data(), 64, &n, 0), 1u);
#if defined(VSD_FAMILY_Q)
  EXPECT_EQ(Bytes(out.begin(), out.begin() + n), (Bytes{0x00, 0x03, 0xC3, 0x03, 0x09}));  // runs anyway
#else
  EXPECT_EQ(Bytes(out.begin(), out.begin() + n), (Bytes{0x00, 0x05, 0x13, 9, 9, 9, 9}));
#endif
}

TEST(DeltaRow, RandomRowsRoundTrip) {
  std::mt19937 rng(11);
  CRDRECompress z;
  const std::size_t kRow = 1200;
  ASSERT_EQ(z.Initialize(kRow), 1u);
  for (int trial = 0; trial < 300; ++trial) {
    Bytes seed(kRow), row;
    for (auto& b : seed) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
    row = seed;
    // Sparse changes, runs of 300 and more, changes far (270+) apart.
    const int kind = trial % 3;
    if (kind == 0) {
      for (int k = 0; k < 20; ++k) row[rng() % kRow] = static_cast<std::uint8_t>(rng());
    } else if (kind == 1) {
      const std::size_t at = rng() % 400, len = 300 + rng() % 500;
      std::memset(row.data() + at, static_cast<int>(rng() | 1), std::min(len, kRow - at));
    } else {
      for (std::size_t at = rng() % 300; at < kRow; at += 270 + rng() % 40) row[at] ^= 0x5A;
    }
    const std::uint32_t runLength = trial % 2;
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const Bytes code = Encode(z, seed, row, runLength);
    Bytes rebuilt = seed;
    ASSERT_TRUE(DecodeRow(code, rebuilt));
    EXPECT_EQ(rebuilt, row);
    Bytes own(kRow);
    ASSERT_EQ(CRDRECompress::Method9Decompress(code.data(), static_cast<std::uint32_t>(code.size()), own.data(),
                                               kRow, seed.data()),
              1u);
    EXPECT_EQ(own, row);
  }
}

TEST(DeltaRow, LongRowsThatDifferEverywhereStillDecode) {
  // Past about 3577 bytes even one whole-row command no longer fits below
  // the difference limit; the row must still go out as itself.
  std::mt19937 rng(3);
  for (std::size_t length : {3577u, 3578u, 5000u}) {
    CRDRECompress z;
    ASSERT_EQ(z.Initialize(static_cast<std::uint32_t>(length)), 1u);
    Bytes seed(length, 0), row(length);
    for (auto& b : row) b = static_cast<std::uint8_t>(rng() | 1);
    for (std::size_t i = 1; i < length; i += 2) row[i] = row[i - 1] ^ 0x80;  // no runs
    z.SetSeedRowPointer(seed.data(), static_cast<std::uint32_t>(length));
    Bytes out(2 * length + 64);
    int n = 0;
    ASSERT_EQ(z.CompressRasterDataBand(row.data(), static_cast<int>(length), 1, out.data(),
                                       static_cast<int>(out.size()), &n, 1),
              1u)
        << length;
    const std::size_t codeBytes = (out[0] << 8) | out[1];
    ASSERT_GT(codeBytes, 0u) << length;
    ASSERT_EQ(static_cast<std::size_t>(n), codeBytes + 2);
    Bytes rebuilt(length, 0);
    ASSERT_TRUE(DecodeRow(Bytes(out.begin() + 2, out.begin() + n), rebuilt)) << length;
    EXPECT_EQ(rebuilt, row) << length;
    EXPECT_EQ(seed, row);
  }
}

TEST(DeltaRow, DecoderRefusesCodesPastTheRow) {
  Bytes seed(4, 7), out(4);
  const Bytes tooLong = {0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(CRDRECompress::Method9Decompress(tooLong.data(), 10, out.data(), 4, seed.data()), 0u);
  const Bytes cut = {0x03, 1, 2};
  EXPECT_EQ(CRDRECompress::Method9Decompress(cut.data(), 3, out.data(), 4, seed.data()), 0u);
  const Bytes ok = {0x08, 0xAB};  // offset 1, one byte
  ASSERT_EQ(CRDRECompress::Method9Decompress(ok.data(), 2, out.data(), 4, seed.data()), 1u);
  EXPECT_EQ(out, (Bytes{7, 0xAB, 7, 7}));
  ASSERT_EQ(CRDRECompress::Method9Decompress(nullptr, 0, out.data(), 4, seed.data()), 1u);
  EXPECT_EQ(out, seed);
}

TEST(DeltaRow, RowsLongerThanTheCompressorWasSizedForAreNotCoded) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(8), 1u);
  Bytes seed(16, 0), row(16, 1);
  std::uint32_t result = 9;
  EXPECT_TRUE(Encode(z, seed, row, 1, &result).empty());
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(z.Initialize(), 1u);
  EXPECT_EQ(z.CompressSwathData(), 0u);
}

// Rows so long that their code buffer could not be counted in 32 bits are
// refused before anything is allocated, and the refused compressor codes
// no row.
TEST(DeltaRow, RowsWhoseCodeBufferWouldPassThirtyTwoBitsAreRefused) {
  CRDRECompress z;
  ASSERT_EQ(z.Initialize(8), 1u);
  for (std::uint32_t rowBytes : {0xFFFFFFFFu, 0xFFFDFFFFu, 0xFF100000u})
    EXPECT_EQ(z.Initialize(rowBytes), 0u) << rowBytes;
  Bytes seed(8, 0), row(8, 1), out(64);
  std::uint32_t result = 9;
  EXPECT_TRUE(Encode(z, seed, row, 1, &result).empty());
  EXPECT_EQ(result, 0u);
  z.SetSeedRowPointer(seed.data(), 8);
  int n = -1;
  EXPECT_EQ(z.CompressRasterDataBand(row.data(), 0, 1, out.data(), 64, &n, 1), 0u);
  EXPECT_EQ(n, 0);
}

}  // namespace
