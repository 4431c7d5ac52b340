// The family-r print-mode object on the real Hollund heads with a recording
// paper-advance planner: a page is set up by SetMode for a descriptor (with
// the per-slot values of the settings object's records), and the test reads
// the members, the heads and what the planner was given.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/base/Properties.h"
#include "printmode/quessa/QuessaDescriptors.h"
#include "printmode/quessa/QuessaPrintModeInfo.h"
#include "tests/printmode/DescriptorBlock.h"
#include "tests/printmode/RecordingMovement.h"

namespace quessatest {

// The descriptor block of a page: the settings object's record of the
// descriptor, or of the sibling whose set-up it shares; 1200 dpi in both
// slots for a descriptor without either.
inline tagBinaryDescriptorInfo InfoFor(std::int32_t descriptor, tagHPECartridgeType slot2) {
  const std::int32_t sibling = descriptor == 131 ? 127 : descriptor == 149 ? 49 : descriptor == 150 ? 50 : descriptor;
  return pmtest::BlockFromRecord(descriptor, slot2, vsd::quessa::RecordOf(sibling), sibling, 1200);
}

struct Page {
  std::int32_t descriptor = 127;
  tagHPECartridgeType slot2 = CT_K;
  std::uint16_t rowBytes[2] = {301, 150};
  std::uint16_t verticalAdjust = 14;
  std::uint32_t bottom = 6000;
  std::uint32_t edgeToEdge = 0;
  std::uint16_t alignment[2] = {40, 40};
  tagHPEMediaType media = MT_PLAIN;
};

class QuessaModeRig {
 public:
  explicit QuessaModeRig(unsigned subFamily = 5) {
    mode = std::make_unique<QuessaPrintModeInfo>();
    mode->SetDebugProperties(&debug);
    mode->SetPrinterSubFamily(static_cast<tagPrinterSubFamily>(subFamily));
    mode->StartDocument(&movement);
  }

  // SetMode for the page; the row widths as SetMode left them.
  unsigned Set(const Page& p) {
    rows[0] = p.rowBytes[0];
    rows[1] = p.rowBytes[1];
    std::uint16_t alignment[2] = {p.alignment[0], p.alignment[1]};
    return mode->SetMode(InfoFor(p.descriptor, p.slot2), rows, p.verticalAdjust, p.bottom, p.edgeToEdge,
                         static_cast<tagHPECompressionType>(3), 1, 0, alignment, p.media);
  }
  unsigned Set(std::int32_t descriptor, tagHPECartridgeType slot2 = CT_K) {
    Page p;
    p.descriptor = descriptor;
    p.slot2 = slot2;
    return Set(p);
  }

  VCOM::PROPERTIES debug;
  pmtest::RecordingMovement movement;
  std::unique_ptr<QuessaPrintModeInfo> mode;
  std::uint16_t rows[2] = {};
};

}  // namespace quessatest
