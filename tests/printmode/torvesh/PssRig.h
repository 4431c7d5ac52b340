// A Torvesh settings object on records of its own, set up with a job that
// every check accepts (binary CMYK at 600 dpi, quality 2 on plain paper from
// tray 1, colour and black cartridges in use, a printer id that every family
// knows), so a test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"
#include "printmode/torvesh/PSS.h"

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

class PssRig : public ::testing::Test {
 protected:
  void SetUp() override {
    pss.SetPrinter(&printer);
    pss.SetPrintJob(&job);
    pss.SetFramework(&framework);
    printer.m_b4PrinterID = 142;
    Media& m = printer.m_Media;
    m.m_sb4LeftMargin = 0;
    m.m_sb4TopMargin = 0;
    m.m_b4PrintableWidth = 2400;  // within the limits at 300 dpi and above
    m.m_b4PrintableHeight = 3300;
    m.m_b4PhysicalWidth = 2550;
    m.m_eMediaType = MT_PLAIN;
    m.m_eRawMediaType = MT_PLAIN;
    m.m_ePaperTray = PT_TRAY1;
    m.m_ePaperCharacteristics = PC_NORMAL;
    Cartridge& c = printer.m_Cartridge;
    c.m_eSlot1CartridgeType = CT_CMY;
    c.m_fSlot1UseCartridge = 1;
    c.m_eSlot2CartridgeType = CT_K;
    c.m_fSlot2UseCartridge = 1;
    job.m_b4HorizontalInputResolution = 600;
    job.m_b4VerticalInputResolution = 600;
    job.m_eRequestedPrintQuality = PQ_NORMAL;
    job.m_eHPERasterFormat = RF_CMYKBINARY_CMYK;
    job.m_ePageIntent = PI_GRAPHIC;
    job.m_eColorContent = tagHPEcolorContentType(2);
  }

  // The engine's three checks of a page start, first failure returned.
  tagHPEStatus Validate() {
    tagHPEStatus s = pss.MapRequestedPrintQuality();
    if (s == HPE_SUCCESS) s = pss.VerifyPrinterSettings();
    if (s == HPE_SUCCESS) s = pss.VerifyJobSettings();
    return s;
  }

  unsigned Descriptor(const char* key = "CMYKBinaryDescriptor") {
    VCOM::PROPERTIES p;
    pss.GetBinaryCMYKDescriptor(&p);
    unsigned v = 0;
    p.GetProperty(key, &v, 0u);
    return v;
  }

  VCOM::FRAMEWORK framework;
  Printer printer;
  PrintJob job;
  TestPSS pss;
};

}  // namespace pmtest
