// A family-r settings object on records of its own, set up with a job that
// every check accepts (binary CMYK at 1200 dpi, quality 3 on plain paper
// from tray 1, colour and black cartridges in use, printer id 142), so a
// test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"
#include "printmode/quessa/PSS.h"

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

class QuessaPssRig : public ::testing::Test {
 protected:
  void SetUp() override {
    pss.SetPrinter(&printer);
    pss.SetPrintJob(&job);
    pss.SetFramework(&framework);
    printer.m_b4PrinterID = 142;
    Media& m = printer.m_Media;
    m.m_sb4LeftMargin = 0;
    m.m_sb4TopMargin = 0;
    m.m_b4PrintableWidth = 2400;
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
    job.m_b4HorizontalInputResolution = 1200;
    job.m_b4VerticalInputResolution = 1200;
    job.m_eRequestedPrintQuality = PQ_BETTER;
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

  // Cartridges as the printer check would have accepted them.
  void Cartridges(tagHPECartridgeType slot1, std::uint32_t use1, tagHPECartridgeType slot2, std::uint32_t use2) {
    pss.m_eSlot1CartridgeType = slot1;
    pss.m_fSlot1UseCartridge = use1;
    pss.m_eSlot2CartridgeType = slot2;
    pss.m_fSlot2UseCartridge = use2;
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

}  // namespace quessatest
