// The Torvesh print-mode object on the platform's real heads with a
// recording paper-advance planner: a page is set up by SetMode for a
// descriptor (with the per-slot values of the settings object's records),
// and the test reads the members, the heads and what the planner was given.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/Properties.h"
#include "printmode/torvesh/DescriptorRecords.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"
#include "tests/printmode/DescriptorBlock.h"
#include "tests/printmode/RecordingMovement.h"

namespace pmtest {

// The descriptor block of a page in a mode: the settings object's record
// where it has one, else 600 dpi in both slots with the cartridges the
// mode's inks name.
inline tagBinaryDescriptorInfo InfoFor(std::int32_t descriptor, tagHPECartridgeType slot2) {
  return BlockFromRecord(descriptor, slot2, vsd::printmode::RecordOf(descriptor), descriptor, 600);
}

struct PageSettings {
  std::int32_t descriptor = 54;
  tagHPECartridgeType slot2 = CT_K;
  unsigned dual = 0;
  unsigned alternate = 0;
  unsigned subFamily = 5;
  unsigned edgeToEdge = 0;
  tagHPEMediaType media = MT_PLAIN;
  unsigned verticalAdjust = 14;
  unsigned bottomLine = 6000;
  VCOM::Byte2Type rowWidths[2] = {640, 640};
};

class ModeRig : public ::testing::Test {
 protected:
  void SetUp() override {
    pm = std::make_unique<TorveshPrintModeInfo>();
    pm->SetDebugProperties(&debug);
    pm->StartDocument(&movement);
  }
  VCOM::Byte4Type Page(PageSettings p) {
    settings = p;
    pm->SetPrinterSubFamily(static_cast<tagPrinterSubFamily>(p.subFamily));
    VCOM::Byte2Type alignment[2] = {0, 0};
    return pm->SetMode(InfoFor(p.descriptor, p.slot2), settings.rowWidths, static_cast<VCOM::Byte2Type>(p.verticalAdjust),
                       p.bottomLine, p.edgeToEdge, static_cast<tagHPECompressionType>(3), p.dual,
                       static_cast<VCOM::ByteType>(p.alternate), alignment, p.media);
  }
  Printhead& Head(int slot) { return *pm->m_pPrinthead[slot]; }

  VCOM::PROPERTIES debug;
  RecordingMovement movement;
  std::unique_ptr<TorveshPrintModeInfo> pm;
  PageSettings settings;
};

}  // namespace pmtest
