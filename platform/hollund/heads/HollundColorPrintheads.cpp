// The colour and photo heads, and the factory of the three Hollund heads.
#include "platform/hollund/heads/HollundColorPrintheads.h"

#include <new>

#include "platform/hollund/heads/HollundHeadGeometry.h"
#include "platform/hollund/heads/HollundMonoPrinthead.h"

// Each head constructor copies its geometry record onto the Printhead fields, and the colour head
// then installs its own bank offsets. The GetColorbankOffset and GetHeadData overrides return the
// alternate values only when which is 1. The factory turns a class name's position in kClassNames
// into a new head.
HollundColorPrinthead::HollundColorPrinthead()
    : mAltColorbankOffset{hollund::kColorAltBankOffsets[0], hollund::kColorAltBankOffsets[1],
                          hollund::kColorAltBankOffsets[2]},
      mAltHeadData(hollund::kColorHead.altHeadData) {
  // ApplyHeadGeometry leaves the bank offsets alone, so this loop is what sets the colour head's
  // offsets.
  hollund::ApplyHeadGeometry(*this, hollund::kColorHead);
  for (int b = 0; b < kMaxColors; ++b) m_ab2ColorbankOffset[b] = hollund::kColorBankOffsets[b];
}

void HollundColorPrinthead::GetColorbankOffset(VCOM::Byte2Type* offsets, VCOM::ByteType, VCOM::ByteType which) {
  // Any which other than 1, 0 included, yields the constructor's offsets; offsets must hold
  // kMaxColors entries.
  const VCOM::Byte2Type* source = which == 1 ? mAltColorbankOffset : m_ab2ColorbankOffset;
  for (int b = 0; b < kMaxColors; ++b) offsets[b] = source[b];
}

VCOM::ByteType HollundColorPrinthead::GetHeadData(VCOM::ByteType which) {
  return which == 1 ? mAltHeadData : m_bHeadData;
}

HollundPhotoPrinthead::HollundPhotoPrinthead() : mAltHeadData(hollund::kPhotoHead.altHeadData) {
  hollund::ApplyHeadGeometry(*this, hollund::kPhotoHead);
}

VCOM::ByteType HollundPhotoPrinthead::GetHeadData(VCOM::ByteType which) {
  return which == 1 ? mAltHeadData : m_bHeadData;
}

namespace FACTORY {

// The order of the names must match the cases of CreateObject.
const char* const HollundHeadFactory::kClassNames[] = {"HollundColorPrinthead", "HollundPhotoPrinthead",
                                                       "HollundMonoPrinthead", nullptr};

void* HollundHeadFactory::CreateObject(const char* className) {
  switch (FindClass(kClassNames, className)) {
    // Nothrow new yields nullptr when allocation fails, which the caller sees just as it sees an
    // unknown name. The cast fixes the Printhead pointer the caller deletes through.
    case 0: return static_cast<Printhead*>(new (std::nothrow) HollundColorPrinthead);
    case 1: return static_cast<Printhead*>(new (std::nothrow) HollundPhotoPrinthead);
    case 2: return static_cast<Printhead*>(new (std::nothrow) HollundMonoPrinthead);
    default: return nullptr;
  }
}

}  // namespace FACTORY
