// Decoding of colour-head calibration blocks. The blocks come from the test
// encoder (written from the block format, sharing only the key pairing with
// the decoder); damage is made by flipping named bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/hollund/coco/CalibrationBlockKeys.h"
#include "platform/hollund/coco/CoCoUncompress.h"
#include "tests/platform/hollund/support/BlockDamage.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;
using namespace coco_damage;

constexpr tagPrinterSubFamily kSubFamily = PSF_ORRINDEL;
constexpr tagPrinterSubFamily kTolerantSubFamily = static_cast<tagPrinterSubFamily>(30);
// kSentinel fills the output past what the decoder should touch, so each test can see exactly
// where writing or clearing stopped.
constexpr float kSentinel = -12345.0f;

// The decoding rules: L = 100 code / 255, a = 170 (code - 128) / 255,
// b = 200 (code - 96) / 255.
tagLAB DecodeByRule(const std::uint8_t codes[3]) {
  // Worked example: a code of 0 gives L = 0, a = 170 * (0 - 128) / 255 = -85.33 and b = 200 * (0 -
  // 96) / 255 = -75.29. These are the values ZeroBlockGolden expects.
  return {100.0f * codes[0] / 255.0f, 170.0f * (codes[1] - 128.0f) / 255.0f, 200.0f * (codes[2] - 96.0f) / 255.0f};
}

// Both result and status start at -1, so a call that never writes status leaves -1 visible, as
// PhotoBlockIsRefusedUntouched checks.
struct Decoded {
  int result = -1;
  short status = -1;
  std::vector<float> out;
};

// Decodes the reported block from its byte 1, as the colour-correction
// entry does, into a set of 149 records with sentinels behind it.
Decoded Decode(const std::vector<std::uint8_t>& reported, tagPrinterSubFamily subFamily = kSubFamily, short type = 0) {
  Decoded d;
  // The buffer holds 160 records (480 floats) of sentinels, which is more than the 149 records
  // cleared on failure. Reading out[3 * 149] therefore shows whether anything was written past
  // them.
  d.out.assign(3 * 160, kSentinel);
  CoCoUncompress decoder;
  // The reported block is kReportedBytes (267) long and the decoder takes the kBytes (266) that
  // follow its leading byte.
  d.result = decoder.Uncompress(reported.data() + 1, d.out.data(), type, &d.status, subFamily);
  return d;
}

// Contents are deterministic per seed. Header value 0xABC and nibble 5 are fixed so
// HeaderValuesAreKept can compare against a constant; the other header bytes and every code are
// random.
CalibrationBlockContents SyntheticContents(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> code(0, 255);
  CalibrationBlockContents c;
  c.headerValue = 0xABC;
  c.headerNibble = 0x5;
  for (int i = 0; i < 16; ++i) c.headerRest[i] = static_cast<std::uint8_t>(code(rng));
  for (auto& patch : c.codes)
    for (auto& v : patch) v = static_cast<std::uint8_t>(code(rng));
  return c;
}

// Only the first 57 records are compared, each component exactly against DecodeByRule. ASSERT
// returns from this helper at the first mismatch, so one bad patch does not flood the log.
void ExpectPatchesOf(const Decoded& d, const CalibrationBlockContents& c) {
  for (int p = 0; p < 57; ++p) {
    tagLAB want = DecodeByRule(c.codes[p]);
    ASSERT_FLOAT_EQ(d.out[3 * p + 0], want.L) << "patch " << p;
    ASSERT_FLOAT_EQ(d.out[3 * p + 1], want.a) << "patch " << p;
    ASSERT_FLOAT_EQ(d.out[3 * p + 2], want.b) << "patch " << p;
  }
}

// --- code values ------------------------------------------------------------------

TEST(CoCoUncompressValues, CodesDecodeToTheirRanges) {
  struct Case {
    float code, low, high, offset, expected;
  };
  // Each case gives a code, the range low and high, the code offset and the expected value.
  // Example: L code 51 gives 100 * 51 / 255 = 20. Codes outside 0..255 clamp to the range: 300
  // gives 100, -5 gives 0, and 1000 on the a scale gives 170, the top of the range.
  const Case cases[] = {
      {0, 0, 100, 0, 0},          {255, 0, 100, 0, 100},      {51, 0, 100, 0, 20},
      {128, -170, 170, 128, 0},   {0, -170, 170, 128, -85.33333f}, {255, -170, 170, 128, 84.666664f},
      {96, -200, 200, 96, 0},     {0, -200, 200, 96, -75.294116f}, {255, -200, 200, 96, 124.70588f},
      {300, 0, 100, 0, 100},      {-5, 0, 100, 0, 0},         {1000, -170, 170, 128, 170},
  };
  CoCoUncompress decoder;
  for (const Case& c : cases) {
    // The last argument, 255, is the code full scale that the rule divides by.
    EXPECT_FLOAT_EQ(decoder.GetDecodedValue(c.code, c.low, c.high, c.offset, 255), c.expected) << c.code;
  }
  // SetDataToRange clamps to [low, high] and returns values inside the range unchanged.
  EXPECT_EQ(decoder.SetDataToRange(-1, 0, 10), 0);
  EXPECT_EQ(decoder.SetDataToRange(11, 0, 10), 10);
  EXPECT_EQ(decoder.SetDataToRange(3.5f, 0, 10), 3.5f);
}

// A block of zero bytes has consistent (even, zero) parity everywhere, key
// and scramble byte 0: every code is 0.
TEST(CoCoUncompressValues, ZeroBlockGolden) {
  std::vector<std::uint8_t> block(kReportedBlockBytes, 0);
  Decoded d = Decode(block);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(d.status, 1);
  for (int p = 0; p < 57; ++p) {
    EXPECT_EQ(d.out[3 * p + 0], 0.0f);
    EXPECT_NEAR(d.out[3 * p + 1], -85.33, 0.005);
    EXPECT_NEAR(d.out[3 * p + 2], -75.29, 0.005);
  }
  // A successful decode writes 57 records only, unlike a failed one, which clears 149.
  EXPECT_EQ(d.out[3 * 57], kSentinel) << "only 57 records are written";
}

// --- the key pairing ----------------------------------------------------------------

TEST(CoCoUncompressKeys, PairingRotatesByOneKeyBytePerPair) {
  // Pairs 0..28 are checked. In each pair the codes use every key byte 0..5 exactly once, and the
  // next pair shifts each code's key byte by one mod 6. Example: if code 0 of pair 0 uses key byte
  // 5, code 0 of pair 1 uses key byte 0.
  for (int pair = 0; pair < 29; ++pair) {
    std::set<int> used;
    for (int code = 0; code < calibration_block::kCodesPerPair; ++code) {
      int key = calibration_block::KeyByteFor(pair, code);
      ASSERT_GE(key, 0);
      ASSERT_LT(key, 6);
      used.insert(key);
      EXPECT_EQ(calibration_block::KeyByteFor(pair + 1, code), (key + 1) % 6);
    }
    EXPECT_EQ(used.size(), 6u) << "pair " << pair << " uses every key byte once";
  }
  // The reported block is the decoded block plus one leading byte, which Decode skips.
  EXPECT_EQ(calibration_block::kBytes, 266);
  EXPECT_EQ(calibration_block::kReportedBytes, 267);
}

// --- round trips ----------------------------------------------------------------------

TEST(CoCoUncompressRoundTrip, SyntheticCodesDecodeExactly) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    CalibrationBlockContents c = SyntheticContents(seed);
    Decoded d = Decode(EncodeCalibrationBlock(c));
    ASSERT_EQ(d.result, 1) << "seed " << seed;
    ASSERT_EQ(d.status, 1);
    ExpectPatchesOf(d, c);
  }
}

// 57 Lab patches through the encoder and back land within half a code step.
TEST(CoCoUncompressRoundTrip, LabPatchesWithinHalfACodeStep) {
  // The a and b draws stay inside the decodable ranges (about -85.33..84.67 and -75.29..124.71),
  // so clamping never adds error. Half a code step is 0.196 for L, 0.333 for a and 0.392 for b,
  // plus 1e-4 of float slack.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> L(0.0f, 100.0f), a(-85.0f, 84.0f), b(-75.0f, 124.0f);
  // The sets are the nominal printer's patches, a varied printer's patches and five random sets.
  std::vector<std::array<tagLAB, 57>> sets;
  sets.push_back(PatchSet57(NominalPrinter()));
  sets.push_back(PatchSet57(Varied(NominalPrinter(), 1.1f, 0.9f, 1.05f)));
  for (int i = 0; i < 5; ++i) {
    std::array<tagLAB, 57> set;
    for (tagLAB& p : set) p = {L(rng), a(rng), b(rng)};
    sets.push_back(set);
  }
  for (const auto& set : sets) {
    Decoded d = Decode(EncodeCalibrationBlock(BlockForPatches(set.data())));
    ASSERT_EQ(d.result, 1);
    for (int p = 0; p < 57; ++p) {
      EXPECT_LE(std::fabs(d.out[3 * p + 0] - set[p].L), 0.5f * 100.0f / 255.0f + 1e-4f) << p;
      EXPECT_LE(std::fabs(d.out[3 * p + 1] - set[p].a), 0.5f * 170.0f / 255.0f + 1e-4f) << p;
      EXPECT_LE(std::fabs(d.out[3 * p + 2] - set[p].b), 0.5f * 200.0f / 255.0f + 1e-4f) << p;
    }
  }
}

TEST(CoCoUncompressRoundTrip, HeaderValuesAreKept) {
  CalibrationBlockContents c = SyntheticContents(3);
  std::vector<std::uint8_t> block = EncodeCalibrationBlock(c);
  CoCoUncompress decoder;
  // The output is exactly 149 records with no sentinel room, the most the decoder writes on any
  // path these tests show.
  std::vector<float> out(3 * 149);
  short status = 0;
  ASSERT_EQ(decoder.Uncompress(block.data() + 1, out.data(), 0, &status, kSubFamily), 1);
  // After the call, the decoder's members hold the decoded header: its 12-bit value, four header
  // bytes and the patch count.
  EXPECT_EQ(decoder.mHeaderValue, 0xABC);
  EXPECT_EQ(decoder.mHeaderBytes[0], c.headerBytes[0]);
  EXPECT_EQ(decoder.mHeaderBytes[1], c.headerBytes[1]);
  EXPECT_EQ(decoder.mHeaderBytes[2], c.headerBytes[2]);
  EXPECT_EQ(decoder.mHeaderBytes[3], c.headerBytes[3]);
  EXPECT_EQ(decoder.mBlockPatchCount, 57);
}

// The decoder reads exactly the block's 266 bytes (a heap block of that
// size: the sanitizers see any read past it) and corrects only its copy.
TEST(CoCoUncompressRoundTrip, ReadsOnlyTheBlockAndLeavesItAlone) {
  CalibrationBlockContents c = SyntheticContents(4);
  std::vector<std::uint8_t> reported = EncodeCalibrationBlock(c);
  // One data bit in patch table 3 is flipped, so the decoder must correct it. This test checks
  // that the correction happens in its own copy and the caller's bytes stay as given.
  FlipBit(reported, DataBit(PatchTable(3), 1, 1));
  std::vector<std::uint8_t> exact(reported.begin() + 1, reported.end());
  ASSERT_EQ(exact.size(), 266u);
  std::vector<std::uint8_t> before = exact;
  CoCoUncompress decoder;
  std::vector<float> out(3 * 149);
  short status = 0;
  ASSERT_EQ(decoder.Uncompress(exact.data(), out.data(), 0, &status, kSubFamily), 1);
  EXPECT_EQ(exact, before);
  for (int p = 0; p < 57; ++p) {
    ASSERT_FLOAT_EQ(out[3 * p], DecodeByRule(c.codes[p]).L);
  }
}

// --- damage ----------------------------------------------------------------------------

struct DamageCase {
  // The fields give a description, the bits to flip, the sub-family to decode under, whether the
  // decode succeeds, and, for a success, whether the values are unchanged.
  const char* what;
  std::vector<BlockBit> flips;
  tagPrinterSubFamily subFamily;
  bool decodes;
  bool clean;  // decoded values equal those of the undamaged block
};

// Patterns: one data bit is corrected; one parity bit, or two bits anywhere in a patch or header
// table, fails the decode. Flips in parity slots the decoder does not read change nothing.
// Sub-family 30 tolerates header damage but not a bad patch table. Key damage never fails, but two
// key bits leave a wrong key.
std::vector<DamageCase> DamageCases() {
  const BlockTable t5 = PatchTable(5);
  const BlockTable header = HeaderTable();
  const BlockTable key = KeyTable();
  std::vector<DamageCase> cases = {
      {"no damage", {}, kSubFamily, true, true},
      {"one data bit in patch table 5", {DataBit(t5, 2, 3)}, kSubFamily, true, true},
      {"first and last data bit of patch table 5", {DataBit(t5, 0, 0)}, kSubFamily, true, true},
      {"last data bit of patch table 5", {DataBit(t5, 5, 7)}, kSubFamily, true, true},
      {"one row parity bit of patch table 5", {RowParityBit(t5, 4)}, kSubFamily, false, false},
      {"one column parity bit of patch table 5", {ColumnParityBit(t5, 6)}, kSubFamily, false, false},
      {"two bits in one row of patch table 5", {DataBit(t5, 1, 2), DataBit(t5, 1, 6)}, kSubFamily, false, false},
      {"two bits in one column of patch table 5", {DataBit(t5, 0, 4), DataBit(t5, 3, 4)}, kSubFamily, false, false},
      {"two bits, other rows and columns", {DataBit(t5, 0, 1), DataBit(t5, 4, 5)}, kSubFamily, false, false},
      {"a data bit and its row parity bit", {DataBit(t5, 2, 3), RowParityBit(t5, 2)}, kSubFamily, false, false},
      {"the parity bit the decoder does not read", {RowParityBit(t5, 6)}, kSubFamily, true, true},
      {"the unused last parity bit of a patch table", {{t5.parityOffset + 1, 7}}, kSubFamily, true, true},
      {"the unused last four bits of the header parity", {{25, 4}, {25, 7}}, kSubFamily, true, true},
      {"one unused data bit of patch table 28", {DataBit(PatchTable(28), 4, 0)}, kSubFamily, true, true},
      {"two unused data bits of patch table 28", {DataBit(PatchTable(28), 4, 0), DataBit(PatchTable(28), 4, 1)},
       kSubFamily, false, false},
      {"one data bit in patch table 28", {DataBit(PatchTable(28), 2, 7)}, kSubFamily, true, true},
      {"one data bit in the header's scramble byte", {DataBit(header, 2, 10)}, kSubFamily, true, true},
      {"one header parity bit", {RowParityBit(header, 9)}, kSubFamily, false, false},
      {"two header bits in one row", {DataBit(header, 8, 0), DataBit(header, 8, 9)}, kSubFamily, false, false},
      {"sub-family 30: two header bits in one row", {DataBit(header, 8, 0), DataBit(header, 8, 9)},
       kTolerantSubFamily, true, true},
      {"sub-family 30: one header parity bit", {RowParityBit(header, 0)}, kTolerantSubFamily, true, true},
      {"sub-family 30: header damage and a bad patch table",
       {DataBit(header, 8, 0), DataBit(header, 8, 9), RowParityBit(t5, 1)}, kTolerantSubFamily, false, false},
      {"one key bit (corrected before use)", {DataBit(key, 3, 5)}, kSubFamily, true, true},
      {"one key parity bit", {ColumnParityBit(key, 2)}, kSubFamily, true, true},
      {"two key bits in one row (never fails)", {DataBit(key, 3, 5), DataBit(key, 3, 1)}, kSubFamily, true, false},
  };
  // One flipped bit in every table at once: each is corrected.
  DamageCase everywhere{"one data bit in every table", {DataBit(header, 10, 15), DataBit(key, 0, 0)}, kSubFamily,
                        true, true};
  // Each of the 29 patch tables gets one bit at row k % 6 and column (k * 3) % 8, so the rows and
  // columns vary between tables. For example, table 7 gets row 1, column 5.
  for (int k = 0; k < 29; ++k) everywhere.flips.push_back(DataBit(PatchTable(k), k % 6, (k * 3) % 8));
  cases.push_back(everywhere);
  return cases;
}

// Each case starts from a fresh copy of the same clean block, so flips never add up across cases.
TEST(CoCoUncompressDamage, TableOfDamage) {
  const CalibrationBlockContents contents = SyntheticContents(11);
  const std::vector<std::uint8_t> clean = EncodeCalibrationBlock(contents);
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> block = clean;
    for (const BlockBit& bit : c.flips) FlipBit(block, bit);
    Decoded d = Decode(block, c.subFamily);
    if (!c.decodes) {
      EXPECT_EQ(d.result, 0);
      EXPECT_EQ(d.status, 3);
      // A failed decode must return 0 with status 3 and zero exactly 149 records. ASSERT stops the
      // case at the first uncleared float.
      for (int i = 0; i < 3 * 149; ++i) ASSERT_EQ(d.out[i], 0.0f) << "record " << i / 3 << " cleared";
      EXPECT_EQ(d.out[3 * 149], kSentinel) << "149 records are cleared, no more";
      continue;
    }
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.status, 1);
    if (c.clean) {
      ExpectPatchesOf(d, contents);
    } else {
      bool differs = false;
      // Only the L components are compared. One differing L is enough to show that the key was
      // used wrongly rather than corrected.
      for (int p = 0; p < 57; ++p) differs |= d.out[3 * p] != DecodeByRule(contents.codes[p]).L;
      EXPECT_TRUE(differs) << "a wrong key descrambles wrongly";
    }
  }
}

// TestChecksum on a small table: one flipped data bit is found by its row
// and column and inverted back; any other pattern is counted and left.
TEST(CoCoUncompressDamage, TestChecksumCorrectsOnlyASingleBit) {
  // The table is 3 rows by 4 columns of one-bit bytes. Row 0 is 1,0,1,1, whose sum 3 gives row
  // parity 1; column 0 is 1,0,1, which gives column parity 0.
  const int rows = 3;
  const int cols = 4;
  const std::uint8_t good[rows * cols] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1};
  // Row parities 1, 1, 0; the unread bit; column parities 0, 1, 1, 0.
  const std::uint8_t parityBits[8] = {1, 1, 0, 0, 0, 1, 1, 0};
  std::uint8_t parity = 0;
  // The parity bits are packed MSB first into one byte: row parities, the unread slot, then column
  // parities. The pattern 1,1,0,0,0,1,1,0 gives 0xC6.
  for (int i = 0; i < 8; ++i) parity = static_cast<std::uint8_t>(parity | (parityBits[i] << (7 - i)));

  struct Case {
    const char* what;
    std::vector<int> flips;  // data bits to invert
    int parityFlip;          // parity bit to invert, -1 none
    short expected;
    bool restored;
  };
  // Expected results: 0 for good or corrected, otherwise the count of mismatched rows plus
  // columns. Flipping bits 0 and 6 (row 0 col 0 and row 1 col 2) gives 2 rows + 2 columns = 4.
  // Flipping bits 4 and 6 (same row) gives 2 columns.
  const Case cases[] = {
      {"good", {}, -1, 0, true},
      {"one data bit", {6}, -1, 0, true},
      {"one row parity bit", {}, 1, 1, false},
      {"one column parity bit", {}, 6, 1, false},
      {"the unread parity bit", {}, 3, 0, true},
      {"two bits in one row", {4, 6}, -1, 2, false},
      {"two bits in one column", {1, 9}, -1, 2, false},
      {"two bits apart", {0, 6}, -1, 4, false},
  };
  CoCoUncompress decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t bits[rows * cols];
    std::memcpy(bits, good, sizeof bits);
    for (int f : c.flips) bits[f] ^= 1;
    std::uint8_t damaged[rows * cols];
    std::memcpy(damaged, bits, sizeof bits);
    std::uint8_t p = parity;
    // 0x80 >> i reaches parity bit i in MSB-first order. Index 3 is the unread slot, so flipping
    // it still returns 0.
    if (c.parityFlip >= 0) p = static_cast<std::uint8_t>(p ^ (0x80 >> c.parityFlip));
    std::uint8_t parityBytes[2] = {p, 0};
    // The second parity byte is 0, because this table's 8 parity bits fit in the first byte.
    EXPECT_EQ(decoder.TestChecksum(bits, parityBytes, rows, cols), c.expected);
    if (c.restored) {
      EXPECT_EQ(std::memcmp(bits, good, sizeof bits), 0);
    } else {
      EXPECT_EQ(std::memcmp(bits, damaged, sizeof bits), 0) << "nothing is guessed";
    }
  }
}

TEST(CoCoUncompressDamage, BitTablesPackAndUnpack) {
  CoCoUncompress decoder;
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uint8_t raw[22];
  for (auto& v : raw) v = static_cast<std::uint8_t>(byte(rng));
  std::uint8_t bits[176];
  // An 11 x 16 table is 176 bits. Bit i comes from byte i / 8, MSB first, as the loop below
  // checks.
  decoder.MakeBinTable(raw, bits, 11, 16);
  for (int i = 0; i < 176; ++i) ASSERT_EQ(bits[i], (raw[i / 8] >> (7 - i % 8)) & 1) << i;
  std::uint8_t packed[22];
  // Pre-filling with 0xEE makes any bit that MakeRawTable fails to write show up in the
  // comparison.
  std::memset(packed, 0xEE, sizeof packed);
  decoder.MakeRawTable(packed, bits, 11, 16);
  EXPECT_EQ(std::memcmp(packed, raw, sizeof raw), 0);

  // 3 x 3 bits fill one byte and the top bit of a second, which is cleared
  // first; the byte after is not touched.
  std::uint8_t nine[9] = {1, 0, 0, 0, 0, 0, 0, 1, 1};
  std::uint8_t out[3] = {0xFF, 0xFF, 0xFF};
  // The first eight bits 1,0,0,0,0,0,0,1 give 0x81. The ninth bit, 1, sets the top of a cleared
  // second byte, giving 0x80. The third byte keeps its 0xFF.
  decoder.MakeRawTable(out, nine, 3, 3);
  EXPECT_EQ(out[0], 0x81);
  EXPECT_EQ(out[1], 0x80);
  EXPECT_EQ(out[2], 0xFF);
}

// --- block types -------------------------------------------------------------------------

TEST(CoCoUncompressTypes, PhotoBlockIsRefusedUntouched) {
  std::vector<std::uint8_t> block = EncodeCalibrationBlock(SyntheticContents(2));
  // Type 1 is refused: result 0, status left at -1, and every float still a sentinel.
  Decoded d = Decode(block, kSubFamily, 1);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.status, -1) << "status untouched";
  for (float v : d.out) ASSERT_EQ(v, kSentinel);
}

TEST(CoCoUncompressTypes, UnknownTypeClearsEightyOneRecords) {
  std::vector<std::uint8_t> block = EncodeCalibrationBlock(SyntheticContents(2));
  Decoded d = Decode(block, kSubFamily, 2);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.status, 3);
  for (int i = 0; i < 3 * 81; ++i) ASSERT_EQ(d.out[i], 0.0f) << i;
  EXPECT_EQ(d.out[3 * 81], kSentinel);

  CoCoUncompress decoder;
  std::vector<float> out(3 * 149, kSentinel);
  // Uncompress57 given type 2 returns 0 and writes nothing, so the 81 records above are cleared by
  // Uncompress itself.
  EXPECT_EQ(decoder.Uncompress57(block.data() + 1, out.data(), 2, kSubFamily), 0);
  EXPECT_EQ(out[0], kSentinel);
}

}  // namespace
