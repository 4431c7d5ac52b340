// Shingler: decides which dots of a stored line a given pass prints, so that
// a line printed in several passes does not get all its dots in each. The
// print controller masks a clone of one plane of a colour layer through the
// layer's shingler at every pass; the layer keeps the mask index per plane
// and advances it by one each pass (ColorLayer). Shinglers are owned by the
// ShingleManager of the page and shared by every layer of their head slot,
// colour bank and direction.
//
// The operations keep this slot order: platform code built against this
// header calls them through the vtable.
#pragma once

#include "framework/base/Types.h"

class Shingler {
 public:
  // Mask-set shinglers keep these for the next Shingle; others ignore them.
  virtual void SaveParameters(VCOM::ByteType maskSet, VCOM::Byte2Type swathCounter,
                              VCOM::Byte4Type rasterLine) = 0;
  // Mask-set shinglers choose their ink's table: 0 cyan, 1 magenta, 2 yellow.
  virtual void InitializeColor(VCOM::ByteType color) = 0;
  virtual ~Shingler();
  // Number of passes that print a line (at least 1).
  virtual VCOM::Byte2Type GetMaxPasses() = 0;
  // The mask index of a line's first pass.
  virtual VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                         VCOM::Byte4Type rasterLine) = 0;
  // Masks the bytes from first up to end (exclusive) in place, adds the dots
  // left to *dotCount and returns the mask byte used.
  virtual VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter,
                                 VCOM::Byte2Type nozzle, VCOM::Byte4Type* dotCount, VCOM::ByteType* first,
                                 VCOM::ByteType* end) = 0;
  virtual void TestInvariant(char* text, int number) = 0;
  // For a shingler whose Shingle ANDs every byte of the span with one mask
  // byte and counts the dots left: does all that Shingle with these
  // arguments would do besides touching the span, and gives that byte, so
  // that a caller can mask bytes while it copies them. Returns false and
  // changes nothing when the mask differs from byte to byte (or Shingle
  // leaves the bytes alone); the caller then calls Shingle. (Added last:
  // the slots above keep their places.)
  virtual bool TakeUniformMask(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                               VCOM::ByteType* mask);
};
