// A settings object of either print-mode plug-in on records of its own, set
// up with a job that every check accepts: binary CMYK graphics in colour at
// the rig's resolution and quality, on plain paper from tray 1 (2400 x 3300
// printable, 2550 wide), colour and black cartridges in use, printer id 142.
// A test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"

namespace pmtest {

template <class Settings>
class SettingsRig : public ::testing::Test {
 protected:
  SettingsRig(std::uint32_t resolution, tagHPEOutputPrintQualityType quality)
      : m_resolution(resolution), m_quality(quality) {}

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
    job.m_b4HorizontalInputResolution = m_resolution;
    job.m_b4VerticalInputResolution = m_resolution;
    job.m_eRequestedPrintQuality = m_quality;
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
  Settings pss;

 private:
  std::uint32_t m_resolution;
  tagHPEOutputPrintQualityType m_quality;
};

}  // namespace pmtest
