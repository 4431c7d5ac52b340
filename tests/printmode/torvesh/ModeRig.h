// The Torvesh print-mode object on the platform's real heads with a
// recording paper-advance planner: a page is set up by SetMode for a
// descriptor (with the per-slot values of the settings object's records),
// and the test reads the members, the heads and what the planner was given.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/interfaces/Movement.h"
#include "framework/base/Properties.h"
#include "printmode/torvesh/DescriptorRecords.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"

namespace pmtest {

// Records the set-ups it is given and answers the advances and nozzle
// windows a test scripts.
class RecordingMovement : public Movement {
 public:
  VCOM::Byte2Type GetVerticalMovement(int) override { ++normalCalls; return advance; }
  VCOM::Byte2Type GetVerticalMovementE2E(int) override { ++edgeCalls; return edgeAdvance; }
  void InitializeMovement(unsigned int*, unsigned char, tagBinaryCMYKDescriptor) override {}
  void InitializeMovement(unsigned int* s, unsigned char n, unsigned short u, unsigned short* mins,
                          unsigned short* maxs, int divisor, unsigned int factor) override {
    steps.assign(s, s + n);
    unit = u;
    headMin[0] = mins[0], headMin[1] = mins[1], headMax[0] = maxs[0], headMax[1] = maxs[1];
    underfeedDivisor = divisor;
    underfeedFactor = factor;
  }
  void InitializeBOPMovement(unsigned short* s, unsigned char n, unsigned int zone, unsigned char mode,
                             unsigned int start, unsigned int bottom) override {
    bopSteps.assign(s, s + n);
    bopZone = zone, bopMode = mode, bopStart = start, bopBottom = bottom;
  }
  void InitializeTOPMovement(unsigned short, unsigned int) override {}
  void InitializeTOPMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                             unsigned short*) override {}
  void InitializeMidMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                             unsigned short*) override {}
  void InitializeTransitionMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                    unsigned short*) override {}
  void InitializeStayMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                              unsigned short*) override {}
  void InitializeFinalMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                               unsigned short*) override {}
  void InitializeE2EMovement(unsigned int top, unsigned int jump, unsigned int limit, unsigned int bottomStart,
                             unsigned short*, unsigned short*, unsigned char nb, unsigned short* b, unsigned short*,
                             unsigned short*, unsigned char nt, unsigned short* t) override {
    ++edgeSetups;
    topZoneEnd = top, jumpZoneEnd = jump, bottomLimit = limit, bottomZoneStart = bottomStart;
    bottomList.assign(b, b + nb);
    topList.assign(t, t + nt);
  }
  void ResetPrinter() override { ++resets; }
  VCOM::Byte2Type GetMovesSinceLastSkip() override { return 0; }
  VCOM::Byte2Type GetMaxNozzle() override { return 0; }
  VCOM::Byte2Type GetMinNozzle() override { return 0; }
  VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType s) override { return edgeMax[s]; }
  VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType s) override { return edgeMin[s]; }
  VCOM::Byte2Type GetMovesThisPage() override { return moves; }
  int CalculateUnderfeedAdjust(unsigned int a) override { return static_cast<int>(a) + 1000; }
  int CalculateUnderfeedAdjust(unsigned int, unsigned int) override { return 0; }
  int GetUnderfeedAdjust() override { return -7; }
  unsigned int InJumpZone() override { return jumpZone; }
  void TestInvariant(char*, int) override {}
  unsigned int IsScheduleValid() override { return valid; }

  std::vector<unsigned> steps;
  unsigned unit = 0, headMin[2] = {}, headMax[2] = {};
  int underfeedDivisor = -1;
  unsigned underfeedFactor = 0;
  std::vector<unsigned> bopSteps;
  unsigned bopZone = 0, bopMode = 0, bopStart = 0, bopBottom = 0;
  int edgeSetups = 0;
  unsigned topZoneEnd = 0, jumpZoneEnd = 0, bottomLimit = 0, bottomZoneStart = 0;
  std::vector<unsigned> bottomList, topList;
  VCOM::Byte2Type advance = 11, edgeAdvance = 22, moves = 0;
  VCOM::Byte2Type edgeMin[2] = {3, 4}, edgeMax[2] = {70, 80};
  unsigned jumpZone = 1;
  unsigned valid = 1;
  int normalCalls = 0, edgeCalls = 0, resets = 0;
};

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
