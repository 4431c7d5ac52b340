// A small analytic three-ink printer: what a cartridge prints for a device
// colour, so that the calibration writers can make reference patch sets,
// "measured" sets of a cartridge that prints a little differently, and
// model coefficients, without any real calibration data.
//
// Each ink darkens three bands (red, green, blue) of the paper's
// reflectance with its own optical density per band, scaled by its
// effective coverage (the level with a parabolic dot gain); the band
// reflectances are turned into XYZ with the primaries of sRGB (so paper of
// reflectance 1 is the D65 white scaled to Y = 100, the white the
// correction's Lab conversions use) and then into CIELAB. The nominal
// printer's sets pass the plausibility checks of the patch check: paper
// L > 95, yellow with a < 0 < b, magenta with b < 0 < a, cyan with a, b < 0,
// neutral patches within chroma 7 and above L 33 up to level 224.
#pragma once

#include <array>

#include "platform/hollund/coco/CoCoTypes.h"

namespace vsd::cocowriter {

struct InkPrinter {
  float paper[3];       // reflectance of the paper per band (red, green, blue)
  float density[3][3];  // [ink: cyan, magenta, yellow][band]: density at full coverage
  float dotGain[3];     // per ink: coverage x + gain x (1 - x) at level fraction x
};

// The printer the first reference set describes.
InkPrinter NominalPrinter();
// The printer whose colours the correction aims at (the second reference
// set): the nominal one with slightly weaker magenta and more dot gain.
InkPrinter TargetPrinter();
// A cartridge that prints each ink's density scaled by the given factors.
InkPrinter Varied(const InkPrinter& base, float cyan, float magenta, float yellow);

// What the printer prints at ink levels c, m, y (0..255, fractions allowed).
tagLAB PrintLab(const InkPrinter& printer, float c, float m, float y);
tagCOLOR_VAL PrintXyz(const InkPrinter& printer, float c, float m, float y);

// The printer's 57- and 149-patch sets (patch orders of CoCoPatchSets.h).
std::array<tagLAB, 57> PatchSet57(const InkPrinter& printer);
std::array<tagLAB, 149> PatchSet149(const InkPrinter& printer);

// CIELAB of an XYZ triple against the white (95.05, 100, 108.91), from the
// CIE formulas.
tagLAB XyzToLab(const tagCOLOR_VAL& xyz);

}  // namespace vsd::cocowriter
