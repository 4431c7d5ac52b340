// Where the dots of a swath page land. Each set bit of a segment is a
// nozzle firing at one carriage column: the nozzle maps say which nozzle,
// the swath header's carriage position and colour start positions (less the
// start offsets and colour offsets of the job information) say which
// column of the head's row, and the paper moves before the swath say which
// row the head stands over. The engine shifted each nozzle's data by the
// nozzle's horizontal offset (and, on even nozzles, by the bidirectional
// shift that the job information reports) so that the drop lands on its
// pixel; the decoder takes those shifts back and so gives each dot the
// pixel and raster row of the page that asked for it. The passes of a
// shingled mode all land on one plane, OR-ed together.
//
// What the stream does not carry is taken from the rules of the heads and
// print modes of families q, u and m (HeadGeometry.h): nozzle maps and
// offsets, 160-nozzle colour and photo banks and the 2 x 320-nozzle black
// head, both heads using their whole height, no stagger keys, a swath
// margin of 8 units of which the engine keeps half at each side, input at
// the head's horizontal resolution, no underfeed correction. Family r's
// Hollund heads (312-nozzle colour and photo banks, a black head of two
// 320-nozzle columns a row apart) follow the same rules with their own
// firing resolutions, skew and queue rules (SwathPlacement.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DotPlanes.h"

namespace hpedecode {

// The fewest input lines an inch a page comes at (the engine counts its
// page limits in pixels of 300 dpi): a page of a declared height holds at
// most that height times its vertical resolution over this many rows.
inline constexpr uint32_t kLowestInputResolution = 300;

// The dots of one head code and segment colour over the page.
struct PlacedPlane {
  uint8_t head = 0;    // head code of the swaths
  uint8_t colour = 0;  // segment colour byte
  uint32_t width = 0;  // pixels a row
  uint32_t rows = 0;   // rows of the head's vertical resolution
  uint64_t repeated = 0;  // dots placed where the plane already had one
  std::vector<uint8_t> bits;  // rows x RowBytes(), leftmost pixel in the top bit

  uint32_t RowBytes() const { return (width + 7) / 8; }
  bool Dot(uint32_t x, uint32_t y) const;
  uint64_t Dots() const;
};

struct PlacedPage {
  std::vector<PlacedPlane> planes;  // in the order the swaths first name them
  uint64_t outside = 0;   // dots left of, right of or above the page
  uint64_t repeated = 0;  // over all planes

  const PlacedPlane* Find(uint8_t head, uint8_t colour) const;
};

// Places the swaths of one page as they come, so that a page's swaths need
// not be held: what it keeps is the placed planes.
class SwathPlacer {
 public:
  // `out` is emptied and takes the page's dots.
  SwathPlacer(const std::vector<uint8_t>& jobInformation, char family, PlacedPage& out);
  ~SwathPlacer();
  SwathPlacer(const SwathPlacer&) = delete;
  SwathPlacer& operator=(const SwathPlacer&) = delete;

  // Before the first swath. False with a reason when the page has no job
  // information or one the heads cannot print.
  bool Start(std::string& error);
  // The page's next swath. False with a reason when it cannot be placed.
  bool Place(const Swath& s, std::string& error);

 private:
  class Placer;
  std::unique_ptr<Placer> placer_;
};

// Places the swath dots of a decoded page; `family` is 'q', 'u' or 'm'
// (Brakkan heads; the black head's skew tables differ) or 'r' (Hollund
// heads, whose black head's two columns land on one plane, colour 0). False with a reason in error when
// the page has no job information or a swath cannot be placed.
bool PlaceSwathDots(const Page& page, char family, PlacedPage& out, std::string& error);

}  // namespace hpedecode
