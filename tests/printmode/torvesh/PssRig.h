// A Torvesh settings object on records of its own, set up with a job that
// every check accepts (binary CMYK at 600 dpi, quality 2 on plain paper from
// tray 1, colour and black cartridges in use, a printer id that every family
// knows), so a test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/base/Properties.h"
#include "printmode/torvesh/PSS.h"
#include "tests/printmode/SettingsRig.h"

namespace pmtest {

// Reaches the members a test sets or reads directly.
class TestPSS : public PSS {
 public:
  using PSS::m_b2UseDebugSettings;
  using PSS::m_b4HorizontalOverSpray;
  using PSS::m_b4OverSprayGate;
  using PSS::m_b4RightOverSprayExtra;
  using PSS::m_eSlot1CartridgeType;
  using PSS::m_eSlot2CartridgeType;
  using PSS::m_fSlot1UseCartridge;
  using PSS::m_fSlot2UseCartridge;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every (key, value) of section "Standard", in order.
inline Pairs Entries(const VCOM::PROPERTIES& p) {
  Pairs out;
  char key[256], value[1024];
  for (VCOM::Byte2Type i = 0; i < p.GetNumberOfProperties(); ++i) {
    if (p.GetKeyValuePair(i, "Standard", key, value)) out.emplace_back(key, value);
  }
  return out;
}

class PssRig : public SettingsRig<TestPSS> {
 protected:
  PssRig() : SettingsRig(600, PQ_NORMAL) {}
};

}  // namespace pmtest
