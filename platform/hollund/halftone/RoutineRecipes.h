// The recipes of the family-r routines, plain (one error row per ink) and
// on lattices of phases, one constant each, named k<routine>; and the
// building blocks they are written with. The routine classes
// (PlainRoutines.h, LatticeRoutines.h, EightPhaseRoutines.h,
// SixInkLatticeRoutines.h) run them on the sweep engine.
#pragma once

#include <initializer_list>

#include "platform/common/halftone/WeightClasses.h"
#include "platform/hollund/halftone/Halftone.h"
#include "platform/hollund/halftone/SweepRecipe.h"

namespace hollund_halftone::recipes {

// An ink group's coverage: the gain and the tables that go with it.
struct Tone {
  std::uint8_t gain;
  const LevelTable* startup;
  const LevelTable* random;  // null: every level takes noise row 0
  const WeightMap* map;
};

inline constexpr Tone k100{16, &Startup100_1x1, &Random100, &halftone_core::kMap100};
inline constexpr Tone k50{8, &Startup50_1x1, &Random50, &halftone_core::kMap50};
// Three quarters of the dot value at level 255, on the half-coverage tables.
inline constexpr Tone k75{12, &Startup50_1x1, &Random50, &halftone_core::kMap50};
inline constexpr Tone k25{4, &Startup25_1x1, &Random25, &halftone_core::kMap25};
inline constexpr Tone k12_5{2, &Startup12_5_1x1, nullptr, &halftone_core::kMap12_5};

inline constexpr Decay k31_32 = Decay::kThirtyOneThirtySeconds;
inline constexpr Decay kHalve = Decay::kHalve;

// Where an ink's output plane starts: p1 plane rows of group 1 and p2 of
// group 2 before it.
struct PlaneAt {
  std::uint8_t p1, p2;
};

constexpr InkRecipe Ink(std::uint8_t contone, std::uint8_t ink, DotCounter counter, PlaneAt plane, Tone t,
                        Decay decay = k31_32, bool coarse = false) {
  return InkRecipe{contone, ink, counter, plane.p1, plane.p2, t.gain, t.startup, t.random, t.map, decay, coarse};
}

// The inks of each set, contone planes and error rows in set order.
constexpr InkRecipe BlackInk(Tone t) { return Ink(0, 0, kCountK, {0, 0}, t); }
constexpr InkRecipe Cyan(Tone t, Decay d = k31_32) { return Ink(0, 0, kCountC, {0, 0}, t, d); }
constexpr InkRecipe Magenta(Tone t, Decay d = k31_32) { return Ink(1, 1, kCountM, {1, 0}, t, d); }
constexpr InkRecipe Yellow(Tone t) { return Ink(2, 2, kCountY, {2, 0}, t); }
// K after C, M, Y; its plane after theirs.
constexpr InkRecipe FourthBlack(Tone t, bool coarse = false) { return Ink(3, 3, kCountK, {3, 0}, t, k31_32, coarse); }
// The six-ink output lies C, M, Y, c, m, K.
constexpr InkRecipe SixInkBlack(Tone t) { return Ink(3, 3, kCountK, {2, 3}, t); }
constexpr InkRecipe LightCyan(Tone t, Decay d = k31_32) { return Ink(4, 4, kCountc, {2, 1}, t, d); }
constexpr InkRecipe LightMagenta(Tone t, Decay d = k31_32) { return Ink(5, 5, kCountm, {2, 2}, t, d); }

constexpr SweepRecipe Plain(std::initializer_list<InkRecipe> inks, Columns columns = Columns::kRepeat,
                            Passes passes = Passes::kSerpentine) {
  SweepRecipe r{};
  for (const InkRecipe& i : inks) r.inks[r.inkCount++] = i;
  r.columns = columns;
  r.passes = passes;
  r.columnPhases = 1;
  r.rowPhases = 1;
  return r;
}

// A lattice of K column phases x R row phases: every phase serpentine over
// its own rows (rows 0 .. R - 1 left to right), its rows cleared outside
// their span on both sides.
constexpr SweepRecipe Lattice(SweepRecipe r, std::uint8_t K, std::uint8_t R) {
  r.columnPhases = K;
  r.rowPhases = R;
  r.turn = Turn::kRowPhaseRuns;
  r.clearing = Clearing::kBothSides;
  return r;
}

constexpr SweepRecipe Coupled(SweepRecipe r, PairRecipe a) {
  r.pairs[r.pairCount++] = a;
  return r;
}

// ---- black ------------------------------------------------------------------
inline constexpr SweepRecipe kK2_100 = Plain({BlackInk(k100)});
inline constexpr SweepRecipe kK2_050 = Plain({BlackInk(k50)});
// One output column per input pixel on a 2 x 2 lattice.
inline constexpr SweepRecipe kK2_100_DovoVovo_2 = Lattice(Plain({BlackInk(k100)}, Columns::kOnePerPixel), 2, 2);
// Four column phases x two row phases; the thresholds are the noise alone.
inline constexpr Tone kTB4{8, &Startup50_1x2, &Random50_1x2, &halftone_core::kMapTB4};
inline constexpr SweepRecipe kK2_050_DovoVovo_4 = Lattice(Plain({BlackInk(kTB4)}), 4, 2);

// ---- three inks -------------------------------------------------------------
inline constexpr SweepRecipe kCMY2_100 = Plain({Cyan(k100), Magenta(k100), Yellow(k100)});
inline constexpr SweepRecipe kCMY2_050 = Plain({Cyan(k50), Magenta(k50), Yellow(k50)});
inline constexpr SweepRecipe kCMY2_100Coupled =
    Coupled(Plain({Cyan(k100, kHalve), Magenta(k100, kHalve), Yellow(k100)}), {0, 1});
inline constexpr SweepRecipe kCMY2_25Coupled =
    Coupled(Plain({Cyan(k25, kHalve), Magenta(k25, kHalve), Yellow(k25)}), {0, 1});

// Lattices of C, M and Y, one set of tables for all three inks.
constexpr SweepRecipe ThreeInkLattice(Tone t, std::uint8_t K, std::uint8_t R, Columns columns = Columns::kRepeat) {
  return Lattice(Plain({Cyan(t), Magenta(t), Yellow(t)}, columns), K, R);
}
// Two row phases, one column per input pixel (at repeat 1).
inline constexpr SweepRecipe kCMY2_100_DovoVovo_2 = ThreeInkLattice(k100, 1, 2);
// The same diffusion, its dots on one column of each pair.
inline constexpr SweepRecipe kCMY2_50_DovoVovo_2 = ThreeInkLattice(k100, 1, 2, Columns::kPairByDirection);
inline constexpr SweepRecipe kCMY2_100_DovoVovo_4 = ThreeInkLattice(k100, 2, 2);
inline constexpr SweepRecipe kCMY2_50_DovoVovo_4 = ThreeInkLattice(k50, 2, 2);
inline constexpr SweepRecipe kCMY2_25_DovoVovo_4 = ThreeInkLattice(k25, 2, 2);
inline constexpr SweepRecipe kCMY2_50_DovoVovo_8 = ThreeInkLattice(k50, 4, 2);
inline constexpr SweepRecipe kCMY2_25_DovoVovo_16 = ThreeInkLattice(k25, 4, 4);

// ---- four inks --------------------------------------------------------------
inline constexpr SweepRecipe kCMYK22_100050 = Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k50)});
inline constexpr SweepRecipe kCMYK22_100075 = Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k75)});
inline constexpr SweepRecipe kCMYK22_100100 =
    Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k100)}, Columns::kOnePerPixel);
// C, M and Y on the fine grid, K's dots on the coarse one.
inline constexpr SweepRecipe kCMYK22_050100_Mixed =
    Plain({Cyan(k50), Magenta(k50), Yellow(k50), FourthBlack(k50, true)}, Columns::kFineCoarse);

// Four inks on 2 x 2 phases, black at half or three quarters of the dot.
inline constexpr SweepRecipe kCMYK22_100050_DovoVovo_4 =
    Lattice(Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k50)}), 2, 2);
inline constexpr SweepRecipe kCMYK22_100075_Mixed_DovoVovo_4 =
    Lattice(Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k75)}), 2, 2);
// Four inks on two row phases at repeat 1; the mixed one puts C, M and Y on
// one column of each pair of planes twice as wide, black on its own column.
inline constexpr SweepRecipe kCMYK22_100100_Mixed_DovoVovo_2 =
    Lattice(Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k100)}), 1, 2);
inline constexpr SweepRecipe kCMYK22_050100_Mixed_DovoVovo_2 = Lattice(
    Plain({Cyan(k100), Magenta(k100), Yellow(k100), FourthBlack(k100, true)}, Columns::kPairByDirection), 1, 2);

// The default colour page: C, M and Y on 2 x 2 phases of two fine columns
// per input pixel, black once per input pixel at its own level on the row
// phase.
inline constexpr SweepRecipe kCMYK22_050100_Mixed_DovoVovo_4 = Lattice(
    Plain({Cyan(k50), Magenta(k50), Yellow(k50), FourthBlack(k100, true)}, Columns::kFineThenCoarse), 2, 2);

// ---- eight phases -----------------------------------------------------------
// C, M, Y at half the dot, the other inks at a quarter, on tiles of K
// columns x R rows.
inline constexpr SweepRecipe kCMYK22_050025_DovoVovo_8 =
    Lattice(Plain({Cyan(k50), Magenta(k50), Yellow(k50), FourthBlack(k25)}), 4, 2);
constexpr SweepRecipe SixInkEightPhase(std::uint8_t K, std::uint8_t R) {
  return Lattice(Plain({Cyan(k50), Magenta(k50), Yellow(k50), SixInkBlack(k25), LightCyan(k25), LightMagenta(k25)}),
                 K, R);
}
inline constexpr SweepRecipe kCMYKcm22_050025_DovoVovo_8_2x4 = SixInkEightPhase(2, 4);
inline constexpr SweepRecipe kCMYKcm22_050025_DovoVovo_8_4x2 = SixInkEightPhase(4, 2);
// Without black: the K plane is left as the row's clear made it.
inline constexpr SweepRecipe kCMYcm22_050025_DovoVovo_8_2x4 =
    Lattice(Plain({Cyan(k50), Magenta(k50), Yellow(k50), LightCyan(k25), LightMagenta(k25)}), 2, 4);

// ---- six inks ---------------------------------------------------------------
inline constexpr SweepRecipe kCMYKcm22_100050 =
    Plain({Cyan(k100), Magenta(k100), Yellow(k100), SixInkBlack(k50), LightCyan(k50), LightMagenta(k50)});
inline constexpr SweepRecipe kCMYKcm22_050050 =
    Plain({Cyan(k50), Magenta(k50), Yellow(k50), SixInkBlack(k50), LightCyan(k50), LightMagenta(k50)});
inline constexpr SweepRecipe kCMYKcm22_100050Coupled =
    Coupled(Coupled(Plain({Cyan(k100, kHalve), Magenta(k100, kHalve), Yellow(k100), SixInkBlack(k50),
                           LightCyan(k50, kHalve), LightMagenta(k50, kHalve)}),
                    {0, 1}),
            {4, 5});
// No black: five planes, C, M, Y, c, m.
inline constexpr SweepRecipe kCMYKcm22_025012Coupled =
    Coupled(Coupled(Plain({Cyan(k25, kHalve), Magenta(k25, kHalve), Yellow(k25), LightCyan(k12_5, kHalve),
                           LightMagenta(k12_5, kHalve)}),
                    {0, 1}),
            {3, 4});
// Both passes on every row, black printed.
inline constexpr SweepRecipe kCMYKcm22_050025 =
    Coupled(Coupled(Plain({Cyan(k25, kHalve), Magenta(k25, kHalve), Yellow(k25), SixInkBlack(k12_5),
                           LightCyan(k12_5, kHalve), LightMagenta(k12_5, kHalve)},
                          Columns::kRepeat, Passes::kBoth),
                    {0, 1}),
            {4, 5});

// Six inks on a lattice, all dealt their levels by the phase-split table:
// 2 x 2 phases with C, M, Y at full or half tone and K, c, m at half, or
// two row phases at full tone, one column per input pixel with its dot on
// one column of each pair.
constexpr SweepRecipe SixInkLattice(Tone cmy, Tone kcm, std::uint8_t K, std::uint8_t R,
                                    Columns columns = Columns::kRepeat) {
  return Lattice(Plain({Cyan(cmy), Magenta(cmy), Yellow(cmy), SixInkBlack(kcm), LightCyan(kcm), LightMagenta(kcm)},
                       columns),
                 K, R);
}
inline constexpr SweepRecipe kCMYKcm22_100050_DovoVovo_4 = SixInkLattice(k100, k50, 2, 2);
inline constexpr SweepRecipe kCMYKcm22_050050_DovoVovo_4 = SixInkLattice(k50, k50, 2, 2);
inline constexpr SweepRecipe kCMYKcm22_050050_DovoVovo_2 = SixInkLattice(k100, k100, 1, 2, Columns::kPairByDirection);

}  // namespace hollund_halftone::recipes
