// make-coco: writes the colour-correction data of family r that the package
// does not ship, for the main job and for anyone who prints with the
// correction: the calibration file "coco.lut" and a colour head's
// calibration block, the bytes a print filter hands the engine for the
// installed colour cartridge.
//
//   make-coco lut OUTPUT
//   make-coco block [--cyan F] [--magenta F] [--yellow F] OUTPUT
//
// "lut" writes the default calibration file (26540 bytes). "block" writes
// the 267-byte block of a cartridge whose inks print with their densities
// scaled by F (default 1 each: the cartridge the file's first reference set
// describes); the engine corrects from such a block only within about 0.85
// to 1.1 (see the usage text). The output is written beside its place and
// renamed over it only once whole; a path that is no regular file is
// refused.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/OutputFile.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

const char kUsage[] =
    "usage: make-coco lut OUTPUT\n"
    "       make-coco block [--cyan F] [--magenta F] [--yellow F] OUTPUT\n"
    "lut writes the calibration file \"coco.lut\"; block writes a colour head's calibration\n"
    "block for a cartridge whose ink densities are the nominal ones scaled by F\n"
    "(a number from 0.25 to 4, default 1).\n"
    "The engine corrects a page only from a block whose patches lie near the calibration\n"
    "file's reference: with the file \"lut\" writes, factors of about 0.85 to 1.1 for the\n"
    "three inks together (one ink alone may go a little further). From a block further\n"
    "out it prints the page uncorrected, without a message.\n";

// Density factors far outside this range describe no cartridge the model
// can stand for (inks that vanish or saturate at the lowest levels).
constexpr float kLeastFactor = 0.25f, kMostFactor = 4.0f;

bool ParseFactor(const char* text, float& out) {
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text, &end);
  if (errno != 0 || end == text || *end != 0 || !std::isfinite(v) || v < kLeastFactor || v > kMostFactor) {
    return false;
  }
  out = v;
  return true;
}

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  vsdtools::OutputFile out;
  std::string reason;
  if (!out.Open(path, vsdtools::NonRegular::kRefuse, reason)) {
    std::fprintf(stderr, "make-coco: %s\n", reason.c_str());
    return false;
  }
  if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) {
    std::fprintf(stderr, "make-coco: writing %s failed: %s\n", path.c_str(), out.Reason().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vsd::cocowriter;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string kind = argv[1];
  if (kind == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (kind != "lut" && kind != "block") {
    std::fprintf(stderr, "make-coco: unknown kind %s (lut or block)\n", kind.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  float factors[3] = {1.0f, 1.0f, 1.0f};
  const char* output = nullptr;
  for (int i = 2; i < argc; ++i) {
    const char* name = argv[i];
    int ink = -1;
    if (kind == "block") {
      if (std::strcmp(name, "--cyan") == 0) ink = 0;
      if (std::strcmp(name, "--magenta") == 0) ink = 1;
      if (std::strcmp(name, "--yellow") == 0) ink = 2;
    }
    if (ink >= 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "make-coco: %s needs a value\n", name);
        return 2;
      }
      if (!ParseFactor(argv[++i], factors[ink])) {
        std::fprintf(stderr, "make-coco: bad value for %s: %s (a number from 0.25 to 4)\n", name, argv[i]);
        return 2;
      }
    } else if (output == nullptr && name[0] != '-') {
      output = name;
    } else {
      std::fprintf(stderr, "make-coco: unexpected argument %s\n", name);
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (output == nullptr) {
    std::fputs("make-coco: no output file\n", stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (kind == "lut") {
    bytes = WriteCoCoLut(DefaultCoCoLutContents());
  } else {
    const auto patches = PatchSet57(Varied(NominalPrinter(), factors[0], factors[1], factors[2]));
    bytes = EncodeCalibrationBlock(BlockForPatches(patches.data()));
  }
  return Save(output, bytes) ? 0 : 1;
}
