// Printhead: base behaviour of the print heads and the per-page set-up that
// the print-mode object runs on each head.
#include "engine/core/heads/Printhead.h"

#include <cstdint>

#include "framework/base/Properties.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// Nozzle numbers of IsNozzleNotInRange are taken modulo this: two columns of
// the largest head.
constexpr Byte2Type kNozzleNumberModulus = 320;
constexpr const char* kDebugSection = "ESwathBuilder";

}  // namespace

// Value-initialises every member (zero, null) before setting the two that the
// heads rely on, so no member is ever read uninitialised.
Printhead::Printhead()
    : m_fHeadActive(0),
      m_b2VerticalAdjust(0),
      m_bReadsPerPass(0),
      m_bNumberOfQueuesNeeded(0),
      m_ab2QueueSize{},
      m_ab4ColorDelay{},
      m_pNozzleMapLTOR(nullptr),
      m_pNozzleMapRTOL(nullptr),
      m_apHorzOffset{},
      m_b2MinNozzle(0),
      m_b2MaxNozzle(0),
      m_b2FiregroupResolutionMultiplier(0),
      m_b2NumberOfNozzleColumns(0),
      m_bDrops(0),
      m_b4CombineRasters2To2(0),
      m_ab2MinNozzleForTheMode{},
      m_ab2MaxNozzleForTheMode{},
      m_sb2NozzleAdjustAmount(0),
      m_bNumNozzleTypes(0),
      m_bNumberOfQueuesPerColor(0),
      m_b2NumberColorsInFiregroup(0),
      m_eHeadType(CT_NOT_SET),
      m_eSlotType(CL_SLOT1),
      m_eQueueSplitType(tagQueueSplitType{}),
      m_b2FiregroupByteSize(0),
      m_b2HeadSize(0),
      m_b2CurrentHeadSize(0),
      m_b2LogicalHeadSize(0),
      m_b2NumberOfColorsOnHead(0),
      m_b2VerticalHeadResolution(0),
      m_b2HorizontalHeadResolution(0),
      m_b2OffsetResolution(0),
      m_bFiregroupsPerByte(0),
      m_pRotator(nullptr),
      m_b2PrintSpeed(0),
      m_bNumPasses(0),
      m_b2NozzleNumberModulus(0),
      m_ab2ColorbankOffset{0, 0, 0},
      m_bHeadData(0),
      m_pDebugProperties(nullptr) {}

Printhead::~Printhead() = default;

void Printhead::GetColorDelays(int*) {}

Byte2Type Printhead::MapNozzleNumToRLN(Byte2Type nozzle) {
  // A head whose size was never set maps every nozzle to itself rather than
  // dividing by zero.
  return m_b2HeadSize != 0 ? static_cast<Byte2Type>(nozzle % m_b2HeadSize) : nozzle;
}

void Printhead::SetStaggerAmount() {}

void Printhead::GetStaggerAmount(Byte4Type*) {}

void Printhead::GetColorbankOffset(Byte2Type* offsets, ByteType, ByteType) {
  for (int i = 0; i < kMaxColors; ++i) {
    offsets[i] = m_ab2ColorbankOffset[i];
  }
}

ByteType Printhead::GetHeadData(ByteType) { return m_bHeadData; }

void Printhead::SetNozzleMap() {}

#if defined(VSD_FAMILY_M)
void Printhead::SetNozzleMap(ByteType) {}
#else
void Printhead::SetNozzleMap(Byte2Type, ByteType*) {}
#endif

tagHPEStatus Printhead::CheckMode(ByteType queuesNeeded, Byte2Type numColors) const {
  if (numColors == 0 || numColors > kMaxColors || queuesNeeded > kMaxQueues || m_b2HeadSize == 0) {
    return HPE_INVALID_VALUE;
  }
  for (int c = 0; c < numColors; ++c) {
    if (static_cast<std::uint64_t>(m_b2HeadSize) + m_ab4ColorDelay[c] > 0xFFFFu) {
      return HPE_INVALID_VALUE;
    }
  }
  return HPE_SUCCESS;
}

void Printhead::PrepareForMode(ByteType queuesNeeded, Byte4Type combineRasters2To2, Byte2Type printSpeed,
                               ByteType numPasses, tagQueueSplitType splitType) {
  m_b2PrintSpeed = printSpeed;
  m_bNumPasses = numPasses;
  m_b2VerticalAdjust = 0;
  m_sb2NozzleAdjustAmount = 0;

  m_b2CurrentHeadSize = m_b2HeadSize;
  m_b2MaxNozzle = static_cast<Byte2Type>(m_b2HeadSize - 1);
  m_b2MinNozzle = 0;
  for (int m = 0; m < kModeCount; ++m) {
    m_ab2MaxNozzleForTheMode[m] = static_cast<Byte2Type>(m_b2HeadSize - 1);
    m_ab2MinNozzleForTheMode[m] = 0;
  }
  m_b2LogicalHeadSize = m_b2HeadSize;

  m_bNumberOfQueuesNeeded = queuesNeeded;
  m_bNumNozzleTypes = 1;
  m_bNumberOfQueuesPerColor = static_cast<ByteType>(queuesNeeded / m_b2NumberOfColorsOnHead);

  m_b4CombineRasters2To2 = combineRasters2To2;
  m_b2NozzleNumberModulus = kNozzleNumberModulus;
  m_eQueueSplitType = splitType;

  // A colour's queues hold the head's rows plus the colour's delay; the
  // logical size is the deepest of them. CheckMode has made sure that these
  // sums fit 16 bits and that the indexes stay below kMaxQueues.
  for (int c = 0; c < m_b2NumberOfColorsOnHead; ++c) {
    const Byte2Type size = static_cast<Byte2Type>(m_b2CurrentHeadSize + m_ab4ColorDelay[c]);
    for (int q = 0; q < m_bNumberOfQueuesPerColor; ++q) {
      m_ab2QueueSize[c * m_bNumberOfQueuesPerColor + q] = size;
    }
    const Byte4Type deepest = static_cast<Byte4Type>(m_b2HeadSize) + m_ab4ColorDelay[c];
    if (deepest > m_b2LogicalHeadSize) {
      m_b2LogicalHeadSize = static_cast<Byte2Type>(deepest);
    }
  }
}

#if defined(VSD_FAMILY_M)
tagHPEStatus Printhead::ReinitializeHead(Byte2Type numColors, Byte2Type firegroupByteSize,
                                         ByteType firegroupsPerByte, ByteType queuesNeeded,
                                         Byte2Type firegroupResolutionMultiplier, Byte2Type nozzleColumns,
                                         Byte2Type offsetResolution, Byte2Type horizontalResolution,
                                         Byte2Type colorsInFiregroup, Byte4Type combineRasters2To2,
                                         Byte2Type printSpeed, ByteType numPasses, tagQueueSplitType splitType) {
  const tagHPEStatus status = CheckMode(queuesNeeded, numColors);
  if (status != HPE_SUCCESS) {
    return status;
  }
  m_b2NumberOfColorsOnHead = numColors;
  m_b2FiregroupByteSize = firegroupByteSize;
  m_bFiregroupsPerByte = firegroupsPerByte;
  m_b2FiregroupResolutionMultiplier = firegroupResolutionMultiplier;
  m_b2NumberOfNozzleColumns = nozzleColumns;
  m_b2OffsetResolution = offsetResolution;
  m_b2HorizontalHeadResolution = horizontalResolution;
  m_b2NumberColorsInFiregroup = colorsInFiregroup;
  PrepareForMode(queuesNeeded, combineRasters2To2, printSpeed, numPasses, splitType);
  return HPE_SUCCESS;
}
#else
tagHPEStatus Printhead::InitializePrinthead(ByteType queuesNeeded, Byte4Type combineRasters2To2,
                                            Byte2Type printSpeed, ByteType numPasses,
                                            tagQueueSplitType splitType) {
  const tagHPEStatus status = CheckMode(queuesNeeded, m_b2NumberOfColorsOnHead);
  if (status != HPE_SUCCESS) {
    return status;
  }
  PrepareForMode(queuesNeeded, combineRasters2To2, printSpeed, numPasses, splitType);
  return HPE_SUCCESS;
}
#endif

Byte2Type Printhead::GetCurrentHeadSize() {
  m_b2CurrentHeadSize = static_cast<Byte2Type>(m_b2MaxNozzle - m_b2MinNozzle + 1);
  return m_b2CurrentHeadSize;
}

Byte2Type Printhead::GetTotalHeadHeight() {
  const char* key = nullptr;
  if (m_eSlotType == CL_SLOT1) {
    key = "Slot1HeadSize";
  } else if (m_eSlotType == CL_SLOT2) {
    key = "Slot2HeadSize";
  }
  if (key != nullptr && m_pDebugProperties != nullptr) {
    // Read as a full number so that a size that does not fit 16 bits (or is
    // 0 or negative) is refused instead of being cut to its low bits: the
    // head size divides nozzle numbers and sizes the colour-layer queues,
    // and the print modes derive their steps from it (a size of 0 gives
    // steps that never advance; one beyond the nozzle tables gives windows
    // past their ends).
    int value = m_b2HeadSize;
    if (m_pDebugProperties->GetProperty(key, &value, m_b2HeadSize, kDebugSection) != 0 && value > 0 &&
        value <= kMaxHeadHeight) {
      m_b2HeadSize = static_cast<Byte2Type>(value);
    }
  }
  return m_b2HeadSize;
}

ByteType Printhead::IsNozzleNotInRange(Byte2Type nozzle) {
  if (m_b2NumberOfNozzleColumns == 0) {
    return 1;
  }
  const Byte4Type n = m_b2NozzleNumberModulus != 0 ? nozzle % m_b2NozzleNumberModulus : nozzle;
  for (Byte4Type k = 0; k < m_b2NumberOfNozzleColumns; ++k) {
    const Byte4Type columnStart = k * m_b2HeadSize;
    if (columnStart + m_b2MinNozzle <= n && n <= columnStart + m_b2MaxNozzle) {
      return 0;
    }
  }
  return 1;
}

Byte2Type Printhead::GetNozzleHorzShiftAmt(ByteType color, Byte2Type nozzle, Byte2Type resolution) {
  const Byte2Type s = m_apHorzOffset[color][nozzle];
  const Byte2Type r = m_b2OffsetResolution;
  if (r == 0 || resolution == 0) {
    // Neither resolution may divide when it was never set: the offset is
    // taken as it stands rather than crashing the page.
    return s;
  }
  if (resolution >= r) {
    return static_cast<Byte2Type>(s * (resolution / r));
  }
  if (r == 600 && resolution == 300) {
    return s == 1 ? 1 : static_cast<Byte2Type>(s / 2);
  }
  return static_cast<Byte2Type>(s / (r / resolution));
}
