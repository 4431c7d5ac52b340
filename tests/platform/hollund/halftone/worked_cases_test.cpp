// The worked cases of the family-r error diffusion: the splits and decays
// of the pixel kernel, the maps against their documented ranges, and
// routine-level cases (threshold equality, directions, seeding and noise
// stepping, the coupled pair's rules, the densities of long runs, the
// coupled routines at levels of 48 and above).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/common/halftone/PixelKernel.h"
#include "platform/common/halftone/WeightClasses.h"
#include "tests/platform/hollund/halftone/RoutineCases.h"

namespace {

namespace hc = halftone_core;
namespace ht = hollund_halftone;

TEST(HollundKernel, SplitsAsTheWorkedCasesSay) {
  struct Case {
    hc::WeightClass cls;
    int r, behind, below, keep;
  } cases[] = {
      {hc::kW6, 1000, 250, 250, 500}, {hc::kW3, -77, -15, -10, -52}, {hc::kW9, 101, 37, 18, 46},
      {hc::kW1, 7, 0, 0, 7},          {hc::kW2, -1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    const hc::Split s = hc::SplitError(c.r, c.cls);
    EXPECT_EQ(s.behind, c.behind) << c.r;
    EXPECT_EQ(s.below, c.below) << c.r;
    EXPECT_EQ(s.keep, c.keep) << c.r;
  }
  // Into a row: the behind entry is added to, the own entry replaced.
  std::uint16_t row[3] = {10, 99, 0};
  EXPECT_EQ(hc::Spread(1000, hc::kW6, row, 0, 1), 500);
  EXPECT_EQ(row[0], 260);
  EXPECT_EQ(row[1], 250);
}

TEST(HollundKernel, DecaysTowardZero) {
  struct Case {
    hc::Decay d;
    int e, want;
  } cases[] = {
      {hc::Decay::kThirtyOneThirtySeconds, 32, 31}, {hc::Decay::kThirtyOneThirtySeconds, 31, 30},
      {hc::Decay::kThirtyOneThirtySeconds, -1, 0},  {hc::Decay::kThirtyOneThirtySeconds, -33, -31},
      {hc::Decay::kThirtyOneThirtySeconds, -31, -30}, {hc::Decay::kThirtyOneThirtySeconds, 1, 0},
      {hc::Decay::kHalve, 3, 1},  {hc::Decay::kHalve, -3, -1}, {hc::Decay::kHalve, -1, 0},
      {hc::Decay::kHalve, 7, 3},  {hc::Decay::kHalve, -7, -3}, {hc::Decay::kHalve, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hc::Decayed(c.e, c.d), c.want) << c.e;
}

TEST(HollundKernel, CoupledWinnerRules) {
  using P = hc::PairDot;
  EXPECT_EQ(hc::CoupledWinner(1000, 1000, 20, 20), P::kSecond);  // a tie goes to the second ink
  EXPECT_EQ(hc::CoupledWinner(1001, 1000, 20, 20), P::kFirst);
  EXPECT_EQ(hc::CoupledWinner(2000, 10, 0, 30), P::kSecond);     // the larger error but level 0
  EXPECT_EQ(hc::CoupledWinner(10, 2000, 20, 0), P::kNone);       // second ink larger, at level 0
  EXPECT_EQ(hc::CoupledWinner(5, 5, 0, 0), P::kNone);
}

// The shared maps give each level the class its documented ranges give it
// (compared through the shares they hand on).
TEST(HollundKernel, MapsAsDocumented) {
  const std::pair<const hc::WeightMap*, const ref::Map*> maps[] = {
      {&hc::kMap100, &ref::Map100()}, {&hc::kMap50, &ref::Map50()}, {&hc::kMap25, &ref::Map25()},
      {&hc::kMap12_5, &ref::Map12_5()}};
  for (const auto& [map, want] : maps)
    for (int level = 0; level < 256; ++level)
      for (int e : {-32768, -4081, -77, -1, 0, 1, 101, 1000, 4080, 32767}) {
        int B = 0, D = 0;
        ref::Shares((*want)[level], e, B, D);
        const hc::Split s = hc::SplitError(e, (*map)[level]);
        ASSERT_EQ(s.behind, B) << level << " " << e;
        ASSERT_EQ(s.below, D) << level << " " << e;
        ASSERT_EQ(s.keep, e - B - D) << level << " " << e;
      }
  // Map TB4: 0-4 W4, 5-25 W6, 26-255 W8.
  for (int level = 0; level < 256; ++level) {
    const int cls = level <= 4 ? 4 : level <= 25 ? 6 : 8;
    int B = 0, D = 0;
    ref::Shares(cls, 1000, B, D);
    EXPECT_EQ(hc::SplitError(1000, hc::kMapTB4[level]).behind, B) << level;
    EXPECT_EQ(hc::SplitError(1000, hc::kMapTB4[level]).below, D) << level;
  }
}

std::uint32_t Seed(std::uint32_t row) { return std::uint32_t(ht::rand_nos[row & 1023]) % 1024; }

// A routine of the case list by name, set up for `width` pixels at repeat m.
cases::Bound Built(const char* name, std::uint32_t width, std::uint32_t m, std::uint32_t* bytes) {
  for (const cases::Case& c : cases::All())
    if (c.name == name) {
      cases::Bound b = c.make();
      *bytes = cases::SetUp(b, c.layout, width, m);
      EXPECT_EQ(b.routine->Initialize(), 1);
      return b;
    }
  ADD_FAILURE() << name;
  return {};
}

bool Bit(const std::vector<std::uint8_t>& out, std::size_t plane, std::uint32_t X) {
  return (out[plane + X / 8] & (0x80 >> (X % 8))) != 0;
}

TEST(HollundRoutineCases, SeedingAndNoiseStepping) {
  EXPECT_EQ(Seed(0), 178u);
  std::uint32_t bytes = 0;
  cases::Bound k = Built("K2_100", 30, 2, &bytes);
  std::vector<std::uint8_t> line(30, 90), out(bytes);
  for (std::uint32_t row : {0u, 1024u, 7u}) {
    k.routine->Convert(line.data(), out.data(), row, 3, 20);
    EXPECT_EQ(k.routine->mNoiseIndex, (Seed(row) + 34) & 1023) << row;  // 17 pixels x 2 columns
  }
  k.routine->Convert(line.data(), out.data(), 5, 9, 9);
  EXPECT_EQ(k.routine->mNoiseIndex, Seed(5));
  // The two-pass routine runs on from its first pass into its second.
  cases::Bound two = Built("CMYKcm22_050025", 30, 1, &bytes);
  std::vector<std::uint8_t> six(6 * 30, 20), out6(bytes);
  two.routine->Convert(six.data(), out6.data(), 4, 2, 12);
  EXPECT_EQ(two.routine->mNoiseIndex, (Seed(4) + 20) & 1023);
}

// Full tone with no error coming in reaches exactly 4080 against
// 3824 + noise: a dot unless the noise is 256.
TEST(HollundRoutineCases, FullToneWithNoErrorPrints) {
  EXPECT_EQ(ht::Startup100_1x1[255], 3824);
  EXPECT_EQ(ht::Random100[255], 0);
  for (std::uint32_t row = 0; row < 1024; ++row) {
    std::uint32_t bytes = 0;
    cases::Bound k = Built("K2_100", 1, 1, &bytes);
    std::vector<std::uint8_t> line(1, 255), out(bytes);
    k.routine->Convert(line.data(), out.data(), row, 0, 1);
    EXPECT_EQ(Bit(out, 0, 0), ht::rand_nos[Seed(row)] != 256) << row;
    EXPECT_EQ(k.run[0], Bit(out, 0, 0) ? 0 : 3060) << row;  // 4080 less the class-W2 shares
  }
}

// Two white pixels, 3200 waiting below the left one: a left-to-right row
// (odd) decays it at the left pixel first and carries the rest right; a
// right-to-left row (even) meets it last and hands its behind share to the
// right pixel's entry. Values worked by hand from the decay and class W2.
TEST(HollundRoutineCases, RowDirections) {
  struct Case {
    std::uint32_t row;
    std::uint16_t entry1, entry2;
    std::int16_t run;
  } cases[] = {{1, 1055, 281, 1691}, {0, 387, 387, 2326}, {2, 387, 387, 2326}, {3, 1055, 281, 1691}};
  for (const Case& c : cases) {
    std::uint32_t bytes = 0;
    cases::Bound k = Built("K2_100", 2, 1, &bytes);
    k.rows[0][1] = 3200;
    std::vector<std::uint8_t> line(2, 0), out(bytes);
    k.routine->Convert(line.data(), out.data(), c.row, 0, 2);
    EXPECT_EQ(k.rows[0][0], 0) << c.row;
    EXPECT_EQ(k.rows[0][1], c.entry1) << c.row;
    EXPECT_EQ(k.rows[0][2], c.entry2) << c.row;
    EXPECT_EQ(k.rows[0][3], 0) << c.row;
    EXPECT_EQ(k.run[0], c.run) << c.row;
    EXPECT_EQ(out[0], 0);
  }
}

// An error equal to the threshold makes no dot; one unit more makes one.
TEST(HollundRoutineCases, ThresholdIsStrict) {
  for (int level : {1, 40, 128, 254}) {
    for (int extra : {0, 1}) {
      std::uint32_t bytes = 0;
      cases::Bound k = Built("K2_100", 1, 1, &bytes);
      const int threshold = ht::Startup100_1x1[level] + ht::rand_nos[ht::Random100[level] * 1024 + Seed(1)];
      k.rows[0][1] = std::uint16_t(threshold - 16 * level + extra);  // slot 0, kept by a left-to-right row
      std::vector<std::uint8_t> line(1, std::uint8_t(level)), out(bytes);
      k.routine->Convert(line.data(), out.data(), 1, 0, 1);
      EXPECT_EQ(Bit(out, 0, 0), extra == 1) << level;
      EXPECT_EQ(k.routine->mDotCounts[ht::kCountK], std::uint32_t(extra)) << level;
    }
  }
}

// One pixel of CMY2_100Coupled with chosen errors in cyan's and magenta's
// slots; returns the C and M bits and leaves the routine for inspection.
struct Pair {
  bool c, m;
  int runC, runM;
};
Pair CoupledPixel(int vc, int vm, int ec, int em) {
  std::uint32_t bytes = 0;
  cases::Bound r = Built("CMY2_100Coupled", 1, 1, &bytes);
  r.rows[0][1] = std::uint16_t(ec - 16 * vc);
  r.rows[1][1] = std::uint16_t(em - 16 * vm);
  std::vector<std::uint8_t> line = {std::uint8_t(vc), std::uint8_t(vm), 0}, out(bytes);
  r.routine->Convert(line.data(), out.data(), 1, 0, 1);
  return {Bit(out, 0, 0), Bit(out, 1, 0), r.run[0], r.run[1]};
}

TEST(HollundRoutineCases, CoupledPairRules) {
  const int t94 = ht::Startup100_1x1[94] + ht::rand_nos[ht::Random100[94] * 1024 + Seed(1)];
  // 47 and 47 are coupled: the sum passes although neither error alone would.
  Pair p = CoupledPixel(47, 47, t94 / 2 + 1, t94 / 2 + 1);
  EXPECT_EQ(int(p.c) + int(p.m), 1);
  EXPECT_TRUE(p.m);  // equal errors: the tie goes to magenta
  // 48 with 0 is not coupled: cyan takes its own test, magenta none.
  p = CoupledPixel(48, 0, 6000, 6000);
  EXPECT_TRUE(p.c);
  EXPECT_FALSE(p.m);
  // Cyan at 0 with the larger error: only magenta can print.
  p = CoupledPixel(0, 20, 5000, 1000);
  EXPECT_FALSE(p.c);
  EXPECT_TRUE(p.m);
  // Magenta at 0 with the larger error: no dot at all.
  p = CoupledPixel(20, 0, 1000, 5000);
  EXPECT_FALSE(p.c);
  EXPECT_FALSE(p.m);
  // Errors near the 16-bit limit add without wrapping.
  p = CoupledPixel(10, 10, 20000, 20000);
  EXPECT_TRUE(p.m);
  EXPECT_FALSE(p.c);
  // Below the threshold nothing prints; a level-0 cyan's error is halved
  // and split by the class of the pair's level (20: W6, a quarter each way).
  p = CoupledPixel(0, 20, 400, 0);
  EXPECT_FALSE(p.c || p.m);
  EXPECT_EQ(p.runC, 100);  // 400 halved to 200, then 50 behind, 50 below
}

// The coupled routines with every paired level at 48 or above are the plain
// ones.
TEST(HollundRoutineCases, CoupledRoutinesAtHighLevelsArePlain) {
  const std::pair<const char*, const char*> pairs[] = {{"CMY2_100Coupled", "CMY2_100"},
                                                       {"CMYKcm22_100050Coupled", "CMYKcm22_100050"}};
  std::mt19937 rng(5);
  for (const auto& [coupled, plain] : pairs) {
    const std::uint32_t width = 45;
    std::uint32_t bytes = 0, bytes2 = 0;
    cases::Bound a = Built(coupled, width, 2, &bytes);
    cases::Bound b = Built(plain, width, 2, &bytes2);
    ASSERT_EQ(bytes, bytes2);
    std::vector<std::uint8_t> line(6 * width), outA(bytes), outB(bytes);
    for (std::uint32_t row = 0; row < 10; ++row) {
      for (auto& v : line) v = std::uint8_t(48 + rng() % 208);
      for (std::uint32_t x = 0; x < width; ++x) line[2 * width + x] = std::uint8_t(rng() % 256);  // yellow any
      a.routine->Convert(line.data(), outA.data(), row, 0, width);
      b.routine->Convert(line.data(), outB.data(), row, 0, width);
      ASSERT_EQ(outA, outB) << coupled << " row " << row;
    }
    for (unsigned i = 0; i < a.inks; ++i) {
      EXPECT_EQ(a.run[i], b.run[i]);
      EXPECT_TRUE(std::equal(a.rows[i], a.rows[i] + 2 * width + 2, b.rows[i]));
    }
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.routine->mDotCounts[k], b.routine->mDotCounts[k]);
  }
}

// Over a long run of K at 255 the share of K bits set tends to
// gain x 255 / 4080: three quarters at gain 12, half at gain 8.
TEST(HollundRoutineCases, LongRunDensities) {
  for (const auto& [name, want] : {std::pair{"CMYK22_100075", 0.75}, std::pair{"CMYK22_100050", 0.5}}) {
    const std::uint32_t width = 400;
    std::uint32_t bytes = 0;
    cases::Bound r = Built(name, width, 1, &bytes);
    std::vector<std::uint8_t> line(4 * width, 0), out(bytes);
    std::fill(line.begin() + 3 * width, line.end(), 255);
    for (std::uint32_t row = 0; row < 40; ++row) r.routine->Convert(line.data(), out.data(), row, 0, width);
    const double density = double(r.routine->mDotCounts[ht::kCountK]) / (40.0 * width);
    EXPECT_NEAR(density, want, 0.01) << name;
  }
}

TEST(HollundRoutineCases, MixedResolutionColumns) {
  // m = 1, odd row, first = 3: input pixel 3 makes fine columns 6 and 7 and
  // coarse column 3. With 4000 waiting below both fine columns, black at
  // 255 prints at both; the two dots set one coarse bit and count two.
  std::uint32_t bytes = 0;
  cases::Bound r = Built("CMYK22_050100_Mixed", 10, 1, &bytes);
  std::vector<std::uint8_t> line(40, 0), out(bytes);
  line[3] = 255;           // cyan at pixel 3
  line[30 + 3] = 255;      // black at pixel 3
  r.rows[3][7] = 4000;     // fine slot 6 of the black row
  r.rows[3][8] = 4000;     // fine slot 7
  r.routine->Convert(line.data(), out.data(), 1, 3, 4);
  const std::size_t kPlane = 3 * ((2 * 10 - 1) / 8 + 1);
  EXPECT_TRUE(Bit(out, kPlane, 3));
  EXPECT_EQ(r.routine->mDotCounts[ht::kCountK], 2u);
  for (std::uint32_t X = 0; X < 10; ++X) EXPECT_EQ(Bit(out, kPlane, X), X == 3) << X;
  for (std::uint32_t X = 0; X < 20; ++X) {
    // cyan only on its fine columns
    if (X != 6 && X != 7) {
      EXPECT_FALSE(Bit(out, 0, X)) << X;
    }
  }
}

TEST(HollundRoutineCases, FiveInkRoutineLeavesBlackAlone) {
  std::uint32_t bytes = 0;
  cases::Bound r = Built("CMYKcm22_025012Coupled", 50, 2, &bytes);
  EXPECT_EQ(bytes, 5u * 13);
  std::vector<std::uint8_t> line(6 * 50, 0), out(bytes + 8, 0xA5);
  std::fill(line.begin() + 150, line.begin() + 200, 255);  // black
  std::fill(line.begin(), line.begin() + 50, 200);         // cyan
  for (std::uint32_t row = 0; row < 6; ++row) r.routine->Convert(line.data(), out.data(), row, 0, 50);
  EXPECT_EQ(r.routine->mDotCounts[ht::kCountK], 0u);
  EXPECT_GT(r.routine->mDotCounts[ht::kCountC], 0u);
  for (std::size_t i = bytes; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5);
}

}  // namespace
