// The command-stream decoder on any bytes, as hpe-decode reads a file: the
// stream cut into commands and described, the pages rebuilt, the swath dots
// placed with each family's head geometry. Whatever the bytes, the decoder
// must end with a result or a reason, within its page limits (the smoke run
// caps every allocation well below what a field could ask for).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "SwathPlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<hpedecode::Command> commands;
  std::string error;
  hpedecode::ReadCommands(data, size, commands, error);
  for (const hpedecode::Command& c : commands) (void)hpedecode::Describe(c);
  std::vector<hpedecode::Page> pages;
  if (!hpedecode::DecodePages(commands, pages, error)) return 0;
  const char family = "qumr"[size % 4];
  for (const hpedecode::Page& p : pages) {
    for (uint32_t k = 0; k < p.planeCount; ++k) (void)p.RasterDots(k);
    (void)p.SwathDots();
    if (p.raster) continue;
    hpedecode::PlacedPage placed;
    if (hpedecode::PlaceSwathDots(p, family, placed, error)) {
      for (const hpedecode::PlacedPlane& plane : placed.planes) (void)plane.Dots();
    }
  }
  return 0;
}
