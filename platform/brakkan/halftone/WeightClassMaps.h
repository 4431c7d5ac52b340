// The weight-class maps of the Brakkan routines. The classes, the split
// arithmetic and the maps the family-r platform uses too live in
// platform/common/halftone/WeightClasses.h; the maps only this platform
// uses are built in WeightClassMaps.cpp.
#pragma once

#include "platform/common/halftone/WeightClasses.h"

namespace brakkan_halftone {

using halftone_core::Cls;
using halftone_core::LevelSpan;
using halftone_core::MakeMap;
using halftone_core::OddKeep;
using halftone_core::ShiftTerm;
using halftone_core::Split;
using halftone_core::SplitError;
using halftone_core::WeightClass;
using halftone_core::WeightMap;

// The maps, named after the routine that introduced them.
inline constexpr const WeightMap& kMapK2QDSD_100 = halftone_core::kMap100;
inline constexpr const WeightMap& kMapK2QDSD_50_Fast = halftone_core::kMap50;
inline constexpr const WeightMap& kMapK2QDSD_25 = halftone_core::kMap25;
extern const WeightMap kMapK2QDSD_6_25;
extern const WeightMap kMapK2QDSD_25_4x1;
inline constexpr const WeightMap& kMapCcMmYy22QDSD_50_50_1x2 = halftone_core::kMapTB4;
inline constexpr const WeightMap& kMapCcMmYy22QDSD_12_5_25_CoupledDark = halftone_core::kMap12_5;
extern const WeightMap kMapCcMmYyK22QDSD_50_50_50_2x1;
extern const WeightMap kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup;
// Level L takes the class that the K2QDSD_100 map gives level 2 x (L mod 128).
extern const WeightMap kMapThreeLevel;

}  // namespace brakkan_halftone
