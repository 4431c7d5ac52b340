// The shapes of the three Hollund cartridges as data: what each head's
// constructor writes into its Printhead fields, one record per head.
#pragma once

#include "engine/core/heads/Printhead.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"
#include "platform/hollund/heads/HollundNozzleTables.h"

namespace hollund {

struct HeadGeometry {
  tagHPECartridgeType type;
  tagHPECartridgeLocationType slot;
  VCOM::Byte2Type headHeight;  // nozzles per colour
  VCOM::Byte2Type colours;     // banks, or nozzle columns of the black head
  VCOM::ByteType readsPerPass;
  VCOM::Byte2Type verticalResolution;
  VCOM::Byte2Type offsetResolution;      // resolution of the horizontal offset tables
  VCOM::Byte2Type horizontalResolution;  // the second resolution field
  VCOM::Byte2Type firegroupByteSize;
  VCOM::ByteType firegroupsPerByte;
  VCOM::Byte2Type resolutionMultiplier;
  VCOM::Byte2Type nozzleColumns;  // columns IsNozzleNotInRange tests
  VCOM::Byte2Type coloursPerFiregroup;
  const VCOM::Byte2Type* nozzleMap;      // both print directions
  const VCOM::Byte2Type* horzOffset[3];  // per colour, or per column of the black head
  VCOM::ByteType headData;               // GetHeadData for any which but 1
  VCOM::ByteType altHeadData;            // GetHeadData(1)
};

inline constexpr HeadGeometry kColorHead = {
    CT_CMY, CL_SLOT1, 312, 3, 1, 600, 1200, 1200, 40, 8, 1, 1, 1,
    HOLLUND_COLOR_NOZZLE_BIT_MAP.data(),
    {HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data(), HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data(),
     HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data()},
    '3', 'S'};
inline constexpr HeadGeometry kPhotoHead = {
    CT_Kcm, CL_SLOT2, 312, 3, 1, 600, 1200, 1200, 40, 8, 1, 1, 1,
    HOLLUND_COLOR_NOZZLE_BIT_MAP.data(),
    {HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data(), HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data(),
     HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data()},
    '2', 'R'};
inline constexpr HeadGeometry kMonoHead = {
    CT_K, CL_SLOT2, 320, 2, 1, 1200, 1200, 1200, 40, 8, 1, 1, 1,
    HOLLUND_MONO_NOZZLE_BIT_MAP.data(),
    {HOLLUND_MONO_NOZZLE_HORIZONTAL_OFFSET_1.data(), HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data(),
     HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET.data()},
    '1', 'Q'};

// Colour-bank offsets of the colour head: GetColorbankOffset with which 1,
// and the Printhead offsets for any other which.
inline constexpr VCOM::Byte2Type kColorAltBankOffsets[3] = {108, 54, 0};
inline constexpr VCOM::Byte2Type kColorBankOffsets[3] = {120, 60, 0};

// Writes the record into a freshly constructed head (bank delays 0); the
// bank offsets stay those of the base classes.
inline void ApplyHeadGeometry(Printhead& head, const HeadGeometry& g) {
  head.m_eHeadType = g.type;
  head.m_eSlotType = g.slot;
  head.m_b2HeadSize = g.headHeight;
  head.m_b2CurrentHeadSize = g.headHeight;
  head.m_b2NumberOfColorsOnHead = g.colours;
  head.m_bReadsPerPass = g.readsPerPass;
  head.m_b2VerticalHeadResolution = g.verticalResolution;
  head.m_b2OffsetResolution = g.offsetResolution;
  head.m_b2HorizontalHeadResolution = g.horizontalResolution;
  head.m_b2FiregroupByteSize = g.firegroupByteSize;
  head.m_bFiregroupsPerByte = g.firegroupsPerByte;
  head.m_b2FiregroupResolutionMultiplier = g.resolutionMultiplier;
  head.m_b2NumberOfNozzleColumns = g.nozzleColumns;
  head.m_b2NumberColorsInFiregroup = g.coloursPerFiregroup;
  head.m_pNozzleMapLTOR = TablePointer(g.nozzleMap);
  head.m_pNozzleMapRTOL = head.m_pNozzleMapLTOR;
  for (int c = 0; c < Printhead::kMaxColors; ++c) {
    head.m_apHorzOffset[c] = TablePointer(g.horzOffset[c]);
    head.m_ab4ColorDelay[c] = 0;
  }
  head.m_bHeadData = g.headData;
}

}  // namespace hollund
