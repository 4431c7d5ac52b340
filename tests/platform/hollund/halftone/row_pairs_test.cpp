// Rows halftoned in pairs (RowPairs.h) give, row by row, what the scalar
// form gives for the rows one by one: planes, every phase's error rows and
// running errors, dot counts and noise index after every row, whether the
// pair is completed, broken by a row of other bytes or another span,
// skipped, repeated or entered at its second row; in both directions, over
// error state preset to the 16-bit extremes, on widths short of, at and
// past whole groups of 8, 16 and 32 pixels. Both builds of the pair sweep
// (the AVX2 one where the processor has it, and the portable one the
// tests can hold every pair to) are held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/LatticeRoutines.h"
#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RowPairLanes.h"
#include "platform/hollund/halftone/SweepEngine.h"
#include "tests/platform/hollund/halftone/ElementFixture.h"
#include "tests/platform/hollund/halftone/ExtremeRows.h"
#include "tests/platform/hollund/halftone/LatticeHarness.h"

namespace {

namespace ht = hollund_halftone;
namespace rc = hollund_halftone::recipes;
using lattice_test::Built;
using lattice_test::Page;
using Routine = ht::CMYK22_050100_Mixed_DovoVovo_4;

const Page kDefaultColour{127, 0, 0};

// The builds to hold to the scalar form: the portable one, and the wide one
// where the processor has it.
std::vector<bool> Builds() {
  ht::lanes::HoldToPortableRowPairs(false);
  std::vector<bool> wide{false};
  if (ht::lanes::WideRowPairs()) wide.push_back(true);
  return wide;
}

struct Pair {
  Built paired, scalar;
  std::vector<std::uint8_t> a, b;

  // `repeat`: the page's, which sizes the rows; the routine works at 1.
  explicit Pair(std::uint32_t width, std::uint32_t repeat = 1)
      : paired(lattice_test::Build<Routine>(kDefaultColour, width, repeat)),
        scalar(lattice_test::Build<Routine>(kDefaultColour, width, repeat)) {
    EXPECT_TRUE(paired.routine && scalar.routine);
    if (paired.routine) {
      EXPECT_TRUE(paired.routine->HoldRowPairs());
    }
    a.assign(paired.bytes + 8, 0xA5);
    b.assign(scalar.bytes + 8, 0xA5);
  }

  void Preset(extreme_rows::Preset p, std::mt19937& rng) {
    for (unsigned i = 0; i < paired.rowCount; ++i)
      for (std::size_t n = 0; n < paired.entries[i]; ++n) paired.rows[i][n] = scalar.rows[i][n] = p(n, rng);
    for (unsigned i = 0; i < paired.rowCount; ++i)
      paired.run[i] = scalar.run[i] = static_cast<std::int16_t>(p(1000 + i, rng));
  }

  // Row y of `line` on both; false (after a failed assertion) to stop.
  bool Row(const std::vector<std::uint8_t>& line, std::uint32_t y, std::uint32_t first, std::uint32_t end,
           const std::string& where) {
    paired.routine->Convert(line.data(), a.data(), y, first, end);
    scalar.routine->mPixelRepeat = 1;
    ht::RunRow<rc::kCMYK22_050100_Mixed_DovoVovo_4, false>(static_cast<Routine&>(*scalar.routine), line.data(),
                                                            b.data(), y, first, end);
    const std::string at = where + " row " + std::to_string(y) + " span " + std::to_string(first) + ".." +
                           std::to_string(end);
    EXPECT_EQ(a, b) << at << ": planes";
    for (unsigned i = 0; i < paired.rowCount; ++i) {
      EXPECT_TRUE(std::equal(paired.rows[i], paired.rows[i] + paired.entries[i], scalar.rows[i]))
          << at << ": error row " << i;
      EXPECT_EQ(paired.run[i], scalar.run[i]) << at << ": running error " << i;
    }
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(paired.routine->mDotCounts[k], scalar.routine->mDotCounts[k]) << at << ": counter " << k;
    EXPECT_EQ(paired.routine->mNoiseIndex, scalar.routine->mNoiseIndex) << at << ": noise index";
    return !::testing::Test::HasFailure();
  }
};

// What a page may send after row 2k: its pair, or anything else.
// kOddBetween: a later odd row, which moves the second row's phase on,
// comes between the pair's rows.
enum class Next { kPair, kOtherByte, kByteOutside, kOtherSpan, kSkipped, kRepeated, kOddFirst, kOddBetween };

TEST(HollundRowPairs, PairsGiveTheScalarRowsOnExtremeRows) {
  const std::uint32_t widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 41};
  const Next nexts[] = {Next::kPair,    Next::kOtherByte, Next::kPair,     Next::kByteOutside,
                        Next::kOtherSpan, Next::kSkipped, Next::kRepeated, Next::kOddFirst, Next::kOddBetween};
  for (const bool wide : Builds()) {
    ht::lanes::HoldToPortableRowPairs(!wide);
    std::mt19937 rng(2207);
    for (const std::uint32_t width : widths) {
      Pair p(width);
      ASSERT_TRUE(p.paired.routine && p.scalar.routine);
      std::vector<std::uint8_t> line(4 * width);
      std::uint32_t y = 0;
      for (const extreme_rows::Pattern pattern : extreme_rows::kPatterns)
        for (const extreme_rows::Preset preset : extreme_rows::kPresets) {
          // Each preset starts at an even row that no held row can answer.
          y = (y + 2) & ~1u;
          p.Preset(preset, rng);
          for (std::size_t n = 0; n < std::size(nexts); ++n, y = (y + 2) & ~1u) {
            for (unsigned i = 0; i < 4; ++i)
              for (std::uint32_t x = 0; x < width; ++x) line[std::size_t(i) * width + x] = pattern(x, i, rng);
            std::uint32_t first = 0, end = width;
            if (n % 3 == 1 && width > 2) first = 1, end = width - 1;
            if (n % 3 == 2) first = rng() % width, end = first + rng() % (width - first + 1);
            const std::string where = std::string(wide ? "wide" : "portable") + " width " + std::to_string(width);
            const Next next = nexts[n];
            if (next == Next::kOddFirst) {
              ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
              continue;
            }
            ASSERT_TRUE(p.Row(line, y, first, end, where));
            switch (next) {
              case Next::kPair:
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                break;
              case Next::kOtherByte:
              case Next::kByteOutside: {
                // A byte of one ink inside the span, or just outside it.
                const unsigned ink = rng() % 4;
                const bool inside = next == Next::kOtherByte && first < end;
                if (!inside && first == 0 && end == width) break;
                const std::uint32_t x = inside ? first + rng() % (end - first) : first > 0 ? first - 1 : end;
                line[std::size_t(ink) * width + x] ^= 0x41;
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                break;
              }
              case Next::kOtherSpan:
                ASSERT_TRUE(p.Row(line, y + 1, first, end > first ? end - 1 : std::min(end + 1, width), where));
                break;
              case Next::kSkipped:
                ASSERT_TRUE(p.Row(line, y + 2, first, end, where));
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                y += 2;
                break;
              case Next::kRepeated:
                ASSERT_TRUE(p.Row(line, y, first, end, where));
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                break;
              case Next::kOddBetween:
                ASSERT_TRUE(p.Row(line, y + 3, first, end, where));
                ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
                y += 2;
                break;
              case Next::kOddFirst:
                break;
            }
          }
        }
    }
  }
  ht::lanes::HoldToPortableRowPairs(false);
}

// Page-like rows: wide, smooth and noisy levels with runs, mostly whole
// pairs over state the rows before left, now and then a span of its own;
// on rows sized for the page's repeat of 1 and of 2.
TEST(HollundRowPairs, PairsGiveTheScalarRowsOnRandomRows) {
  for (const bool wide : Builds()) {
    ht::lanes::HoldToPortableRowPairs(!wide);
    std::mt19937 rng(61);
    for (const std::uint32_t width : {255u, 1029u})
      for (const std::uint32_t repeat : {1u, 2u}) {
        Pair p(width, repeat);
        ASSERT_TRUE(p.paired.routine && p.scalar.routine);
        std::vector<std::uint8_t> line(4 * width);
        for (std::uint32_t y = 0; y < 48; y += 2) {
          for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned pick = rng() % 8;
            line[i] = pick < 4 && i > 0 ? line[i - 1] : pick < 6 ? std::uint8_t(rng() % 40) : std::uint8_t(rng());
          }
          std::uint32_t first = 0, end = width;
          if (y % 6 == 4) {
            first = rng() % (width + 1), end = rng() % (width + 1);
            if (first > end) std::swap(first, end);
          }
          const std::string where = std::string(wide ? "wide" : "portable") + " width " + std::to_string(width) +
                                    " repeat " + std::to_string(repeat);
          ASSERT_TRUE(p.Row(line, y, first, end, where));
          ASSERT_TRUE(p.Row(line, y + 1, first, end, where));
        }
      }
  }
  ht::lanes::HoldToPortableRowPairs(false);
}

// A held row is never seen: after row 2k the second row's phase is as it
// was, until row 2k + 1 comes.
TEST(HollundRowPairs, AHeldRowLeavesTheLiveStateAlone) {
  const std::uint32_t width = 40;
  Pair p(width);
  ASSERT_TRUE(p.paired.routine);
  std::vector<std::uint8_t> line(4 * width, 200);
  const std::vector<std::uint16_t> before(p.paired.rows[1], p.paired.rows[1] + p.paired.entries[1]);
  ASSERT_TRUE(p.Row(line, 6, 0, width, "held"));
  EXPECT_EQ(std::vector<std::uint16_t>(p.paired.rows[1], p.paired.rows[1] + p.paired.entries[1]), before);
  ASSERT_TRUE(p.Row(line, 7, 0, width, "handed over"));
  EXPECT_NE(std::vector<std::uint16_t>(p.paired.rows[1], p.paired.rows[1] + p.paired.entries[1]), before);
}

// A routine given its rows again (Initialize) drops the row it held: the
// second row of the pair runs on the new rows, then pairs resume when asked.
TEST(HollundRowPairs, InitializeAgainDropsTheHeldRow) {
  const std::uint32_t width = 37;
  Pair p(width);
  ASSERT_TRUE(p.paired.routine && p.scalar.routine);
  std::mt19937 rng(17);
  std::vector<std::uint8_t> line(4 * width);
  for (std::uint8_t& v : line) v = static_cast<std::uint8_t>(rng());
  // Rows before it leave the second row's phase with errors of their own.
  for (std::uint32_t y = 0; y <= 4; ++y) ASSERT_TRUE(p.Row(line, y, 0, width, "before"));
  ASSERT_EQ(p.paired.routine->Initialize(), 1);
  ASSERT_EQ(p.scalar.routine->Initialize(), 1);
  ASSERT_TRUE(p.Row(line, 5, 0, width, "rows given again"));
  EXPECT_TRUE(p.paired.routine->HoldRowPairs());
  ASSERT_TRUE(p.Row(line, 6, 0, width, "asked again"));
  ASSERT_TRUE(p.Row(line, 7, 0, width, "asked again"));
}

// A page that starts while one is under way, or after one ended, starts
// from nothing: the row the last page's routine held is not its.
TEST(HollundRowPairs, ANewPageHoldsNothingOfTheLast) {
  const std::uint32_t width = 45;
  std::mt19937 rng(29);
  std::vector<std::uint8_t> line(4 * width);
  for (std::uint8_t& v : line) v = static_cast<std::uint8_t>(rng() % 96);
  for (const bool ended : {false, true}) {
    hollund_test::Fixture t;
    hollund_test::Page g;
    g.descriptor = 127;
    g.resolution = 600;
    g.width = width;
    ASSERT_EQ(t.StartPage(g), 1u);
    ASSERT_EQ(t.Row(line, 0, 0, width, width), 1u);
    if (ended) {
      ASSERT_EQ(t.EndPage(), 1u);
    }
    ASSERT_EQ(t.StartPage(g), 1u);
    ASSERT_EQ(t.Row(line, 1, 0, width, width), 1u);
    Built fresh = lattice_test::Build<Routine>(kDefaultColour, width, 1);
    ASSERT_TRUE(fresh.routine);
    std::vector<std::uint8_t> want(fresh.bytes);
    fresh.routine->Convert(line.data(), want.data(), 1, 0, width);
    ASSERT_FALSE(t.rows.empty());
    EXPECT_EQ(t.rows.back(), want) << (ended ? "after an ended page" : "after an aborted page");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.E().Routine()->mDotCounts[k], fresh.routine->mDotCounts[k]);
    EXPECT_EQ(t.EndPage(), 1u);
  }
}

// Through the element, which asks for pairs: every row it sends, as it
// receives the row, carries the bytes of the routine run row by row; also
// where the second row of a pair differs, is missing or comes as a failed
// line, and where the page ends after the first.
TEST(HollundRowPairs, TheElementSendsEachRowAsItComes) {
  const std::uint32_t width = 70;
  hollund_test::Fixture t;
  hollund_test::Page g;
  g.descriptor = 127;
  g.resolution = 600;
  g.width = width;
  ASSERT_EQ(t.StartPage(g), 1u);
  ASSERT_NE(dynamic_cast<Routine*>(t.E().Routine()), nullptr);
  Built alone = lattice_test::Build<Routine>(kDefaultColour, width, 1);
  ASSERT_TRUE(alone.routine);
  std::vector<std::uint8_t> want(alone.bytes);
  std::mt19937 rng(5);
  std::vector<std::uint8_t> line(4 * width);
  // Each step: the row number, and whether its bytes change from the row
  // before; a row number past the end stands for a failed line.
  struct Step {
    std::uint32_t y;
    bool fresh;
  } steps[] = {{0, true},  {1, false}, {2, true},  {3, true},  {4, true},  {6, true},  {7, false}, {8, true},
               {99, false}, {10, true}, {11, false}, {12, true}, {12, false}, {13, false}, {14, true}};
  for (const Step& s : steps) {
    if (s.fresh)
      for (std::uint8_t& v : line) v = rng() % 3 == 0 ? std::uint8_t(rng()) : std::uint8_t(rng() % 64);
    const std::size_t before = t.rows.size();
    if (s.y == 99) {
      std::vector<std::uint8_t> none;
      EXPECT_EQ(t.Row(none, 9, 0, width, width), 0u);
      EXPECT_EQ(t.rows.size(), before);
      continue;
    }
    ASSERT_EQ(t.Row(line, s.y, 0, width, width), 1u);
    ASSERT_EQ(t.rows.size(), before + 1) << "row " << s.y;
    alone.routine->Convert(line.data(), want.data(), s.y, 0, width);
    EXPECT_EQ(t.rows.back(), want) << "row " << s.y;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.E().Routine()->mDotCounts[k], alone.routine->mDotCounts[k]) << "row " << s.y;
  }
  EXPECT_EQ(t.EndPage(), 1u);
}

}  // namespace
