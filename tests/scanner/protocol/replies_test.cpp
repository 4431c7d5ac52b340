// Reply headers and the properties record: ids, status, feeder and record
// bytes, source and resolution records at their offsets, and records that
// promise more bytes than arrived.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/protocol/Replies.h"

using Bytes = std::vector<unsigned char>;

namespace {
// Byte 2 selects the id: 0x05 gives 3, 0x01 gives 4, 0x06 gives 5, 0x02 gives 6, and 0x07 and 0x0F
// give 0. The status is byte 6, so 0x81 reads 129; a 6-byte reply has no byte 6 and reports -1,
// and a second byte of 0x54 gives id 0 and status -1 although setHeader still returns 0.
TEST(Replies, IdsAndStatus) {
  const struct {
    Bytes reply;
    int id, status;
  } cases[] = {
      {{0x1B, 0x53, 0x05, 0, 0, 0, 0x80, 0}, 3, 128}, {{0x1B, 0x53, 0x07, 0, 0, 0, 0x80, 0}, 0, 128},
      {{0x1B, 0x53, 0x0F, 0, 0, 0}, 0, -1},             {{0x1B, 0x53, 0x01, 0, 0, 0, 0x81}, 4, 129},
      {{0x1B, 0x53, 0x06, 0, 0, 0, 0x80}, 5, 128},     {{0x1B, 0x53, 0x02, 0, 0, 0, 0x80}, 6, 128},
      {{0x1B, 0x54, 0x05, 0, 0, 0, 0x80}, 0, -1},
  };
  for (const auto& c : cases) {
    CResponse r;
    ASSERT_EQ(r.setHeader(c.reply.data(), static_cast<int>(c.reply.size())), 0);
    EXPECT_EQ(r.getReply(), c.id);
    EXPECT_EQ(r.getStatus(), c.status);
  }
}

// Before any header the getters report -1 and 0. In the 10-byte reply byte 7 is what getADFStatus
// reports, byte 8 the record response and byte 9 what isFlipped reports.
TEST(Replies, ShortRepliesAreRefusedAndThePreviousStays) {
  CResponse r;
  EXPECT_EQ(r.getRecordResponse(), -1);
  EXPECT_EQ(r.isFlipped(), 0);
  const Bytes good = {0x1B, 0x53, 0x02, 0, 0, 0, 0x80, 2, 5, 1};
  ASSERT_EQ(r.setHeader(good.data(), 10), 0);
  // A length of 5 returns 3 and a null pointer returns 2, and neither disturbs the values read
  // from the good reply.
  EXPECT_EQ(r.setHeader(good.data(), 5), 3);
  EXPECT_EQ(r.setHeader(nullptr, 10), 2);
  EXPECT_EQ(r.getADFStatus(), 2);
  EXPECT_EQ(r.getRecordResponse(), 5);
  EXPECT_EQ(r.isFlipped(), 1);
  const Bytes six = {0x1B, 0x53, 0x02, 0, 0, 0};
  // A 6-byte reply is accepted and, lacking bytes 7 and 8, resets both values to -1 instead of
  // keeping the old ones.
  ASSERT_EQ(r.setHeader(six.data(), 6), 0);
  EXPECT_EQ(r.getADFStatus(), -1);
  EXPECT_EQ(r.getRecordResponse(), -1);
}

// A properties reply: header, then the payload of 7 bytes and the sources.
Bytes PropertiesReply(const std::vector<std::vector<int>>& sources, int lengthAdjust = 0) {
  // Byte 6 is the source count. Each source is 15 fixed bytes: type at 0 (s + 1), bar id at 1 (3 +
  // s), width and height as 4-byte little-endian values at 6 and 10 (10000 and 20000), resolution
  // count at 14; then 9 bytes per resolution, horizontal and vertical dpi of 4 bytes each and a
  // depth of 24.
  Bytes payload = {1, 2, 3, 2, 0, 0, static_cast<unsigned char>(sources.size())};
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const Bytes fixed = {static_cast<unsigned char>(s + 1), static_cast<unsigned char>(3 + s), 0, 0, 0, 0,
                         0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0, static_cast<unsigned char>(sources[s].size())};
    payload.insert(payload.end(), fixed.begin(), fixed.end());
    for (int dpi : sources[s]) {
      const Bytes res = {static_cast<unsigned char>(dpi), static_cast<unsigned char>(dpi >> 8), 0, 0,
                         static_cast<unsigned char>(dpi), static_cast<unsigned char>(dpi >> 8), 0, 0, 24};
      payload.insert(payload.end(), res.begin(), res.end());
    }
  }
  // lengthAdjust lets a test announce more payload in bytes 4-5 than is appended.
  const int length = static_cast<int>(payload.size()) + lengthAdjust;
  Bytes reply = {0x1B, 0x53, 0x03, 0x00, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                 0x80, 0x00};
  for (unsigned char b : payload) reply.push_back(b);
  return reply;
}

TEST(Properties, TwoSourcesWithTwoAndThreeResolutions) {
  const Bytes reply = PropertiesReply({{75, 150}, {300, 600, 1200}});
  CResponse r;
  ASSERT_EQ(r.setHeader(reply.data(), static_cast<int>(reply.size())), 0);
  EXPECT_EQ(r.getReply(), 2);
  const CProps* p = r.getProperties();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getMajor(), 1);
  EXPECT_EQ(p->getCompression(), 2);
  EXPECT_EQ(p->getNumOfSources(), 2);
  // The second source starts at 7 + 15 + 2 x 9 = 40 and is 15 + 27 = 42 long.
  EXPECT_EQ(reply[8 + 40], 2);
  EXPECT_EQ(reply.size(), 8u + 40 + 42);
  const CSources* second = p->getSource(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getType(), 2);
  EXPECT_EQ(second->getBarId(), 4);
  EXPECT_EQ(second->getNumOfRes(), 3);
  int value = 0;
  ASSERT_EQ(second->getWidth(&value), 0);
  EXPECT_EQ(value, 10000);
  ASSERT_EQ(second->getHeight(&value), 0);
  EXPECT_EQ(value, 20000);
  // Index 2 is the third resolution, 1200, with equal horizontal and vertical values, so isEqual
  // gives 1; indexes past the counts, and -1, give null.
  const CScanRes* res = second->getScanRes(2);
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(res->getHorRes(&value), 0);
  EXPECT_EQ(value, 1200);
  EXPECT_EQ(res->isEqual(), 1);
  EXPECT_EQ(res->getColorDepth(), 24);
  EXPECT_EQ(second->getScanRes(3), nullptr);
  EXPECT_EQ(p->getSource(2), nullptr);
  EXPECT_EQ(p->getSource(-1), nullptr);
}

TEST(Properties, CountsThatPromiseMoreThanArrivedStopAtTheBytesReceived) {
  // Length field larger than the reply: only what arrived is parsed.
  Bytes reply = PropertiesReply({{75, 150}, {300, 600, 1200}}, 500);
  CResponse r;
  ASSERT_EQ(r.setHeader(reply.data(), static_cast<int>(reply.size())), 0);
  ASSERT_NE(r.getProperties(), nullptr);
  // The extra 500 in the length field does not stretch parsing past the received bytes; both
  // sources still fit.
  EXPECT_EQ(r.getProperties()->getParsedSources(), 2);
  // The second source cut short: only the first is kept.
  reply.resize(reply.size() - 5);
  ASSERT_EQ(r.setHeader(reply.data(), static_cast<int>(reply.size())), 0);
  EXPECT_EQ(r.getProperties()->getParsedSources(), 1);
  // A source count of 255 with nothing behind it.
  Bytes lying = {0x1B, 0x53, 0x03, 0, 7, 0, 0x80, 0, 1, 0, 0, 2, 0, 0, 255};
  ASSERT_EQ(r.setHeader(lying.data(), static_cast<int>(lying.size())), 0);
  // getNumOfSources reports the count as sent, while getParsedSources counts only records that
  // arrived in full.
  EXPECT_EQ(r.getProperties()->getNumOfSources(), 255);
  EXPECT_EQ(r.getProperties()->getParsedSources(), 0);
  // A resolution count larger than its record: the source is not taken.
  Bytes resCount = PropertiesReply({{300}});
  // Offset 8 + 7 + 14 is the header, the 7 payload bytes and byte 14 of the first source; 200
  // resolutions would need 1800 bytes where one 9-byte record is present.
  resCount[8 + 7 + 14] = 200;
  ASSERT_EQ(r.setHeader(resCount.data(), static_cast<int>(resCount.size())), 0);
  EXPECT_EQ(r.getProperties()->getParsedSources(), 0);
}

// Records with no data report -1, and getWidth leaves its out value at 77 on failure. A 4-byte
// resolution record holds only the horizontal value, so the vertical value and colour depth read
// -1.
TEST(Properties, EmptyRecordsGiveMinusOne) {
  CProps p;
  ASSERT_EQ(p.setData(nullptr, 0), 0);
  EXPECT_EQ(p.getMajor(), -1);
  EXPECT_EQ(p.getNumOfSources(), -1);
  CSources s;
  s.setData(nullptr, 0);
  int v = 77;
  EXPECT_EQ(s.getWidth(&v), -1);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(s.getType(), -1);
  CScanRes res;
  const unsigned char four[4] = {1, 0, 0, 0};
  res.setData(four, 4);
  EXPECT_EQ(res.getHorRes(&v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(res.getVerRes(&v), -1);
  EXPECT_EQ(res.getColorDepth(), -1);
}
}  // namespace
