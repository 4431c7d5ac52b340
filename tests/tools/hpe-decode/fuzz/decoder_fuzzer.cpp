// The command-stream decoder on any bytes, as hpe-decode reads a file: the
// stream cut into commands and described, the pages rebuilt, the swath dots
// placed with each family's head geometry; once whole, as the tests read a
// stream, and once as the program does, command by command with each swath
// placed as it comes and let go. Whatever the bytes, the decoder must end
// with a result or a reason, within its page limits (the smoke run caps
// every allocation well below what a field could ask for).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "SwathPlacement.h"

namespace {

// The program's way: a placer per swath page, started at its first swath.
class Place : public hpedecode::PageListener {
 public:
  explicit Place(char family) : family_(family) {}
  bool SwathRead(uint64_t index, const hpedecode::Page& page, const hpedecode::Swath& swath,
                 std::string&) override {
    if (index != placing_) {
      placing_ = index;
      placer_ = std::make_unique<hpedecode::SwathPlacer>(page.jobInformation, family_, placed_);
      ok_ = placer_->Start(error_);
    }
    if (ok_ && !page.raster) ok_ = placer_->Place(swath, error_);
    return true;
  }
  bool PageRead(uint64_t, hpedecode::Page& page, std::string&) override {
    for (uint32_t k = 0; k < page.planeCount; ++k) (void)page.RasterDots(k);
    for (const hpedecode::PlacedPlane& plane : placed_.planes) (void)plane.Dots();
    placer_.reset();
    placing_ = ~uint64_t{0};
    return true;
  }

 private:
  char family_;
  uint64_t placing_ = ~uint64_t{0};
  std::unique_ptr<hpedecode::SwathPlacer> placer_;
  hpedecode::PlacedPage placed_;
  std::string error_;
  bool ok_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char family = "qumr"[size % 4];
  {
    hpedecode::CommandReader reader(data, size);
    Place place(family);
    hpedecode::PageDecoder decoder(place, false);
    hpedecode::Command c;
    std::string error;
    bool ok = true;
    while (ok && reader.Next(c, error)) ok = decoder.Add(c, error);
    if (ok && error.empty()) decoder.Finish(error);
  }
  std::vector<hpedecode::Command> commands;
  std::string error;
  hpedecode::ReadCommands(data, size, commands, error);
  for (const hpedecode::Command& c : commands) (void)hpedecode::Describe(c);
  std::vector<hpedecode::Page> pages;
  if (!hpedecode::DecodePages(commands, pages, error)) return 0;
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
