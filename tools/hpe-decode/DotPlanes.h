// Rebuilding what each page of a printer command stream prints. A page runs
// from its job information command to the next one or the end of the job.
// Raster pages give their dot planes, line by line, from the plane
// commands (delta-row coded against each plane's previous line, or raw) and
// from the raster data commands (whole lines, raw or coded against the
// previous line). Swath pages give their swaths: each swath's head,
// direction, start position and fire-group counts, and each segment's plane
// bytes decoded from the unit or word coder; the dots of a page are the
// set bits of its segments, per colour.
//
// Nothing is sized from a field alone: a page has at most kMaxPagePlanes
// planes and the planes it declares; its rows stay below
// kRowsPerDeclaredLine times the height its job information declares; and
// all its planes together hold at most kMaxPageBytes, as do the decoded
// segments of the swaths it holds, each counted with what holding it costs
// beside its bytes. A stream that asks for more is refused with a
// reason, never allocated. Pages are rebuilt as their commands come and
// handed on as they end, so that a stream of many pages costs what its
// largest page does; within a page only the lines that have dots are held
// (HeldLines.h), at about their bytes however narrow: a page's blank
// lines, however many its rows reach, cost nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "HeldLines.h"

namespace hpedecode {

// The page-size limits of the decoder. The print modes declare up to 18
// planes (the photo cartridge's draft modes); the limit leaves room above
// that and still bounds what a damaged job information can ask for.
inline constexpr uint32_t kMaxPagePlanes = 32;
// Printed rows per declared line: up to four for the vertical input
// resolution and two more for a doubled quick-print resolution.
inline constexpr uint32_t kRowsPerDeclaredLine = 8;
inline constexpr uint64_t kMaxPageBytes = uint64_t{256} << 20;

struct Segment {
  uint8_t colour = 0;          // as listed in the swath header
  uint8_t coding = 0;          // 0 raw, 1 word coder, 2 unit coder
  std::vector<uint8_t> bytes;  // the plane's bytes as the head fires them
};

struct Swath {
  uint8_t head = 0;            // head code of the swath header
  bool leftToRight = true;
  uint32_t leftPosition = 0;
  uint32_t firegroups[4] = {}; // black, then the three colours
  uint32_t vertMoveBefore = 0; // paper moved since the previous swath
  uint64_t dots = 0;            // sum of the dot counts the header reports
  std::vector<uint8_t> header;  // the 90 bytes of the swath header
  std::vector<Segment> segments;
};

struct Page {
  uint32_t fileType = 0, width = 0, height = 0, planeCount = 0;  // from the job information
  std::vector<uint8_t> jobInformation;                            // its 86 bytes
  // Raster pages: planeCount planes of lines x planeBytes bytes. A page
  // handed on by a PageDecoder holds in held[k] only plane k's lines that
  // have dots, each at its row; every other line is blank, and planes is
  // empty. DecodePages gives every line of plane k in planes[k], in row
  // order, and no held lines.
  bool raster = false;
  uint32_t planeBytes = 0;
  std::vector<HeldLines> held;
  std::vector<std::vector<uint8_t>> planes;
  uint32_t lines = 0;
  // Swath pages.
  std::vector<Swath> swaths;

  // Set bits of one raster plane, or of every swath segment of one head
  // code and colour.
  uint64_t RasterDots(uint32_t plane) const;
  uint64_t SwathDots(uint8_t head, uint8_t colour) const;
  uint64_t SwathDots() const;  // all of them
};

// What a PageDecoder hands on. Returning false with a reason ends the
// decoding with it.
class PageListener {
 public:
  virtual ~PageListener() = default;
  // A swath of page `index` (the first page 0) whose segments have all
  // come; `page` is the page so far.
  virtual bool SwathRead(uint64_t /*index*/, const Page& /*page*/, const Swath& /*swath*/, std::string& /*error*/) {
    return true;
  }
  // A page that no later command changes; the listener may take what it
  // holds. Pages end in their order, except that a raster page ends at its
  // end-page command, which may follow the pages after it.
  virtual bool PageRead(uint64_t index, Page& page, std::string& error) = 0;
};

// Rebuilds pages from commands one at a time. At most two pages are open
// at once: the newest, and an older raster page waiting for its end-page
// command.
class PageDecoder {
 public:
  // `keepSwaths`: a page keeps its swaths until it ends; otherwise each
  // swath is let go once the listener has read it.
  PageDecoder(PageListener& listener, bool keepSwaths);
  ~PageDecoder();
  PageDecoder(const PageDecoder&) = delete;
  PageDecoder& operator=(const PageDecoder&) = delete;

  // False with a reason in error; the decoder takes no command after that.
  bool Add(const Command& c, std::string& error);
  // The stream has ended: the open pages end.
  bool Finish(std::string& error);

 private:
  struct Live;
  bool EndSwath(Live& live, std::string& error);
  bool EndPage(std::unique_ptr<Live>& live, std::string& error);

  PageListener& listener_;
  bool keepSwaths_;
  uint64_t pages_ = 0;
  std::unique_ptr<Live> current_, olderRaster_;
  bool currentRasterOpen_ = false;  // raster lines go to the newest page
};

// Decodes the pages of a command list. False with a reason in error.
bool DecodePages(const std::vector<Command>& commands, std::vector<Page>& pages, std::string& error);

}  // namespace hpedecode
