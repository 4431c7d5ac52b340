// Shingle12To48 and Shingle24To48: per-ink table lookup of each line's mask.
#include "engine/core/shingling/MaskSetShinglers.h"

#include "engine/core/shingling/MaskSetTables.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// The order cyan, magenta, yellow matches the color index that InitializeColor takes.
const ByteType* const kTables12To48[3] = {CyanMaskSets_12To48, MagentaMaskSets_12To48, YellowMaskSets_12To48};
const ByteType* const kTables24To48[3] = {CyanMaskSets_24To48, MagentaMaskSets_24To48, YellowMaskSets_24To48};

}  // namespace

// The base gets no byte masks, so its m_abMasks stay zero and every mask comes from the chosen
// table.
ShingleMaskSets::ShingleMaskSets(Byte2Type passes, const ByteType* const* tables, ByteType setCount,
                                 ByteType rowCycle, ByteType swathCycle)
    : ShingleBase(passes, nullptr),
      m_pbMaskSets(tables[0]),
      m_bSetCount(setCount),
      m_bRowCycle(rowCycle),
      m_bSwathCycle(swathCycle),
      m_b2SavedMaskSet(0),
      m_b2SavedSwath(0),
      m_b4SavedRaster(0),
      m_ppTables(tables) {}

ShingleMaskSets::~ShingleMaskSets() = default;

void ShingleMaskSets::InitializeColor(ByteType color) {
  if (color < 3) {
    m_pbMaskSets = m_ppTables[color];
  }
}

// The values are only stored. The next TakeUniformMask reads them instead of its own arguments, so
// they must be saved before each Shingle.
void ShingleMaskSets::SaveParameters(ByteType maskSet, Byte2Type swathCounter, Byte4Type rasterLine) {
  m_b2SavedMaskSet = maskSet;
  m_b2SavedSwath = swathCounter;
  m_b4SavedRaster = rasterLine;
}

Byte2Type ShingleMaskSets::GetInitialMask(Byte2Type swathCounter, Byte2Type, Byte4Type rasterLine) {
  return CommonInitialMask(swathCounter, rasterLine);
}

ByteType ShingleMaskSets::Shingle(Byte2Type maskIndex, Byte2Type swathCounter, Byte2Type nozzle,
                                  Byte4Type* dotCount, ByteType* first, ByteType* end) {
  ByteType mask = 0;
  TakeUniformMask(maskIndex, swathCounter, nozzle, &mask);
  return MaskSpan(mask, dotCount, first, end);
}

bool ShingleMaskSets::TakeUniformMask(Byte2Type, Byte2Type, Byte2Type, ByteType* mask) {
  const Byte4Type pairs = m_bRowCycle / 2u;
  // Two adjacent raster lines share one entry. Example for Shingle12To48 (pairs 8): raster 37,
  // swath 18 and set 5 give 2 + 16 + 128 = 146. The largest index is 7 + 120 + 384 = 511, the last
  // byte of the 512-byte table.
  const Byte4Type index = (m_b4SavedRaster % m_bRowCycle) / 2u + (m_b2SavedSwath % m_bSwathCycle) * pairs +
                          (m_b2SavedMaskSet % m_bSetCount) * pairs * m_bSwathCycle;
  *mask = m_pbMaskSets[index];
  return true;
}

Shingle12To48::Shingle12To48() : ShingleMaskSets(8, kTables12To48, 4, 16, 16) {}

// Here the largest index is 3 + 60 + 64 = 127, the last byte of the 128-byte tables.
Shingle24To48::Shingle24To48() : ShingleMaskSets(4, kTables24To48, 2, 8, 16) {}
