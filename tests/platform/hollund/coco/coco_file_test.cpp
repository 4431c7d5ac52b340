// The calibration file "coco.lut": its layout tables, the paper index and
// quality class, where a coefficient table sits, the byte-copy accessors and
// the byte-order conversion. Files come from the test writer, which lays
// them out with its own offsets, so the writer and the product's tables
// check each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoByteOrder.h"
#include "platform/hollund/coco/CoCoFileLayout.h"
#include "tools/make-coco/CoCoLutWriter.h"

namespace {

using namespace coco_file;

struct Block {
  std::uint32_t offset, bytes, elementSize;
};

// The file's blocks in file order with the element size of their values
// (1: bytes, not converted).
const Block kExpectedLayout[14] = {
    {0, 768, 1},      {768, 768, 1},    {1536, 684, 4},   {2220, 684, 4},   {2904, 4512, 2},
    {7416, 6000, 1},  {13416, 588, 4},  {14004, 588, 4},  {14592, 1956, 2}, {16548, 9680, 1},
    {26228, 2, 2},    {26230, 220, 4},  {26450, 2, 2},    {26452, 88, 4},
};

const BlockInfo kExpectedInfo[10] = {
    {1536, 171, 4}, {2220, 171, 4}, {2904, 2256, 2}, {13416, 147, 4}, {14004, 147, 4},
    {14592, 978, 2}, {26228, 1, 2},  {26230, 55, 4},  {26450, 1, 2},   {26452, 22, 4},
};

TEST(CoCoFileLayout, FourteenBlocksTileTheFile) {
  ASSERT_EQ(kLayoutRows, 14u);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < kLayoutRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kLayout[i].offset, kExpectedLayout[i].offset);
    EXPECT_EQ(kLayout[i].bytes, kExpectedLayout[i].bytes);
    EXPECT_EQ(kLayout[i].elementSize, kExpectedLayout[i].elementSize);
    EXPECT_EQ(kLayout[i].offset, next);
    next = kLayout[i].offset + kLayout[i].bytes;
  }
  EXPECT_EQ(next, kCoCoFileSize);
  EXPECT_EQ(kCoCoFileSize, 26540u);
}

TEST(CoCoFileLayout, TenConvertedBlocksAreTheMultiByteBlocks) {
  ASSERT_EQ(kBlockInfoRows, 10u);
  std::size_t info = 0;
  for (const Block& block : kExpectedLayout) {
    if (block.elementSize == 1) {
      continue;
    }
    ASSERT_LT(info, kBlockInfoRows);
    SCOPED_TRACE(info);
    EXPECT_EQ(mCoCoDataBlockInfo[info].offset, kExpectedInfo[info].offset);
    EXPECT_EQ(mCoCoDataBlockInfo[info].count, kExpectedInfo[info].count);
    EXPECT_EQ(mCoCoDataBlockInfo[info].elementSize, kExpectedInfo[info].elementSize);
    // Each converted block covers its layout block exactly.
    EXPECT_EQ(mCoCoDataBlockInfo[info].offset, block.offset);
    EXPECT_EQ(mCoCoDataBlockInfo[info].count * mCoCoDataBlockInfo[info].elementSize, block.bytes);
    ++info;
  }
  EXPECT_EQ(info, kBlockInfoRows);
}

// The paper index by the file's rules, written out case by case.
int ExpectedPaperIndex(int media) {
  switch (media) {
    case 2: case 14: case 15: return 1;
    case 3: case 9: case 13: return 2;
    case 7: return 3;
    case 8: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    default: return 0;
  }
}

TEST(CoCoFileLayout, PaperIndexTableHasEightRows) {
  ASSERT_EQ(kPaperIndexRows, 8u);
  const int expectedIndex[8] = {1, 2, 3, 4, 5, 6, 7, 0};
  for (std::size_t i = 0; i < kPaperIndexRows; ++i) {
    EXPECT_EQ(kPaperIndex[i].paperIndex, expectedIndex[i]);
  }
  EXPECT_EQ(kPaperIndex[7].mediaCount, 0) << "the last row is the index of every other media value";
}

// Every media value the caller can pass (the colour element passes the
// engine's mapped media type, so some of these never arrive through the
// pipeline), with every quality.
TEST(CoCoFileLayout, PaperIndexAndQualityClassForEveryMediaValue) {
  CoCo coco;
  for (int media = 0; media < 256; ++media) {
    for (int quality = 0; quality <= 5; ++quality) {
      std::uint8_t paper = 99;
      std::uint8_t high = 99;
      coco.GetHostCocoPaerQuality(static_cast<std::uint8_t>(media), static_cast<std::uint8_t>(quality), &paper,
                                  &high);
      bool betterStaysNormal = media == 3 || media == 7 || media == 8 || media == 9;
      int expectedHigh = quality == 4 || (quality == 3 && !betterStaysNormal) ? 1 : 0;
      ASSERT_EQ(paper, ExpectedPaperIndex(media)) << "media " << media;
      ASSERT_EQ(high, expectedHigh) << "media " << media << " quality " << quality;
    }
  }
}

struct TableCase {
  bool twoHeads;
  int media;
  int quality;
  std::size_t offset;
};

TEST(CoCoFileLayout, CoefficientTableOffsets) {
  const TableCase cases[] = {
      {false, 2, 4, 8541},   // paper 1, high: 7416 + 750 + 375
      {false, 3, 3, 8916},   // paper 2, better stays normal: 7416 + 2 x 750
      {false, 10, 4, 7791},  // paper 0, high
      {false, 1, 1, 7416},   // paper 0, normal
      {false, 6, 3, 7416 + 7 * 750 + 375},
      {true, 2, 4, 16548 + 1210 + 605},
      {true, 7, 3, 16548 + 3 * 1210},
      {true, 6, 4, 16548 + 7 * 1210 + 605},  // the last table ends with the block
  };
  CoCo coco;
  std::vector<std::uint8_t> file(kCoCoFileSize);
  for (const TableCase& c : cases) {
    std::uint8_t* table = coco.GetCoefficientTable(c.twoHeads, static_cast<std::uint8_t>(c.media),
                                                   static_cast<std::uint8_t>(c.quality), file.data());
    EXPECT_EQ(static_cast<std::size_t>(table - file.data()), c.offset)
        << (c.twoHeads ? "two heads" : "one head") << " media " << c.media << " quality " << c.quality;
  }
}

// The default test file fills table (paper p, class q) with 100 - 4p - 2q:
// the product's choice lands on the whole table the writer put there.
TEST(CoCoFileLayout, CoefficientTableFromWrittenFile) {
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  CoCo coco;
  for (int media = 0; media <= 18; ++media) {
    for (int quality : {2, 3, 4}) {
      std::uint8_t paper = 0;
      std::uint8_t high = 0;
      coco.GetHostCocoPaerQuality(static_cast<std::uint8_t>(media), static_cast<std::uint8_t>(quality), &paper,
                                  &high);
      const std::uint8_t* table = coco.GetCoefficientTable(false, static_cast<std::uint8_t>(media),
                                                           static_cast<std::uint8_t>(quality), file.data());
      std::vector<std::uint8_t> expected(375, static_cast<std::uint8_t>(100 - 4 * paper - 2 * high));
      EXPECT_EQ(std::vector<std::uint8_t>(table, table + 375), expected) << "media " << media;
    }
  }
}

// The byte-copy accessors read every value of the file where the writer
// put it, also with the buffer one byte off any alignment (the thresholds
// at 26230 are never 4-byte aligned).
TEST(CoCoFileAccess, AccessorsReadAtAnyAlignment) {
  vsd::cocowriter::CoCoLutContents contents = vsd::cocowriter::DefaultCoCoLutContents();
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(contents);
  for (std::size_t shift : {0u, 1u, 2u, 3u}) {
    std::vector<std::uint8_t> buffer(shift + file.size());
    std::memcpy(buffer.data() + shift, file.data(), file.size());
    const std::uint8_t* f = buffer.data() + shift;
    SCOPED_TRACE(shift);
    EXPECT_EQ(ReadU16(f, kThresholdBlock), 19);
    for (int i = 0; i < 55; ++i) {
      EXPECT_EQ(ReadFloat(f, kThresholds + 4 * i), contents.thresholds[i]);
    }
    tagLAB first[57];
    ReadLabs(f, kFirstReference, 57, first);
    for (int p = 0; p < 57; ++p) {
      EXPECT_EQ(first[p].L, contents.firstReference[p].L);
      EXPECT_EQ(first[p].b, contents.firstReference[p].b);
      tagLAB second = ReadLab(f, kSecondReference + 12 * p);
      EXPECT_EQ(second.a, contents.secondReference[p].a);
    }
    for (int d = 0; d < 6; ++d) {
      EXPECT_EQ(ReadS16(f, kModel + 2 * d), contents.modelDivisors[d]);
    }
    EXPECT_EQ(ReadS16(f, kModel + 12 + 2 * (18 * 124 + 17)), contents.modelCoefficients[124][17]);
    EXPECT_EQ(ReadS16(f, kModel + 12 + 2 * (18 * 31 + 6)), contents.modelCoefficients[31][6]);
    EXPECT_EQ(f[kGridMaps + 256 + 200], contents.gridMaps[1][200]);
    EXPECT_EQ(f[kCurves + 512 + 17], contents.curves[2][17]);
  }
}

// Where each converted block's elements are, by the file's layout.
bool InConvertedBlock(std::size_t offset, std::size_t* elementStart, std::size_t* elementSize) {
  for (const BlockInfo& b : kExpectedInfo) {
    if (offset >= b.offset && offset < b.offset + b.count * b.elementSize) {
      *elementSize = b.elementSize;
      *elementStart = offset - (offset - b.offset) % b.elementSize;
      return true;
    }
  }
  return false;
}

TEST(CoCoFileByteOrder, NoChangeOnThisHost) {
  ASSERT_FALSE(kHostBigEndian) << "these tests expect a little-endian host";
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  std::vector<std::uint8_t> converted = file;
  CoCo coco;
  coco.MakeCoCoBinEndianIndependant(converted.data());
  coco.MakeCoCoBinEndianIndependant(converted.data());
  EXPECT_EQ(converted, file);
  // Read in host order straight away.
  EXPECT_EQ(ReadU16(converted.data(), kThresholdBlock), kThresholdVersion);
}

// The conversion a big-endian host needs: every element of the ten blocks
// reversed, every other byte as it was.
TEST(CoCoFileByteOrder, ReversesEveryElementOfTheConvertedBlocks) {
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  std::vector<std::uint8_t> swapped = file;
  ReverseBlockByteOrder(swapped.data());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    std::size_t start = 0;
    std::size_t size = 0;
    std::uint8_t expected = file[i];
    if (InConvertedBlock(i, &start, &size)) {
      expected = file[start + (size - 1 - (i - start))];
    }
    ASSERT_EQ(swapped[i], expected) << "byte " << i;
    changed += swapped[i] != file[i];
  }
  EXPECT_GT(changed, 5000u) << "most of the test file's values are not palindromes";
  ReverseBlockByteOrder(swapped.data());
  EXPECT_EQ(swapped, file) << "a second reversal swaps the values back";
}

// The colour element hands one buffer to the correction of every bin; on a
// big-endian host only the first correction converts it.
TEST(CoCoFileByteOrder, BigEndianHostConvertsABufferOnce) {
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  std::vector<std::uint8_t> once = file;
  ReverseBlockByteOrder(once.data());

  std::vector<std::uint8_t> buffer = file;
  EXPECT_TRUE(InFileByteOrder(buffer.data()));
  for (int bin = 0; bin < 3; ++bin) {
    ConvertToHostOrder(buffer.data(), true);
    ASSERT_EQ(buffer, once) << "after bin " << bin;
  }
  EXPECT_FALSE(InFileByteOrder(buffer.data()));
  EXPECT_EQ(buffer[kThresholdBlock], 0);
  EXPECT_EQ(buffer[kThresholdBlock + 1], 19);

  std::vector<std::uint8_t> little = file;
  ConvertToHostOrder(little.data(), false);
  EXPECT_EQ(little, file);
}

}  // namespace
