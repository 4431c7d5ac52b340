// The swath builder's fast paths against its plain steps: neighbouring
// groups rotated together, each row's pass cloned, masked and shifted in
// one sweep, and a swath buffer cleared group by group where its last swath
// had the same layout, against every group rotated alone, the three steps
// taken one by one and the whole written range cleared before each swath.
// Random pages through the controller under a table of modes - small and
// platform-sized heads, an odd number of groups, the mono head's layout
// (every other pixel column, its own pair form), two heads, two drops,
// split layers, two passes, both directions, rows shifted left and right,
// rows whose width is not a multiple of 8 pixels, a page wider than the one
// before on the same controller, a narrower page in a new document after
// an aborted one, the cyan marker - must send the same records with the
// same swath buffers (and write nothing outside them); so must shinglers of every kind (rotating masks, mask
// sets, 16-bit pair masks that the sweep leaves to the plain steps).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "framework/base/Properties.h"
#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

struct PairCase {
  const char* what;
  StandInMode mode;
  std::uint32_t slot1Planes;
  std::uint32_t slot2Planes;
  VCOM::Byte4Type pixels[2];  // row widths of the pages, one page each
  std::uint32_t rows;
  // Each page in a document of its own, the first one cut off halfway
  // without its end (the swath buffers are let go and made anew).
  bool newDocuments = false;
  // The cyan marker written into every colour swath.
  bool cyanMarker = false;
};

StandInMode ColourHead(int passes, VCOM::Byte4Type direction) {
  StandInMode m = StandInMode::OnePassColour(160);
  m.shape[0] = StandInHeadShape::Colour();
  m.slot[0].passes = static_cast<VCOM::ByteType>(passes);
  for (auto& d : m.slot[0].shingleMode) std::fill(std::begin(d), std::end(d), VCOM::ByteType(passes));
  m.advances = {static_cast<VCOM::Byte2Type>(160 / passes)};
  m.slot[0].directionType = direction;
  return m;
}

std::vector<PairCase> Cases() {
  std::vector<PairCase> cases;
  cases.push_back({"small head, one pass", StandInMode::OnePassColour(16), 3, 0, {100, 100}, 64});
  // Three groups: the last has no partner and is rotated alone.
  cases.push_back({"odd group count", StandInMode::OnePassColour(24), 3, 0, {141, 64}, 96});
  // Past the margin both ways; beyond 255 bits the shift wraps as a byte.
  const std::pair<std::int16_t, const char*> shifts[] = {{-13, "shifted left"},
                                                         {21, "shifted right"},
                                                         {-45, "shifted left past the margin"},
                                                         {45, "shifted right past the margin"},
                                                         {-300, "shifted left by more than a byte holds"}};
  for (const auto& shift : shifts) {
    StandInMode m = ColourHead(2, 0);
    m.slot[0].horizontalShift = shift.first;
    cases.push_back({shift.second, m, 3, 0, {203, 150}, 330});
  }
  cases.push_back({"colour head, two passes, alternating", ColourHead(2, 0), 3, 0, {203, 333}, 420});
  cases.push_back({"colour head, one pass, right to left", ColourHead(1, 2), 3, 0, {77, 77}, 330});
  {
    StandInMode m = StandInMode::TwoHeads(16);
    m.shape[1] = StandInHeadShape::SmallMono(16);
    cases.push_back({"two heads, mono layout", m, 3, 1, {150, 99}, 96});
  }
  cases.push_back({"colour head, a narrower page in a new document after an aborted one", ColourHead(2, 0), 3, 0,
                   {300, 70}, 330, true});
  // 4800 pixels: rows of 600 bytes, a whole number of firing columns.
  cases.push_back({"colour head, cyan marker", ColourHead(2, 0), 3, 0, {4800, 4800}, 200, false, true});
  {
    StandInMode m = StandInMode::TwoHeads(160);
    m.shape[0] = StandInHeadShape::Colour();
    m.shape[1] = StandInHeadShape::Mono();
    m.shape[1].headSize = 160;
    cases.push_back({"two platform heads", m, 3, 1, {260, 261}, 400});
    // The mono head's groups of a wide page reach the end of buffers of
    // that page's size; the next document's buffers are smaller.
    cases.push_back({"two platform heads, a narrower page in a new document after an aborted one", m, 3, 1,
                     {900, 64}, 400, true});
  }
  {
    StandInMode m = ColourHead(1, 1);
    m.slot[0].queues = 6;
    m.slot[0].drops = 2;
    for (auto& d : m.slot[0].secondShingleMode) std::fill(std::begin(d), std::end(d), VCOM::ByteType(1));
    cases.push_back({"two drops", m, 6, 0, {120, 121}, 330});
  }
  {
    StandInMode m = ColourHead(2, 0);
    m.slot[0].job.b2BytesPerUnit = 2;
    cases.push_back({"split layers", m, 3, 0, {180, 250}, 330});
  }
  {
    // Four passes of mask sets (one table per ink), shifted right by bits.
    StandInMode m = ColourHead(4, 0);
    for (auto& d : m.slot[0].shingleMode) std::fill(std::begin(d), std::end(d), VCOM::ByteType(20));
    m.slot[0].horizontalShift = 11;
    cases.push_back({"mask-set shingling, shifted right", m, 3, 0, {203, 190}, 330});
  }
  {
    // Pair masks change from byte to byte: the plain steps do these rows.
    StandInMode m = ColourHead(8, 0);
    for (auto& d : m.slot[0].shingleMode) std::fill(std::begin(d), std::end(d), VCOM::ByteType(14));
    m.slot[0].horizontalShift = -5;
    cases.push_back({"pair-mask shingling, shifted left", m, 3, 0, {150, 150}, 330});
  }
  return cases;
}

// Mostly blank rows and dense runs, as a halftoned page has; a row's span
// of bytes is random, sometimes the whole row, sometimes nothing.
std::vector<SentSwath> RunPages(const PairCase& c, bool alone, std::uint32_t seed) {
  ControllerRig rig(c.mode);
  rig.controller.SetPairedRotation(!alone);
  rig.controller.SetGroupClearing(!alone);
  ColorLayer::UsePlainPasses(alone);
  VCOM::PROPERTIES props;
  if (c.cyanMarker) {
    props.SetProperty("PrintCyanMarker", 1, "ESwathBuilder");
    rig.controller.SetDebugProperties(&props);
  }
  rig.descriptor.Slot1NumberOfPlanes = c.slot1Planes;
  rig.descriptor.Slot2NumberOfPlanes = c.slot2Planes;
  EXPECT_EQ(rig.StartDocument(), 1u);
  std::mt19937 rng(seed);
  for (std::size_t p = 0; p < 2; ++p) {
    const VCOM::Byte4Type pixels = c.pixels[p];
    const bool cut = c.newDocuments && p == 0;
    if (c.newDocuments && p == 1) {
      EXPECT_EQ(rig.StartDocument(), 1u);
    }
    rig.page.b4Slot1RowPixels = rig.page.b4Slot2RowPixels = pixels;
    const VCOM::Byte4Type bytes = (pixels + 7) / 8;
    rig.bytesPerRow[0] = rig.bytesPerRow[1] = bytes;
    EXPECT_EQ(rig.StartPage(), 1u) << c.what;
    for (std::uint32_t row = 0; row < (cut ? c.rows / 2 : c.rows); ++row) {
      rig.bytesPerRow[0] = rig.bytesPerRow[1] = bytes;
      rig.line.assign(rig.LineBytes(), 0);
      const std::uint32_t kind = rng() % 8;
      if (kind == 0) {
        rig.controller.OutputRaster(nullptr, row, 0, 0, rig.bytesPerRow, 0);
        continue;
      }
      const VCOM::Byte4Type first = kind == 1 ? 0 : rng() % bytes;
      const VCOM::Byte4Type end = kind == 1 ? bytes : first + 1 + rng() % (bytes - first);
      const std::uint32_t density = rng() % 4;
      for (std::size_t i = 0; i < rig.line.size(); ++i) {
        const VCOM::Byte4Type column = static_cast<VCOM::Byte4Type>(i % bytes);
        if (column < first || column >= end) continue;
        const std::uint8_t r = static_cast<std::uint8_t>(rng());
        rig.line[i] = density == 0 ? r : density == 1 ? (rng() % 4 == 0 ? r : 0) : density == 2 ? (r & 0x11) : 0xFF;
      }
      rig.controller.OutputRaster(rig.line.data(), row, first, end, rig.bytesPerRow,
                                  static_cast<VCOM::Byte4Type>(rig.line.size()));
    }
    if (cut) {
      rig.controller.EndDocument(0);
      continue;
    }
    rig.controller.EndPage(0);
  }
  rig.controller.EndDocument(0);
  ColorLayer::UsePlainPasses(false);
  return rig.sent;
}

TEST(SwathPairs, PairedGroupsGiveTheBytesOfGroupsAlone) {
  for (const PairCase& c : Cases()) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const std::vector<SentSwath> alone = RunPages(c, true, seed);
      const std::vector<SentSwath> paired = RunPages(c, false, seed);
      ASSERT_EQ(paired.size(), alone.size()) << c.what << ", seed " << seed;
      EXPECT_GT(alone.size(), 1u) << c.what;
      std::size_t printed = 0;
      for (const SentSwath& swath : alone) printed += NonZero(swath.buffer).empty() ? 0 : 1;
      EXPECT_GT(printed, 1u) << c.what;
      for (std::size_t i = 0; i < alone.size(); ++i) {
        const auto& a = alone[i].record;
        const auto& b = paired[i].record;
        ASSERT_EQ(paired[i].buffer, alone[i].buffer) << c.what << ", seed " << seed << ", swath " << i;
        EXPECT_EQ(paired[i].dataOffset, alone[i].dataOffset) << c.what << ", swath " << i;
        EXPECT_EQ(b.m_b2LeftPrintPos, a.m_b2LeftPrintPos) << c.what << ", swath " << i;
        EXPECT_EQ(b.m_b2RightPrintPos, a.m_b2RightPrintPos) << c.what << ", swath " << i;
        EXPECT_EQ(b.m_b2FiregroupCount, a.m_b2FiregroupCount) << c.what << ", swath " << i;
        EXPECT_EQ(b.m_ePrintDirection, a.m_ePrintDirection) << c.what << ", swath " << i;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(b.m_ab4DotCount[k], a.m_ab4DotCount[k]) << c.what << ", swath " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vsd::test
