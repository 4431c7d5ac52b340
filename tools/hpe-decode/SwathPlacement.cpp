// Swath bits placed at page pixels and rows.
#include "SwathPlacement.h"

#include <memory>

#include "DotPlanes.h"
#include "HeadGeometry.h"

namespace hpedecode {

bool PlacedPlane::Dot(uint32_t x, uint32_t y) const {
  if (x >= width || y >= rows) return false;
  return (bits[uint64_t{y} * RowBytes() + x / 8] >> (7 - x % 8) & 1) != 0;
}

uint64_t PlacedPlane::Dots() const {
  uint64_t n = 0;
  for (uint8_t b : bits) n += static_cast<uint64_t>(__builtin_popcount(b));
  return n;
}

const PlacedPlane* PlacedPage::Find(uint8_t head, uint8_t colour) const {
  for (const PlacedPlane& p : planes) {
    if (p.head == head && p.colour == colour) return &p;
  }
  return nullptr;
}

namespace {

uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }
int32_t Signed16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Column step of the bidirectional alignment at a horizontal input
// resolution: one unit of its shift is this many of the alignment's steps.
int32_t AlignmentStep(uint32_t inputResolution) {
  switch (inputResolution) {
    case 1200: return 2;
    case 2400: return 4;
    case 4800: return 8;
    default: return 1;
  }
}

// The engine's shift of a nozzle's data for its offset, in swath columns,
// from offsets of `offsetResolution` columns per inch.
int32_t OffsetShift(uint16_t offset, uint32_t swathResolution, uint32_t offsetResolution) {
  if (swathResolution >= offsetResolution) return offset * static_cast<int32_t>(swathResolution / offsetResolution);
  if (offsetResolution == 600 && swathResolution == 300) return offset == 1 ? 1 : offset / 2;
  return offset / static_cast<int32_t>(offsetResolution / swathResolution);
}

struct Slot {
  uint32_t horizontalRes = 600;  // print resolution, also taken as the input resolution
  uint32_t swathRes = 600;       // firing resolution: 300 only for 300-dpi modes
  uint32_t unitBytes = 1;        // input columns per firing column
  int32_t evenShift[2] = {};     // right to left, left to right
  int32_t evenRemainder[2] = {};
  uint32_t headSize = 160;
  uint32_t lastNozzle = 159;     // last nozzle of the mode's window
  int32_t verticalAdjust = 0;    // rows the engine takes off the paper position
};

}  // namespace

class SwathPlacer::Placer {
 public:
  Placer(const std::vector<uint8_t>& jobInformation, char family, PlacedPage& out)
      : job_(jobInformation), family_(family), out_(out) {}

  bool Start(std::string& error) {
    const auto& j = job_;
    if (j.size() < 86) {
      error = "page without job information";
      return false;
    }
    width_ = Le16(j, 14);
    verticalRes_ = Le16(j, 40);
    if (verticalRes_ == 0 || 9600 % verticalRes_ != 0 || verticalRes_ % 600 != 0) {
      error = "vertical resolution the heads cannot print: " + std::to_string(verticalRes_);
      return false;
    }
    // The height counts lines of the job's input, which comes at no less
    // than kLowestInputResolution lines an inch: each line is at most the
    // vertical resolution over that many rows. Rows past those and a
    // head's height count as off the page.
    rowLimit_ = int64_t{Le16(j, 16)} * (verticalRes_ / kLowestInputResolution) + 1280;
    unitsPerRow_ = 9600 / verticalRes_;
    SetUpSlots(false);
    return true;
  }

  // The second slot holds the photo head or the black head: its first
  // swath says which (a page prints with one cartridge in the slot).
  bool Place(const Swath& s, std::string& error) {
    const uint8_t kind = s.head & 0x0F;
    if (!secondSlotKnown_ && (kind == 1 || kind == 2)) {
      secondSlotKnown_ = true;
      if (kind == 2) SetUpSlots(true);
    }
    moved_ += WholeRowsMove(s, unitsPerRow_);
    const int64_t paperRow = -1 + static_cast<int64_t>(moved_ / unitsPerRow_);
    return PlaceSwath(s, paperRow, error);
  }

 private:
  // The first slot's set-up does not depend on the second slot's head.
  void SetUpSlots(bool photo) {
    const auto& j = job_;
    slots_[0] = Slot{};
    slots_[1] = Slot{};
    if (family_ == 'r') {
      fileType_ = Le16(j, 8);
      SetUpSlot(slots_[0], Le16(j, 10), Le16(j, 54), Le16(j, 56), 312);
      SetUpSlot(slots_[1], Le16(j, 62), Le16(j, 78), Le16(j, 80), photo ? 312 : 320);
      // Colour and photo heads fire at most 1200 columns per inch, the black
      // head at most 600; input comes at the slot's horizontal resolution.
      FireAt(slots_[0], 1200);
      FireAt(slots_[1], photo ? 1200 : 600);
      // The heads' windows move only when both print; with the black head
      // the alignment value is taken 4 steps lower.
      uint32_t alignment = Le16(j, 28);
      if (fileType_ == 12) alignment = alignment > 3 ? alignment - 4 : 0;
      if (fileType_ == 12 || fileType_ == 15) AlignHeads(alignment);
    } else {
      SetUpSlot(slots_[0], Le16(j, 10), Le16(j, 54), Le16(j, 56), 160);
      SetUpSlot(slots_[1], Le16(j, 62), Le16(j, 78), Le16(j, 80), photo ? 160 : 320);
      AlignHeads(Le16(j, 28));
    }
  }

  void SetUpSlot(Slot& slot, uint32_t horizontalRes, uint32_t evenLeftToRight, uint32_t evenRightToLeft,
                 uint32_t headSize) {
    slot.horizontalRes = horizontalRes != 0 ? horizontalRes : 600;
    slot.swathRes = slot.horizontalRes == 300 ? 300 : 600;
    slot.unitBytes = slot.horizontalRes >= slot.swathRes ? slot.horizontalRes / slot.swathRes : 1;
    const int32_t step = AlignmentStep(slot.horizontalRes);
    // The job information reports the whole shift of even nozzles in
    // alignment steps; a shift in columns and a remainder come from it.
    const int32_t left = -Signed16(evenLeftToRight), right = Signed16(evenRightToLeft);
    slot.evenShift[1] = -(left / step);
    slot.evenRemainder[1] = -(left % step);
    slot.evenShift[0] = right / step;
    slot.evenRemainder[0] = right % step;
    slot.headSize = headSize;
    slot.lastNozzle = headSize - 1;
  }

  static void FireAt(Slot& slot, uint32_t most) {
    slot.swathRes = slot.horizontalRes < most ? slot.horizontalRes : most;
    slot.unitBytes = slot.horizontalRes >= slot.swathRes ? slot.horizontalRes / slot.swathRes : 1;
  }

  // At twice the carriage units (draft on anything but glossy media) the
  // command generator sends each paper move 8 units short when it is above
  // 4799, 4 short when above 2399. The move it shortened is the one of
  // those candidates that is whole rows.
  static uint64_t WholeRowsMove(const Swath& s, uint32_t unitsPerRow) {
    const uint64_t sent = s.vertMoveBefore;
    if (!DraftFactor(s.header)) return sent;
    if (sent + 8 > 4799 && (sent + 8) % unitsPerRow == 0) return sent + 8;
    if (sent + 4 > 2399 && sent + 4 <= 4799 && (sent + 4) % unitsPerRow == 0) return sent + 4;
    return sent;
  }

  static bool DraftFactor(const std::vector<uint8_t>& header) { return header[8] == 1 && header[35] != 2; }

  // Both heads' nozzle windows placed for the head-to-head alignment value
  // of the page (nominal 14 steps, at most 28). The job information
  // carries the value already divided into steps.
  void AlignHeads(uint32_t verticalAlignment) {
    const int32_t nominal = 14, maximum = 28;
    int32_t v = static_cast<int32_t>(verticalAlignment & 0xFFFF);
    const int32_t rowsPerStep = static_cast<int32_t>(verticalRes_ / 600);
    const int32_t t1 = static_cast<int32_t>(slots_[0].headSize), t2 = static_cast<int32_t>(slots_[1].headSize);
    int32_t hi1 = t1 - 1, lo2 = 0, hi2 = t2 - 1;
    if (v < nominal) {
      const int32_t a = nominal - v;
      int32_t up = (a + 1) / 2, down = a / 2;
      const int32_t room1 = t1 - hi1 - 1;
      if (room1 < up) {
        down += up - room1;
        up = room1;
      }
      if (lo2 < down) {
        hi1 += up;
        hi2 -= lo2;
        if (down - lo2 != 0) slots_[0].verticalAdjust = (down - lo2) * rowsPerStep;
      } else {
        hi1 += up;
        hi2 -= down;
      }
    } else if (v > nominal) {
      if (v > maximum) v = maximum;
      const int32_t a = v - nominal;
      int32_t up = (a + 1) / 2, down = a / 2;
      const int32_t lo1 = 0;
      if (lo1 < down) {
        up += down - lo1;
        down = lo1;
      }
      const int32_t room2 = t2 - hi2 - 1;
      if (room2 >= up) {
        hi2 += up;
        hi1 -= down;
      } else {
        hi2 += room2;
        hi1 -= down;
        if (up - room2 != 0) slots_[1].verticalAdjust = (up - room2) * rowsPerStep;
      }
    }
    slots_[0].lastNozzle = static_cast<uint32_t>(hi1);
    slots_[1].lastNozzle = static_cast<uint32_t>(hi2);
  }

  PlacedPlane& Plane(uint8_t head, uint8_t colour) {
    for (PlacedPlane& p : out_.planes) {
      if (p.head == head && p.colour == colour) return p;
    }
    out_.planes.emplace_back();
    PlacedPlane& p = out_.planes.back();
    p.head = head;
    p.colour = colour;
    p.width = width_;
    return p;
  }

  // False when the page's planes would outgrow the decoder's page limit.
  bool Put(PlacedPlane& p, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= p.width || y >= rowLimit_) {
      ++out_.outside;
      return true;
    }
    const uint32_t row = static_cast<uint32_t>(y);
    if (row >= p.rows) {
      const uint64_t grown = (uint64_t{row} + 1 - p.rows) * p.RowBytes();
      if (placedBytes_ + grown > kMaxPageBytes) return false;
      placedBytes_ += grown;
      p.rows = row + 1;
      p.bits.resize(uint64_t{p.rows} * p.RowBytes(), 0);
    }
    uint8_t& byte = p.bits[uint64_t{row} * p.RowBytes() + static_cast<uint64_t>(x) / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    if ((byte & bit) != 0) {
      ++p.repeated;
      ++out_.repeated;
    }
    byte |= bit;
    return true;
  }

  bool PlaceSwath(const Swath& s, int64_t paperRow, std::string& error) {
    const auto& h = s.header;
    const auto& j = job_;
    const uint8_t kind = h[11] & 0x0F;  // 1 black, 2 photo, 3 colour
    if (kind < 1 || kind > 3) {
      error = "swath of an unknown head " + std::to_string(h[11]);
      return false;
    }
    Slot& slot = slots_[kind == 3 ? 0 : 1];
    const uint32_t direction = h[9] == 1 ? 1 : 0;
    const int32_t factor = DraftFactor(h) ? 2 : 1;

    // Carriage position of the swath's first byte column, from its
    // position less the slot's start offset.
    int32_t start = -256 * factor;
    if (kind == 3) {
      start += static_cast<int32_t>(Le16(j, direction == 1 ? 44 : 46));
    } else {
      start += static_cast<int32_t>(Le16(j, 68));
      if (direction == 0) start += static_cast<int32_t>(Le16(j, factor == 2 ? 36 : 30)) - 40;
    }
    const uint32_t relative = (Be16(h, 20) - static_cast<uint32_t>(start)) & 0xFFFF;
    const uint32_t positionUnits = 4800 / slot.swathRes;  // per firing column
    const uint32_t byteColumn = 8 * positionUnits;
    const uint32_t swathStart = relative / byteColumn;
    const uint32_t inputUnits = 4800 / slot.horizontalRes;
    const uint32_t segmentNumber = inputUnits != 0 ? (relative % byteColumn) / inputUnits : 0;

    HeadGeometry* head;
    if (family_ == 'r') {
      std::unique_ptr<HeadGeometry>& cached = hollund_[kind - 1];
      if (!cached) {
        cached = std::make_unique<HeadGeometry>();
        BuildHollundHead(kind == 1 ? HeadKind::kMono : kind == 2 ? HeadKind::kPhoto : HeadKind::kColour, *cached);
      }
      head = cached.get();
    } else if (kind == 1) {
      if (!mono_) {
        mono_ = std::make_unique<HeadGeometry>();
        BuildMonoHead(family_, Le16(j, 34) & 0xFF, *mono_);
      }
      head = mono_.get();
    } else {
      // Unit-coded swaths fire with the direction maps, the others with the
      // plain map.
      bool unitCoded = false;
      for (const Segment& g : s.segments) unitCoded = unitCoded || g.coding == 2;
      const ColourMap map = !unitCoded ? ColourMap::kPlain : direction == 1 ? ColourMap::kLeftToRight
                                                                             : ColourMap::kRightToLeft;
      std::unique_ptr<HeadGeometry>& cached = colour_[kind == 2 ? 1 : 0][static_cast<int>(map)];
      if (!cached) {
        cached = std::make_unique<HeadGeometry>();
        BuildColourHead(kind == 2 ? HeadKind::kPhoto : HeadKind::kColour, map, *cached);
      }
      head = cached.get();
    }
    const uint32_t firegroupsPerByte = 8 / head->columnsPerFiregroup;
    // The engine's rows start half the 8 margin units before column 0
    // (family r: the 256 position units the start positions lie ahead).
    const int64_t margin = family_ == 'r' ? 256 * factor / static_cast<int32_t>(positionUnits) : 8 * 4;
    const int64_t rowsPerNozzle = verticalRes_ / 600;
    // Family r's coder of the unit-coded segments ends each with a blank
    // fire group, which right to left comes first.
    const bool hollund = family_ == 'r';

    for (const Segment& g : s.segments) {
      int64_t firstFiregroup = int64_t{firegroupsPerByte} * swathStart;
      uint32_t bank = 0;
      if (kind == 1 && g.colour > (hollund ? 1 : 0)) {
        error = "black swath with a segment of colour " + std::to_string(g.colour);
        return false;
      }
      // The black head of family r has two nozzle columns, one segment each.
      if (kind == 1) bank = g.colour;
      if (hollund && g.coding == 2 && direction == 0) --firstFiregroup;
      if (kind != 1) {
        if (g.colour < 1 || g.colour > 3) {
          error = "colour swath with a segment of colour " + std::to_string(g.colour);
          return false;
        }
        const uint32_t c = g.colour - 1u;
        firstFiregroup += static_cast<int64_t>(Be16(h, 22 + 2 * c)) - Le16(j, 48 + 2 * c) / factor;
        static const uint32_t kPhotoBank[3] = {0, 2, 1};
        bank = kind == 2 ? kPhotoBank[c] : c;
      }
      PlacedPlane& plane = Plane(h[11], kind == 1 ? 0 : g.colour);
      const uint32_t groups = static_cast<uint32_t>(g.bytes.size() / head->firegroupBytes);
      for (uint32_t f = 0; f < groups; ++f) {
        const uint8_t* group = g.bytes.data() + uint64_t{f} * head->firegroupBytes;
        const int64_t column = (firstFiregroup + f) * head->columnsPerFiregroup - margin;
        for (uint32_t byte = 0; byte < head->firegroupBytes; ++byte) {
          if (group[byte] == 0) continue;
          for (uint32_t k = 0; k < 8; ++k) {
            if ((group[byte] >> (7 - k) & 1) == 0) continue;
            const uint32_t nozzle = head->map[byte * 8 + k] - 1u;
            if (hollund && nozzle >= head->headSize) {  // a nozzle the head does not fire
              ++out_.outside;
              continue;
            }
            int32_t shift = OffsetShift(head->offset[bank][nozzle], slot.swathRes, head->offsetResolution);
            uint32_t phase = segmentNumber;
            if (hollund) {
              if (!PlaceHollundBit(plane, h, kind, bank, nozzle, column, shift, phase, paperRow, slot, rowsPerNozzle)) {
                error = "placed planes larger than the decoder's page limit";
                return false;
              }
              continue;
            }
            if (nozzle % 2 == 0) {
              const int32_t u = static_cast<int32_t>(slot.unitBytes);
              const int32_t remainder = slot.evenRemainder[direction];
              const int32_t t = ((u - remainder + static_cast<int32_t>(segmentNumber)) & 0xFF) % u;
              if (remainder > 0 && t > static_cast<int32_t>(segmentNumber)) ++shift;
              if (remainder < 0 && t < static_cast<int32_t>(segmentNumber)) --shift;
              shift += slot.evenShift[direction];
              phase = static_cast<uint32_t>(t);
            }
            const int64_t x = (column - shift) * slot.unitBytes + phase;
            const int64_t y = paperRow - slot.verticalAdjust +
                              (static_cast<int64_t>(nozzle % head->headSize) - slot.lastNozzle) * rowsPerNozzle;
            if (!Put(plane, x, y)) {
              error = "placed planes larger than the decoder's page limit";
              return false;
            }
          }
        }
      }
    }
    return true;
  }

  // Family r: the heads' skew values are the engine's unset ones (the job
  // information does not carry them), which move the data of the colour
  // and photo heads' nozzles from 156 on, and of the black head's first
  // column from nozzle 160 on, one column; no colour-to-colour alignment.
  // The black head's columns print rows one apart (the first column one
  // row higher) and, at twice its firing resolution, the even and the odd
  // pixels of a row: each column its own, but from nozzle 160 on the other
  // one, except in the four-pass plain-paper mode. The 300-dpi modes keep
  // the columns' rows and shifts.
  bool PlaceHollundBit(PlacedPlane& plane, const std::vector<uint8_t>& h, uint8_t kind, uint32_t column,
                       uint32_t nozzle, int64_t firegroupColumn, int32_t shift, uint32_t phase, int64_t paperRow,
                       const Slot& slot, int64_t rowsPerNozzle) {
    const bool draft300 = slot.swathRes == 300;
    int64_t adjustRow = 0;
    int64_t x = 0;
    if (kind == 1) {
      if (!draft300) {
        if (column == 0 && nozzle >= 160) ++shift;
        if (column == 0) adjustRow = -1;
      }
      if (slot.unitBytes >= 2) {
        // Each column prints every other pixel, unitBytes / 2 of them a
        // firing column; which of those comes from the swath's position
        // within its byte column, two input columns a pixel of the column.
        const bool keep = nozzle < 160 || (fileType_ == 12 && h[35] == 0);
        const int64_t own = keep ? column : 1 - column;
        x = ((firegroupColumn - shift) * (slot.unitBytes / 2) + phase / 2) * 2 + own;
      } else {
        x = (firegroupColumn - shift) * slot.unitBytes;
      }
    } else {
      if (!(draft300 && fileType_ == 12) && nozzle >= 156) ++shift;
      x = (firegroupColumn - shift) * slot.unitBytes + phase;
    }
    const int64_t y = paperRow - slot.verticalAdjust +
                      (static_cast<int64_t>(nozzle) - slot.lastNozzle) * rowsPerNozzle + adjustRow;
    return Put(plane, x, y);
  }

  const std::vector<uint8_t> job_;  // the page's job information
  char family_;
  uint32_t fileType_ = 0;
  PlacedPage& out_;
  uint32_t width_ = 0, verticalRes_ = 600, unitsPerRow_ = 16;
  int64_t rowLimit_ = 0;
  uint64_t moved_ = 0;  // paper moved since the page started
  bool secondSlotKnown_ = false;
  uint64_t placedBytes_ = 0;
  Slot slots_[2];
  std::unique_ptr<HeadGeometry> mono_;
  std::unique_ptr<HeadGeometry> colour_[2][3];
  std::unique_ptr<HeadGeometry> hollund_[3];  // black, photo, colour
};

SwathPlacer::SwathPlacer(const std::vector<uint8_t>& jobInformation, char family, PlacedPage& out)
    : placer_(std::make_unique<Placer>(jobInformation, family, out)) {
  out = PlacedPage{};
}

SwathPlacer::~SwathPlacer() = default;

bool SwathPlacer::Start(std::string& error) { return placer_->Start(error); }

bool SwathPlacer::Place(const Swath& s, std::string& error) { return placer_->Place(s, error); }

bool PlaceSwathDots(const Page& page, char family, PlacedPage& out, std::string& error) {
  out = PlacedPage{};
  if (page.raster) {
    error = "a raster page has no swaths to place";
    return false;
  }
  SwathPlacer placer(page.jobInformation, family, out);
  if (!placer.Start(error)) return false;
  for (const Swath& s : page.swaths) {
    if (!placer.Place(s, error)) return false;
  }
  return true;
}

}  // namespace hpedecode
