// Runs one routine through the element and the reference side by side on
// random lines of one page, and compares after every line: every plane of
// the buffer (those outside the byte count too), the byte count, the error
// rows and running errors of the routine's slots, all nine dot counters and
// the random index.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HalftoneHarness.h"
#include "ReferenceHalftoner.h"

namespace halftone_test {

struct RunRecipe {
  const char* name;
  int descriptor;
  unsigned alternate;
  unsigned resolution;            // sets NumPix with the row's numerator
  EHalftoneModule::Routine force;  // run this routine instead of the row's (null: the row's)
  unsigned twoPass;               // forced onto the page after its start (~0u: the row's)
};

// Levels that exercise every branch: full range, low levels (coupling,
// level 0), high levels, and sparse lines.
inline std::uint8_t RandomLevel(std::mt19937& rng, int kind) {
  switch (kind) {
    case 0: return std::uint8_t(rng());
    case 1: return std::uint8_t(rng() % 50);
    case 2: return std::uint8_t(120 + rng() % 136);
    default: return std::uint8_t(rng() % 3 ? 0 : rng());
  }
}

inline void CompareWithReference(const RunRecipe& recipe, const ref::Routine& routine, unsigned contonePlanes,
                                 std::uint32_t seed, unsigned lines = 30) {
  SCOPED_TRACE(std::string(recipe.name) + " seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const unsigned width = 1 + rng() % 45;
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = recipe.descriptor;
  s.alternate = recipe.alternate;
  s.resolution = recipe.resolution;
  s.printable = width;
  ASSERT_EQ(t.StartPage(s), 1u);
  brakkan_halftone::HalftoneState& st = t.E().m_State;
  if (recipe.force != nullptr) t.E().m_pRoutine = recipe.force;
  if (recipe.twoPass != ~0u) st.twoPass = static_cast<std::uint16_t>(recipe.twoPass);

  ref::State r;
  r.Start(width, st.numPix, t.allocatedPlanes);
  r.twoPass = st.twoPass;
  r.shiftCMY = st.shiftCMY;
  r.shiftcmy = st.shiftcmy;
  r.shiftK = st.shiftK;
  std::vector<int> slots;
  for (const ref::Ink& ink : routine.inks) slots.push_back(ink.slot);

  std::vector<std::uint8_t> line(std::size_t(contonePlanes) * width);
  for (unsigned n = 0; n < lines; ++n) {
    const int kind = rng() % 4;
    for (auto& v : line) v = RandomLevel(rng, kind);
    unsigned first = rng() % (width + 1), end = rng() % (width + 1);
    if (first > end) std::swap(first, end);
    if (rng() % 3 == 0) first = 0, end = width;
    const unsigned row = rng() % 3 == 0 ? unsigned(rng()) : n;
    ASSERT_EQ(t.Line(line, row, first, end), 1u);
    ref::Line(routine, r, line.data(), row, first, end);
    SCOPED_TRACE("line " + std::to_string(n));
    ASSERT_FALSE(t.sent.empty());
    ASSERT_EQ(t.sent.back().planes, r.planes);
    ASSERT_EQ(t.sent.back().bytes, r.bytesPerRaster);
    for (int slot : slots) {
      ASSERT_EQ(std::vector<std::uint16_t>(st.errorRows[slot], st.errorRows[slot] + width * st.numPix + 2),
                r.rows[slot])
          << "slot " << slot;
      ASSERT_EQ(st.running[slot], r.running[slot]) << "slot " << slot;
    }
    for (int c = 0; c < 9; ++c) ASSERT_EQ(st.dots[c], r.dots[c]) << "counter " << c;
    ASSERT_EQ(st.randomIndex, r.randomIndex);
  }
}

}  // namespace halftone_test
