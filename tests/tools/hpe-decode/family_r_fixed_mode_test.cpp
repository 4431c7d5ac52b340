// Family r's print modes that no pre-separated job reaches through the
// settings object's choice, printed by the real plug-ins with a settings
// object that hands the engine the mode's descriptor block for the page
// (fixed_mode_plugin.cpp) and read back by the command-stream decoder: the
// five planes of descriptor 116 (cyan, magenta, yellow, light cyan, light
// magenta at 2400 x 2400, sixteen passes of both heads, two column phases)
// and the double-width colour planes of descriptor 127 (cyan, magenta,
// yellow at 1200 columns, black at 600, two passes). A pre-separated page
// decodes back to exactly its input dots: in swath mode placed on the page
// with the Hollund heads' geometry, in raster mode plane by plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "DotPlanes.h"
#include "FamilyRRig.h"
#include "RowCodes.h"
#include "SwathPlacement.h"
#include "printmode/quessa/QuessaDescriptors.h"
#include "printmode/settings/DescriptorRecord.h"

namespace {

using hpedecode::testing::Bytes;
using hpedecode::testing::Ink;
using hpedecode::testing::Job;
using hpedecode::testing::Mode;
using hpedecode::testing::PlaneLayout;
using FamilyRFixedMode = hpedecode::testing::FamilyRRig;
using vsd::printmode::DescriptorRecord;

// The engine configuration's section that makes the test plug-in print
// every page in the mode of `r`, its slots holding `slot1` and `slot2`:
// the descriptor block as the settings object writes it.
std::string FixedModeSection(const DescriptorRecord& r, tagHPECartridgeType slot1, tagHPECartridgeType slot2) {
  std::string s = "[FixedMode]\nCMYKBinaryDescriptor=" + std::to_string(r.descriptor) +
                  "\nFileType=" + std::to_string(r.fileType) + "\nNumberOfPlanes=" + std::to_string(r.planes) + "\n";
  const struct {
    const char* prefix;
    tagHPECartridgeType type;
    const vsd::printmode::SlotRecord& slot;
  } slots[] = {{"Slot1", slot1, r.slot1}, {"Slot2", slot2, r.slot2}};
  for (const auto& x : slots) {
    const std::string p = x.prefix;
    s += p + "Type=" + std::to_string(x.type) + "\n" + p + "VerticalRes=" + std::to_string(x.slot.verticalRes) + "\n" +
         p + "HorizontalRes=" + std::to_string(x.slot.horizontalRes) + "\n" + p +
         "VerticalInputRes=" + std::to_string(x.slot.verticalInputRes) + "\n" + p +
         "HorizontalInputRes=" + std::to_string(x.slot.horizontalInputRes) + "\n" + p +
         "NumPasses=" + std::to_string(x.slot.passes) + "\n" + p + "NumberOfPlanes=" + std::to_string(x.slot.planes) +
         "\n";
  }
  return s;
}

// Descriptor 116 has no record in the settings object's table: the mode's
// name and its set-up give it (both heads at 2400 x 2400, sixteen passes,
// the photo cartridge's three planes of which the mode prints light cyan
// and light magenta), the file type that of the six-ink plane set.
constexpr DescriptorRecord kFivePlanes = {116, 15, 6, vsd::printmode::Same(2400, 2400, 16, 3),
                                          vsd::printmode::Same(2400, 2400, 16, 3)};

// Pages of pre-separated lines in the mode's own input grid: for 116 six
// planes at 2400 x 2400 (format CMYcmK; the swaths leave out the black
// plane, raster mode sends the line as it came), for 127 lines of 1200
// columns and rows an inch whose cyan, magenta and yellow planes are twice
// as wide as black's (600 columns an inch). Widths of dots that are not
// whole bytes (the wide five-plane page has planes of 77 bytes, which end
// within the heads' two-column units); a narrow page raises each colour's
// segment past its plane.
TEST_F(FamilyRFixedMode, PreSeparatedPageDecodesBackDotForDot) {
  const Ink kColour[] = {{0x33, 1, "cyan", 0}, {0x33, 2, "magenta", 1}, {0x33, 3, "yellow", 2}};
  const struct Case {
    const char* name;
    Job job;
    const DescriptorRecord& record;
    uint32_t width, planes, doubleWidth;
    std::vector<Ink> slot2;
    std::vector<Ink> absent;  // inks of the cartridges the mode does not print
  } kCases[] = {
      {"five planes at 2400 dpi",
       {RF_CMYKBINARY_CMYcmK, PQ_BEST, MT_GLOSSY, 2400, 2400, CT_Kcm},
       kFivePlanes,
       203,
       6,
       0,
       {{0x32, 1, "light cyan", 3}, {0x32, 3, "light magenta", 4}},
       {{0x32, 2, "photo black", 5}}},
      {"five planes at 2400 dpi, wide",
       {RF_CMYKBINARY_CMYcmK, PQ_BEST, MT_GLOSSY, 2400, 2400, CT_Kcm},
       kFivePlanes,
       611,
       6,
       0,
       {{0x32, 1, "light cyan", 3}, {0x32, 3, "light magenta", 4}},
       {{0x32, 2, "photo black", 5}}},
      {"double-width colour, black at 600 dpi",
       {RF_CMYKBINARY_CMYK, PQ_NORMAL, MT_PLAIN, 1200, 1200, CT_K},
       vsd::quessa::RecordOf(127),
       203,
       4,
       3,
       {{0x31, 0, "black", 3}},
       {}},
  };
  for (const Case& c : kCases) {
    for (Mode mode : {Mode::kSwath, Mode::kRaster}) {
      SCOPED_TRACE(std::string(c.name) + (mode == Mode::kSwath ? ", swath mode" : ", raster mode"));
      Fresh("fixedmodehpep");
      Configure(mode, true, FixedModeSection(c.record, CT_CMY, c.job.slot2));
      const uint32_t height = 96;
      const PlaneLayout layout = hpedecode::testing::Layout(c.width, c.planes, c.doubleWidth);
      const Bytes page = hpedecode::testing::FeaturePage(layout, height);
      Print(c.job, layout.bytes[0] * 8, height, layout.LineBytes(), page);
      if (HasFatalFailure()) return;
      const hpedecode::Page got = Decode();
      if (mode == Mode::kRaster) {
        hpedecode::testing::ExpectRasterPlanes(got, page, layout, height);
        if (HasFatalFailure()) return;
        continue;
      }
      ASSERT_FALSE(got.raster);
      ASSERT_FALSE(got.swaths.empty());
      hpedecode::PlacedPage placed;
      std::string error;
      ASSERT_TRUE(hpedecode::PlaceSwathDots(got, 'r', placed, error)) << error;
      EXPECT_EQ(placed.outside, 0u);
      EXPECT_EQ(placed.repeated, 0u);
      for (const Ink& ink : c.absent) {
        const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
        EXPECT_TRUE(plane == nullptr || plane->Dots() == 0) << ink.name;
      }
      std::vector<Ink> inks(std::begin(kColour), std::end(kColour));
      inks.insert(inks.end(), c.slot2.begin(), c.slot2.end());
      for (const Ink& ink : inks) {
        SCOPED_TRACE(ink.name);
        const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
        ASSERT_NE(plane, nullptr);
        hpedecode::testing::ExpectPlacedDots(*plane, page, layout, ink.plane, height);
      }
    }
  }
}

// Best quality on glossy paper (descriptor 119: 2400 lines an inch, 32
// passes) with the colour head cut to 100 nozzles by the debug key
// "Slot1HeadSize": the mode's steps repeat into a cycle longer than the
// planner's table, a schedule the planner cannot follow. The page is
// refused at its start and nothing of it reaches the printer (it used to
// print as thousands of one-row swaths); at the head's own size the same
// page prints every dot.
TEST_F(FamilyRFixedMode, ScheduleThePlannerCannotFollowRefusesThePage) {
  const Ink kColour[] = {{0x33, 1, "cyan", 0}, {0x33, 2, "magenta", 1}, {0x33, 3, "yellow", 2}};
  const Job job{RF_CMYKBINARY_CMY, PQ_BEST, MT_GLOSSY, 2400, 2400, CT_K};
  const uint32_t height = 96;
  const PlaneLayout layout = hpedecode::testing::Layout(203, 3);
  const Bytes page = hpedecode::testing::FeaturePage(layout, height);
  for (const bool shortHead : {true, false}) {
    SCOPED_TRACE(shortHead ? "colour head of 100 nozzles" : "colour head of its own size");
    Fresh("fixedmodehpep");
    Configure(Mode::kSwath, true,
              FixedModeSection(vsd::quessa::RecordOf(119), CT_CMY, CT_K) +
                  (shortHead ? "[ESwathBuilder]\nSlot1HeadSize=100\n" : ""));
    Print(job, layout.bytes[0] * 8, height, layout.LineBytes(), page, shortHead ? HPE_FAILED : HPE_SUCCESS);
    if (HasFatalFailure()) return;
    if (shortHead) {
      std::vector<hpedecode::Command> commands;
      std::string error;
      ASSERT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
      for (const hpedecode::Command& command : commands) {
        EXPECT_EQ(command.kind, hpedecode::CommandKind::kEndOfJob) << hpedecode::Describe(command);
      }
      continue;
    }
    const hpedecode::Page got = Decode();
    ASSERT_FALSE(got.raster);
    hpedecode::PlacedPage placed;
    std::string error;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(got, 'r', placed, error)) << error;
    EXPECT_EQ(placed.outside, 0u);
    for (const Ink& ink : kColour) {
      SCOPED_TRACE(ink.name);
      const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
      ASSERT_NE(plane, nullptr);
      hpedecode::testing::ExpectPlacedDots(*plane, page, layout, ink.plane, height);
    }
  }
}

}  // namespace
