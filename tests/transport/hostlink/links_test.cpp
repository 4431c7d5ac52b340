// Link base classes, the top link and the null connection.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/ConnectionFactory.h"
#include "transport/hostlink/Printer.h"

namespace {

using hostlink::Data;
using vsdtest::Bytes;

// Overrides nothing, so each call reaches the base behaviour of Connectable.
class PlainLink : public hostlink::Connectable {};
class EmptyFactory : public hostlink::ConnectionFactory {};

// Only sides 0 and 1 can be set, and setSide reports false for 2 and for -1.
TEST(Links, SidesAreAboveAndBelowOnly) {
  PlainLink a, b, c;
  EXPECT_TRUE(a.setSide(0, b));
  EXPECT_TRUE(a.setSide(1, c));
  EXPECT_FALSE(a.setSide(2, c));
  EXPECT_FALSE(a.setSide(-1, c));
  EXPECT_EQ(&b, a.getSide(0));
  EXPECT_EQ(&c, a.getSide(1));
  EXPECT_EQ(&c, a.getSide(5));  // any side but 0 is the neighbour below
}

// The base write leaves error code 1 in the record, while open, close and setReadCallback all
// report 0.
TEST(Links, BaseHandlesNoDataAndNullConnectionAnswers7) {
  PlainLink plain;
  Data data;
  plain.write(data);
  EXPECT_EQ(1, data.getErrorCode());
  EXPECT_EQ(0, plain.open());
  EXPECT_EQ(0, plain.close());
  EXPECT_EQ(0, plain.setReadCallback(nullptr));

  // A factory that never connects hands out the shared null connection _nc. Its open and close
  // return 7, write and accept record 7 as the error code, and setReadCallback alone gives 0.
  EmptyFactory factory;
  hostlink::Connectable& none = factory.getConnection();
  EXPECT_EQ(&hostlink::ConnectionFactory::_nc, &none);
  EXPECT_EQ(7, none.open());
  EXPECT_EQ(7, none.close());
  Data write;
  none.write(write);
  EXPECT_EQ(7, write.getErrorCode());
  Data up;
  none.accept(up);
  EXPECT_EQ(7, up.getErrorCode());
  EXPECT_EQ(0, none.setReadCallback(nullptr));
}

// Capture stores the bytes and length here so the test can compare what the callback received.
Bytes g_received;
unsigned long g_length = 0;
int Capture(const unsigned char* data, unsigned long length) {
  g_received.assign(data, data + length);
  g_length = length;
  return 0;
}

TEST(Links, PrinterHandsUpwardBytesToTheCallback) {
  hostlink::Printer printer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(printer, lower);
  const unsigned char bytes[] = {0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07};

  // Before a callback is registered the record stays as it is.
  Data early(bytes, sizeof bytes);
  printer.accept(early);
  EXPECT_EQ(sizeof bytes, early.getSize());

  EXPECT_EQ(0, printer.setReadCallback(&Capture));
  // Records of type 4 and type 5 both reach the callback. It receives only the unconsumed bytes
  // (five, after consume(1)), and the record is left empty.
  for (unsigned type : {4u, 5u}) {
    g_received.clear();
    Data data(bytes, sizeof bytes);
    data.setType(type);
    data.consume(1);
    printer.accept(data);
    EXPECT_EQ(Bytes(bytes + 1, bytes + sizeof bytes), g_received) << type;
    EXPECT_EQ(sizeof bytes - 1, g_length);
    EXPECT_EQ(0u, data.getSize());
  }
}

// A write passes down to the lower link unchanged, and the record then reports all 3 bytes
// written.
TEST(Links, PrinterPassesCallsDown) {
  hostlink::Printer printer;
  vsdtest::ScriptedLower lower;
  vsdtest::Link(printer, lower);
  const unsigned char bytes[] = {1, 2, 3};
  Data data(bytes, 3);
  data.setType(1);
  printer.write(data);
  EXPECT_EQ(3u, data.getBytesWritten());
  ASSERT_EQ(1u, lower.writes().size());
  EXPECT_EQ((Bytes{1, 2, 3}), lower.writes()[0]);
  EXPECT_EQ(0, printer.open());
}

}  // namespace
