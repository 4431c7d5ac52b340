// Bit reading and block rules on hand-made bit streams: the sign rule of the
// extra bits, byte stuffing, running out of input, end of block, the 63rd
// coefficient, sixteen-zeros and the 771 overrun, DC codes of every length.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scanner/codec/Huffman.h"
#include "scanner/codec/Wicket.h"
#include "tests/scanner/support/BandEncoder.h"

using band_test::BitWriter;
using band_test::Bytes;
using band_test::SymbolWriter;

namespace {
// With n extra bits, a leading 1 gives the bits as they are. A leading 0 gives bits − (2^n − 1).
// For example, 011 is 3 − 7 = −4 and 0x7F over 8 bits is 127 − 255 = −128. Zero bits give 0 and
// read nothing.
TEST(BitReading, ExtraBitsFollowTheSignRule) {
  const struct {
    std::uint8_t byte;
    int bits;
    int value;
  } cases[] = {
      {0x00, 3, -7}, {0x60, 3, -4}, {0x80, 3, 4}, {0xE0, 3, 7}, {0x00, 1, -1}, {0x80, 1, 1},
      {0x7F, 8, -128}, {0x80, 8, 128}, {0x00, 8, -255}, {0xFF, 8, 255}, {0x00, 0, 0},
  };
  for (const auto& c : cases) {
    auto huffman = std::make_unique<Huffman>();
    // Initialize(0) reads without stuffing and Initialize(1) with it, as the stuffing test below
    // shows.
    ASSERT_EQ(huffman->Initialize(0), 0);
    // Two bytes give the reader 16 bits of input.
    const unsigned char data[] = {c.byte, 0x00};
    huffman->DecodeData(data, 2);
    int value = 12345;
    ASSERT_EQ(huffman->DecodeVLI(c.bits, &value), 0);
    EXPECT_EQ(value, c.value) << int(c.byte) << "/" << c.bits;
    // The bit position counts the bits consumed so far.
    EXPECT_EQ(huffman->DecodeBitPosition(), c.bits);
  }
}

// After each 0xFF, the next byte is dropped whatever its value, so 0xFF 0x12 reads as one 0xFF
// just like 0xFF 0x00. 0x81 then reads as 129.
TEST(BitReading, StuffingSkipsTheByteAfterEach0xFF) {
  auto huffman = std::make_unique<Huffman>();
  ASSERT_EQ(huffman->Initialize(1), 0);
  int value = 0;
  // 0xFF 0x00 and 0xFF 0x12 both read as one 0xFF.
  const unsigned char data[] = {0xFF, 0x00, 0xFF, 0x12, 0x81};
  huffman->DecodeData(data, sizeof data);
  for (int expected : {255, 255, 129}) {
    ASSERT_EQ(huffman->DecodeVLI(8, &value), 0);
    EXPECT_EQ(value, expected);
  }
  // All three data bytes are used up, so even one more bit is refused.
  EXPECT_EQ(huffman->DecodeVLI(1, &value), Huffman::kInputExhausted);

  // Without stuffing every byte is data.
  auto plain = std::make_unique<Huffman>();
  ASSERT_EQ(plain->Initialize(0), 0);
  plain->DecodeData(data, sizeof data);
  // Every byte is 8 bits of data: 0x00 gives 0 − 255 and 0x12 gives 18 − 255.
  for (int expected : {255, -255, 255, 18 - 255, 129}) {
    ASSERT_EQ(plain->DecodeVLI(8, &value), 0);
    EXPECT_EQ(value, expected);
  }
}

// A trailing 0xFF has no byte after it to skip and is still read as data.
TEST(BitReading, AFinal0xFFIsUsedAndEndsTheInput) {
  auto huffman = std::make_unique<Huffman>();
  ASSERT_EQ(huffman->Initialize(1), 0);
  const unsigned char data[] = {0x80, 0xFF};
  huffman->DecodeData(data, sizeof data);
  int value = 0;
  ASSERT_EQ(huffman->DecodeVLI(8, &value), 0);
  ASSERT_EQ(huffman->DecodeVLI(8, &value), 0);
  EXPECT_EQ(value, 255);
  EXPECT_EQ(huffman->DecodeVLI(1, &value), Huffman::kInputExhausted);
}

// The reader needs 16 bits of input before it tries a code, even when the code itself is only 2
// bits.
TEST(BitReading, ACodeNeedsSixteenBitsOfInputAhead) {
  // A DC code "00" (category 0) is only read with 16 bits buffered.
  auto huffman = std::make_unique<Huffman>();
  ASSERT_EQ(huffman->Initialize(0), 0);
  const unsigned char one[] = {0x00};
  huffman->DecodeData(one, 1);
  int value = 0;
  EXPECT_EQ(huffman->DecodeDCSymbol(&value, Huffman::kLuminance), Huffman::kInputExhausted);
  const unsigned char two[] = {0x00, 0x00};
  // DecodeData replaces the input; the second call starts over on the new two bytes.
  huffman->DecodeData(two, 2);
  EXPECT_EQ(huffman->DecodeDCSymbol(&value, Huffman::kLuminance), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(huffman->DecodeBitPosition(), 2);
}

// Each category k is written as −(2^k − 1), its most negative value with all-zero extra bits, for
// categories 0 to 11 in both tables.
TEST(BitReading, EveryDcCategoryOfBothTablesDecodes) {
  for (bool chroma : {false, true}) {
    for (int category = 0; category <= 11; ++category) {
      const int difference = category == 0 ? 0 : -((1 << category) - 1);
      // The writer is unstuffed, matching Initialize(0) below.
      BitWriter bits(false);
      SymbolWriter(bits).Dc(difference, chroma);
      const Bytes data = bits.Finish();
      auto huffman = std::make_unique<Huffman>();
      ASSERT_EQ(huffman->Initialize(0), 0);
      huffman->DecodeData(data.data(), static_cast<int>(data.size()));
      int value = 1;
      ASSERT_EQ(huffman->DecodeDCSymbol(&value, chroma ? Huffman::kChrominance : Huffman::kLuminance), 0)
          << "category " << category << (chroma ? " chroma" : " luma");
      EXPECT_EQ(value, difference);
    }
  }
}

TEST(BitReading, BitsThatStartNoCodeGive261) {
  auto huffman = std::make_unique<Huffman>();
  ASSERT_EQ(huffman->Initialize(0), 0);
  // All ones: no DC luminance code is 1111 1111 1..., no AC code is 16 ones.
  const unsigned char ones[] = {0xFF, 0xFF, 0xFF};
  int value = 0, run = 0;
  huffman->DecodeData(ones, 3);
  // kNoSuchCode is the 261 of the test's name.
  EXPECT_EQ(huffman->DecodeDCSymbol(&value, Huffman::kLuminance), HuffCodec::kNoSuchCode);
  // The same bytes are loaded again, so the AC lookup also starts at bit 0.
  huffman->DecodeData(ones, 3);
  EXPECT_EQ(huffman->DecodeACSymbol(&run, &value, Huffman::kLuminance), HuffCodec::kNoSuchCode);
}

// Decodes one 8x8 gray block from hand-written symbols (quality 100: the
// dequantisation is 1 everywhere).
struct BlockResult {
  int code;
  std::vector<std::uint8_t> pixels;
};

// Writes symbols through the callback, then decodes them as one gray plane, 8 lines high and 8 ×
// blocksWide pixels wide, with mode 1 and quality 100. The pixels start as 0xAA so unwritten
// blocks show.
template <typename Write>
BlockResult DecodeGrayBlocks(int blocksWide, Write write) {
  BitWriter bits(true);
  SymbolWriter symbols(bits);
  write(symbols);
  const Bytes data = bits.Finish();
  auto wicket = std::make_unique<Wicket>(1);
  wicket->QualityFactor(100);
  BlockResult r;
  r.pixels.assign(64 * blocksWide, 0xAA);
  r.code = wicket->DecompressOnePlane(data.data(), static_cast<int>(data.size()), r.pixels.data(),
                                      8 * blocksWide, 8, nullptr, nullptr);
  return r;
}

TEST(BlockRules, EndOfBlockRightAfterTheDcGivesAFlatBlock) {
  auto r = DecodeGrayBlocks(1, [](SymbolWriter& s) {
    s.Dc(80, false);  // 80 / 8 = 10 above the 128 level
    s.EndOfBlock(false);
  });
  ASSERT_EQ(r.code, 0);
  for (auto p : r.pixels) EXPECT_EQ(p, 138);
}

TEST(BlockRules, SamplesAreLimitedToTheByteRange) {
  auto r = DecodeGrayBlocks(3, [](SymbolWriter& s) {
    s.Dc(-1600, false);  // -200
    s.EndOfBlock(false);
    s.Dc(1600, false);  // predictor 0
    s.EndOfBlock(false);
    s.Dc(1600, false);  // predictor 1600: +200
    s.EndOfBlock(false);
  });
  ASSERT_EQ(r.code, 0);
  // Each line is 24 pixels for 3 blocks. DC values are differences from the previous block, and
  // samples are clamped to 0..255.
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) EXPECT_EQ(r.pixels[row * 24 + col], 0);
    for (int col = 8; col < 16; ++col) EXPECT_EQ(r.pixels[row * 24 + col], 128);
    for (int col = 16; col < 24; ++col) EXPECT_EQ(r.pixels[row * 24 + col], 255);
  }
}

TEST(BlockRules, TheBlockEndsByItselfAfterThe63rdCoefficient) {
  // First block: 63 coefficients of value 1 (run 0 each), no end of block.
  // The second block follows at once; if the decoder read an end of block
  // after the first, the second would come out wrong.
  auto r = DecodeGrayBlocks(2, [](SymbolWriter& s) {
    s.Dc(0, false);
    for (int k = 0; k < 63; ++k) s.Ac(0, 1, false);
    s.Dc(160, false);  // +20
    s.EndOfBlock(false);
  });
  ASSERT_EQ(r.code, 0);
  // Only the second block is checked: 160 / 8 = 20 above 128 gives 148.
  for (int row = 0; row < 8; ++row)
    for (int col = 8; col < 16; ++col) EXPECT_EQ(r.pixels[row * 16 + col], 148);
}

// Zigzag positions 1 to 63 take AC values. A run of r zeros followed by a coefficient needs r + 1
// free positions, and sixteen zeros need 16. Exactly filling position 63 ends the block with code
// 0, while one position too many gives kTooManyCoefficients.
TEST(BlockRules, RunsPastTheEndOfTheBlockGive771) {
  const struct {
    const char* what;
    int leadingOnes;  // coefficients written before the fault
    bool sixteenZeros;
    int run;
    int code;
  } cases[] = {
      {"run 1 with one coefficient left", 62, false, 1, Wicket::kTooManyCoefficients},
      {"run 15 with one left", 62, false, 15, Wicket::kTooManyCoefficients},
      {"run 0 with one left", 62, false, 0, 0},
      {"sixteen zeros with 15 left", 48, true, 0, Wicket::kTooManyCoefficients},
      {"sixteen zeros with exactly 16 left", 47, true, 0, 0},
      {"run 15 with 16 left", 47, false, 15, 0},
  };
  for (const auto& c : cases) {
    auto r = DecodeGrayBlocks(1, [&c](SymbolWriter& s) {
      s.Dc(0, false);
      for (int k = 0; k < c.leadingOnes; ++k) s.Ac(0, 1, false);
      if (c.sixteenZeros) {
        s.SixteenZeros(false);
      } else {
        s.Ac(c.run, 1, false);
      }
    });
    EXPECT_EQ(r.code, c.code) << c.what;
  }
}

// The first block is flat at 138. The second overruns in the same way as case 353 of the
// decompressor test.
TEST(BlockRules, APlaneStopsAtTheFailingBlockAndKeepsTheOnesBefore) {
  auto r = DecodeGrayBlocks(2, [](SymbolWriter& s) {
    s.Dc(80, false);
    s.EndOfBlock(false);
    s.Dc(0, false);
    for (int k = 0; k < 62; ++k) s.Ac(0, 1, false);
    s.Ac(2, 1, false);
  });
  EXPECT_EQ(r.code, Wicket::kTooManyCoefficients);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(r.pixels[row * 16], 138);
    // The failed block's pixels keep their 0xAA fill.
    EXPECT_EQ(r.pixels[row * 16 + 8], 0xAA) << "the failed block is not written";
  }
}

// Mode 1 needs widths and heights in whole 8s. Mode 0 needs widths in whole 48s for gray and whole
// 16s for colour. Each misfit is reported as a width or height error.
TEST(PlaneGeometry, WidthsAndHeightsThatAreNotWholeBlocks) {
  const unsigned char data[4] = {};
  std::vector<std::uint8_t> out(48 * 16 * 3);
  const struct {
    int mode;
    bool colour;
    int width, height, code;
  } cases[] = {
      {1, false, 12, 8, Wicket::kBadWidth},  {1, false, 8, 12, Wicket::kBadHeight},
      {0, false, 16, 8, Wicket::kBadWidth},  {0, true, 8, 8, Wicket::kBadWidth},
      {1, true, 12, 8, Wicket::kBadWidth},   {1, true, 8, 4, Wicket::kBadHeight},
  };
  for (const auto& c : cases) {
    auto w = std::make_unique<Wicket>(c.mode);
    const int code = c.colour
                         ? w->DecompressThreePlanes(data, 4, out.data(), c.width, c.height, nullptr, nullptr)
                         : w->DecompressOnePlane(data, 4, out.data(), c.width, c.height, nullptr, nullptr);
    EXPECT_EQ(code, c.code) << c.mode << " " << c.colour << " " << c.width << "x" << c.height;
  }
}

// Takes three 64-entry blocks in Y, Cb, Cr order and writes interleaved RGB, clamped to 0..255. Y
// enters as (Y + 128) × 1024 plus a rounding term of 128 before the shift by 10. For example,
// {127, 50, −50} gives R = (261120 − 71800 + 128) >> 10 = 185, while G and B go past 255 and are
// limited.
TEST(ColourConversion, FixedPointWithTheSmallRoundingTerm) {
  // Flat blocks: Y, Cb, Cr transform outputs given directly.
  const struct {
    int y, cb, cr;
    int r, g, b;
  } cases[] = {
      // Worked by hand: R = (131072 + 14360 + 128) >> 10 = 142 for Cr 10;
      // G = (131072 - 7310 + 128) >> 10 = 120 (a rounding term of 512
      // would give 121); B = (131072 + 18150 + 128) >> 10 = 145 for Cb 10.
      {0, 0, 0, 128, 128, 128},
      {0, 0, 10, 142, 120, 128},
      {0, 10, 0, 128, 124, 145},
      {-200, 0, 0, 0, 0, 0},
      {127, 50, -50, 185, 255, 255},
  };
  for (const auto& c : cases) {
    int blocks[3 * 64];
    for (int i = 0; i < 64; ++i) {
      blocks[i] = c.y;
      blocks[64 + i] = c.cb;
      blocks[128 + i] = c.cr;
    }
    std::uint8_t out[8 * 8 * 3];
    Wicket::YCbCrToRGB(blocks, out, 8);
    EXPECT_EQ(out[0], c.r) << c.y << "," << c.cb << "," << c.cr;
    EXPECT_EQ(out[1], c.g) << c.y << "," << c.cb << "," << c.cr;
    EXPECT_EQ(out[2], c.b) << c.y << "," << c.cb << "," << c.cr;
    // The last pixel equals the first, since every sample of a flat block converts the same way.
    EXPECT_EQ(out[63 * 3], c.r);
  }
}
}  // namespace
