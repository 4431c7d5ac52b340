// The vector engine's own risks, each against the reference: parameters
// built for one recipe and one set of shifts must not serve another (the
// shifts or the routine change within a page), a line long enough for the
// lane dot counters to be emptied on the way, a nine-ink routine that
// needs a second vector, and shifts the lanes cannot express, which must
// fall back to the scalar engine with the same result; white passed over
// only where the rules leave nothing to do.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HalftoneHarness.h"
#include "ReferenceHalftoner.h"
#include "ReferenceRoutines.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::HalftoneHarness;
using halftone_test::PageSetup;
using M = EHalftoneModule;

// The full-strength black routine, which the shared reference set leaves to
// its own test.
ref::Routine K2QDSD_100() { return ref::BlackOnly(ref::T100(), false); }

struct Step {
  M::Routine routine;          // run this routine on the line
  ref::Routine (*reference)();  // and this reference beside it
  std::uint16_t shiftCMY, shiftcmy, shiftK;
};

// Runs the steps one line each (then once more each, so that every
// parameter set is reused after another) on a page of the descriptor, and
// compares planes, error rows, running errors, counters and the random
// index with the reference after every line.
enum class Fill { kRandom, kDark, kText };

void RunSteps(int descriptor, unsigned resolution, unsigned width, const std::vector<Step>& steps,
              unsigned contonePlanes, Fill fill = Fill::kRandom, unsigned lines = 0) {
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = descriptor;
  s.resolution = resolution;
  s.printable = width;
  ASSERT_EQ(t.StartPage(s), 1u);
  ht::HalftoneState& st = t.E().m_State;
  ASSERT_NE(st.lanes.rows, nullptr);
  ref::State r;
  r.Start(width, st.numPix, t.allocatedPlanes);
  std::mt19937 rng(width);
  std::vector<std::uint8_t> line(std::size_t(contonePlanes) * width);
  if (lines == 0) lines = unsigned(2 * steps.size());
  for (unsigned n = 0; n < lines; ++n) {
    const Step& step = steps[n % steps.size()];
    SCOPED_TRACE("line " + std::to_string(n));
    st.shiftCMY = r.shiftCMY = step.shiftCMY;
    st.shiftcmy = r.shiftcmy = step.shiftcmy;
    st.shiftK = r.shiftK = step.shiftK;
    t.E().m_pRoutine = step.routine;
    for (unsigned p = 0; p < contonePlanes; ++p)
      for (unsigned x = 0; x < width; ++x) {
        std::uint8_t& v = line[p * width + x];
        switch (fill) {
          case Fill::kRandom: v = std::uint8_t(rng() % 4 == 0 ? 0 : rng()); break;
          case Fill::kDark: v = std::uint8_t(240 + rng() % 16); break;
          case Fill::kText:
            // White, with a short stroke on every third line in one plane.
            v = n % 3 == 1 && p == n % contonePlanes && x >= width / 3 && x < width / 3 + 4 ? std::uint8_t(255) : 0;
            break;
        }
      }
    ASSERT_EQ(t.Line(line, n, 0, width), 1u);
    const ref::Routine routine = step.reference();
    ref::Line(routine, r, line.data(), n, 0, width);
    ASSERT_EQ(t.sent.back().planes, r.planes);
    for (const ref::Ink& ink : routine.inks) {
      ASSERT_EQ(std::vector<std::uint16_t>(st.errorRows[ink.slot], st.errorRows[ink.slot] + width * st.numPix + 2),
                r.rows[ink.slot])
          << "slot " << ink.slot;
      ASSERT_EQ(st.running[ink.slot], r.running[ink.slot]) << "slot " << ink.slot;
    }
    for (int c = 0; c < 9; ++c) ASSERT_EQ(st.dots[c], r.dots[c]) << "counter " << c;
    ASSERT_EQ(st.randomIndex, r.randomIndex);
  }
}

TEST(HalftoneLanes, NewShiftsWithinAPageRebuildTheParameters) {
  RunSteps(20, 600, 61,
           {{&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 3, 3, 4},
            {&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 2, 5, 1},
            {&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 0, 15, 7}},
           7);
}

TEST(HalftoneLanes, AnotherRoutineWithinAPageGetsItsOwnParameters) {
  // Same shifts, other tables and maps (one of them with classes that keep
  // e - keepMul x (e >> keepShift)).
  RunSteps(20, 600, 53,
           {{&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 3, 3, 3},
            {&M::CcMmYyK22QDSD_50_50_50_2x1, ref::CcMmYyK22QDSD_50_50_50_2x1, 3, 3, 3},
            {&M::CcMmYyK22QDSD_25_25_25, ref::CcMmYyK22QDSD_25_25_25, 3, 3, 3}},
           7);
}

TEST(HalftoneLanes, NineInksUseASecondVector) {
  RunSteps(108, 1200, 45,
           {{&M::CcMmYyKcm22QDSD_25_25_50, ref::CcMmYyKcm22QDSD_25_25_50, 2, 2, 3},
            {&M::CcMmYyKcm22QDSD_50_50_100_1x2, ref::CcMmYyKcm22QDSD_50_50_100_1x2, 3, 3, 4}},
           9);
}

TEST(HalftoneLanes, ALongDarkLineCountsEveryDot) {
  // 20001 input pixels at pixel repeat 2, levels 240 and up: one pass sets
  // more dots in a lane than a 16-bit counter holds.
  RunSteps(20, 300, 20001, {{&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 4, 4, 4}}, 7, Fill::kDark);
}

TEST(HalftoneLanes, WhiteWithoutErrorIsPassedOverExactly) {
  // White lines from the page start (no error anywhere), strokes whose
  // error spreads into the white around them and decays over the lines
  // after; seven inks and one, forward and backward rows.
  RunSteps(20, 600, 77, {{&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 3, 3, 4}}, 7, Fill::kText, 40);
  RunSteps(8, 600, 77, {{&M::K2QDSD_100, K2QDSD_100, 0, 0, 4}}, 1, Fill::kText, 40);
  RunSteps(112, 300, 77, {{&M::K2QDSD_50_Fast, ref::K2QDSD_50_Fast, 0, 0, 3}}, 1, Fill::kText, 40);
}

TEST(HalftoneLanes, ShiftsPastFifteenRunOnTheScalarEngineAlike) {
  // A level shifted by 16 or more leaves nothing in 16 bits: every level
  // diffuses as 0 (and level 0 still decays).
  RunSteps(20, 600, 29,
           {{&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 16, 3, 4},
            {&M::CcMmYyK22QDSD_50_50_100, ref::CcMmYyK22QDSD_50_50_100, 3, 3, 4}},
           7);
}

}  // namespace
