// Family r's 2400-line glossy modes in swath mode, against the same page in
// raster mode. A row of these modes is printed over many passes of the
// colour head, four rows a nozzle, each pass taking the half of the row's
// columns that the swath's segment names and, of that half, the dots under
// one shingle mask. Near the bottom of the page the paper schedule leaves
// its steps for the approach to the bottom zone and then the zone's short
// steps: the rows that leave the head at that moment can miss a pass, or
// get their last pass on the half that has none left, and the dots of that
// pass are never printed. A reference written from the rules of the paper
// schedule, the head, the segment order and the shingler says which rows
// and columns those are; the decoded swaths hold exactly the raster page's
// dots less those, and every paper move is the reference's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DotPlanes.h"
#include "FamilyRRig.h"
#include "SamplePage.h"
#include "SwathPlacement.h"

namespace {

using hpedecode::testing::Bytes;
using hpedecode::testing::Job;
using hpedecode::testing::Mode;
using FamilyRBottomZone = hpedecode::testing::FamilyRRig;

// The colour head: 312 nozzles a colour, 600 to the inch, so four rows of
// the 2400-line page apart. Alone on the page (no black swaths), without
// alignment or colour delays: nozzle k of a swath taken with the paper at
// position p prints row p - 311 x 4 + 4k.
constexpr int64_t kNozzles = 312, kRowsPerNozzle = 4;
// 2400 columns fired at 1200: a row is kept as two halves, the even and
// the odd columns, and each swath prints the half its segment names, the
// segments going 0, 0, 1, 1, 1, 1, 0, 0 from one swath to the next.
constexpr uint32_t kHalves = 2;
constexpr uint8_t kSegments[8] = {0, 0, 1, 1, 1, 1, 0, 0};
// Paper moves count 9600ths of an inch: four a row.
constexpr uint32_t kMovePerRow = 4;

// One glossy mode of the colour head: its step list, the bottom zone (its
// distance from the page's last row and the step taken in it) and the masks
// of its shingler, one pass each.
struct Schedule {
  int64_t steps[2];
  int64_t zone, zoneStep;
  std::vector<uint8_t> masks;
};

// Best quality: 32 passes, steps of an eighth of the head, four masks.
const Schedule kBest = {{39, 39}, 135, 5, {0x88, 0x44, 0x22, 0x11}};
// Normal quality: 16 passes, steps of a quarter less 3 and plus 1, two masks.
const Schedule kNormal = {{75, 79}, 135, 5, {0x55, 0xAA}};

// What the reference says of a page of `rows` rows.
struct Reference {
  std::vector<uint32_t> moves;  // paper moved before each swath with dots
  // Per row and half: the masks of the passes the half never got.
  std::vector<uint8_t> unprinted;
  uint8_t Unprinted(uint32_t row, uint32_t half) const { return unprinted[row * kHalves + half]; }
};

// The paper schedule: the advance after a swath at position `pos`, for the
// `move`-th advance of the page. Far from the bottom zone the steps take
// turns; two steps from it the paper goes half way, one step from it the
// rest of the way (at least the zone step, and with the parity of the step
// the list would have taken); in the zone the zone step until the page has
// passed, then single rows. With four rows a nozzle the schedule keeps only
// that parity.
int64_t Advance(const Schedule& s, int64_t rows, int64_t pos, uint32_t move) {
  const int64_t step = s.steps[move % 2];
  const int64_t zoneStart = rows - s.zone;
  auto withParity = [&](int64_t v) { return (v - step) % 2 != 0 ? v + 1 : v; };
  if (pos + 2 * step < zoneStart || pos <= 0) return step;
  if (zoneStart > pos + step) return withParity(std::max(s.zoneStep, (zoneStart - pos) / 2));
  if (zoneStart > pos) return withParity(std::max(s.zoneStep, zoneStart - pos));
  if (pos + s.zoneStep <= rows + 6) return s.zoneStep;
  return 1;
}

// The swaths of a page whose every swath holds dots (so the swath counter
// the shingler starts from is the swath's number): each nozzle over a row
// prints a pass of the row's half that the swath's segment names, while
// that half owes passes; its first pass takes mask ((row + swath) mod
// passes), each later one the next.
Reference ReferencePrint(const Schedule& s, uint32_t rows) {
  const uint32_t passes = static_cast<uint32_t>(s.masks.size());
  std::vector<uint32_t> done(uint64_t{rows} * kHalves, 0);
  std::vector<int64_t> first(uint64_t{rows} * kHalves, -1);
  Reference ref;
  int64_t pos = -1;
  uint32_t moved = 0;
  for (uint32_t swath = 0, move = 0; pos - (kNozzles - 1) * kRowsPerNozzle <= int64_t{rows}; ++swath) {
    const int64_t advance = Advance(s, rows, pos, move++);
    pos += advance;
    moved += static_cast<uint32_t>(advance) * kMovePerRow;
    const uint32_t half = kSegments[swath % 8];
    bool printed = false;
    for (int64_t k = 0; k < kNozzles; ++k) {
      const int64_t row = pos - (kNozzles - 1) * kRowsPerNozzle + k * kRowsPerNozzle;
      if (row < 0 || row >= int64_t{rows}) continue;
      const uint64_t i = static_cast<uint64_t>(row) * kHalves + half;
      if (done[i] == passes) continue;
      if (first[i] < 0) first[i] = (row % passes + swath % passes) % passes;
      ++done[i];
      printed = true;
    }
    if (printed) {
      ref.moves.push_back(moved);
      moved = 0;
    }
  }
  ref.unprinted.assign(uint64_t{rows} * kHalves, 0);
  for (uint64_t i = 0; i < ref.unprinted.size(); ++i) {
    if (first[i] < 0) {
      ref.unprinted[i] = 0xFF;
      continue;
    }
    for (uint32_t p = done[i]; p < passes; ++p) ref.unprinted[i] |= s.masks[(first[i] + p) % passes];
  }
  return ref;
}

// Rows from `from`, every fourth, `count` of them.
std::vector<uint32_t> EveryFourth(uint32_t from, uint32_t count) {
  std::vector<uint32_t> rows;
  for (uint32_t i = 0; i < count; ++i) rows.push_back(from + 4 * i);
  return rows;
}

// The page of 600-dpi lines, 61 pixels wide (244 columns of 2400, planes of
// 31 bytes), printed in swath and in raster mode: the swaths hold the
// raster planes' dots except where the reference leaves a pass out. Which
// rows those are depends only on where the bottom zone falls in the
// rhythm of the steps, so on the page's length.
TEST_F(FamilyRBottomZone, SwathsHoldTheRasterDotsOfEveryPassTheScheduleGives) {
  const struct Case {
    const char* name;
    tagHPEOutputPrintQualityType quality;
    uint32_t lines;
    const Schedule* schedule;
    // Rows short of a pass, worked out from the rules above (the first
    // page's step by step below).
    std::vector<uint32_t> shortRows;
  } kCases[] = {
      // 2400 rows, the zone from row 2265: after the advance to 2222 the
      // paper goes 21 rows and then 23 (half of 43, then 22 with the steps'
      // parity) to 2266 and on by 5. Rows 1017-1033 had their seventh
      // nozzle at swath 53 (position 2105) and would have had their eighth
      // at position 2261: they leave the head one pass short on the even
      // half. Rows 1037-1053 get their eighth at swath 61 (position 2281),
      // on the odd half, which has printed all its passes: the even half's
      // last mask (44, from the start 22 at swath 33) is never printed.
      {"best, 600 lines", PQ_BEST, 600, &kBest, EveryFourth(1017, 10)},
      // A shorter page meets the zone with the head still over its top.
      {"best, 348 lines", PQ_BEST, 348, &kBest, EveryFourth(3, 4)},
      {"normal, 397 lines", PQ_NORMAL, 397, &kNormal, EveryFourth(157, 22)},
      // Here the approach keeps the rhythm: every dot arrives.
      {"normal, 600 lines", PQ_NORMAL, 600, &kNormal, {}},
  };
  const uint32_t width = 61;
  const uint8_t kColours[] = {1, 2, 3};  // cyan, magenta, yellow: raster planes 0-2
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const uint32_t rows = c.lines * 4;
    const Reference ref = ReferencePrint(*c.schedule, rows);
    std::vector<uint32_t> shortRows;
    for (uint32_t y = 0; y < rows; ++y) {
      if ((ref.Unprinted(y, 0) | ref.Unprinted(y, 1)) != 0) shortRows.push_back(y);
    }
    EXPECT_EQ(shortRows, c.shortRows);

    Bytes page(uint64_t{width} * 3 * c.lines);
    for (uint32_t y = 0; y < c.lines; ++y) samplepage::PhotoLine(width, c.lines, y, page.data() + uint64_t{y} * width * 3);
    const Job job{RF_RGBCONTONE_RGBRGB, c.quality, MT_GLOSSY, 600, 600, CT_K};
    std::vector<hpedecode::Page> got;
    for (Mode mode : {Mode::kSwath, Mode::kRaster}) {
      Fresh();
      Configure(mode, false);
      Print(job, width, c.lines, width * 3, page);
      if (HasFatalFailure()) return;
      got.push_back(Decode());
    }
    const hpedecode::Page& swaths = got[0];
    const hpedecode::Page& raster = got[1];
    ASSERT_FALSE(swaths.raster);
    ASSERT_TRUE(raster.raster);
    ASSERT_EQ(raster.lines, rows);
    ASSERT_EQ(raster.planeCount, 3u);

    // Every swath has dots, and the paper moved before it as the reference
    // says.
    ASSERT_EQ(swaths.swaths.size(), ref.moves.size());
    for (size_t i = 0; i < ref.moves.size(); ++i) {
      ASSERT_EQ(swaths.swaths[i].vertMoveBefore, ref.moves[i]) << "swath " << i;
    }

    hpedecode::PlacedPage placed;
    std::string error;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(swaths, 'r', placed, error)) << error;
    EXPECT_EQ(placed.outside, 0u);
    EXPECT_EQ(placed.repeated, 0u);
    uint64_t unprintedDots = 0;
    for (uint32_t plane = 0; plane < 3; ++plane) {
      SCOPED_TRACE("raster plane " + std::to_string(plane));
      const hpedecode::PlacedPlane* swathPlane = placed.Find(0x33, kColours[plane]);
      ASSERT_NE(swathPlane, nullptr);
      ASSERT_EQ(swathPlane->width, width * 4);
      const std::vector<uint8_t>& bits = raster.planes[plane];
      uint64_t wrong = 0;
      std::string firstWrong;
      for (uint32_t y = 0; y < rows; ++y) {
        for (uint32_t x = 0; x < raster.planeBytes * 8; ++x) {
          const bool dot = (bits[uint64_t{y} * raster.planeBytes + x / 8] >> (7 - x % 8) & 1) != 0;
          const bool unprinted = (ref.Unprinted(y, x % kHalves) & (0x80 >> (x / kHalves % 8))) != 0;
          unprintedDots += dot && unprinted ? 1 : 0;
          if (swathPlane->Dot(x, y) == (dot && !unprinted)) continue;
          if (wrong++ == 0) firstWrong = "row " + std::to_string(y) + " column " + std::to_string(x);
        }
      }
      EXPECT_EQ(wrong, 0u) << "first at " << firstWrong;
    }
    // The rows short of a pass do hold dots that the swaths leave out.
    EXPECT_EQ(unprintedDots != 0, !c.shortRows.empty());
  }
}

}  // namespace
