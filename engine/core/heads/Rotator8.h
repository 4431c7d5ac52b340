// Rotator8: the rotator of the colour and photo heads, which fire every
// pixel column. Each byte column of the eight rows becomes eight output
// bytes, one per pixel column.
#pragma once

#include "engine/core/heads/Rotator.h"

class Rotator8 : public Rotator {
 public:
  Rotator8();
  ~Rotator8() override;

  // Reads ceil(count / 8) bytes of each row and writes 8 output bytes per
  // byte column read; returns 1 when any byte read was non-zero, else 0.
  VCOM::Byte4Type Rotate(VCOM::ByteType** rows, VCOM::Byte2Type unused, VCOM::ByteType* out,
                         VCOM::Byte4Type start, VCOM::Byte2Type stride, VCOM::Byte4Type count) override;
  void TestInvariant(char* text, VCOM::Byte2Type number) override;

  // Two neighbouring groups of eight rows at once, as a head's fire group
  // holds them side by side: output byte i of rowsA goes to out + i *
  // stride and that of rowsB to the byte after it; the same bytes as two
  // Rotate calls (stride >= 2), written as one 16-bit word each. Returns 1
  // when any byte read was non-zero, else 0.
  static VCOM::Byte4Type RotatePair(VCOM::ByteType** rowsA, VCOM::ByteType** rowsB, VCOM::ByteType* out,
                                    VCOM::Byte4Type start, VCOM::Byte2Type stride, VCOM::Byte4Type count);
};
