// The colour and photo heads, and the factory of the three Brakkan heads.
#include "platform/brakkan/heads/BrakkanColorPrintheads.h"

#include <new>

#include "platform/brakkan/heads/BrakkanHeadGeometry.h"
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"
#include "platform/brakkan/heads/BrakkanNozzleTables.h"

using brakkan::TablePointer;

namespace {

// Geometry, the direction-specific maps and the three banks' offset tables.
void SetUpColourBanks(Printhead& head, const brakkan::HeadGeometry& geometry, const brakkan::ColorTable& bank1,
                      const brakkan::ColorTable& bank2, const brakkan::ColorTable& bank3) {
  // Geometry goes in first; the two direction maps then differ in layout: left to right runs eight
  // nozzles four apart per byte, right to left takes one block of 40 bits per nozzle phase.
  brakkan::ApplyHeadGeometry(head, geometry);
  head.m_pNozzleMapLTOR = TablePointer(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR.data());
  head.m_pNozzleMapRTOL = TablePointer(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL.data());
  // The offset slot is the bank's position on the head, so the photo head, passing yellow second,
  // gets the yellow offsets in bank 2.
  head.m_apHorzOffset[0] = TablePointer(bank1.data());
  head.m_apHorzOffset[1] = TablePointer(bank2.data());
  head.m_apHorzOffset[2] = TablePointer(bank3.data());
}

void UsePlainMap(Printhead& head) {
  head.m_pNozzleMapLTOR = TablePointer(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT.data());
  // Both directions share one pointer, so a later change to either map moves both.
  head.m_pNozzleMapRTOL = head.m_pNozzleMapLTOR;
}

}  // namespace

BrakkanColorPrinthead::BrakkanColorPrinthead() {
  SetUpColourBanks(*this, brakkan::kColorHead, brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET,
                   brakkan::CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET,
                   brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET);
}

void BrakkanColorPrinthead::SetNozzleMap() { UsePlainMap(*this); }

BrakkanPhotoPrinthead::BrakkanPhotoPrinthead() {
  SetUpColourBanks(*this, brakkan::kPhotoHead, brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET,
                   brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET,
                   brakkan::CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET);
}

void BrakkanPhotoPrinthead::SetNozzleMap() { UsePlainMap(*this); }

namespace FACTORY {

// The index of each name must match the case label in CreateObject that builds it.
const char* const BrakkanHeadFactory::kClassNames[] = {"BrakkanColorPrinthead", "BrakkanPhotoPrinthead",
                                                       "BrakkanMonoPrinthead", nullptr};

void* BrakkanHeadFactory::CreateObject(const char* className) {
  switch (FindClass(kClassNames, className)) {
    // The nothrow new yields null on a failed allocation, as the default case does for an unknown
    // name. The cast to Printhead* before the conversion to void* lets the caller cast back to
    // Printhead* and get the right base.
    case 0: return static_cast<Printhead*>(new (std::nothrow) BrakkanColorPrinthead);
    case 1: return static_cast<Printhead*>(new (std::nothrow) BrakkanPhotoPrinthead);
    case 2: return static_cast<Printhead*>(new (std::nothrow) BrakkanMonoPrinthead);
    default: return nullptr;
  }
}

}  // namespace FACTORY
