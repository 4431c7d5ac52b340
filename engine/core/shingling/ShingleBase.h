// ShingleBase: the common ground of every shingler: a pass count and the
// mask byte of each pass. A bare ShingleBase (creatable by name) prints
// nothing differently: its Shingle leaves the data alone and reports 0.
//
// ShingleRotatingMasks is the shape most shinglers share: pass p of a line
// prints the bytes ANDed with mask (start + p) mod passes, and neighbouring
// lines and successive swaths start on different masks. The concrete
// classes only state their masks (FixedMaskShinglers.h).
#pragma once

#include <cstddef>

#include "engine/core/shingling/Shingler.h"

class ShingleBase : public Shingler {
 public:
  static constexpr int kMaxMasks = 8;

  // One pass and no masks: a pass count of 0 would make every mask index
  // computation divide by zero.
  ShingleBase();
  ~ShingleBase() override;

  void SaveParameters(VCOM::ByteType maskSet, VCOM::Byte2Type swathCounter, VCOM::Byte4Type rasterLine) override;
  void InitializeColor(VCOM::ByteType color) override;
  VCOM::Byte2Type GetMaxPasses() override;
  // 0.
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
  // Changes nothing, counts nothing, returns 0.
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                         VCOM::Byte4Type* dotCount, VCOM::ByteType* first, VCOM::ByteType* end) override;
  void TestInvariant(char* text, int number) override;

  // Number of set bits of each byte value.
  static const VCOM::ByteType kBitCount[256];
  // The common shingle step: ANDs mask into every byte of [first, end),
  // adds the set bits left to *dotCount and returns mask.
  static VCOM::ByteType MaskSpan(VCOM::ByteType mask, VCOM::Byte4Type* dotCount, VCOM::ByteType* first,
                                 VCOM::ByteType* end);

 protected:
  // passes is 1 to kMaxMasks; masks holds that many bytes (or is null).
  ShingleBase(VCOM::Byte2Type passes, const VCOM::ByteType* masks);
  // ((rasterLine mod passes) + (swathCounter mod passes)) mod passes.
  VCOM::Byte2Type CommonInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte4Type rasterLine) const;

  VCOM::Byte2Type m_b2Passes;
  VCOM::ByteType m_abMasks[kMaxMasks];
};

class ShingleRotatingMasks : public ShingleBase {
 public:
  ~ShingleRotatingMasks() override;
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
  // mask := m_abMasks[maskIndex mod passes], then the common step.
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                         VCOM::Byte4Type* dotCount, VCOM::ByteType* first, VCOM::ByteType* end) override;
  // m_abMasks[maskIndex mod passes]; true.
  bool TakeUniformMask(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                       VCOM::ByteType* mask) override;

 protected:
  ShingleRotatingMasks(VCOM::Byte2Type passes, const VCOM::ByteType* masks);
};
