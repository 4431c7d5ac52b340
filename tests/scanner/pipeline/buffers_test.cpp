// The byte queues: processed prefix and raw tail, moves between buffers, the
// image's budget and attributes from the store.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"

namespace {
// Eight distinct bytes, so each copied position can be checked by value.
const unsigned char kBytes[] = {1, 2, 3, 4, 5, 6, 7, 8};

// SetRawData returns 0 for zero length or null data and 1 on success. SetProcessedDataSize(3)
// turns the first three raw bytes into the processed prefix, so the raw pointer moves to the byte
// 4 and 5 raw bytes remain. GetProcessedData then takes bytes from the front: asking for 2 gives 1
// and 2, leaving 1 processed byte and 6 in all.
TEST(DataBuffer, RawThenProcessedThenTakenFromTheFront) {
  DataBuffer b;
  EXPECT_EQ(b.GetRawDataPtr(), nullptr);
  EXPECT_EQ(b.SetRawData(kBytes, 0), 0);
  EXPECT_EQ(b.SetRawData(nullptr, 3), 0);
  ASSERT_EQ(b.SetRawData(kBytes, 8), 1);
  EXPECT_EQ(b.GetRawDataSize(), 8);
  EXPECT_EQ(b.SetProcessedDataSize(-1), 0);
  ASSERT_EQ(b.SetProcessedDataSize(3), 1);
  EXPECT_EQ(*b.GetRawDataPtr(), 4);
  EXPECT_EQ(b.GetRawDataSize(), 5);
  unsigned char out[8] = {};
  EXPECT_EQ(b.GetProcessedData(out, 0), 0);
  EXPECT_EQ(b.GetProcessedData(out, 2), 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(b.GetProcessedDataSize(), 1);
  EXPECT_EQ(b.GetAllDataSize(), 6);
  // Asking for more than is processed returns only what is there: here one byte, the 3.
  EXPECT_EQ(b.GetProcessedData(out, 10), 1);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(b.GetProcessedData(out, 10), 0) << "nothing processed";
  // Processed count is limited to the size.
  b.SetProcessedDataSize(100);
  EXPECT_EQ(b.GetProcessedDataSize(), 5);
  // Once every byte is processed no raw tail is left, so the raw pointer is null.
  EXPECT_EQ(b.GetRawDataPtr(), nullptr);
}

// GetProcessedData into another DataBuffer appends the bytes there as raw, not processed.
// GetAllData copies processed and raw bytes together only when all of them fit, returns 0
// otherwise, and removes nothing. After 4 of a's 5 processed bytes are taken, a holds the byte 5
// plus 3 raw bytes.
TEST(DataBuffer, MovesIntoAnotherBufferAsRawAndCopiesAllWhenItFits) {
  DataBuffer a, c;
  a.SetRawData(kBytes, 8);
  a.SetProcessedDataSize(5);
  EXPECT_EQ(a.GetProcessedData(&c, 4), 4);
  EXPECT_EQ(c.GetRawDataSize(), 4);
  EXPECT_EQ(c.GetProcessedDataSize(), 0);
  unsigned char all[8] = {};
  EXPECT_EQ(a.GetAllData(all, 3), 0) << "four bytes do not fit three";
  EXPECT_EQ(a.GetAllData(all, 4), 4);
  EXPECT_EQ(all[0], 5);
  EXPECT_EQ(a.GetAllDataSize(), 4) << "copying all takes nothing";
  // Reset empties both the processed prefix and the raw tail.
  a.Reset();
  EXPECT_EQ(a.GetAllDataSize(), 0);
  EXPECT_EQ(a.GetProcessedDataSize(), 0);
}

// The budget is stride 3 times 2 lines, 6 bytes. The first append of 4 fits. The second keeps 2
// bytes and counts 2 over, and the third is counted over entirely, giving 6. SetRawData still
// returns 1 when bytes are dropped.
TEST(ImageData, BudgetBoundsDirectAppendsButNotMovedBytes) {
  ImageData image;
  EXPECT_EQ(image.GetTripletType(), TRIPLET_NOT_SET);
  image.SetAttributes(2, 2, 3, TRIPLET_GRAY, FLIP_NONE, COMPRESSION_OFF, 0);
  EXPECT_EQ(image.GetNumOfChannels(), 1);
  EXPECT_EQ(image.GetRemainingBudget(), 6);
  EXPECT_EQ(image.SetRawData(kBytes, 4), 1);
  EXPECT_EQ(image.SetRawData(kBytes, 4), 1);
  EXPECT_EQ(image.GetAllDataSize(), 6) << "the budget is stride x lines";
  EXPECT_EQ(image.SetRawData(kBytes, 4), 1);
  EXPECT_EQ(image.GetAllDataSize(), 6);
  EXPECT_EQ(image.GetOverBudget(), 6) << "2 bytes of the second append and all 4 of the third";
  DataBuffer source;
  source.SetRawData(kBytes, 8);
  source.SetProcessedDataSize(8);
  // Bytes moved in through GetProcessedData bypass the budget: 6 already held plus 8 moved gives
  // 14.
  source.GetProcessedData(&image, 8);
  EXPECT_EQ(image.GetAllDataSize(), 14) << "moved bytes pass without the budget";
  // New attributes empty the image and reset the interleave state.
  image.SetInterleaveInfo(8, 1, 2, 0, 0);
  // The compression level is kept only with COMPRESSION_ON; with COMPRESSION_OFF it reads back as
  // 0 even though 70 was passed.
  image.SetAttributes(4, 1, 12, TRIPLET_RGB, FLIP_SIDE, COMPRESSION_ON, 70);
  EXPECT_EQ(image.GetAllDataSize(), 0);
  EXPECT_EQ(image.GetOverBudget(), 0);
  EXPECT_EQ(image.GetInterleave(), 0);
  EXPECT_EQ(image.GetNumOfChannels(), 3);
  EXPECT_EQ(image.GetCompressionLevel(), 70);
  image.SetAttributes(4, 1, 12, TRIPLET_RGB, FLIP_SIDE, COMPRESSION_OFF, 70);
  EXPECT_EQ(image.GetCompressionLevel(), 0);
}

// Colour depth 3 gives BGR or RGB depending on BGRTORGB, and depth 1 is always gray. The flip
// follows FLATBEDSIDEFLIP for a flatbed scan and ADFSIDEFLIP when fromFeeder is 1.
TEST(ImageData, AttributesFromTheStore) {
  const struct {
    int depth, bgr, flatbedFlip, adfFlip, fromFeeder;
    TripletTypeEnum triplet;
    FlipEnum flip;
  } cases[] = {
      {3, 1, 0, 0, 0, TRIPLET_BGR, FLIP_NONE},  {3, 0, 1, 0, 0, TRIPLET_RGB, FLIP_SIDE},
      {1, 1, 1, 0, 1, TRIPLET_GRAY, FLIP_NONE}, {1, 0, 0, 1, 1, TRIPLET_GRAY, FLIP_SIDE},
  };
  for (const auto& c : cases) {
    FlatFileReader config;
    // 300 dpi over 25.4 mm, one inch, gives 300 pixels and 300 lines, so the stride is 300 times
    // the depth and the budget is the stride times 300.
    config.SetIntOption("CURRENTDPI", 300);
    config.SetIntOption("COLORDEPTH", c.depth);
    config.SetDoubleOption("CURRENTBRX", 25.4);
    config.SetDoubleOption("CURRENTBRY", 25.4);
    config.SetIntOption("BGRTORGB", c.bgr);
    config.SetIntOption("FLATBEDSIDEFLIP", c.flatbedFlip);
    config.SetIntOption("ADFSIDEFLIP", c.adfFlip);
    ImageData image;
    ASSERT_EQ(image.SetAttributes(&config, c.fromFeeder), 1);
    EXPECT_EQ(image.GetScanWidth(), 300);
    EXPECT_EQ(image.GetStride(), 300 * c.depth);
    EXPECT_EQ(image.GetRemainingBudget(), 300 * c.depth * 300);
    EXPECT_EQ(image.GetTripletType(), c.triplet);
    EXPECT_EQ(image.GetSideFlip(), c.flip);
  }
}
}  // namespace
