// Rotators turn a block of eight binary raster rows (one bit per pixel,
// bit 7 the leftmost pixel) into nozzle order: for each pixel column, one
// byte holding that column's bit of the eight rows, row 0 in bit 7. The
// print-mode object owns the rotators and hands one to each print head
// (Printhead::AssignRotator); the print controller calls Rotate through the
// head while it fills a swath, once per byte column, so Rotate must not
// allocate. (Heads with the eight-pixel rotator have two neighbouring groups
// rotated at once by Rotator8::RotatePair.)
#pragma once

#include "framework/base/Types.h"

class Rotator {
 public:
  // Owners delete rotators through this interface.
  virtual ~Rotator();

  // rows: eight row pointers, each read from byte `start` on; the second
  // argument is unused (callers pass 0). Output byte i goes to
  // out + i * stride. count is the number of output bytes wanted; whole byte
  // columns are produced, so the count is rounded up to the rotator's
  // column width. The result is 0 exactly when every byte read was 0; the
  // caller adds the results of a swath and tests the sum for 0 only.
  virtual VCOM::Byte4Type Rotate(VCOM::ByteType** rows, VCOM::Byte2Type unused, VCOM::ByteType* out,
                                 VCOM::Byte4Type start, VCOM::Byte2Type stride,
                                 VCOM::Byte4Type count) = 0;
  virtual void TestInvariant(char* text, VCOM::Byte2Type number) = 0;
};
