// The records of the Brakkan error diffusion: the working state every
// routine reads and writes (HalftoneState) and the routine recipe that
// names, ink by ink, what a routine reads, which tables it uses and where
// it writes (see QdsdEngine.h for what one line does with them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/brakkan/halftone/HalftoneTables.h"
#include "platform/brakkan/halftone/WeightClassMaps.h"
#include "platform/common/halftone/PixelKernel.h"

namespace brakkan_halftone {

// The nine ink slots of the element's error rows, running errors and dot
// counters, in the order of the dot-count file.
enum InkSlot : std::uint8_t { kSlotC, kSlotc, kSlotM, kSlotm, kSlotY, kSloty, kSlotK, kSlotcd, kSlotmd, kSlotCount };

// What the vector engine (QdsdLanes.h) keeps for a page: error rows with
// the inks of one entry side by side, and every ink's parameters by level,
// built for one recipe and one set of shifts. With no rows the scalar
// engine runs.
inline constexpr unsigned kMaxLanes = 16;   // two vectors of eight 16-bit lanes
inline constexpr unsigned kLaneFields = 8;  // one vector of parameters per ink and level
struct LaneBuffers {
  std::int16_t* rows = nullptr;    // (output width + 2) x kMaxLanes entries
  std::int16_t* params = nullptr;  // kMaxLanes x 256 levels x kLaneFields
  std::uint8_t* repeats = nullptr;  // input width + 1 bytes: 1 where a pixel repeats the levels before it
  const void* builtFor = nullptr;  // the recipe the parameters hold
  std::uint16_t shifts[3] = {};    // ShiftCMY, Shiftcmy, ShiftK they were built with
  std::uint8_t capacity = 0;       // inks the rows have lanes for (8 or 16)
  bool usable = false;             // the recipe's values fit 16-bit lanes
  bool oddKeep = false;            // some class keeps e - keepMul x (e >> keepShift)
};

// The working state every routine reads and writes: the element's page
// buffers and per-ink errors (it owns the buffers; these are views).
struct HalftoneState {
  std::uint32_t randomIndex = 0;  // 0..1023
  std::uint16_t twoPass = 0;
  std::uint16_t shiftCMY = 0;
  std::uint16_t shiftcmy = 0;
  std::uint16_t shiftK = 0;
  std::uint32_t numPix = 0;       // output pixels per input pixel
  std::uint32_t inputWidth = 0;   // contone pixels per line
  std::uint16_t* errorRows[kSlotCount] = {};  // output width + 2 entries each
  std::int16_t running[kSlotCount] = {};
  std::uint32_t dots[kSlotCount] = {};
  std::uint8_t* planes = nullptr;  // the output planes, one after another
  std::uint32_t planeBytes = 0;
  std::uint32_t bytesPerRaster = 0;  // set by every line
  LaneBuffers lanes;                 // the vector engine's page buffers (QdsdLanes.h)
};

// ShiftCMY, Shiftcmy, ShiftK, or the ink's own fixedShift.
enum class ShiftGroup : std::uint8_t { kDark, kLight, kBlack, kFixed };
using halftone_core::Decay;
enum class PassRule : std::uint8_t {
  kSerpentineOrTwice,  // odd rows forward, even rows backward; both with the two-pass flag
  kSerpentine,         // by the row's parity alone
  kTwiceOnly,          // both passes with the two-pass flag, nothing without it
};

using halftone_core::kDotValue;                           // 255 << 4
inline constexpr std::int32_t kThreeLevelDotValue = 4064;  // 127 << 5
inline constexpr std::int8_t kNone = -1;

struct InkRecipe {
  std::uint8_t contone;      // contone plane read
  std::int8_t lightContone;  // kNone, or the light plane merged as (3 x dark + light) >> 2
  std::uint8_t slot;         // error row and running error
  std::uint8_t counter;      // dot counter
  std::uint8_t plane;        // output plane (the one-drop plane of a pair)
  std::int8_t twoDropPlane;  // kNone for two-level inks; else the three-level rule
  ShiftGroup shift;
  Decay decay;
  const LevelTable* startup;
  const LevelTable* random;  // the offset's row by level, when randomByLevel
  bool randomByLevel;        // else the offset always comes from row fixedRow
  std::uint8_t fixedRow;
  const WeightMap* map;
  std::uint8_t fixedShift;   // the shift of a kFixed ink
};

// Two inks that share one threshold test at the sum of their levels where
// both are at most kCoupledMaxLevel; indices into RoutineRecipe::inks.
struct PairRecipe {
  std::uint8_t first, second;
};
using halftone_core::kCoupledMaxLevel;

struct RoutineRecipe {
  std::uint8_t inkCount;
  InkRecipe inks[kSlotCount];
  std::uint8_t pairCount;
  PairRecipe pairs[2];
  std::uint8_t contonePlanes;   // planes of the contone line the routine reads
  std::uint8_t clearedPlanes;   // output planes cleared at every line
  std::uint8_t countedPlanes;   // output planes in the raster's byte count
  std::uint8_t thinnedPlanes;   // planes put through ConsecDots after the line (0: none)
  PassRule passes;
};

namespace engine_detail {

template <typename F, std::size_t... I>
inline void ForEach(std::index_sequence<I...>, F&& f) {
  (f(std::integral_constant<std::size_t, I>{}), ...);
}

inline std::uint32_t ShiftOf(const HalftoneState& st, const InkRecipe& ink) {
  switch (ink.shift) {
    case ShiftGroup::kDark: return st.shiftCMY;
    case ShiftGroup::kLight: return st.shiftcmy;
    case ShiftGroup::kBlack: return st.shiftK;
    default: return ink.fixedShift;
  }
}

}  // namespace engine_detail

}  // namespace brakkan_halftone
