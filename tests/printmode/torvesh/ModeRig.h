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
#include "tests/printmode/RecordingMovement.h"

namespace pmtest {

// The descriptor block of a page in a mode: the settings object's record
// where it has one, else 600 dpi in both slots with the cartridges the
// mode's inks name.
inline tagBinaryDescriptorInfo InfoFor(std::int32_t descriptor, tagHPECartridgeType slot2) {
  tagBinaryDescriptorInfo info{};
  info.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(descriptor);
  const auto& r = vsd::printmode::RecordOf(descriptor);
  info.Slot1Type = CT_CMY;
  info.Slot2Type = slot2;
  if (r.descriptor == descriptor) {
    info.FileType = r.fileType;
    info.Slot1NumberOfPlanes = static_cast<std::uint16_t>(r.slot1.planes);
    info.Slot2NumberOfPlanes = static_cast<std::uint16_t>(r.slot2.planes);
    info.Slot1NumPasses = static_cast<std::uint16_t>(r.slot1.passes);
    info.Slot2NumPasses = static_cast<std::uint16_t>(r.slot2.passes);
    info.Slot1VerticalRes = r.slot1.verticalRes, info.Slot2VerticalRes = r.slot2.verticalRes;
    info.Slot1HorizontalRes = r.slot1.horizontalRes, info.Slot2HorizontalRes = r.slot2.horizontalRes;
    info.Slot1VerticalInputRes = r.slot1.verticalInputRes, info.Slot2VerticalInputRes = r.slot2.verticalInputRes;
    info.Slot1HorizontalInputRes = r.slot1.horizontalInputRes;
    info.Slot2HorizontalInputRes = r.slot2.horizontalInputRes;
  } else {
    info.Slot1VerticalRes = info.Slot2VerticalRes = info.Slot1HorizontalRes = info.Slot2HorizontalRes = 600;
    info.Slot1VerticalInputRes = info.Slot2VerticalInputRes = 600;
    info.Slot1HorizontalInputRes = info.Slot2HorizontalInputRes = 600;
  }
  return info;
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
