// Building blocks of the routine recipes (QdsdEngine.h): the threshold-table
// pairs by coverage and a compact way to write an ink.
#pragma once

#include "platform/brakkan/halftone/QdsdEngine.h"

namespace brakkan_halftone::recipes {

struct Thresholds {
  const LevelTable* startup;
  const LevelTable* random;  // the offset's row by level, when byLevel
  bool byLevel;              // else always rand_nos row `row`
  std::uint8_t row;
};

inline constexpr Thresholds k100{&Startup100_1x1, &Random100, true, 0};
inline constexpr Thresholds k50{&Startup50_1x1, &Random50, true, 0};
inline constexpr Thresholds k25{&Startup25_1x1, &Random25, true, 0};
inline constexpr Thresholds k200{&Startup200_1x1, &Random200, true, 0};
inline constexpr Thresholds k50_1x2{&Startup50_1x2, &Random50_1x2, true, 0};
inline constexpr Thresholds k12_5{&Startup12_5_1x1, nullptr, false, 0};
inline constexpr Thresholds k6_25{&Startup6_25_1x1, nullptr, false, 0};
inline constexpr Thresholds k25_4x1{&Startup25_4x1, nullptr, false, 2};
inline constexpr Thresholds k50_2x1{&Startup50_2x1, nullptr, false, 0};
inline constexpr Thresholds k100_1x2{&Startup100_1x2, nullptr, false, 0};

inline constexpr Decay k31_32 = Decay::kThirtyOneThirtySeconds;
inline constexpr Decay kHalf = Decay::kHalve;

// An ink that reads contone plane `slot` (the contone order and the slot
// order are the same), keeps its error in that slot and writes `plane`.
constexpr InkRecipe Ink(std::uint8_t slot, std::uint8_t plane, ShiftGroup shift, Thresholds t, const WeightMap& map,
                      Decay decay = k31_32) {
  return InkRecipe{slot, kNone, slot, slot, plane, kNone, shift, decay, t.startup, t.random, t.byLevel, t.row, &map, 0};
}

// A three-level ink: one-drop plane `plane`, two-drop plane `twoDrop`.
constexpr InkRecipe ThreeLevelInk(std::uint8_t slot, std::uint8_t plane, std::uint8_t twoDrop, ShiftGroup shift,
                                Thresholds t, const WeightMap& map) {
  return InkRecipe{slot, kNone, slot, slot, plane, static_cast<std::int8_t>(twoDrop), shift, k31_32,
                 t.startup, t.random, t.byLevel, t.row, &map, 0};
}

// An ink whose shift is fixed here rather than by the page's selection row
// (routines that no row selects).
constexpr InkRecipe WithFixedShift(InkRecipe ink, std::uint8_t shift) {
  ink.shift = ShiftGroup::kFixed;
  ink.fixedShift = shift;
  return ink;
}

inline constexpr ShiftGroup kDark = ShiftGroup::kDark;
inline constexpr ShiftGroup kLight = ShiftGroup::kLight;
inline constexpr ShiftGroup kBlack = ShiftGroup::kBlack;

}  // namespace brakkan_halftone::recipes

// The named entry of a routine: the member of EHalftoneModule that runs
// the engine on the recipe k<name> of the same file.
#define BRAKKAN_HALFTONE_ROUTINE(name)                                                                      \
  VCOM::Byte4Type EHalftoneModule::name(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,   \
                                        VCOM::Byte4Type end) {                                              \
    return brakkan_halftone::RunLine<brakkan_halftone::recipes::k##name>(m_State, line, row, first, end);     \
  }
