// NPA packet objects: id widths, commands built byte for byte, strict and
// lenient parses of received packets, continuation joining.
#include <gtest/gtest.h>

#include <vector>

#include "tests/transport/npa/NpaIdList.h"
#include "transport/npa/NPAObject.h"

namespace {

using Bytes = std::vector<unsigned char>;

// size goes in as the buffer's capacity; a buffer sized from GetNPARawDataSize must fit exactly
// and give 0.
Bytes RawOf(const NPAObject& object) {
  Bytes raw(object.GetNPARawDataSize());
  unsigned size = static_cast<unsigned>(raw.size());
  EXPECT_EQ(0, object.GetNPARawData(raw.data(), &size));
  return raw;
}

// One spare byte keeps the buffer pointer non-null for an empty payload; a null buffer makes
// GetNPAData return 3 rather than 0. The spare byte is dropped before comparing.
Bytes PayloadOf(const NPAObject& object) {
  Bytes payload(object.GetNPADataSize() + 1);
  EXPECT_EQ(0, object.GetNPAData(payload.data()));
  payload.pop_back();
  return payload;
}

// SetNPAID returns the width it chose, the fewest bytes holding the id; an id of 0 still takes one
// byte.
TEST(NpaObject, IdWidthIsTheFewestBytesThatHoldTheId) {
  struct Case {
    unsigned id, width;
  } cases[] = {{0, 1},        {0x01, 1},     {0xFF, 1},     {0x100, 2},      {0x304, 2},
               {0xFFFF, 2},   {0x10000, 3},  {0xFF0100, 3}, {0x1000000, 4}, {0xE0820201, 4}};
  for (const Case& c : cases) {
    NPAObject object;
    EXPECT_EQ(c.width, object.SetNPAID(c.id)) << std::hex << c.id;
    EXPECT_EQ(c.width, object.GetNPAIDWidth());
  }
}

// No raw bytes exist until UpdateNPARawData builds them; the argument-free SetNPALength gives 1
// flag byte + 1 id byte + 0 payload = 2, so the packet is A5, 00 02, flag 00, id 00.
TEST(NpaObject, NewObjectHasStartByteIdZeroAndNothingElse) {
  NPAObject object;
  EXPECT_EQ(0u, object.GetNPAID());
  EXPECT_EQ(1u, object.GetNPAIDWidth());
  EXPECT_EQ(0u, object.GetNPADataSize());
  EXPECT_EQ(0u, object.GetNPARawDataSize());
  object.SetNPALength();
  ASSERT_EQ(0, object.UpdateNPARawData());
  EXPECT_EQ((Bytes{0xA5, 0x00, 0x02, 0x00, 0x00}), RawOf(object));
}

// Commands are built as the client builds them: id, flag 0x50, payload.
TEST(NpaObject, CommandsAreBuiltByteForByte) {
  struct Case {
    unsigned id;
    Bytes payload;
    Bytes raw;
  } cases[] = {
      {0x502, {0, 0, 0, 0, 1}, {0xA5, 0x00, 0x08, 0x50, 0x05, 0x02, 0, 0, 0, 0, 1}},
      {0xE0830001, {}, {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x83, 0x00, 0x01}},
      {0xE07301, {0x01, 0x10}, {0xA5, 0x00, 0x06, 0x50, 0xE0, 0x73, 0x01, 0x01, 0x10}},
      {0x304, {'A', 0}, {0xA5, 0x00, 0x05, 0x50, 0x03, 0x04, 'A', 0}},
  };
  // Raw layout: start byte A5, a big-endian two-byte length counting flag, id and payload, then
  // the flag, the id in its fewest bytes and the payload; for 0x502 with five payload bytes the
  // length is 1 + 2 + 5 = 8.
  for (Case& c : cases) {
    NPAObject object;
    object.SetNPAID(c.id);
    object.SetNPAFlag(0x50);
    ASSERT_EQ(0, object.SetNPAData(c.payload.data(), static_cast<unsigned>(c.payload.size())));
    ASSERT_EQ(0, object.UpdateNPARawData());
    EXPECT_EQ(c.raw, RawOf(object)) << std::hex << c.id;
    // The raw packet is the length plus three bytes: the start byte and the two-byte length field.
    EXPECT_EQ(c.raw.size() - 3, object.GetNPALength());
  }
}

// The object's own fields give length 1 + 4 + 0 = 5, so a stored length of 9 disagrees with them;
// both building and dumping then return 2, and the previously built bytes are left as they were.
TEST(NpaObject, InconsistentLengthBuildsNothing) {
  NPAObject object;
  object.SetNPAID(0xE0830001);
  object.SetNPAFlag(0x50);
  object.SetNPAData(nullptr, 0);
  ASSERT_EQ(0, object.UpdateNPARawData());
  const Bytes before = RawOf(object);
  object.SetNPALength(9);
  EXPECT_EQ(2, object.UpdateNPARawData());
  EXPECT_EQ(2, object.DumpNPARawData());
  EXPECT_EQ(before, RawOf(object));
}

// Flag + one id byte + 0xFFFF payload bytes is 0x10001, more than the two-byte length field can
// hold, so the build returns 2 and produces no raw bytes.
TEST(NpaObject, PayloadTooLongForTheLengthFieldIsRefused) {
  NPAObject object;
  object.SetNPAID(1);
  Bytes payload(0xFFFF, 0x11);
  object.SetNPAData(payload.data(), static_cast<unsigned>(payload.size()));
  EXPECT_EQ(2, object.UpdateNPARawData());
  EXPECT_EQ(0u, object.GetNPARawDataSize());
}

TEST(NpaObject, CopyOutChecksTheCallersBuffer) {
  NPAObject object;
  object.SetNPAID(0x304);
  unsigned char payload[] = {1, 2, 3};
  object.SetNPAData(payload, 3);
  ASSERT_EQ(0, object.UpdateNPARawData());
  // A null destination is refused with 3.
  EXPECT_EQ(3, object.GetNPAData(nullptr));
  unsigned char raw[16] = {};
  unsigned small = 8;
  // The raw packet is 3 + (1 + 2 + 3) = 9 bytes; a declared capacity of 8 is refused with 3 and
  // the size is left at 8, not raised to the size needed.
  EXPECT_EQ(3, object.GetNPARawData(raw, &small));
  EXPECT_EQ(8u, small);
  EXPECT_EQ(3, object.GetNPARawData(nullptr, &small));
  unsigned exact = 9;
  EXPECT_EQ(0, object.GetNPARawData(raw, &exact));
  EXPECT_EQ(9u, exact);
}

// Each append adds to the payload and to the length; an append of nothing changes neither.
TEST(NpaObject, AppendGrowsThePayloadAndTheLength) {
  NPAObject object;
  object.SetNPAID(0x304);
  unsigned char a[] = {1, 2};
  unsigned char b[] = {3};
  object.SetNPAData(a, 2);
  object.AppendNPAData(b, 1);
  object.AppendNPAData(nullptr, 0);
  EXPECT_EQ((Bytes{1, 2, 3}), PayloadOf(object));
  // Length = flag 1 + id width 2 + payload 3.
  EXPECT_EQ(3u + 2 + 1, object.GetNPALength());
}

// lenient is passed to ParseNPARawData; id and width are checked for every case, the other fields
// only when result is 0.
struct ParseCase {
  const char* name;
  Bytes raw;
  unsigned lenient;
  int result;
  unsigned id, width, flag, length;
  Bytes payload;
};

class NpaParse : public ::testing::TestWithParam<ParseCase> {};

// A strict parse (lenient 0) fails with -1 when the id bytes are not in the list; a lenient one
// then takes byte 4 alone as a one-byte id and the rest as payload.
TEST_P(NpaParse, FieldsComeFromTheRawBytes) {
  const ParseCase& c = GetParam();
  std::map<int, int> ids = vsdtest::ClientIdList();
  NPAObject object;
  object.SetNPAIDList(&ids);
  ASSERT_EQ(0, object.SetNPARawData(const_cast<unsigned char*>(c.raw.data()), static_cast<unsigned>(c.raw.size())));
  EXPECT_EQ(c.result, object.ParseNPARawData(c.lenient));
  // After a failed parse the id stays 0 and the width 1, as the cases below expect.
  EXPECT_EQ(c.id, object.GetNPAID());
  EXPECT_EQ(c.width, object.GetNPAIDWidth());
  if (c.result == 0) {
    EXPECT_EQ(c.flag, object.GetNPAFlag());
    EXPECT_EQ(c.length, object.GetNPALength());
    EXPECT_EQ(c.payload, PayloadOf(object));
  }
}

// Fields start at offset 3: flag, then the id bytes, then payload up to the length; in
// ThreeByteAlertId, FF 01 00 is the listed 0xFF0100 and 09 is the payload, while 0x3C is not
// listed, so only the lenient parse accepts it.
INSTANTIATE_TEST_SUITE_P(
    Received, NpaParse,
    ::testing::Values(
        ParseCase{"FourByteIdNoPayload", {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x82, 0x02, 0x01}, 0, 0, 0xE0820201, 4, 0x50, 5, {}},
        ParseCase{"TwoByteIdWithPayload", {0xA5, 0x00, 0x05, 0x50, 0x03, 0x04, 0xAA, 0xBB}, 0, 0, 0x304, 2, 0x50, 5, {0xAA, 0xBB}},
        ParseCase{"ThreeByteAlertId", {0xA5, 0x00, 0x05, 0x00, 0xFF, 0x01, 0x00, 0x09}, 0, 0, 0xFF0100, 3, 0x00, 5, {0x09}},
        ParseCase{"OneByteWrappedId", {0xA5, 0x00, 0x03, 0x10, 0x01, 0x7E}, 0, 0, 0x01, 1, 0x10, 3, {0x7E}},
        ParseCase{"UnknownIdStrict", {0xA5, 0x00, 0x04, 0x00, 0x3C, 0x11, 0x22}, 0, -1, 0, 1, 0, 0, {}},
        ParseCase{"UnknownIdLenient", {0xA5, 0x00, 0x04, 0x00, 0x3C, 0x11, 0x22}, 1, 0, 0x3C, 1, 0x00, 4, {0x11, 0x22}},
        // No byte at offset 4: nothing to read an id from, in either mode.
        ParseCase{"NoIdByteLenient", {0xA5, 0x00, 0x01, 0x00}, 1, -1, 0, 1, 0, 0, {}},
        ParseCase{"EmptyLenient", {}, 1, -1, 0, 1, 0, 0, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Without an id list a parse returns 4, even in lenient mode.
TEST(NpaObject, ParseWithoutIdListReturns4) {
  NPAObject object;
  unsigned char raw[] = {0xA5, 0x00, 0x03, 0x00, 0x01, 0x02};
  object.SetNPARawData(raw, sizeof raw);
  EXPECT_EQ(4, object.ParseNPARawData(1));
}

// The client reuses one reply object: a reply without payload must not be
// read with the previous reply's bytes.
TEST(NpaObject, PayloadlessReplyDoesNotKeepThePreviousPayload) {
  // The second packet's length of 3 is flag + id 05 01 (0x501), so nothing is left for a payload
  // and the size must drop to 0.
  std::map<int, int> ids = vsdtest::ClientIdList();
  NPAObject object;
  object.SetNPAIDList(&ids);
  unsigned char first[] = {0xA5, 0x00, 0x05, 0x50, 0x03, 0x04, 0xAA, 0xBB};
  unsigned char second[] = {0xA5, 0x00, 0x03, 0x50, 0x05, 0x01};
  object.SetNPARawData(first, sizeof first);
  ASSERT_EQ(0, object.ParseNPARawData(0));
  object.SetNPARawData(second, sizeof second);
  ASSERT_EQ(0, object.ParseNPARawData(0));
  EXPECT_EQ(0x501u, object.GetNPAID());
  EXPECT_EQ(0u, object.GetNPADataSize());
  EXPECT_EQ(3u, object.GetNPALength());
}

// The first packet has flag 0x20 and length 7 = 1 + 4 id bytes of 0xE08100FF + payload 01 02; each
// continuation's payload goes on the end of it.
TEST(NpaObject, ContinuationPayloadIsAppended) {
  std::map<int, int> ids = vsdtest::ClientIdList();
  NPAObject first;
  first.SetNPAIDList(&ids);
  unsigned char a[] = {0xA5, 0x00, 0x07, 0x20, 0xE0, 0x81, 0x00, 0xFF, 0x01, 0x02};
  first.SetNPARawData(a, sizeof a);
  ASSERT_EQ(0, first.ParseNPARawData(0));
  NPAObject next;
  next.SetNPAIDList(&ids);
  unsigned char b[] = {0xA5, 0x00, 0x02, 0x00, 0x03};  // lenient: byte 4 is the id, no payload
  unsigned char c[] = {0xA5, 0x00, 0x06, 0x00, 0xE0, 0x81, 0x00, 0xFF, 0x03};
  next.SetNPARawData(b, sizeof b);
  // b has length 2, flag and one id byte, so it adds nothing and the payload stays 1, 2.
  ASSERT_EQ(0, first.AppendContinuationNPA(&next));
  EXPECT_EQ((Bytes{1, 2}), PayloadOf(first));
  next.SetNPARawData(c, sizeof c);
  // c's payload 03 is appended; the length becomes flag 1 + id 4 + payload 3 = 8, and the id and
  // flag stay those of the first packet.
  ASSERT_EQ(0, first.AppendContinuationNPA(&next));
  EXPECT_EQ((Bytes{1, 2, 3}), PayloadOf(first));
  EXPECT_EQ(3u + 4 + 1, first.GetNPALength());
  EXPECT_EQ(0xE08100FFu, first.GetNPAID());
  EXPECT_EQ(0x20u, first.GetNPAFlag());
}

// With count 3 only the low three bytes are written, most significant first: 0x0A0B0C0D gives 0B
// 0C 0D, the fourth byte is untouched, and reading them back gives 0x0B0C0D.
TEST(NpaObject, ByteConversionsAreBigEndian) {
  NPAObject object;
  unsigned value = 0x0A0B0C0D;
  unsigned count = 3;
  unsigned char buffer[4] = {};
  EXPECT_EQ(0, object.IntToChar(&value, buffer, &count));
  EXPECT_EQ((Bytes{0x0B, 0x0C, 0x0D, 0x00}), Bytes(buffer, buffer + 4));
  unsigned back = 0;
  EXPECT_EQ(0, object.CharToInt(&back, buffer, &count));
  EXPECT_EQ(0x0B0C0Du, back);
}

}  // namespace
