// The analytic printer: band densities, dot gain, sRGB primaries, CIELAB.
#include "tools/make-coco/InkPrinterModel.h"

#include <cmath>

#include "platform/hollund/coco/CoCoPatchSets.h"

namespace vsd::cocowriter {

namespace {

// Linear sRGB to XYZ, scaled to Y = 100 for reflectance 1.
constexpr double kPrimaries[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
// The Y row of kPrimaries sums to 100, so paper reflecting 1 in every band gives Y = 100 and L =
// 100.
constexpr double kWhite[3] = {95.05, 100.0, 108.91};

double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

}  // namespace

InkPrinter NominalPrinter() {
  return {{0.90f, 0.90f, 0.88f},
          {{1.00f, 0.22f, 0.06f}, {0.08f, 0.95f, 0.25f}, {0.02f, 0.04f, 0.85f}},
          {0.15f, 0.15f, 0.15f}};
}

// Magenta densities are scaled by 0.96 and every ink's dot gain rises from 0.15 to 0.18.
InkPrinter TargetPrinter() {
  InkPrinter p = Varied(NominalPrinter(), 1.0f, 0.96f, 1.0f);
  p.dotGain[0] = p.dotGain[1] = p.dotGain[2] = 0.18f;
  return p;
}

InkPrinter Varied(const InkPrinter& base, float cyan, float magenta, float yellow) {
  InkPrinter p = base;
  const float scale[3] = {cyan, magenta, yellow};
  for (int ink = 0; ink < 3; ++ink) {
    for (int band = 0; band < 3; ++band) {
      p.density[ink][band] *= scale[ink];
    }
  }
  return p;
}

tagCOLOR_VAL PrintXyz(const InkPrinter& printer, float c, float m, float y) {
  const float levels[3] = {c, m, y};
  double reflectance[3];
  for (int band = 0; band < 3; ++band) {
    double density = 0.0;
    for (int ink = 0; ink < 3; ++ink) {
      double x = levels[ink] / 255.0;
      // Coverage is unchanged at 0 and 1 and raised in between; x = 0.5 with gain 0.15 gives
      // 0.5375.
      double coverage = x + printer.dotGain[ink] * x * (1.0 - x);
      density += printer.density[ink][band] * coverage;
    }
    // Densities of all inks add per band; a total density of 1 leaves a tenth of the paper's
    // reflectance.
    reflectance[band] = printer.paper[band] * std::pow(10.0, -density);
  }
  double xyz[3];
  for (int row = 0; row < 3; ++row) {
    xyz[row] = kPrimaries[row][0] * reflectance[0] + kPrimaries[row][1] * reflectance[1] +
               kPrimaries[row][2] * reflectance[2];
  }
  return {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
}

tagLAB XyzToLab(const tagCOLOR_VAL& xyz) {
  double fx = LabF(xyz.X / kWhite[0]);
  double fy = LabF(xyz.Y / kWhite[1]);
  double fz = LabF(xyz.Z / kWhite[2]);
  return {static_cast<float>(116.0 * fy - 16.0), static_cast<float>(500.0 * (fx - fy)),
          static_cast<float>(200.0 * (fy - fz))};
}

tagLAB PrintLab(const InkPrinter& printer, float c, float m, float y) {
  return XyzToLab(PrintXyz(printer, c, m, y));
}

std::array<tagLAB, 57> PatchSet57(const InkPrinter& printer) {
  std::array<tagLAB, 57> set{};
  for (int i = 0; i < 57; ++i) {
    // Patch i is printed at the levels Patch57Inks gives, so the set follows that order.
    coco_patches::PatchInks p = coco_patches::Patch57Inks(i);
    set[i] = PrintLab(printer, p.c, p.m, p.y);
  }
  return set;
}

std::array<tagLAB, 149> PatchSet149(const InkPrinter& printer) {
  std::array<tagLAB, 149> set{};
  for (int i = 0; i < 149; ++i) {
    coco_patches::PatchInks p = coco_patches::Patch149Inks(i);
    set[i] = PrintLab(printer, p.c, p.m, p.y);
  }
  return set;
}

}  // namespace vsd::cocowriter
