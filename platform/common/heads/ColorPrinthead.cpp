// ColorPrinthead: bank delays and stagger amounts of three-bank heads.
#include "platform/common/heads/ColorPrinthead.h"

#include <algorithm>

#include "framework/base/Properties.h"

namespace {

// Section of the debug property set that the stagger keys are read from.
constexpr const char* kDebugSection = "ESwathBuilder";
constexpr const char* kSlot1Keys[] = {"StaggerAmountSlot1Bank1", "StaggerAmountSlot1Bank2",
                                      "StaggerAmountSlot1Bank3"};
constexpr const char* kSlot2Keys[] = {"StaggerAmountSlot2Bank1", "StaggerAmountSlot2Bank2",
                                      "StaggerAmountSlot2Bank3"};

}  // namespace

ColorPrinthead::ColorPrinthead() : m_ab4StaggerAmount{0, 0, 0} {
  m_ab2ColorbankOffset[0] = 97;
  m_ab2ColorbankOffset[1] = 55;
  m_ab2ColorbankOffset[2] = 0;
  m_bHeadData = 0x23;
}

// Clamping to kMaxColors stops a head that reports more colours from writing past `delays`. The
// caller's array must still hold that many entries.
void ColorPrinthead::GetColorDelays(int* delays) {
  const int banks = std::min<int>(m_b2NumberOfColorsOnHead, kMaxColors);
  for (int b = 0; b < banks; ++b) delays[b] = static_cast<int>(m_ab4ColorDelay[b]);
}

void ColorPrinthead::SetStaggerAmount() {
  if (m_pDebugProperties == nullptr) return;
  // Any slot other than CL_SLOT1 reads the slot-2 keys.
  const char* const* keys = m_eSlotType == CL_SLOT1 ? kSlot1Keys : kSlot2Keys;
  for (int b = 0; b < kMaxColors; ++b) {
    unsigned int amount = m_ab4StaggerAmount[b];
    // The current amount is the default, so a missing key leaves the delay unchanged.
    m_pDebugProperties->GetProperty(keys[b], &amount, m_ab4StaggerAmount[b], kDebugSection);
    // The delay holds the previous amount already: swap it for the new one.
    m_ab4ColorDelay[b] = m_ab4ColorDelay[b] - m_ab4StaggerAmount[b] + amount;
    m_ab4StaggerAmount[b] = amount;
  }
}

// Copies all kMaxColors amounts whatever the head's bank count.
void ColorPrinthead::GetStaggerAmount(VCOM::Byte4Type* amounts) {
  for (int b = 0; b < kMaxColors; ++b) amounts[b] = m_ab4StaggerAmount[b];
}
