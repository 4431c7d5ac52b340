// The four-ink lattice routines in cases worked out by hand: white rows
// (decay and the split of level 0, the row directions by row mod 4, the
// phases of the other row left alone), empty spans, the light levels a
// phase is not dealt, the columns the two-phase and mixed routines write,
// their repeat of 1, and the long-run density of a light tone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hollund/halftone/LatticeRoutines.h"
#include "tests/platform/hollund/halftone/LatticeHarness.h"

namespace {

namespace ht = hollund_halftone;
using lattice_test::Built;

enum { kC, kM, kY, kK };

Built FourPhase(std::uint32_t width, std::uint32_t m) {
  return lattice_test::Build<ht::CMYK22_100050_DovoVovo_4>({50, 0, 0}, width, m);
}
Built TwoPhase(std::uint32_t width, std::uint32_t m) {
  return lattice_test::Build<ht::CMYK22_100100_Mixed_DovoVovo_2>({150, 0, 0}, width, m);
}
Built MixedTwoPhase(std::uint32_t width, std::uint32_t m) {
  return lattice_test::Build<ht::CMYK22_050100_Mixed_DovoVovo_2>({127, 0, 1}, width, m);
}
Built MixedFourPhase(std::uint32_t width, std::uint32_t m) {
  return lattice_test::Build<ht::CMYK22_050100_Mixed_DovoVovo_4>({127, 0, 0}, width, m);
}

// Byte offset of ink i's plane: C, M, Y, then K after three colour planes.
std::size_t PlaneOf(const Built& b, int ink) { return std::size_t(ink) * b.plane; }

std::vector<std::uint16_t> Entries(const Built& b, unsigned at) {
  return std::vector<std::uint16_t>(b.rows[at], b.rows[at] + b.entries[at]);
}

// White rows of four input pixels at repeat 2 carry a running error of
// 1000 in cyan (map 100, class W2 at level 0: an eighth behind, an eighth
// below) and black (map 50, W1: two sixteenths behind, one below) of the
// row's first phase, along that phase's four columns: cyan 968 -> 121,
// 703 -> 87, 512 -> 64, 372 -> 46, 280 running on; black 968 -> 60 / 120,
// 763 -> 47 / 94, 602 -> 37 / 74, 475 -> 29 / 58, 388 running on. No dot.
// Rows with row mod 4 of 0 or 1 run left to right, 2 and 3 right to left;
// the phases of the other row parity are left as they were.
TEST(HollundFourInkLattice, WhiteRowsDecayTurnAndLeaveOtherPhasesAlone) {
  const std::vector<std::uint16_t> cyanLtr = {0, 329, 151, 110, 46, 0}, cyanRtl = {0, 46, 110, 151, 329, 0};
  const std::vector<std::uint16_t> blackLtr = {0, 274, 121, 95, 29, 0}, blackRtl = {0, 29, 95, 121, 274, 0};
  for (std::uint32_t row : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) {
    Built b = FourPhase(4, 2);
    ASSERT_TRUE(b.routine);
    const unsigned first = row & 1, second = first + 2;
    for (unsigned at = 0; at < b.rowCount; ++at) {
      const unsigned q = at % 4;
      const bool ofRow = q == first || q == second;
      std::fill(b.rows[at], b.rows[at] + b.entries[at], std::uint16_t(ofRow ? 0 : 7));
      b.run[at] = ofRow ? 0 : 5;
    }
    b.run[kC * 4 + first] = b.run[kK * 4 + first] = 1000;
    const std::vector<std::uint8_t> line(4 * 4, 0);
    std::vector<std::uint8_t> out(b.bytes, 0xFF);
    b.routine->Convert(line.data(), out.data(), row, 0, 4);
    const bool ltr = row % 4 < 2;
    EXPECT_EQ(out, std::vector<std::uint8_t>(b.bytes, 0)) << "row " << row;
    EXPECT_EQ(Entries(b, kC * 4 + first), ltr ? cyanLtr : cyanRtl) << "row " << row;
    EXPECT_EQ(Entries(b, kK * 4 + first), ltr ? blackLtr : blackRtl) << "row " << row;
    EXPECT_EQ(b.run[kC * 4 + first], 280) << "row " << row;
    EXPECT_EQ(b.run[kK * 4 + first], 388) << "row " << row;
    for (unsigned at = 0; at < b.rowCount; ++at) {
      if (at == kC * 4 + first || at == kK * 4 + first) continue;
      const bool ofRow = at % 4 == first || at % 4 == second;
      EXPECT_EQ(Entries(b, at), std::vector<std::uint16_t>(6, ofRow ? 0 : 7)) << "row " << row << " at " << at;
      EXPECT_EQ(b.run[at], ofRow ? 0 : 5) << "row " << row << " at " << at;
    }
  }
}

// first = end: the output row is clear, every entry of the rows the row
// would use ends at 0, and every running error comes out unchanged; the
// rows the row does not use keep what they held. The mixed four-phase
// routine's black uses only the row phase's row (its rows of phases 2 and
// 3 are never read or written by a pixel: what they hold is not asked).
TEST(HollundFourInkLattice, EmptySpansClearTheirRowsAndKeepTheRunningErrors) {
  struct Case {
    const char* name;
    Built (*build)(std::uint32_t, std::uint32_t);
    // 1: the row uses the row, 0: it leaves it alone, -1: either
    int (*uses)(unsigned ink, unsigned phase, std::uint32_t row);
  } cases[] = {
      {"CMYK22_100050_DovoVovo_4", &FourPhase, [](unsigned, unsigned q, std::uint32_t y) { return int(q % 2 == y % 2); }},
      {"CMYK22_100100_Mixed_DovoVovo_2", &TwoPhase, [](unsigned, unsigned q, std::uint32_t y) { return int(q == y % 2); }},
      {"CMYK22_050100_Mixed_DovoVovo_2", &MixedTwoPhase,
       [](unsigned, unsigned q, std::uint32_t y) { return int(q == y % 2); }},
      {"CMYK22_050100_Mixed_DovoVovo_4", &MixedFourPhase,
       [](unsigned ink, unsigned q, std::uint32_t y) { return ink == kK && q >= 2 ? -1 : int(q % 2 == y % 2); }},
  };
  for (const Case& c : cases)
    for (std::uint32_t row : {1u, 2u}) {
      Built b = c.build(6, 2);
      ASSERT_TRUE(b.routine) << c.name;
      for (unsigned at = 0; at < b.rowCount; ++at) {
        std::fill(b.rows[at], b.rows[at] + b.entries[at], std::uint16_t(7));
        b.run[at] = 5;
      }
      const std::vector<std::uint8_t> line(4 * 6, 200);
      std::vector<std::uint8_t> out(b.bytes, 0xFF);
      b.routine->Convert(line.data(), out.data(), row, 3, 3);
      EXPECT_EQ(out, std::vector<std::uint8_t>(b.bytes, 0)) << c.name;
      for (unsigned at = 0; at < b.rowCount; ++at) {
        const int used = c.uses(at / b.phases, at % b.phases, row);
        if (used < 0) continue;
        EXPECT_EQ(Entries(b, at), std::vector<std::uint16_t>(b.entries[at], used ? 0 : 7))
            << c.name << " row " << row << " ink " << at / b.phases << " phase " << at % b.phases;
        EXPECT_EQ(b.run[at], 5) << c.name;
      }
    }
}

// Light levels: four-phase level 13 deals 16, 16, 16, 4 and 255 gives every
// phase 255; cyan at 4 prints on even rows in even columns only, while the
// odd rows' cyan errors only decay; two-phase level 12 deals 24, 0 and
// prints on even rows only; the mixed four-phase routine's black at 4
// prints on odd rows too, its cyan at 4 on even rows only.
TEST(HollundFourInkLattice, LightLevelsPrintOnTheirPhasesOnly) {
  {
    Built b = FourPhase(8, 2);
    const std::vector<int> l13 = {16, 16, 16, 4};
    for (unsigned q = 0; q < 4; ++q) {
      EXPECT_EQ(b.split[13 * 4 + q], l13[q]) << q;
      EXPECT_EQ(b.split[255 * 4 + q], 255) << q;
    }
  }
  struct Light {
    const char* name;
    Built (*build)(std::uint32_t, std::uint32_t);
    std::uint8_t levels[4];  // C, M, Y, K
    int ink;                 // whose dots are checked
    bool (*allowed)(std::uint32_t row, std::uint32_t column);
    bool decays;  // the phases not dealt a level hold a large error that must only shrink
  } table[] = {
      {"CMYK22_100050_DovoVovo_4 cyan 4", &FourPhase, {4, 0, 0, 0}, kC,
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 2 == 0; }, true},
      {"CMYK22_100100_Mixed_DovoVovo_2 magenta 12", &TwoPhase, {0, 12, 0, 0}, kM,
       [](std::uint32_t y, std::uint32_t) { return y % 2 == 0; }, true},
      {"CMYK22_050100_Mixed_DovoVovo_4 cyan 4", &MixedFourPhase, {4, 0, 0, 4}, kC,
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 2 == 0; }, false},
      {"CMYK22_050100_Mixed_DovoVovo_4 black 4", &MixedFourPhase, {4, 0, 0, 4}, kK,
       [](std::uint32_t, std::uint32_t) { return true; }, false},
  };
  for (const Light& l : table) {
    const std::uint32_t width = 64;
    Built b = l.build(width, 2);
    ASSERT_TRUE(b.routine) << l.name;
    const unsigned P = b.phases;
    std::vector<std::uint8_t> line(4 * width), out(b.bytes);
    for (int ink = 0; ink < 4; ++ink) std::fill(line.begin() + ink * width, line.begin() + (ink + 1) * width, l.levels[ink]);
    std::uint32_t evenRows = 0, oddRows = 0;
    for (std::uint32_t row = 0; row < 48; ++row) {
      const unsigned at0 = unsigned(l.ink) * P;
      if (l.decays)
        for (unsigned q = 0; q < P; ++q)
          if (b.split[l.levels[l.ink] * P + q] == 0) b.run[at0 + q] = 20000;
      b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (std::uint32_t X = 0; X < (l.ink == kK ? b.plane2 : b.plane) * 8; ++X) {
        if (!Built::Bit(out, PlaneOf(b, l.ink), X)) continue;
        EXPECT_TRUE(l.allowed(row, X)) << l.name << " row " << row << " column " << X;
        (row % 2 == 0 ? evenRows : oddRows) += 1;
      }
      if (l.decays)
        for (unsigned q = 0; q < P; ++q)
          if (b.split[l.levels[l.ink] * P + q] == 0 && q % 2 == row % 2) {
            EXPECT_GE(b.run[at0 + q], 0) << l.name << " row " << row << " phase " << q;
            EXPECT_LT(b.run[at0 + q], 20000) << l.name << " row " << row << " phase " << q;
          }
    }
    EXPECT_GT(evenRows, 0u) << l.name;
    if (l.ink == kK) {
      EXPECT_GT(oddRows, 0u) << l.name;
    }
  }
}

// The two-phase mixed routine puts every colour dot of a row on even
// columns (row mod 4 of 0 or 1) or on odd ones (2 or 3), black on its own
// column; after the first row the two-phase and mixed routines hold a
// repeat of 1, and the columns past the first width (past twice the width
// for the mixed routines' colours) stay clear of planes sized for the
// element's repeat of 2.
TEST(HollundFourInkLattice, TwoPhaseAndMixedColumns) {
  struct Case {
    const char* name;
    Built (*build)(std::uint32_t, std::uint32_t);
    std::uint32_t colourColumns;  // used of each colour plane, in input pixels
    bool pairs;                   // colour dots on one column of each pair by row mod 4
  } cases[] = {
      {"CMYK22_100100_Mixed_DovoVovo_2", &TwoPhase, 1, false},
      {"CMYK22_050100_Mixed_DovoVovo_2", &MixedTwoPhase, 2, true},
      {"CMYK22_050100_Mixed_DovoVovo_4", &MixedFourPhase, 2, false},
  };
  for (const Case& c : cases) {
    const std::uint32_t width = 40;
    Built b = c.build(width, 2);
    ASSERT_TRUE(b.routine) << c.name;
    std::vector<std::uint8_t> line(4 * width, 160), out(b.bytes);
    for (std::uint32_t row = 0; row < 8; ++row) {
      b.routine->Convert(line.data(), out.data(), row, 0, width);
      EXPECT_EQ(b.routine->mPixelRepeat, 1u) << c.name;
      for (int ink = 0; ink < 4; ++ink) {
        const std::uint32_t used = ink == kK ? width : c.colourColumns * width;
        const std::uint32_t columns = (ink == kK ? b.plane2 : b.plane) * 8;
        std::uint32_t even = 0, odd = 0;
        for (std::uint32_t X = 0; X < columns; ++X) {
          if (!Built::Bit(out, PlaneOf(b, ink), X)) continue;
          EXPECT_LT(X, used) << c.name << " row " << row << " ink " << ink;
          (X % 2 == 0 ? even : odd) += 1;
        }
        EXPECT_GT(even + odd, 0u) << c.name << " row " << row << " ink " << ink;
        if (c.pairs && ink != kK) {
          EXPECT_EQ(row % 4 < 2 ? odd : even, 0u) << c.name << " row " << row << " ink " << ink;
        }
      }
    }
  }
}

// Over a long run of cyan at 4 the four-phase routine sets about 16 x 16 /
// 4080 (6.3 %) of the phase-0 positions (even rows, even columns) and none
// elsewhere: 1.6 % of the plane.
TEST(HollundFourInkLattice, LightToneDensity) {
  const std::uint32_t width = 200, rows = 64;
  Built b = FourPhase(width, 2);
  std::vector<std::uint8_t> line(4 * width, 0), out(b.bytes);
  std::fill(line.begin(), line.begin() + width, 4);
  std::uint32_t phase0 = 0, elsewhere = 0;
  for (std::uint32_t row = 0; row < rows; ++row) {
    b.routine->Convert(line.data(), out.data(), row, 0, width);
    for (std::uint32_t X = 0; X < 2 * width; ++X)
      if (Built::Bit(out, 0, X)) (row % 2 == 0 && X % 2 == 0 ? phase0 : elsewhere) += 1;
  }
  const double positions = double(rows / 2) * width;
  EXPECT_NEAR(phase0 / positions, 16.0 * 16 / 4080, 0.004);
  EXPECT_EQ(elsewhere, 0u);
  EXPECT_NEAR(phase0 / (4.0 * positions), 0.0157, 0.001);
}

}  // namespace
