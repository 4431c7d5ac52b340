// A family-r settings object on records of its own, set up with a job that
// every check accepts (binary CMYK at 1200 dpi, quality 3 on plain paper
// from tray 1, colour and black cartridges in use, printer id 142), so a
// test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include "printmode/quessa/PSS.h"
#include "tests/printmode/SettingsRig.h"

namespace quessatest {

// Reaches the members a test sets or reads directly.
class TestPSS : public PSS {
 public:
  using PSS::m_b2UseDebugSettings;
  using PSS::m_eSlot1CartridgeType;
  using PSS::m_eSlot2CartridgeType;
  using PSS::m_fBuildSwaths;
  using PSS::m_fDovoVovo;
  using PSS::m_fFadeKEdgeToEdge;
  using PSS::m_fSlot1UseCartridge;
  using PSS::m_fSlot2UseCartridge;
};

class QuessaPssRig : public pmtest::SettingsRig<TestPSS> {
 protected:
  QuessaPssRig() : SettingsRig(1200, PQ_BETTER) {}

  // Cartridges as the printer check would have accepted them.
  void Cartridges(tagHPECartridgeType slot1, std::uint32_t use1, tagHPECartridgeType slot2, std::uint32_t use2) {
    pss.m_eSlot1CartridgeType = slot1;
    pss.m_fSlot1UseCartridge = use1;
    pss.m_eSlot2CartridgeType = slot2;
    pss.m_fSlot2UseCartridge = use2;
  }
};

}  // namespace quessatest
