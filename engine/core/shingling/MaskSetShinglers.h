// The mask-set shinglers: instead of rotating through a few masks they look
// each line's mask up in their ink's mask-set table (MaskSetTables.h) by the
// line's raster line, the swath counter and the mask set that the print
// controller chose for the line from the dots stored so far. The layer hands
// these three over through SaveParameters right before every Shingle.
#pragma once

#include "engine/core/shingling/ShingleBase.h"

class ShingleMaskSets : public ShingleBase {
 public:
  ~ShingleMaskSets() override;

  // 0 cyan, 1 magenta, 2 yellow; any other value keeps the table.
  void InitializeColor(VCOM::ByteType color) override;
  void SaveParameters(VCOM::ByteType maskSet, VCOM::Byte2Type swathCounter, VCOM::Byte4Type rasterLine) override;
  // The common start: ((rasterLine mod passes) + (swathCounter mod passes)) mod passes.
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override;
  // Ignores its own arguments but the span: the mask is
  // table[(raster mod rowCycle) / 2 + (swath mod swathCycle) * rowCycle / 2
  //       + (maskSet mod setCount) * rowCycle / 2 * swathCycle]
  // of the saved parameters; then the common AND-and-count step.
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                         VCOM::Byte4Type* dotCount, VCOM::ByteType* first, VCOM::ByteType* end) override;
  // That table entry; true.
  bool TakeUniformMask(VCOM::Byte2Type maskIndex, VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                       VCOM::ByteType* mask) override;

 protected:
  // tables: cyan, magenta and yellow; the cyan table is used until
  // InitializeColor chooses another.
  ShingleMaskSets(VCOM::Byte2Type passes, const VCOM::ByteType* const* tables, VCOM::ByteType setCount,
                  VCOM::ByteType rowCycle, VCOM::ByteType swathCycle);

  const VCOM::ByteType* m_pbMaskSets;
  VCOM::ByteType m_bSetCount;
  VCOM::ByteType m_bRowCycle;
  VCOM::ByteType m_bSwathCycle;
  VCOM::Byte2Type m_b2SavedMaskSet;
  VCOM::Byte2Type m_b2SavedSwath;
  VCOM::Byte4Type m_b4SavedRaster;

 private:
  const VCOM::ByteType* const* m_ppTables;
};

// Eight passes; 4 sets, row cycle 16, swath cycle 16 (the 12To48 tables).
class Shingle12To48 : public ShingleMaskSets {
 public:
  Shingle12To48();
};

// Four passes; 2 sets, row cycle 8, swath cycle 16 (the 24To48 tables).
class Shingle24To48 : public ShingleMaskSets {
 public:
  Shingle24To48();
};
