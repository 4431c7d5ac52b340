// Rotator4aa: the rotator of the black (mono) head, which fires only every
// other pixel column of a byte (the pixels under the mask 0xAA). Each byte
// column of the eight rows becomes four output bytes; the pixels of bits
// 6, 4, 2 and 0 are dropped.
#pragma once

#include "engine/core/heads/Rotator.h"

class Rotator4aa : public Rotator {
 public:
  Rotator4aa();
  ~Rotator4aa() override;

  // Reads ceil(count / 4) bytes of each row and writes 4 output bytes per
  // byte column read. Returns the OR of every byte read, shifted left by 8:
  // non-zero also when only dropped pixels were set.
  VCOM::Byte4Type Rotate(VCOM::ByteType** rows, VCOM::Byte2Type unused, VCOM::ByteType* out,
                         VCOM::Byte4Type start, VCOM::Byte2Type stride, VCOM::Byte4Type count) override;
  void TestInvariant(char* text, VCOM::Byte2Type number) override;

  // Two neighbouring groups of eight rows at once, as a head's fire group
  // holds them side by side: output byte i of rowsA goes to out + i *
  // stride and that of rowsB to the byte after it; the same bytes as two
  // Rotate calls (stride >= 2), written as one 16-bit word each. Returns
  // the sum of what those two calls return.
  static VCOM::Byte4Type RotatePair(VCOM::ByteType** rowsA, VCOM::ByteType** rowsB, VCOM::ByteType* out,
                                    VCOM::Byte4Type start, VCOM::Byte2Type stride, VCOM::Byte4Type count);
};
