// HollundMonoPrinthead: geometry and nozzle numbering of the black head.
#include "platform/hollund/heads/HollundMonoPrinthead.h"

#include "platform/hollund/heads/HollundHeadGeometry.h"

namespace {

// Nozzles in one column; a larger head size means both columns interleaved.
constexpr VCOM::Byte2Type kColumnNozzles = hollund::kBankNozzles;

}  // namespace

HollundMonoPrinthead::HollundMonoPrinthead() : mAltHeadData(hollund::kMonoHead.altHeadData) {
  hollund::ApplyHeadGeometry(*this, hollund::kMonoHead);
}

VCOM::Byte2Type HollundMonoPrinthead::MapNozzleNumToRLN(VCOM::Byte2Type nozzle) {
  if (m_b2HeadSize <= kColumnNozzles) return Printhead::MapNozzleNumToRLN(nozzle);
  if (nozzle < kColumnNozzles) return static_cast<VCOM::Byte2Type>(2 * nozzle);
  return static_cast<VCOM::Byte2Type>(2 * nozzle - (2 * kColumnNozzles - 1));
}

VCOM::ByteType HollundMonoPrinthead::GetHeadData(VCOM::ByteType which) {
  return which == 1 ? mAltHeadData : m_bHeadData;
}
