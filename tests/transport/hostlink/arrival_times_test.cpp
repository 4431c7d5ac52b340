// When held bytes arrived: read by read while there is room, and with many
// reads held never dated earlier than they came (so never given up early)
// nor later than the reads merged with theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "transport/hostlink/ArrivalTimes.h"

namespace {

using hostlink::ArrivalTimes;
using std::chrono::milliseconds;

TEST(ArrivalTimes, ReadByRead) {
  ArrivalTimes times;
  times.add(3, milliseconds(0));
  times.add(0, milliseconds(5));  // an idle read holds no bytes
  times.add(5, milliseconds(10));
  times.add(2, milliseconds(700));
  EXPECT_EQ(milliseconds(0), times.latest(2));
  EXPECT_EQ(milliseconds(10), times.earliest(3));
  EXPECT_EQ(milliseconds(700), times.latest(9));
  EXPECT_EQ(3u, times.readEnd(0));
  EXPECT_EQ(8u, times.readEnd(3));
  EXPECT_EQ(10u, times.readEnd(8));
  EXPECT_TRUE(times.beginsRead(3));
  EXPECT_FALSE(times.beginsRead(4));
  EXPECT_EQ(0u, times.arrivedBy(milliseconds(-1)));
  EXPECT_EQ(8u, times.arrivedBy(milliseconds(10)));
  EXPECT_EQ(10u, times.arrivedBy(milliseconds(700)));
  // Offsets count from the first byte still held.
  times.drop(4);
  EXPECT_EQ(milliseconds(10), times.latest(0));
  EXPECT_FALSE(times.beginsRead(0));
  EXPECT_TRUE(times.beginsRead(4));
  EXPECT_EQ(4u, times.readEnd(0));
  EXPECT_EQ(4u, times.arrivedBy(milliseconds(10)));
  times.drop(6);
  times.add(1, milliseconds(900));
  EXPECT_EQ(milliseconds(900), times.latest(0));
  EXPECT_EQ(1u, times.readEnd(0));
}

TEST(ArrivalTimes, ManyReadsAreDatedWithinTheReadsMergedWithTheirs) {
  std::mt19937 rng(7);
  ArrivalTimes times;
  std::vector<milliseconds> truth;  // per byte held
  milliseconds now(0);
  std::size_t front = 0, mostReads = 0, heldReads = 0;
  for (int read = 0; read < 2000; ++read) {
    now += milliseconds(rng() % 50);
    const std::size_t count = 1 + rng() % 8;
    times.add(count, now);
    truth.insert(truth.end(), count, now);
    mostReads = std::max(mostReads, ++heldReads);
    if (rng() % 60 == 0) {
      const std::size_t gone = rng() % (truth.size() - front + 1);
      times.drop(gone);
      front += gone;
      heldReads = 1;
    }
    for (std::size_t at = front; at < truth.size(); ++at) {
      const std::size_t offset = at - front;
      ASSERT_LE(times.earliest(offset), truth[at]) << "read " << read << ", byte " << offset;
      ASSERT_GE(times.latest(offset), truth[at]) << "read " << read << ", byte " << offset;
      // A byte is counted as arrived by a time only when it had.
      ASSERT_TRUE(times.arrivedBy(truth[at] - milliseconds(1)) <= offset) << "read " << read << ", byte " << offset;
    }
  }
  EXPECT_GT(mostReads, 3 * ArrivalTimes::kReads);
}

}  // namespace
