// The shapes of the three Brakkan cartridges: what each head's constructor
// writes into its Printhead fields. Family m's print-mode object hands the
// fire-group part to Printhead::ReinitializeHead instead (PlatformSettings.h),
// from these same records.
#pragma once

#include "PlatformSettings.h"
#include "engine/core/heads/Printhead.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

namespace brakkan {

struct HeadGeometry {
  tagHPECartridgeType type;
  tagHPECartridgeLocationType slot;
  VCOM::Byte2Type headHeight;  // nozzles per bank
  VCOM::ByteType readsPerPass;
  VCOM::Byte2Type verticalResolution;
  VCOM::ByteType headData;
  // The fire-group geometry.
  VCOM::Byte2Type colours;
  VCOM::Byte2Type firegroupByteSize;
  VCOM::ByteType firegroupsPerByte;
  VCOM::Byte2Type resolutionMultiplier;
  VCOM::Byte2Type nozzleColumns;
  VCOM::Byte2Type offsetResolution;      // resolution of the horizontal offset tables
  VCOM::Byte2Type horizontalResolution;  // the second horizontal resolution
  VCOM::Byte2Type coloursPerFiregroup;
};

inline constexpr HeadGeometry kColorHead = {CT_CMY, CL_SLOT1, 160, 1, 600, 0x23, 3, 20, 8, 1, 1, 600, 600, 1};
inline constexpr HeadGeometry kPhotoHead = {CT_Kcm, CL_SLOT2, 160, 1, 600, 0x22, 3, 20, 8, 1, 1, 600, 600, 1};
inline constexpr HeadGeometry kMonoHead = {CT_K, CL_SLOT2, 320, 2, 600, 0x21, 1, 80, 4, 2, 2, 600, 600, 1};

// Writes the geometry into a freshly constructed head (bank delays 0).
inline void ApplyHeadGeometry(Printhead& head, const HeadGeometry& g) {
  head.m_eHeadType = g.type;
  head.m_eSlotType = g.slot;
  head.m_b2HeadSize = g.headHeight;
  head.m_b2CurrentHeadSize = g.headHeight;
  head.m_bReadsPerPass = g.readsPerPass;
  head.m_b2VerticalHeadResolution = g.verticalResolution;
  for (auto& delay : head.m_ab4ColorDelay) delay = 0;
  head.m_bHeadData = g.headData;
  if constexpr (vsd::family::kHeadConstructorsSetFiregroupGeometry) {
    head.m_b2NumberOfColorsOnHead = g.colours;
    head.m_b2FiregroupByteSize = g.firegroupByteSize;
    head.m_bFiregroupsPerByte = g.firegroupsPerByte;
    head.m_b2FiregroupResolutionMultiplier = g.resolutionMultiplier;
    head.m_b2NumberOfNozzleColumns = g.nozzleColumns;
    head.m_b2OffsetResolution = g.offsetResolution;
    head.m_b2HorizontalHeadResolution = g.horizontalResolution;
    head.m_b2NumberColorsInFiregroup = g.coloursPerFiregroup;
  }
}

}  // namespace brakkan
