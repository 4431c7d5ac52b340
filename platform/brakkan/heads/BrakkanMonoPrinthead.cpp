// BrakkanMonoPrinthead: geometry and skew correction of the black head.
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"

#include "platform/brakkan/heads/BrakkanHeadGeometry.h"

using brakkan::TablePointer;

// Outside family m the head copies the static tables into its own arrays, which the skew builders
// later overwrite. The pointers set below still point at the static tables until the first
// correction.
BrakkanMonoPrinthead::BrakkanMonoPrinthead()
#if !defined(VSD_FAMILY_M)
    : m_ab2HorzOffset(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET),
      m_ab2NozzleBitmap(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP)
#endif
{
  brakkan::ApplyHeadGeometry(*this, brakkan::kMonoHead);
  m_pNozzleMapLTOR = TablePointer(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP.data());
  m_pNozzleMapRTOL = m_pNozzleMapLTOR;
  m_apHorzOffset[0] = TablePointer(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET.data());
}

#if defined(VSD_FAMILY_M)

void BrakkanMonoPrinthead::SetNozzleMap(VCOM::ByteType side) {
  // The bit map is the one built for pattern 0xF0 for either side; only the offsets follow the
  // side.
  m_pNozzleMapLTOR = TablePointer(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED.data());
  m_pNozzleMapRTOL = m_pNozzleMapLTOR;
  m_apHorzOffset[0] = TablePointer(side == 0 ? brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT.data()
                                             : brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT.data());
}

#else

void BrakkanMonoPrinthead::SetNozzleMap(VCOM::Byte2Type skew, VCOM::ByteType* pattern) {
  // The pattern is worked out and the tables are rebuilt even when there is no pointer to report
  // it through.
  const VCOM::ByteType result = CreateMonoHorzOffsetArray(skew);
  if (pattern != nullptr) *pattern = result;
}

VCOM::ByteType BrakkanMonoPrinthead::CreateMonoHorzOffsetArray(VCOM::Byte2Type skew) {
  // For skew 0 the class has bands {2, 1, 1, 0} and pattern 0x3C. Band 0 moves one column. In band
  // 1 only even-index nozzles move, by one column. Skews 6–10 and any skew above 16 leave the
  // tables unchanged.
  const brakkan::MonoSkewClass& skewClass = brakkan::FindMonoSkewClass(skew);
  m_ab2HorzOffset = brakkan::BuildMonoSkewedOffsets(skewClass.bandHalfColumns);
  // The head now points into its own array, which the next call overwrites in place.
  m_apHorzOffset[0] = m_ab2HorzOffset.data();
  CreateMonoNozzleBitmapArray(skewClass.pattern);
  return skewClass.pattern;
}

void BrakkanMonoPrinthead::CreateMonoNozzleBitmapArray(VCOM::ByteType pattern) {
  m_ab2NozzleBitmap = brakkan::BuildMonoSkewedBitMap(pattern);
  m_pNozzleMapLTOR = m_ab2NozzleBitmap.data();
  m_pNozzleMapRTOL = m_pNozzleMapLTOR;
}

#endif
