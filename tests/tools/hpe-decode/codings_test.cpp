// The decoder's codings and stream reading on codes written by hand from the
// codings' rules: delta-row commands with field extensions and runs, unit
// coder headers in both directions with the final padding, word coder
// blocks in repeat and zero form in both directions, and refusals of
// codes that run past their end.
#include <gtest/gtest.h>

#include <vector>

#include "CommandStream.h"
#include "RowCodes.h"

namespace hpedecode {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RowCode, AppliesReplacementsAndRunsToTheSeedRow) {
  struct Case {
    const char* what;
    Bytes seed, code, row;
  };
  Bytes seed30(30, 0x11);
  Bytes one20 = seed30;
  one20[20] = 0xAB;
  Bytes eight = seed30;
  for (int i = 0; i < 8; ++i) eight[i] = static_cast<uint8_t>(i + 1);
  Bytes pair = seed30;
  pair[3] = pair[4] = 0x5A;
  Bytes at270(300, 0);
  at270[270] = 7;
  const Case cases[] = {
      {"empty code keeps the seed row", seed30, {}, seed30},
      {"offset 20: field 15, extension 5", seed30, {0x78, 0x05, 0xAB}, one20},
      {"eight bytes: count field 7, extension 0", seed30, {0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}, eight},
      {"run of two at offset 3: field 3, extension 0", seed30, {0xE1, 0x00, 0x01, 0x5A}, pair},
      {"offset 270: field 15, extensions FF 00", Bytes(300, 0), {0x78, 0xFF, 0x00, 0x07}, at270},
  };
  for (const Case& c : cases) {
    Bytes row;
    ASSERT_TRUE(DecodeRowCode(c.code.data(), c.code.size(), c.seed, row)) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
}

TEST(RowCode, RefusesCodesThatOverrunTheCodeOrTheRow) {
  const Bytes seed(10, 0);
  const Bytes bad[] = {
      {0x07},                    // count extension missing
      {0x02, 1, 2},              // three bytes announced, two given
      {0x78, 0x00, 1},           // offset 15 past a 10-byte row
      {0x81, 0x05, 0x01},        // run pair cut short
      {0x81, 0x05, 0x01, 0x02},  // run longer than its command
      {0x7F, 0xFF},              // extension never ends
  };
  for (const Bytes& code : bad) {
    Bytes row;
    EXPECT_FALSE(DecodeRowCode(code.data(), code.size(), seed, row)) << int(code[0]);
  }
}

TEST(Units, HeadersSayWhichBytesArePresentInEachDirection) {
  Bytes plane;
  // One all-zero unit: header 00 00 00, then padding to 4 with bit 22 set.
  const Bytes zero = {0x40, 0x00, 0x00, 0x00};
  ASSERT_TRUE(DecodeUnits(zero.data(), zero.size(), true, plane));
  EXPECT_EQ(plane, Bytes(20, 0));

  // Left to right the first byte is examined fourth: bit 16.
  const Bytes first = {0x01, 0x00, 0x00, 0xC3};
  ASSERT_TRUE(DecodeUnits(first.data(), first.size(), true, plane));
  Bytes want(20, 0);
  want[0] = 0xC3;
  EXPECT_EQ(plane, want);

  // Right to left two units, taken from the end: the first unit coded is
  // the plane's last 20 bytes; its byte 0 is examined last (bit 0).
  const Bytes backwards = {0x00, 0x00, 0x01, 0x77, 0x40, 0x00, 0x00, 0x00};
  ASSERT_TRUE(DecodeUnits(backwards.data(), backwards.size(), false, plane));
  want.assign(40, 0);
  want[20] = 0x77;
  EXPECT_EQ(plane, want);

  const Bytes cut = {0x0F, 0x00, 0x00, 0x01};  // four bytes announced, one given
  EXPECT_FALSE(DecodeUnits(cut.data(), cut.size(), true, plane));
}

// The size a unit code unpacks to, read from its headers before it is
// decoded, is what decoding it gives.
TEST(Units, SizeFromTheHeadersIsTheDecodedSize) {
  const struct {
    const char* name;
    Bytes code;
    uint64_t bytes;
  } kCases[] = {
      {"one zero unit, padded", {0x40, 0x00, 0x00, 0x00}, 20},
      {"two zero units, no last-unit bit", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 40},
      {"bits 20 and 21 announce no bytes", {0x30, 0x00, 0x01, 0xAA, 0x40, 0x00, 0x00, 0x00}, 40},
      {"all twenty bytes, then a last unit of two",
       [] {
         Bytes b = {0x0F, 0xFF, 0xFF};
         b.resize(23, 0x11);
         b.insert(b.end(), {0x40, 0x00, 0x03, 0x22, 0x33, 0x00, 0x00});
         return b;
       }(),
       40},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnitCodedBytes(c.code.data(), c.code.size()), c.bytes);
    Bytes plane;
    ASSERT_TRUE(DecodeUnits(c.code.data(), c.code.size(), true, plane));
    EXPECT_EQ(plane.size(), c.bytes);
  }
}

TEST(Words, RepeatAndZeroMasksInBothDirections) {
  Bytes plane;
  // Thirty equal words: repeat mask FE FF FF 3F and one literal.
  const Bytes same = {0xFE, 0xFF, 0xFF, 0x3F, 1, 2, 3, 4};
  ASSERT_TRUE(DecodeWords(same.data(), same.size(), 120, true, plane));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(plane[i], i % 4 + 1) << i;

  // Zero mask with words 0 and 29 literal: examined last to first, the
  // literals are written in reverse examination order, then the mask.
  // w_0 (plane word 29) = A, w_29 (plane word 0) = B; reversed: B then A.
  const uint32_t mask = 0x80000000u | 0x1FFFFFFEu;
  Bytes back = {0xB0, 0xB1, 0xB2, 0xB3, 0xA0, 0xA1, 0xA2, 0xA3};
  for (int i = 0; i < 4; ++i) back.push_back(static_cast<uint8_t>(mask >> (8 * i)));
  ASSERT_TRUE(DecodeWords(back.data(), back.size(), 120, false, plane));
  Bytes want(120, 0);
  for (int i = 0; i < 4; ++i) {
    want[116 + i] = static_cast<uint8_t>(0xA0 + i);
    want[i] = static_cast<uint8_t>(0xB0 + i);
  }
  EXPECT_EQ(plane, want);

  EXPECT_FALSE(DecodeWords(same.data(), same.size() - 1, 120, true, plane));
  EXPECT_FALSE(DecodeWords(same.data(), same.size(), 240, true, plane));  // second block missing
}

TEST(Stream, CutsCommandsAndRefusesBrokenOnes) {
  Bytes s = {0x1B, 0x2A, 0x07, 0x03, 0, 0, 1, 0};               // advance 256
  const Bytes segment = {0x1B, 0x2A, 0x54, 0x01, 0, 0, 0, 18, 0, 0, 0, 2, 0, 1, 0, 0, 9, 9};
  s.insert(s.end(), segment.begin(), segment.end());
  const Bytes end = {0x1B, 0x23, 0x01, 0x02, 0x00, 0x1B, 0x2A, 0x82, 0, 0, 0, 0, 0xAC};
  s.insert(s.end(), end.begin(), end.end());
  std::vector<Command> commands;
  std::string error;
  ASSERT_TRUE(ReadCommands(s.data(), s.size(), commands, error)) << error;
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(Describe(commands[0]), "advance-paper 256");
  EXPECT_EQ(Describe(commands[1]), "segment colour 1 coding 0 bytes 2 of 2");
  EXPECT_EQ(commands[2].kind, CommandKind::kRasterEndPage);
  EXPECT_EQ(commands[3].kind, CommandKind::kEndOfJob);
  EXPECT_EQ(commands[3].offset, 31u);

  Bytes past = segment;
  past[7] = 19;  // one byte more than the stream holds
  commands.clear();
  EXPECT_FALSE(ReadCommands(past.data(), past.size(), commands, error));
  EXPECT_NE(error.find("past the end"), std::string::npos);
  Bytes shortHeader = segment;
  shortHeader[7] = 15;  // below the 16-byte header
  EXPECT_FALSE(ReadCommands(shortHeader.data(), shortHeader.size(), commands, error));
  const Bytes junk = {0x1B, 0x2A, 0x07, 0x03, 0, 0, 0, 1, 0x42};
  commands.clear();
  EXPECT_FALSE(ReadCommands(junk.data(), junk.size(), commands, error));
  EXPECT_EQ(commands.size(), 1u);
  EXPECT_EQ(error, "no command starts at offset 8");
}

}  // namespace
}  // namespace hpedecode
