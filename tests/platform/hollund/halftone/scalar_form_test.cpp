// The scalar form of the family-r sweep (the one a build without vector
// lanes runs) gives what the routines give, on random rows of every recipe.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"
#include "tests/platform/hollund/halftone/RoutineCases.h"

namespace {

namespace ht = hollund_halftone;
namespace rc = hollund_halftone::recipes;

// Runs recipe S on the scalar form for routine type R.
template <const ht::SweepRecipe& S, class R>
void Scalar(ht::Halftone& h, const std::uint8_t* line, std::uint8_t* out, std::uint32_t row, std::uint32_t first,
            std::uint32_t end) {
  // Casting to R runs the recipe on the concrete routine's members, and the false argument keeps
  // RunRow on its scalar path rather than vector lanes.
  ht::RunRow<S, false>(static_cast<R&>(h), line, out, row, first, end);
}

struct Form {
  const char* name;
  void (*scalar)(ht::Halftone&, const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t);
};

// Entry i is compared with cases::All()[i] by name and position, so a new recipe must be added at
// the same place in both lists.
const Form kForms[] = {
    {"K2_100", &Scalar<rc::kK2_100, ht::K2_100>},
    {"K2_050", &Scalar<rc::kK2_050, ht::K2_050>},
    {"CMY2_100", &Scalar<rc::kCMY2_100, ht::CMY2_100>},
    {"CMY2_050", &Scalar<rc::kCMY2_050, ht::CMY2_050>},
    {"CMY2_100Coupled", &Scalar<rc::kCMY2_100Coupled, ht::CMY2_100Coupled>},
    {"CMY2_25Coupled", &Scalar<rc::kCMY2_25Coupled, ht::CMY2_25Coupled>},
    {"CMYK22_100050", &Scalar<rc::kCMYK22_100050, ht::CMYK22_100050>},
    {"CMYK22_100075", &Scalar<rc::kCMYK22_100075, ht::CMYK22_100075>},
    {"CMYK22_100100", &Scalar<rc::kCMYK22_100100, ht::CMYK22_100100>},
    {"CMYK22_050100_Mixed", &Scalar<rc::kCMYK22_050100_Mixed, ht::CMYK22_050100_Mixed>},
    {"CMYKcm22_100050", &Scalar<rc::kCMYKcm22_100050, ht::CMYKcm22_100050>},
    {"CMYKcm22_050050", &Scalar<rc::kCMYKcm22_050050, ht::CMYKcm22_050050>},
    {"CMYKcm22_100050Coupled", &Scalar<rc::kCMYKcm22_100050Coupled, ht::CMYKcm22_100050Coupled>},
    {"CMYKcm22_025012Coupled", &Scalar<rc::kCMYKcm22_025012Coupled, ht::CMYKcm22_025012Coupled>},
    {"CMYKcm22_050025", &Scalar<rc::kCMYKcm22_050025, ht::CMYKcm22_050025>},
};

TEST(HollundSweepForms, ScalarFormGivesTheRoutinesResults) {
  // A fixed seed makes every run draw the same rows and spans, so a failure reproduces.
  std::mt19937 rng(31);
  ASSERT_EQ(std::size(kForms), cases::All().size());
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    const cases::Case& c = cases::All()[i];
    ASSERT_EQ(c.name, kForms[i].name);
    // Repeats 1 and 3 cover both an unrepeated and a repeated pixel width; SetUp returns the
    // output size for that repeat.
    for (std::uint32_t m : {1u, 3u}) {
      const std::uint32_t width = 50;
      // Two routines are built and set up alike: a runs its own Convert and b the scalar form, so
      // any divergence in output or carried state shows.
      cases::Bound a = c.make(), b = c.make();
      const std::uint32_t bytes = cases::SetUp(a, c.layout, width, m);
      cases::SetUp(b, c.layout, width, m);
      ASSERT_EQ(a.routine->Initialize(), 1);
      ASSERT_EQ(b.routine->Initialize(), 1);
      std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width), outA(bytes), outB(bytes);
      for (std::uint32_t row = 0; row < 12; ++row) {
        // Roughly a third of the levels are white, a third light (below 60) and a third any byte.
        for (auto& v : line) v = rng() % 3 == 0 ? 0 : rng() % 2 ? std::uint8_t(rng() % 60) : std::uint8_t(rng());
        // Both bounds fall in 0..width and are put in order, so empty spans (first equals end) and
        // full spans both occur.
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        a.routine->Convert(line.data(), outA.data(), row, first, end);
        kForms[i].scalar(*b.routine, line.data(), outB.data(), row, first, end);
        ASSERT_EQ(outA, outB) << c.name << " row " << row;
        // Running errors, the six dot counters and the noise index carry into the next row, so
        // they must match after every row, not only at the end.
        for (unsigned k = 0; k < a.inks; ++k) ASSERT_EQ(a.run[k], b.run[k]) << c.name;
        for (int k = 0; k < 6; ++k) ASSERT_EQ(a.routine->mDotCounts[k], b.routine->mDotCounts[k]) << c.name;
        ASSERT_EQ(a.routine->mNoiseIndex, b.routine->mNoiseIndex);
      }
      // The error rows as far as the routine uses them (its grid: twice the
      // columns for the mixed routine).
      const std::size_t used = std::size_t(c.layout == cases::Layout::kMixed ? 2 : 1) * width * m + 2;
      // For example, width 50 at repeat 3 on the mixed routine compares 2 x 50 x 3 + 2 = 302
      // entries per ink.
      for (unsigned k = 0; k < a.inks; ++k)
        EXPECT_TRUE(std::equal(a.rows[k], a.rows[k] + used, b.rows[k])) << c.name << " row " << k;
    }
  }
}

}  // namespace
