// The interleaving stage: even and odd half-lines merged, trim, offset and
// stride, the budget, and offsets the line cannot hold.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/pipeline/InterleaveHandler.h"

namespace {
// The helper builds an image of stride/channels pixels and the given lines and stride, then sets
// the delivered width, offset and trim. It marks every delivered byte processed, runs DoInterleave
// once and returns all bytes the image then holds.
std::vector<unsigned char> Merge(const std::vector<unsigned char>& delivered, int width, int stride, int offset,
                               int trim, int channels = 1, int lines = 10) {
  ImageData image;
  image.SetAttributes(stride / channels, lines, stride, channels == 3 ? TRIPLET_RGB : TRIPLET_GRAY, FLIP_NONE,
                      COMPRESSION_OFF, 0);
  image.SetInterleaveInfo(width, 1, offset, 0, trim);
  DataBuffer raw;
  raw.SetRawData(delivered.data(), static_cast<int>(delivered.size()));
  raw.SetProcessedDataSize(static_cast<int>(delivered.size()));
  InterleaveHandler stage;
  stage.DoInterleave(&raw, &image);
  std::vector<unsigned char> out(image.GetAllDataSize());
  image.GetAllData(out.data(), static_cast<int>(out.size()));
  return out;
}

// a0..a3 = 0xA0.., b0..b3 = 0xB0..
const std::vector<unsigned char> kLine = {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3};

// A delivered line carries the even half A0..A3 and then the odd half B0..B3, and merging
// alternates them. With stride 4 and offset 2 the output starts two bytes into the merged line A0
// B0 A1 B1 A2 B2 A3 B3, giving A1 B1 A2 B2.
TEST(Interleave, HalfLinesAreMergedPixelByPixel) {
  EXPECT_EQ(Merge(kLine, 8, 8, 0, 0),
            (std::vector<unsigned char>{0xA0, 0xB0, 0xA1, 0xB1, 0xA2, 0xB2, 0xA3, 0xB3}));
  EXPECT_EQ(Merge(kLine, 8, 4, 2, 0), (std::vector<unsigned char>{0xA1, 0xB1, 0xA2, 0xB2}));
  // Trim 1: each half starts one pixel in; the last pair has no source.
  EXPECT_EQ(Merge(kLine, 8, 8, 0, 1), (std::vector<unsigned char>{0xA1, 0xB1, 0xA2, 0xB2, 0xA3, 0xB3, 0, 0}));
}

// With three channels a pixel moves as a unit of three bytes: half 0's pixels (0,1,2) and
// (10,11,12) alternate with half 1's (100,101,102) and (110,111,112).
TEST(Interleave, ColourPixelsKeepTheirChannels) {
  std::vector<unsigned char> line;
  for (int half = 0; half < 2; ++half)
    for (int p = 0; p < 2; ++p)
      for (int c = 0; c < 3; ++c) line.push_back(static_cast<unsigned char>(half * 100 + p * 10 + c));
  EXPECT_EQ(Merge(line, 4, 12, 0, 0, 3),
            (std::vector<unsigned char>{0, 1, 2, 100, 101, 102, 10, 11, 12, 110, 111, 112}));
}

// 17 bytes are two 8-byte lines plus one byte. The two lines become 16 image bytes and the extra
// byte stays processed in the raw buffer. A later call with less than one whole line returns -1.
TEST(Interleave, SeveralLinesAndALeftOverPart) {
  std::vector<unsigned char> two = kLine;
  two.insert(two.end(), kLine.begin(), kLine.end());
  two.push_back(0x77);  // the start of a third line stays behind
  ImageData image;
  image.SetAttributes(8, 10, 8, TRIPLET_GRAY, FLIP_NONE, COMPRESSION_OFF, 0);
  image.SetInterleaveInfo(8, 1, 0, 0, 0);
  DataBuffer raw;
  raw.SetRawData(two.data(), 17);
  raw.SetProcessedDataSize(17);
  InterleaveHandler stage;
  EXPECT_EQ(stage.DoInterleave(&raw, &image), 1);
  EXPECT_EQ(image.GetAllDataSize(), 16);
  EXPECT_EQ(raw.GetProcessedDataSize(), 1);
  EXPECT_EQ(stage.DoInterleave(&raw, &image), -1) << "not one delivered line";
}

// Three delivered lines go into an image of 2 lines with stride 8, so only 16 bytes are kept.
TEST(Interleave, MergedLinesAreHeldToTheBudget) {
  std::vector<unsigned char> three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), kLine.begin(), kLine.end());
  EXPECT_EQ(Merge(three, 8, 8, 0, 0, 1, 2).size(), 16u);
}

// The merged line is A0 B0 A1 B1 A2 B2 A3 B3. Offset 6 reads A3 B3 and then runs past the end,
// which gives zeros. Offset -2 gives two zeros before A0 B0, and a huge offset gives all zeros.
TEST(Interleave, OffsetsAndStridesPastTheLineGiveZerosNotForeignBytes) {
  EXPECT_EQ(Merge(kLine, 8, 4, 6, 0), (std::vector<unsigned char>{0xA3, 0xB3, 0, 0}));
  EXPECT_EQ(Merge(kLine, 8, 4, -2, 0), (std::vector<unsigned char>{0, 0, 0xA0, 0xB0}));
  EXPECT_EQ(Merge(kLine, 8, 4, 100000, 0), (std::vector<unsigned char>{0, 0, 0, 0}));
  // A trim that would read before or past the half stays zero.
  EXPECT_EQ(Merge(kLine, 8, 4, 0, -5), (std::vector<unsigned char>{0, 0, 0, 0}));
}

// Without SetInterleaveInfo, DoInterleave returns 0 and moves all 5 processed bytes into the image
// despite its 2-byte budget. The 3 raw bytes stay behind.
TEST(Interleave, NoInterleavingMovesEveryProcessedByte) {
  ImageData image;
  image.SetAttributes(2, 1, 2, TRIPLET_GRAY, FLIP_NONE, COMPRESSION_OFF, 0);
  DataBuffer raw;
  raw.SetRawData(kLine.data(), 8);
  raw.SetProcessedDataSize(5);
  InterleaveHandler stage;
  EXPECT_EQ(stage.DoInterleave(&raw, &image), 0);
  EXPECT_EQ(image.GetAllDataSize(), 5) << "moved without the budget";
  EXPECT_EQ(raw.GetAllDataSize(), 3);
}

// A delivered width of 0 yields no bytes and the call returns instead of looping.
TEST(Interleave, AWidthOfZeroNeverLoops) {
  EXPECT_TRUE(Merge(kLine, 0, 4, 0, 0).empty());
}
}  // namespace
