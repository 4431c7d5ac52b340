// The routines as the reference runs them, written from their documented
// member tables: per ink its contone plane, slots, output planes, shift
// group, tables, map and decay; per routine its pairs, planes cleared,
// counted and thinned, and pass rule.
#pragma once

#include "ReferenceHalftoner.h"

namespace ref {

// A set of tables for Make; a null random table makes Threshold use the fixed row instead of a
// per-level row.
struct Tab {
  const ht::LevelTable* startup;
  const ht::LevelTable* random;
  int row;
  const ht::WeightMap* map;
};

// Each shorthand names product tables. T50_2x1, T12_5, T6_25 and T100_1x2KGroup carry no random
// table, so their threshold row is always 0.
inline Tab T100() { return {&ht::Startup100_1x1, &ht::Random100, 0, &ht::kMapK2QDSD_100}; }
inline Tab T50() { return {&ht::Startup50_1x1, &ht::Random50, 0, &ht::kMapK2QDSD_50_Fast}; }
inline Tab T25() { return {&ht::Startup25_1x1, &ht::Random25, 0, &ht::kMapK2QDSD_25}; }
inline Tab T50_1x2() { return {&ht::Startup50_1x2, &ht::Random50_1x2, 0, &ht::kMapCcMmYy22QDSD_50_50_1x2}; }
inline Tab T50_2x1() { return {&ht::Startup50_2x1, nullptr, 0, &ht::kMapCcMmYyK22QDSD_50_50_50_2x1}; }
inline Tab T200() { return {&ht::Startup200_1x1, &ht::Random200, 0, &ht::kMapThreeLevel}; }
inline Tab T12_5() { return {&ht::Startup12_5_1x1, nullptr, 0, &ht::kMapCcMmYy22QDSD_12_5_25_CoupledDark}; }
inline Tab T6_25() { return {&ht::Startup6_25_1x1, nullptr, 0, &ht::kMapK2QDSD_6_25}; }
inline Tab T100_1x2KGroup() { return {&ht::Startup100_1x2, nullptr, 0, &ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup}; }

// Contone plane, error slot and dot counter all equal slot; light -1 means unmerged, and twoDrop
// -1 means two-level.
inline Ink Make(int slot, int plane, int group, Tab t, bool halve = false) {
  return Ink{slot, -1, slot, slot, plane, -1, group, 0, t.startup, t.random, t.row, t.map, halve};
}
// A three-level ink on the 200 tables in the Black group. Levels of 128 and above that pass the
// threshold set twoDrop and count 2; below threshold they still set the one-drop plane. For
// example, Three(K, 16, 17) writes to 16 or 17.
inline Ink Three(int slot, int plane, int twoDrop) {
  Ink i = Make(slot, plane, Black, T200());
  i.twoDrop = twoDrop;
  return i;
}
// Group -1 makes ShiftOf return fixedShift instead of one of the state's three shifts.
inline Ink Fixed(Ink i, int shift) {
  i.group = -1;
  i.fixedShift = shift;
  return i;
}

// ---- black only: plane 0 of the line into plane 0 --------------------------
inline Routine BlackOnly(Tab t, bool halve, int thinned = 0, Passes passes = SerpentineOrTwice) {
  Ink k = Make(K, 0, Black, t, halve);
  k.contone = 0;
  return Routine{{k}, {}, 1, 1, thinned, passes};
}
// Thinning turns each bit pair holding any dot into 10, the left pixel of the pair.
inline Routine K2QDSD_50_Fast() { return BlackOnly(T50(), false, 1); }
inline Routine K2QDSD_25() { return BlackOnly(T25(), true); }
// TwiceOnly runs no pass unless twoPass is set; the plane is still cleared.
inline Routine K2QDSD_6_25() { return BlackOnly(T6_25(), true, 0, TwiceOnly); }
inline Routine K2QDSD_25_4x1() {
  // With no random table, the threshold row is the fixed 2.
  Routine r = BlackOnly({&ht::Startup25_4x1, nullptr, 2, &ht::kMapK2QDSD_25_4x1}, false);
  r.inks[0] = Fixed(r.inks[0], 2);
  return r;
}

// ---- full strength, merged -------------------------------------------------
inline Ink MergedInk(int dark, int plane) {
  Ink i = Make(dark, plane, Dark, T100());
  i.light = dark + 1;
  return i;
}
// Serpentine ignores twoPass: odd rows run forward, even rows backward.
inline Routine CMY22QDSD_100() { return Routine{{MergedInk(C, 0), MergedInk(M, 1), MergedInk(Y, 2)}, {}, 3, 3, 0, Serpentine}; }
inline Routine CMYK22QDSD_100_100() {
  return Routine{{MergedInk(C, 0), MergedInk(M, 1), MergedInk(Y, 2), Make(K, 3, Black, T100())}, {}, 4, 4, 0, Serpentine};
}
// The cd and md inks read contone 7 and 8 but borrow the error slots c and m, which the merged
// inks never use. Their counters stay cd and md.
inline Routine CMYKcm22QDSD_100_100() {
  Ink kcd = Make(cd, 3, Black, T100());
  kcd.slot = c;
  Ink kmd = Make(md, 4, Black, T100());
  kmd.slot = m;
  return Routine{{MergedInk(C, 0), MergedInk(M, 1), MergedInk(Y, 2), Make(K, 5, Black, T100()), kcd, kmd},
                 {}, 6, 6, 0, Serpentine};
}

// ---- seven inks C c M m Y y K into planes 0..6 ------------------------------
inline Routine Seven(Tab dark, Tab light, Tab black, int cleared, int counted, int thinned, bool withK = true) {
  Routine r{{Make(C, 0, Dark, dark), Make(c, 1, Light, light), Make(M, 2, Dark, dark), Make(m, 3, Light, light),
             Make(Y, 4, Dark, dark), Make(y, 5, Light, light)},
            {}, cleared, counted, thinned, SerpentineOrTwice};
  if (withK) r.inks.push_back(Make(K, 6, Black, black));
  return r;
}
inline Routine FixedShifts(Routine r, int dark, int light, int black) {
  // The ternary reads the ink's group before Fixed sets it to -1.
  for (Ink& i : r.inks) i = Fixed(i, i.group == Dark ? dark : i.group == Light ? light : black);
  return r;
}
inline Routine CcMmYy22QDSD_100_50() { return Seven(T100(), T50(), T100(), 7, 6, 0); }
inline Routine CcMmYy22QDSD_50_50() { return FixedShifts(Seven(T50(), T50(), T100(), 7, 6, 0), 3, 3, 4); }
inline Routine CcMmYy22QDSD_25_25() { return Seven(T25(), T25(), T25(), 6, 6, 0); }
inline Routine CcMmYy22QDSD_25_25_Fast() { return Seven(T25(), T25(), T50(), 7, 6, 7); }
inline Routine CcMmYy22QDSD_50_50_1x2() { return Seven(T50_1x2(), T50_1x2(), T50_1x2(), 6, 6, 0, false); }
inline Routine CcMmYyK22QDSD_25_25_50_Fast() { return Seven(T25(), T25(), T50(), 7, 7, 7); }
inline Routine CcMmYyK22QDSD_25_25_50() { return Seven(T25(), T25(), T50(), 7, 7, 0); }
inline Routine CcMmYyK22QDSD_50_50_100() { return Seven(T50(), T50(), T100(), 7, 7, 0); }
inline Routine CcMmYyK22QDSD_25_25_25() { return Seven(T25(), T25(), T25(), 7, 7, 0); }
inline Routine CcMmYyK22QDSD_50_50_50_1x2() { return Seven(T50_1x2(), T50_1x2(), T50_1x2(), 7, 7, 0); }
inline Routine CcMmYyK22QDSD_50_50_50_2x1() {
  return FixedShifts(Seven(T50_2x1(), T50_2x1(), T50_2x1(), 7, 7, 0), 3, 3, 3);
}

}  // namespace ref

namespace ref {

// ---- plane pairs -------------------------------------------------------------
inline Ink PairColour(int slot, int onePlane) { return Make(slot, onePlane, slot % 2 == 0 ? Dark : Light, T100()); }
inline Routine CcMmYy32QDSD_100_100() {
  return Routine{{PairColour(C, 0), PairColour(c, 2), PairColour(M, 4), PairColour(m, 6), PairColour(Y, 8), PairColour(y, 10)},
                 {}, 12, 12, 0, Serpentine};
}
inline Routine CcMmYyK32QDSD_100_100_100() {
  Routine r = CcMmYy32QDSD_100_100();
  r.inks.push_back(Make(K, 12, Black, T100()));
  r.cleared = r.counted = 13;
  return r;
}
// The three-level inks use planes 12/13 for cd, 14/15 for md and 16/17 for K.
inline Routine CCccMMmmYYyyKKccmm33QDSD_100_100_200() {
  Routine r = CcMmYy32QDSD_100_100();
  r.inks.push_back(Three(K, 16, 17));
  r.inks.push_back(Three(cd, 12, 13));
  r.inks.push_back(Three(md, 14, 15));
  r.cleared = r.counted = 18;
  return r;
}

// ---- nine inks ---------------------------------------------------------------
inline Routine Nine(Tab colour, Ink k, Ink kcd, Ink kmd, int planes, int thinned, Passes passes) {
  return Routine{{Make(C, 0, Dark, colour), Make(c, 1, Light, colour), Make(M, 2, Dark, colour), Make(m, 3, Light, colour),
                  Make(Y, 4, Dark, colour), Make(y, 5, Light, colour), k, kcd, kmd},
                 {}, planes, planes, thinned, passes};
}
inline Routine CcMmYyKKccmm23QDSD_50_50_200() {
  return Nine(T50(), Three(K, 10, 11), Three(cd, 6, 7), Three(md, 8, 9), 12, 0, Serpentine);
}
// Two-level inks land on even planes 6, 8 and 10, and all twelve planes are thinned.
inline Routine CcMmYyKKccmm23QDSD_25_25_50_Fast() {
  return Nine(T25(), Make(K, 10, Black, T50()), Make(cd, 6, Black, T50()), Make(md, 8, Black, T50()), 12, 12, Serpentine);
}
inline Routine CcMmYyKcm22QDSD_25_25_50() {
  return Nine(T25(), Make(K, 8, Black, T50()), Make(cd, 6, Black, T50()), Make(md, 7, Black, T50()), 9, 0,
              SerpentineOrTwice);
}
inline Routine CcMmYyKcm22QDSD_50_50_100_1x2() {
  return Nine(T50_1x2(), Make(K, 8, Black, T100_1x2KGroup()), Make(cd, 6, Black, T100_1x2KGroup()),
              Make(md, 7, Black, T100_1x2KGroup()), 9, 0, SerpentineOrTwice);
}

// ---- coupled -------------------------------------------------------------------
inline Routine SevenCoupled(Tab dark, Tab light) {
  return Routine{{Make(C, 0, Dark, dark, true), Make(c, 1, Light, light, true), Make(M, 2, Dark, dark, true),
                  Make(m, 3, Light, light, true), Make(Y, 4, Dark, dark, true), Make(y, 5, Light, light, true),
                  Make(K, 6, Black, dark, true)},
                 {{1, 3}}, 6, 6, 0, SerpentineOrTwice};
}
inline Routine CcMmYy22QDSD_25_50_Coupled() { return SevenCoupled(T25(), T50()); }
inline Routine CcMmYy22QDSD_12_5_25_Coupled() { return SevenCoupled(T12_5(), T25()); }

// Pairs {1, 3} and {7, 8} couple c with m and cd with md. Each pair's threshold and maps use the
// summed level, with the first ink's tables.
inline Routine NineCoupled(Tab dark, bool darkHalve, Tab pair, Tab yt, bool yHalve, Tab kt, bool kHalve, Tab black) {
  return Routine{{Make(C, 0, Dark, dark, darkHalve), Make(c, 1, Light, pair, true), Make(M, 2, Dark, dark, darkHalve),
                  Make(m, 3, Light, pair, true), Make(Y, 4, Dark, dark, darkHalve), Make(y, 5, Light, yt, yHalve),
                  Make(K, 8, Black, kt, kHalve), Make(cd, 6, Black, black, true), Make(md, 7, Black, black, true)},
                 {{1, 3}, {7, 8}}, 9, 9, 0, SerpentineOrTwice};
}
inline Routine CcMmYyKcm22QDSD_25_50_100_Coupled() {
  return NineCoupled(T25(), true, T50(), T50(), true, T100(), true, T100());
}
// Here no decay flag is set apart from c, m, cd and md, which always halve.
inline Routine CcMmYyKcm22QDSD_6_25_12_5_25_Coupled() {
  return NineCoupled(T6_25(), false, T12_5(), T12_5(), false, T25(), false, T25());
}

}  // namespace ref
