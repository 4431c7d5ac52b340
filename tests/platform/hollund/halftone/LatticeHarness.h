// A lattice routine as the element builds it for a page: its selection
// row's construction row builds it with the page's values (plane bytes and
// output row sized as the element sizes them, its phase-split table filled)
// and Initialize gives it its rows; the test sees its base's error rows,
// running errors and phase-split table, and keeps a reference state
// (ReferenceLattice.h) of the same shape.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hollund/halftone/HalftoneSelection.h"
#include "tests/platform/hollund/halftone/ReferenceLattice.h"

namespace lattice_test {

namespace ht = hollund_halftone;

struct Page {
  int descriptor;
  unsigned dovoVovo, alternate;
};

struct Built {
  std::unique_ptr<ht::Halftone> routine;
  std::uint16_t** rows = nullptr;
  std::int16_t* run = nullptr;
  const std::uint8_t* split = nullptr;
  unsigned rowCount = 0, phases = 0;
  std::vector<std::size_t> entries;  // of each error row
  std::uint32_t width = 0, repeat = 0;
  std::uint32_t plane = 0, plane2 = 0, bytes = 0;  // C, M, Y plane bytes, the others', the row
  ref::LatticeState st;                             // the reference's, zero like the routine's

  // Bit X of the plane starting at `offset` bytes.
  static bool Bit(const std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t X) {
    return (out[offset + X / 8] & (0x80u >> (X % 8))) != 0;
  }
};

// R: the routine's class, which the page's row must build.
template <class R>
Built Build(const Page& g, std::uint32_t width, std::uint32_t repeat) {
  Built b;
  const ht::SelectionRow* row = ht::FindSelectionRow(g.descriptor, g.dovoVovo, g.alternate);
  EXPECT_NE(row, nullptr) << g.descriptor;
  if (row == nullptr) return b;
  const ht::ConstructionRow& c = ht::ConstructionOf(row->routine);
  const std::uint32_t columns = width * repeat;
  b.plane2 = ((columns - 1) >> 3) + 1;
  b.plane = row->doubleWidthCMY ? ((2 * columns - 1) >> 3) + 1 : b.plane2;
  b.bytes = row->doubleWidthCMY ? 3 * b.plane + b.plane2 : row->planes * b.plane2;
  ht::PageValues v{};
  v.outputRowBytes = b.bytes;
  v.pixelRepeat = repeat;
  v.inputWidth = width;
  v.planeBytes[0] = b.plane;
  v.planeBytes[1] = b.plane2;
  v.algorithmId = c.algorithmId;
  EXPECT_NE(c.build, nullptr) << c.name;
  if (c.build == nullptr) return b;
  R* r = dynamic_cast<R*>(c.build(v, c.phaseSplit));
  EXPECT_NE(r, nullptr) << c.name << " is not the class the test expects";
  if (r == nullptr) return b;
  b.routine.reset(r);
  EXPECT_EQ(r->Initialize(), 1) << c.name;
  b.rows = r->mErrorRows;
  b.run = r->mRunning;
  b.split = r->mPhaseSplit.data();
  b.rowCount = R::kRows;
  b.phases = R::kPhases;
  for (unsigned i = 0; i < R::kRows; ++i) b.entries.push_back(r->RowEntries(i / R::kPhases));
  b.width = width;
  b.repeat = repeat;
  b.st.rows.clear();
  for (std::size_t n : b.entries) b.st.rows.emplace_back(n, 0);
  b.st.run.assign(R::kRows, 0);
  return b;
}

// The routine and the reference state agree on every error row, running
// error, dot counter and the noise index.
inline void ExpectSameState(const Built& b, const std::string& where) {
  for (unsigned i = 0; i < b.rowCount; ++i) {
    const std::vector<std::uint16_t> got(b.rows[i], b.rows[i] + b.entries[i]);
    ASSERT_EQ(got, b.st.rows[i]) << where << ": error row " << i;
    ASSERT_EQ(b.run[i], b.st.run[i]) << where << ": running error " << i;
  }
  for (int k = 0; k < 6; ++k) ASSERT_EQ(b.routine->mDotCounts[k], b.st.dots[k]) << where << ": counter " << k;
  ASSERT_EQ(b.routine->mNoiseIndex, b.st.noise) << where << ": noise index";
}

}  // namespace lattice_test
