// What a family-r halftoning routine is made of, as data: its inks (the
// contone plane each reads, its error row and dot counter, where its output
// plane lies, its gain, threshold and noise-row tables, weight-class map and
// level-0 decay, and whether its dots land on the coarse grid), its coupled
// ink pairs, its output-column rule and its pass rule. The sweep engine
// (SweepEngine.h) runs a row of any recipe; a routine class is its recipe,
// its base and the lengths its Initialize asks for.
//
// A recipe also names its lattice: K column phases x R row phases (1 x 1
// for the plain routines, which diffuse every output column on one error
// row per ink). Output column X of row y belongs to phase
// (y mod R) + R x (X mod K) and uses entry X div K + 1 of that phase's
// error row; each phase has its own running error per ink, and diffuses the
// level the phase-split table of the base deals it for the input level.
#pragma once

#include <cstdint>

#include "platform/common/halftone/PixelKernel.h"
#include "platform/common/halftone/WeightClasses.h"
#include "platform/hollund/halftone/HollundTables.h"

namespace hollund_halftone {

using halftone_core::Decay;
using halftone_core::WeightMap;

// How input pixels become output columns.
enum class Columns : std::uint8_t {
  kRepeat,       // input pixel x makes columns x x m .. x x m + m - 1 (m: pixel repeat)
  kOnePerPixel,  // one column per input pixel, from first x m (left to right) or end x m - 1
  kFineCoarse,   // two fine columns per input pixel from 2 x first x m; coarse inks set one
                 // coarse bit per input pixel (from first x m), ORed over both fine columns
  kPairByDirection,  // diffuses as kOnePerPixel at repeat 1; the dot of column X lands on
                     // column 2X of planes twice as wide left to right, 2X + 1 right to left
                     // (coarse inks: on column X of their own plane)
  kFineThenCoarse,   // at repeat 1: two fine columns per input pixel (2x, 2x + 1) for the fine
                     // inks, then one step of the coarse inks at the input level itself on
                     // column x of their plane and entry x + 1 of column phase 0's row; the
                     // noise index steps after each of the three
};

enum class Passes : std::uint8_t {
  kSerpentine,  // one pass a row, its direction by the turn rule
  kBoth,        // every row left to right, then right to left over the same span
};

// Which rows of a serpentine recipe run left to right.
enum class Turn : std::uint8_t {
  kOddRows,       // odd rows; row 0 runs right to left
  kRowPhaseRuns,  // rows whose row div (row phases) is even: on a lattice every
                  // phase turns from one of its rows to the next
};

// Which error-row entries a pass clears before it starts.
enum class Clearing : std::uint8_t {
  kStartingSide,  // those before the span on the side it starts from
  kBothSides,     // every entry of the pass's rows outside their own span
};

struct InkRecipe {
  std::uint8_t contone;  // contone plane read
  std::uint8_t ink;      // index into the base's inks: its error rows and running errors
  std::uint8_t counter;  // DotCounter
  std::uint8_t planeP1;  // the output plane starts at planeP1 x group-1 plane bytes
  std::uint8_t planeP2;  //   + planeP2 x group-2 plane bytes
  std::uint8_t gain;     // error added per level unit
  const LevelTable* startup;
  const LevelTable* random;  // the noise row by level; null: always row 0
  const WeightMap* map;
  Decay decay;  // of the error at level 0
  bool coarse;  // Columns::kFineCoarse: the ink's dots land on the coarse grid
};

// Two inks (indices into SweepRecipe::inks) decided together while both
// levels are at most kCoupledMaxLevel: one test at the sum of the levels
// with the first ink's tables, at most one dot, both split by the class of
// the sum.
struct PairRecipe {
  std::uint8_t first, second;
};

inline constexpr unsigned kMaxInks = 6;

struct SweepRecipe {
  std::uint8_t inkCount;
  InkRecipe inks[kMaxInks];
  std::uint8_t pairCount;
  PairRecipe pairs[2];
  Columns columns;
  Passes passes;
  std::uint8_t columnPhases;  // lattice: phases across a row
  std::uint8_t rowPhases;     //          and down the page
  Turn turn;
  Clearing clearing;
};

}  // namespace hollund_halftone
