// The scalar form of the family-r lattice sweep (the one a build without
// vector lanes runs, and the one the recipes the lanes do not serve always
// run) gives what the routines give, on random rows and spans of every
// lattice routine at the repeats it takes: planes, every phase's error
// rows and running errors, dot counts and noise index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/EightPhaseRoutines.h"
#include "platform/hollund/halftone/LatticeRoutines.h"
#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SixInkLatticeRoutines.h"
#include "platform/hollund/halftone/SweepEngine.h"
#include "tests/platform/hollund/halftone/LatticeHarness.h"

namespace {

namespace ht = hollund_halftone;
namespace rc = hollund_halftone::recipes;
using lattice_test::Built;
using lattice_test::Page;

using ScalarRow = void (*)(ht::Halftone&, const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                           std::uint32_t);

// Recipe S on the scalar form for routine class R; `repeatOne`: the
// routine works at repeat 1, as its Convert sets it.
template <const ht::SweepRecipe& S, class R, bool kRepeatOne>
void Scalar(ht::Halftone& h, const std::uint8_t* line, std::uint8_t* out, std::uint32_t row, std::uint32_t first,
            std::uint32_t end) {
  if (kRepeatOne) h.mPixelRepeat = 1;
  ht::RunRow<S, false>(static_cast<R&>(h), line, out, row, first, end);
}

struct Form {
  const char* name;
  Page page;
  Built (*build)(const Page&, std::uint32_t width, std::uint32_t repeat);
  ScalarRow scalar;
  std::vector<std::uint32_t> repeats;
};

#define LATTICE_FORM(name, page, repeatOne, ...) \
  Form { #name, page, &lattice_test::Build<ht::name>, &Scalar<rc::k##name, ht::name, repeatOne>, {__VA_ARGS__} }

const Form kForms[] = {
    LATTICE_FORM(K2_100_DovoVovo_2, (Page{123, 1, 0}), false, 1, 2),
    LATTICE_FORM(K2_050_DovoVovo_4, (Page{48, 1, 0}), false, 2, 4),
    LATTICE_FORM(CMY2_100_DovoVovo_2, (Page{149, 0, 0}), true, 1, 2),
    LATTICE_FORM(CMY2_50_DovoVovo_2, (Page{130, 0, 1}), true, 2, 4),
    LATTICE_FORM(CMY2_100_DovoVovo_4, (Page{49, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMY2_50_DovoVovo_4, (Page{130, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMY2_25_DovoVovo_4, (Page{81, 0, 0}), false, 2, 6),
    LATTICE_FORM(CMY2_50_DovoVovo_8, (Page{65, 0, 0}), false, 4, 8),
    LATTICE_FORM(CMY2_25_DovoVovo_16, (Page{119, 16, 0}), false, 4, 8),
    LATTICE_FORM(CMYK22_100050_DovoVovo_4, (Page{50, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMYK22_100075_Mixed_DovoVovo_4, (Page{128, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMYK22_100100_Mixed_DovoVovo_2, (Page{150, 0, 0}), true, 1, 2),
    LATTICE_FORM(CMYK22_050100_Mixed_DovoVovo_2, (Page{127, 0, 1}), true, 1, 2),
    LATTICE_FORM(CMYK22_050100_Mixed_DovoVovo_4, (Page{127, 0, 0}), true, 1, 2),
    LATTICE_FORM(CMYKcm22_100050_DovoVovo_4, (Page{55, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMYKcm22_050050_DovoVovo_4, (Page{129, 0, 0}), false, 2, 6),
    LATTICE_FORM(CMYKcm22_050050_DovoVovo_2, (Page{129, 0, 1}), true, 2, 3),
    LATTICE_FORM(CMYK22_050025_DovoVovo_8, (Page{66, 0, 0}), false, 4, 8),
    LATTICE_FORM(CMYKcm22_050025_DovoVovo_8_4x2, (Page{69, 0, 0}), false, 4, 8),
    LATTICE_FORM(CMYKcm22_050025_DovoVovo_8_2x4, (Page{121, 0, 0}), false, 2, 4),
    LATTICE_FORM(CMYcm22_050025_DovoVovo_8_2x4, (Page{118, 0, 0}), false, 2, 6),
};

#undef LATTICE_FORM

// Where the build has vector lanes, every lattice routine of two inks or
// more runs on them, so that the comparison above holds two forms apart.
static_assert(!ht::lanes::kHaveLanes ||
                  (ht::lanes::PhaseLaneRecipe(rc::kCMY2_50_DovoVovo_2) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMY2_50_DovoVovo_8) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMY2_25_DovoVovo_16) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMYK22_050100_Mixed_DovoVovo_2) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMYK22_050100_Mixed_DovoVovo_4) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMYKcm22_100050_DovoVovo_4) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMYKcm22_050050_DovoVovo_2) &&
                   ht::lanes::PhaseLaneRecipe(rc::kCMYKcm22_050025_DovoVovo_8_2x4)),
              "lattice recipes left to the scalar form");

void ExpectSame(const Built& a, const Built& b, const std::string& where) {
  for (unsigned i = 0; i < a.rowCount; ++i) {
    ASSERT_TRUE(std::equal(a.rows[i], a.rows[i] + a.entries[i], b.rows[i])) << where << ": error row " << i;
    ASSERT_EQ(a.run[i], b.run[i]) << where << ": running error " << i;
  }
  for (int k = 0; k < 6; ++k) ASSERT_EQ(a.routine->mDotCounts[k], b.routine->mDotCounts[k]) << where << ": counter " << k;
  ASSERT_EQ(a.routine->mNoiseIndex, b.routine->mNoiseIndex) << where << ": noise index";
}

TEST(HollundLatticeForms, ScalarFormGivesTheRoutinesResults) {
  std::mt19937 rng(4103);
  for (const Form& f : kForms)
    for (std::uint32_t m : f.repeats) {
      const std::uint32_t width = 33 + rng() % 30;
      Built fast = f.build(f.page, width, m), slow = f.build(f.page, width, m);
      ASSERT_TRUE(fast.routine && slow.routine) << f.name;
      std::vector<std::uint8_t> line(6 * width), a(fast.bytes + 8, 0xA5), b(slow.bytes + 8, 0xA5);
      for (std::uint32_t row = 0; row < 24; ++row) {
        // Runs of one level (the lanes keep their blocks across them), light
        // levels dealt to some phases only, and any level.
        for (std::size_t i = 0; i < line.size(); ++i) {
          const unsigned pick = rng() % 8;
          line[i] = pick < 3 && i > 0 ? line[i - 1] : pick < 5 ? std::uint8_t(rng() % 40) : std::uint8_t(rng());
        }
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        if (row % 4 == 1) first = 0, end = width;
        if (row == 6) end = first;
        fast.routine->Convert(line.data(), a.data(), row, first, end);
        f.scalar(*slow.routine, line.data(), b.data(), row, first, end);
        const std::string where = std::string(f.name) + " m " + std::to_string(m) + " row " + std::to_string(row);
        ASSERT_EQ(a, b) << where << ": planes";
        ExpectSame(fast, slow, where);
      }
    }
}

}  // namespace
