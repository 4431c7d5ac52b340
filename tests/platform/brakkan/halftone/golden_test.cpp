// Frozen output of every routine: each selection row's routine (and the
// routines no row selects, forced onto a nine-ink page) runs a page of
// patterned lines (ramps, flat fields, noise, photo-like gradients, all 0,
// all 255, low, sparse and high levels; whole and partial spans; both row
// parities) at pixel repeat 1 and 2, with and without the two-pass flag, at
// widths that are not multiples of 8 or 16. After every line the planes,
// the byte count, the error rows, running errors, dot counters and random
// index go into one FNV-1a hash per row.
//
// The expected hashes were recorded once from the straightforward scalar
// engine, before its inner loop was rewritten for speed, and guard that
// the faster engine produces every bit the same. They are a regression
// fixture, not a statement of the rules: those are checked against the
// independent reference in routines_test.cpp and multilevel_test.cpp.
// To print the table again (only when the output is meant to change):
//   HALFTONE_GOLDEN_RECORD=1 halftone_golden
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HalftoneHarness.h"
#include "platform/brakkan/halftone/HalftoneSelection.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::HalftoneHarness;
using halftone_test::PageSetup;
using M = EHalftoneModule;

struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Byte(std::uint8_t b) { h = (h ^ b) * 1099511628211ull; }
  void Word(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) Byte(std::uint8_t(w >> (8 * i)));
  }
};

std::uint8_t Level(std::mt19937& rng, unsigned pattern, unsigned plane, unsigned x, unsigned width) {
  switch (pattern) {
    case 0: return std::uint8_t((x * 255 / (width > 1 ? width - 1 : 1) + 40 * plane) & 255);  // ramp
    case 1: return std::uint8_t(96 + 16 * plane);                                            // flat
    case 2: return std::uint8_t(rng());                                                      // noise
    case 3: {  // photo-like: a smooth curve with a little grain
      const int smooth = int((x * x / 7 + 23 * plane * x / 5 + 50 * plane) % 256);
      const int v = smooth + int(rng() % 17) - 8;
      return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    case 4: return 0;
    case 5: return 255;
    case 6: return std::uint8_t(rng() % 50);                   // where coupled pairs couple
    case 7: return std::uint8_t(rng() % 5 == 0 ? rng() : 0);   // sparse
    default: return std::uint8_t(120 + rng() % 136);           // high: the three-level top bit
  }
}

struct GoldenCase {
  const char* routineName;
  int descriptor;
  unsigned alternate;
  M::Routine force;  // null: the row's routine
};

// Runs one case at pixel repeats 1 and 2, two-pass flag 0 and 1, two widths.
std::uint64_t RunCase(const GoldenCase& c) {
  const ht::SelectionRow* row = ht::FindSelectionRow(c.descriptor, static_cast<std::uint16_t>(c.alternate));
  EXPECT_NE(row, nullptr) << c.routineName;
  if (row == nullptr) return 0;
  Hash hash;
  for (unsigned numPix : {1u, 2u})
    for (unsigned twoPass : {0u, 1u})
      for (unsigned width : {13u, 70u}) {
        HalftoneHarness t;
        PageSetup s;
        s.descriptor = c.descriptor;
        s.alternate = c.alternate;
        s.resolution = row->numerator / numPix;
        s.printable = width;
        EXPECT_EQ(t.StartPage(s), 1u) << c.routineName;
        ht::HalftoneState& st = t.E().m_State;
        if (c.force != nullptr) t.E().m_pRoutine = c.force;
        st.twoPass = static_cast<std::uint16_t>(twoPass);
        std::mt19937 rng(width * 7 + numPix * 3 + twoPass);
        std::vector<std::uint8_t> line(9 * width);
        for (unsigned n = 0; n < 18; ++n) {
          const unsigned pattern = n % 9;
          for (unsigned p = 0; p < 9; ++p)
            for (unsigned x = 0; x < width; ++x) line[p * width + x] = Level(rng, pattern, p, x, width);
          const bool partial = n % 4 == 3;
          const unsigned first = partial ? width / 3 : 0;
          const unsigned end = partial ? width - 2 : width;
          const unsigned rowNumber = n % 5 == 4 ? 1000 + 37 * n : n;
          EXPECT_EQ(t.Line(line, rowNumber, first, end), 1u) << c.routineName;
          const std::uint32_t outWidth = width * st.numPix;
          for (std::size_t i = 0; i < std::size_t(row->planes) * st.planeBytes; ++i) hash.Byte(st.planes[i]);
          hash.Word(st.bytesPerRaster);
          for (int slot = 0; slot < ht::kSlotCount; ++slot) {
            if (st.errorRows[slot] != nullptr)
              for (std::uint32_t i = 0; i < outWidth + 2; ++i) hash.Word(st.errorRows[slot][i]);
            hash.Word(std::uint16_t(st.running[slot]));
            hash.Word(st.dots[slot]);
          }
          hash.Word(st.randomIndex);
        }
      }
  return hash.h;
}

struct Expected {
  GoldenCase c;
  std::uint64_t hash;
};

// Descriptor 106 allocates every plane and error row: the routines that no
// row selects run there.
const Expected kExpected[] = {
#include "golden_hashes.inc"
};

TEST(HalftoneGolden, EveryRoutineKeepsItsRecordedOutput) {
  const bool record = std::getenv("HALFTONE_GOLDEN_RECORD") != nullptr;
  for (const Expected& e : kExpected) {
    const std::uint64_t got = RunCase(e.c);
    if (record) {
      std::printf("    {{\"%s\", %d, %u, %s%s}, 0x%016llxull},\n", e.c.routineName, e.c.descriptor, e.c.alternate,
                  e.c.force != nullptr ? "&M::" : "nullptr", e.c.force != nullptr ? e.c.routineName : "",
                  static_cast<unsigned long long>(got));
    } else {
      EXPECT_EQ(got, e.hash) << e.c.routineName << " (descriptor " << e.c.descriptor << ", alternate "
                             << e.c.alternate << ")";
    }
  }
}

// Every routine of the selection table is in the fixture.
TEST(HalftoneGolden, CoversEverySelectionRow) {
  for (std::size_t i = 0; i < ht::kSelectionRowCount; ++i) {
    const ht::SelectionRow& row = ht::kSelectionRows[i];
    bool found = false;
    for (const Expected& e : kExpected)
      found = found || (e.c.force == nullptr && e.c.descriptor == row.descriptors[0] &&
                        ht::FindSelectionRow(e.c.descriptor, static_cast<std::uint16_t>(e.c.alternate)) == &row);
    EXPECT_TRUE(found) << row.routineName << " descriptor " << row.descriptors[0];
  }
}

}  // namespace
