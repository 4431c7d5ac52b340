// Chunks whose bits were worked out by hand from the band format's rules
// (example Huffman codes, sign rule, zigzag order, byte stuffing) and whose
// samples were computed by hand from the fixed-point transform and colour
// formulas. They do not go through the test encoder, so a misreading that
// the encoder and the decoder share cannot hide here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "scanner/codec/CDecompWicket.h"

namespace {
std::vector<unsigned char> Chunk(int width, int height, int quality, std::initializer_list<unsigned char> data) {
  const int size = 16 + static_cast<int>(data.size());
  std::vector<unsigned char> chunk;
  for (int field : {size, height, width, quality}) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<unsigned char>(field >> shift));
  }
  chunk.insert(chunk.end(), data);
  return chunk;
}

struct Band {
  int result;
  int produced;
  std::vector<unsigned char> bytes;
};

Band Decode(std::vector<unsigned char> chunk, int width, int channels, int destinationSize) {
  CDecompWicket codec(1);
  codec.StartDecomp(width, 8, channels, 8 * channels);
  Band band{0, -1, std::vector<unsigned char>(destinationSize, 0xAA)};
  int consumed = 0;
  band.result = codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, band.bytes.data(),
                             destinationSize, &band.produced);
  EXPECT_EQ(consumed, static_cast<int>(chunk.size()));
  return band;
}

// DC difference +5: category 3 "100", extra bits "101"; end of block "1010";
// filler ones. Quality 50 keeps the example table (DC step 16): coefficient
// 80; rows: (80 x 8192 + 1024) >> 11 = 320; columns: (320 x 8192 + 131072)
// >> 18 = 10; sample 10 + 128 = 138 everywhere.
TEST(HandWorkedChunks, DcOnlyGrayBlock) {
  const Band band = Decode(Chunk(8, 8, 50, {0x96, 0xBF, 0x00, 0x00}), 8, 1, 64);
  ASSERT_EQ(band.result, CDecomp::DECOMP_LINE_COMPLETED);
  EXPECT_EQ(band.produced, 64);
  for (unsigned char b : band.bytes) EXPECT_EQ(b, 138);
}

// Two blocks side by side share the DC predictor: +5 as above, then -3
// (category 2 "011", extra bits "00": 0 - (4 - 1)), so the second block's
// coefficient is 2 x 16 = 32: rows 128, columns (128 x 8192 + 131072) >> 18
// = 4, sample 132.
TEST(HandWorkedChunks, DcPredictionRunsAcrossTheRow) {
  const Band band = Decode(Chunk(16, 8, 50, {0x96, 0x99, 0x5F, 0x00, 0x00}), 16, 1, 128);
  ASSERT_EQ(band.result, CDecomp::DECOMP_LINE_COMPLETED);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(band.bytes[y * 16 + x], x < 8 ? 138 : 132) << x << "," << y;
  }
}

// DC 0 ("00"), then run 0 size 2 (code "01") with extra bits "10" (+2), end
// of block. Zigzag position 1 is the first horizontal frequency, so the
// block varies along each line and not down the columns: sample(x, y) =
// 22 / (4 sqrt 2) x cos((2x + 1) pi / 16) + 128 with coefficient 2 x 11.
TEST(HandWorkedChunks, FirstAcCoefficientIsAHorizontalFrequency) {
  const Band band = Decode(Chunk(8, 8, 50, {0x1A, 0xBF, 0x00, 0x00}), 8, 1, 64);
  ASSERT_EQ(band.result, CDecomp::DECOMP_LINE_COMPLETED);
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const double want = 22.0 / (4.0 * std::sqrt(2.0)) * std::cos((2 * x + 1) * pi / 16) + 128;
      EXPECT_NEAR(band.bytes[y * 8 + x], want, 1.0) << x << "," << y;
      EXPECT_EQ(band.bytes[y * 8 + x], band.bytes[x]) << "columns are constant";
    }
  }
  EXPECT_GT(band.bytes[0], band.bytes[7]);
}

// Colour: Y DC 0 ("00") and end of block (luminance "1010"); Cb DC +2
// (chrominance category 2 "10", extra "10") and end of block
// (chrominance "00"); Cr DC 0 ("00") and end of block ("00"). Cb's
// coefficient 2 x 17 = 34 gives rows 136, columns (136 x 8192 + 131072)
// >> 18 = 4. With y = 128: R = (131072 + 128) >> 10 = 128,
// G = (131072 - 352 x 4 + 128) >> 10 = 126, B = (131072 + 1815 x 4 + 128)
// >> 10 = 135.
TEST(HandWorkedChunks, ColourBlockInYCbCrOrderWithFixedPointConversion) {
  const Band band = Decode(Chunk(8, 8, 50, {0x2A, 0x80, 0x00, 0x00}), 8, 3, 192);
  ASSERT_EQ(band.result, CDecomp::DECOMP_LINE_COMPLETED);
  EXPECT_EQ(band.produced, 192);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(band.bytes[i * 3 + 0], 128) << i;
    EXPECT_EQ(band.bytes[i * 3 + 1], 126) << i;
    EXPECT_EQ(band.bytes[i * 3 + 2], 135) << i;
  }
}

// A code that spans a stuffed 0xFF: DC category 10 ("11111110") with extra
// bits "1111111111" (+1023) puts 0xFF in the data, followed by the byte the
// decoder must skip (0x00 here); end of block. The second block brings the
// predictor back with category 10, extra "0000000011" (3 - 1023 = -1020):
// DC 3, coefficient 48, rows 192, columns (192 x 8192 + 131072) >> 18 = 6,
// sample 134. The first block (DC 1023 x 16) is limited to 255.
TEST(HandWorkedChunks, TheByteAfterAnFFIsSkippedInsideACode) {
  const Band band =
      Decode(Chunk(16, 8, 50, {0xFE, 0xFF, 0x00, 0xEB, 0xF8, 0x03, 0xAF, 0x00, 0x00}), 16, 1, 128);
  ASSERT_EQ(band.result, CDecomp::DECOMP_LINE_COMPLETED);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(band.bytes[y * 16 + x], x < 8 ? 255 : 134) << x << "," << y;
  }
}
}  // namespace
