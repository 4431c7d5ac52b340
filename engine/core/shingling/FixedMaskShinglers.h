// The shinglers that rotate through a few fixed masks. Each prints every dot
// of a line exactly once over its passes (Shingle33_1 twice), with masks
// that differ in how the pixels of a byte are shared out: single pixels,
// alternate pixels, or pairs of adjacent pixels. The ShingleManager creates
// them by the print mode's shingle mode number; some are also created by
// class name through the swath-builder factory.
#pragma once

#include "engine/core/shingling/ShingleBase.h"

// One pass, mask FF: prints and counts every dot.
class Shingle100 : public ShingleRotatingMasks {
 public:
  Shingle100();
};

// Two passes, 55 then AA.
class Shingle50 : public ShingleRotatingMasks {
 public:
  Shingle50();
};

// Four passes, 88 44 22 11.
class Shingle25 : public ShingleRotatingMasks {
 public:
  Shingle25();
};

// Eight passes, one pixel of the byte each.
class Shingle12 : public ShingleRotatingMasks {
 public:
  Shingle12();
};

// Six passes, 82 41 20 10 08 04.
class Shingle16 : public ShingleRotatingMasks {
 public:
  Shingle16();
};

// Three passes, 92 49 24.
class Shingle33 : public ShingleRotatingMasks {
 public:
  Shingle33();
};

// Three passes, B6 6D DB: every pixel is in two masks, so each dot prints
// twice.
class Shingle33_1 : public ShingleRotatingMasks {
 public:
  Shingle33_1();
};

// Two passes over pairs of adjacent pixels, CC then 33.
class Shingle50_2on2off : public ShingleRotatingMasks {
 public:
  Shingle50_2on2off();
};

// Four passes over pairs of adjacent pixels, C0 30 0C 03.
class Shingle25_2on2off : public ShingleRotatingMasks {
 public:
  Shingle25_2on2off();
};

// Two passes whose start alternates every two swaths:
// (swathCounter mod 4) < 2 ? rasterLine mod 2 : 1 - (rasterLine mod 2).
class Shingle50_2 : public ShingleRotatingMasks {
 public:
  Shingle50_2();
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
};

// As Shingle50_2 with the masks in the other order (55, AA).
class Shingle50_3 : public ShingleRotatingMasks {
 public:
  Shingle50_3();
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
};

// Two passes (AA, 55) starting on rasterLine mod 2, whatever the swath.
class Shingle50_4 : public ShingleRotatingMasks {
 public:
  Shingle50_4();
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
};

// As Shingle50_4 with the masks 55, AA.
class Shingle50_5 : public ShingleRotatingMasks {
 public:
  Shingle50_5();
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
};

// Eight passes over 16-pixel groups: each pass prints two adjacent pixels of
// every sixteen, counted from the first byte of the span. Bytes at even
// distance from the first take the high byte of the 16-bit mask, bytes at
// odd distance its low byte; the low byte is returned.
class Shingle12_2on2off : public ShingleRotatingMasks {
 public:
  Shingle12_2on2off();
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                         VCOM::Byte4Type* dotCount, VCOM::ByteType* first, VCOM::ByteType* end) override;
  // False: the mask alternates between bytes.
  bool TakeUniformMask(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                       VCOM::ByteType* mask) override;

 protected:
  VCOM::Byte2Type m_ab2Masks[kMaxMasks];
};

// Two passes (AA, 55), every line starting on mask 0; the two masks trade
// places at each new odd swath counter, so the start pattern alternates
// every two swaths. The only fixed-mask shingler with state between calls.
class Shingle50AltStartPattern : public ShingleRotatingMasks {
 public:
  Shingle50AltStartPattern();
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                         VCOM::Byte4Type* dotCount, VCOM::ByteType* first, VCOM::ByteType* end) override;
  // The same trade of the masks as Shingle, then the common mask.
  bool TakeUniformMask(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                       VCOM::ByteType* mask) override;

 protected:
  // Swath counter of the previous call; starts at 0.
  VCOM::Byte2Type m_b2LastSwath;
};
