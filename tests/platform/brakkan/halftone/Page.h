// One page of a descriptor in the element, for tests that set the state by
// hand and call a routine directly on a line.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "HalftoneHarness.h"

namespace halftone_test {

struct Page {
  Page(int descriptor, unsigned width, unsigned resolution, unsigned alternate = 0) {
    PageSetup s;
    s.descriptor = descriptor;
    s.alternate = alternate;
    s.resolution = resolution;
    s.printable = width;
    EXPECT_EQ(t.StartPage(s), 1u);
  }
  brakkan_halftone::HalftoneState& St() { return t.E().m_State; }
  // Runs routine r on the line (planes of the page's width) at random index `index`.
  void Run(EHalftoneModule::Routine r, std::vector<std::uint8_t> line, unsigned row, unsigned first, unsigned end,
           unsigned index = 0) {
    St().randomIndex = index;
    EXPECT_EQ((t.E().*r)(line.data(), row, first, end), 1u);
  }
  bool Dot(unsigned plane, unsigned p) {
    return (St().planes[std::size_t(plane) * St().planeBytes + p / 8] >> (7 - p % 8)) & 1u;
  }
  unsigned Count(unsigned plane) {
    unsigned n = 0;
    for (unsigned p = 0; p < St().planeBytes * 8; ++p) n += Dot(plane, p);
    return n;
  }
  // Zero error rows and running errors, as at a page start.
  void ZeroErrors() {
    for (int s = 0; s < 9; ++s) {
      St().running[s] = 0;
      if (St().errorRows[s] != nullptr)
        std::fill(St().errorRows[s], St().errorRows[s] + St().inputWidth * St().numPix + 2, 0);
    }
  }
  HalftoneHarness t;
};

// A planar line: `planes` planes of `width` pixels, every pixel of plane p
// at level levels[p].
inline std::vector<std::uint8_t> Flat(unsigned width, std::vector<std::uint8_t> levels) {
  std::vector<std::uint8_t> l;
  for (std::uint8_t v : levels) l.insert(l.end(), width, v);
  return l;
}

}  // namespace halftone_test
