// The transport data record: consume position, assignment and copies of the
// unconsumed bytes, clearing.
#include <gtest/gtest.h>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/Data.h"

namespace {

using hostlink::Data;
using vsdtest::Bytes;
using vsdtest::BytesOf;

// A default record has no bytes, a null pointer, type 0, zero bytes written and error code 0. The
// (count, fill) constructor with a count of 0 also leaves get() null rather than pointing at an
// empty buffer.
TEST(Data, NewRecordsStartEmptyOfTypeZero) {
  Data empty;
  EXPECT_EQ(0u, empty.getSize());
  EXPECT_EQ(nullptr, empty.get());
  EXPECT_EQ(0u, empty.getType());
  EXPECT_EQ(0u, empty.getBytesWritten());
  EXPECT_EQ(0, empty.getErrorCode());
  Data filled(3, 0x7F);
  EXPECT_EQ((Bytes{0x7F, 0x7F, 0x7F}), BytesOf(filled));
  Data none(static_cast<std::size_t>(0), 0x7F);
  EXPECT_EQ(nullptr, none.get());
}

TEST(Data, AssignmentAfterConsumeHoldsOnlyTheRest) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7};
  Data source(bytes, sizeof bytes);
  source.setType(4);
  source.setErrorCode(32);
  source.setBytesWritten(9);
  // After 5 of the 7 bytes are consumed, only {6, 7} remain. Assignment copies those two bytes
  // along with the type, error code and bytes written, and the 10 zero bytes the target held
  // before are gone.
  source.consume(5);
  Data target(10, 0);
  target = source;
  EXPECT_EQ((Bytes{6, 7}), BytesOf(target));
  EXPECT_EQ(2u, target.getSize());
  EXPECT_EQ(4u, target.getType());
  EXPECT_EQ(32, target.getErrorCode());
  EXPECT_EQ(9u, target.getBytesWritten());
  // The consume position of the target starts at its first byte.
  target.consume(1);
  EXPECT_EQ((Bytes{7}), BytesOf(target));
  Data copy(source);
  EXPECT_EQ((Bytes{6, 7}), BytesOf(copy));
  // Self-assignment keeps the single unconsumed byte 7.
  target = target;
  EXPECT_EQ((Bytes{7}), BytesOf(target));
}

TEST(Data, ConsumeBeyondTheSizeDoesNothing) {
  const unsigned char bytes[] = {1, 2, 3};
  Data data(bytes, 3);
  // A request for more bytes than remain (4 of 3) is ignored entirely rather than clamped, so the
  // size stays 3. Consuming exactly 3 empties the record.
  data.consume(4);
  EXPECT_EQ(3u, data.getSize());
  data.consume(3);
  EXPECT_EQ(0u, data.getSize());
  EXPECT_NE(nullptr, data.get());  // just past the last byte
  data.append(bytes, 2);
  EXPECT_EQ((Bytes{1, 2}), BytesOf(data));
  // With the second argument true, the bytes appended after a full consume still give up their
  // first byte, leaving {2}.
  data.consume(1, true);
  EXPECT_EQ((Bytes{2}), BytesOf(data));
}

TEST(Data, ClearKeepsTypeAndBytesWritten) {
  const unsigned char bytes[] = {1, 2};
  Data data(bytes, 2);
  data.setType(4);
  data.setErrorCode(2);
  data.setBytesWritten(2);
  // clear drops the bytes and resets the error code to 0, but the type 4 and the 2 bytes written
  // survive.
  data.clear();
  EXPECT_EQ(4u, data.getType());
  EXPECT_EQ(0, data.getErrorCode());
  EXPECT_EQ(2u, data.getBytesWritten());
  EXPECT_EQ(nullptr, data.get());
}

TEST(Data, AppendAddsAtTheEndOfTheUnconsumedBytes) {
  const unsigned char a[] = {1, 2, 3};
  const unsigned char b[] = {4, 5};
  Data data(a, 3);
  data.consume(1);
  Data other(b, 2);
  other.consume(1);
  // Only the other record's unconsumed bytes are appended: {5} of {4, 5}, after this record's own
  // {2, 3}.
  data.append(other);
  EXPECT_EQ((Bytes{2, 3, 5}), BytesOf(data));
  // Appending a record to itself doubles its three unconsumed bytes to six, in order.
  data.append(data);
  EXPECT_EQ((Bytes{2, 3, 5, 2, 3, 5}), BytesOf(data));
}

TEST(Data, IndexPastTheEndReadsTheFirstByte) {
  const unsigned char a[] = {9, 8, 7};
  Data data(a, 3);
  data.consume(1);
  // Indexes count from the consume position, so after consume(1) on {9, 8, 7}, index 1 is 7. An
  // index at or past the remaining size (2, and even 100) yields the first unconsumed byte 8.
  EXPECT_EQ(7, data[1]);
  EXPECT_EQ(8, data[2]);
  EXPECT_EQ(8, data[100]);
}

}  // namespace
