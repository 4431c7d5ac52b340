// Pages rebuilt from their raster and swath commands.
#include "DotPlanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "RowCodes.h"

namespace hpedecode {

uint64_t Page::RasterDots(uint32_t plane) const {
  if (plane < held.size()) return held[plane].Dots();
  return plane < planes.size() ? CountDots(planes[plane].data(), planes[plane].size()) : 0;
}

uint64_t Page::SwathDots(uint8_t head, uint8_t colour) const {
  uint64_t dots = 0;
  for (const Swath& s : swaths) {
    if (s.head != head) continue;
    for (const Segment& g : s.segments) {
      if (g.colour == colour) dots += CountDots(g.bytes.data(), g.bytes.size());
    }
  }
  return dots;
}

uint64_t Page::SwathDots() const {
  uint64_t dots = 0;
  for (const Swath& s : swaths) {
    for (const Segment& g : s.segments) dots += CountDots(g.bytes.data(), g.bytes.size());
  }
  return dots;
}

namespace {

uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }

// What holding a segment costs beside its plane bytes: its record in its
// swath's list, which grows by doubling (up to twice over), and the
// allocator's header of its bytes. A swath of many small segments counts
// what it holds.
constexpr uint64_t kSegmentRecordBytes = 2 * sizeof(Segment) + 16;

bool HasDots(const uint8_t* bytes, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

class PageBuilder {
 public:
  explicit PageBuilder(Page& page) : page_(page) {}

  // Plane number as sent back to the plane's index.
  bool PlaneIndex(uint32_t number, uint32_t& index) const {
    const uint32_t p = page_.planeCount;
    if (p == 1) index = number == 3 ? 0 : p;
    else if (p == 6) index = number < 3 ? number : number == 3 ? p : number - 1;
    else index = number;
    return index < p;
  }

  // Sets the planes' line length; false (with the reason) when a page of
  // such lines could not be held.
  bool SetLineBytes(uint64_t lineBytes, const char*& why) {
    if (lineBytes == 0 || lineBytes * (page_.planeCount != 0 ? page_.planeCount : 1) > kMaxPageBytes) {
      why = lineBytes == 0 ? "raster line without bytes" : "raster line longer than the page limit";
      return false;
    }
    page_.planeBytes = static_cast<uint32_t>(lineBytes);
    page_.held.assign(page_.planeCount, HeldLines(page_.planeBytes));
    seeds_.assign(page_.planeCount, std::vector<uint8_t>(page_.planeBytes, 0));
    return true;
  }

  // Widens the planes' lines, keeping the rows already held. A page's
  // lines have at most two lengths (a narrow plane's and the others') past
  // the one its band's pixels give, so a page widens at most twice: a
  // stream that widened it line by line would copy the page over and over.
  bool Widen(uint64_t lineBytes, const char*& why) {
    if (widened_ == 2) {
      why = "raster plane lines of more lengths than a page has";
      return false;
    }
    ++widened_;
    const uint64_t rows = page_.lines;
    if (lineBytes * (page_.planeCount != 0 ? page_.planeCount : 1) * (rows != 0 ? rows : 1) > kMaxPageBytes) {
      why = "raster line longer than the page limit";
      return false;
    }
    for (HeldLines& h : page_.held) h.Widen(static_cast<uint32_t>(lineBytes));
    for (auto& s : seeds_) s.resize(lineBytes, 0);
    page_.planeBytes = static_cast<uint32_t>(lineBytes);
    return true;
  }

  // `ownLength`: a raw plane line, whose command gives its length. The
  // planes of one line need not be equally long (a narrow black plane's
  // line is shorter than the colour planes'): a shorter line is the same
  // line without its blank end, a longer one widens the page's lines.
  bool Line(uint32_t plane, uint64_t row, const uint8_t* bytes, uint64_t size, bool ownLength, const char*& why) {
    if (page_.planeBytes == 0 && !SetLineBytes(size, why)) return false;
    if (ownLength && size > page_.planeBytes && !Widen(size, why)) return false;
    // A length taken from the band's pixels is the most a line may hold:
    // shorter raw lines are the same lines without their blank end.
    const bool padded = (lengthFromPixels_ || ownLength) && size < page_.planeBytes;
    if (size != page_.planeBytes && !padded) {
      why = "raster line of another length than the page's lines";
      return false;
    }
    if (plane >= page_.planeCount) {
      why = "raster line of a plane the page does not have";
      return false;
    }
    if (row >= RowLimit()) {
      why = "raster line below the page the job information declares";
      return false;
    }
    if (row >= page_.lines) {
      if (uint64_t{row + 1} * page_.planeBytes * page_.planeCount > kMaxPageBytes) {
        why = "raster page larger than the decoder's page limit";
        return false;
      }
      page_.lines = static_cast<uint32_t>(row + 1);
    }
    // A blank line is not held (and one that held dots is let go): its
    // row costs nothing, however far down the page it lies.
    if (!HasDots(bytes, size)) {
      page_.held[plane].LetGo(static_cast<uint32_t>(row), 1);
      return true;
    }
    uint8_t* to = page_.held[plane].Hold(static_cast<uint32_t>(row));
    std::memcpy(to, bytes, size);
    std::memset(to + size, 0, page_.planeBytes - size);
    return true;
  }

  // n blank lines of a plane from `row`, as n calls of Line would give
  // them, at the cost of the held lines they let go.
  bool BlankLines(uint32_t plane, uint64_t row, uint32_t n, const char*& why) {
    if (n == 0) return true;
    if (plane >= page_.planeCount) {
      why = "raster line of a plane the page does not have";
      return false;
    }
    // The first row a line could not go to, and why.
    const uint64_t limitRows = kMaxPageBytes / (uint64_t{page_.planeBytes} * page_.planeCount);
    if (row + n > std::min<uint64_t>(RowLimit(), limitRows)) {
      why = RowLimit() <= limitRows ? "raster line below the page the job information declares"
                                    : "raster page larger than the decoder's page limit";
      return false;
    }
    if (row + n > page_.lines) page_.lines = static_cast<uint32_t>(row + n);
    page_.held[plane].LetGo(static_cast<uint32_t>(row), n);
    return true;
  }

  // Rows a page may have: its declared height at the most rows per line.
  uint32_t RowLimit() const { return kRowsPerDeclaredLine * (page_.height != 0 ? page_.height : 1); }

  bool Plane(const Command& c, std::string& error) {
    const auto& b = c.bytes;
    const uint32_t row = Be32(b, 8), n = Be16(b, 14), pixels = Be16(b, 16);
    const bool coded = b[22] == 2;
    const char* why = nullptr;
    uint32_t index = 0;
    if (!PlaneIndex(b[23], index)) return Fail(c, "raster plane number outside the page's planes", error);
    if (b.size() != 24 && n == 0) return Fail(c, "raster plane of no lines with data", error);
    const uint64_t at0 = 24 + uint64_t{n} * 4;
    if (b.size() != 24 && at0 > b.size()) return Fail(c, "raster plane shorter than its dot counts", error);
    if (page_.planeBytes == 0) {
      // Raw lines are L = B / P bytes each, which their command's length
      // gives; coded lines name no length, and are taken at the band's
      // pixels until a raw plane says otherwise.
      uint64_t lineBytes = (uint64_t{pixels} + 7) / 8;
      lengthFromPixels_ = true;
      if (b.size() != 24 && !coded) {
        if ((b.size() - at0) % n != 0) return Fail(c, "raw raster plane not whole lines", error);
        lineBytes = (b.size() - at0) / n;
        lengthFromPixels_ = false;
      }
      if (!SetLineBytes(lineBytes, why)) return Fail(c, why, error);
    }
    const uint32_t lineBytes = page_.planeBytes;
    if (b.size() == 24) {  // an empty plane: n blank lines, seed row kept
      if (!BlankLines(index, row, n, why)) return Fail(c, why, error);
      return true;
    }
    uint64_t at = at0;
    uint64_t rawBytes = lineBytes;
    if (!coded) {
      if ((b.size() - at0) % n != 0) return Fail(c, "raw raster plane not whole lines", error);
      rawBytes = (b.size() - at0) / n;
    }
    for (uint32_t k = 0; k < n; ++k) {
      if (coded) {
        if (b.size() - at < 2) return Fail(c, "row code length past the command", error);
        const uint64_t len = Be16(b, at);
        at += 2;
        if (b.size() - at < len) return Fail(c, "row code past the command", error);
        if (!DecodeRowCode(b.data() + at, len, seeds_[index], line_)) return Fail(c, "bad row code", error);
        at += len;
        if (len != 0) seeds_[index] = line_;
        if (!Line(index, uint64_t{row} + k, line_.data(), line_.size(), false, why)) return Fail(c, why, error);
      } else {
        if (!Line(index, uint64_t{row} + k, b.data() + at, rawBytes, true, why)) return Fail(c, why, error);
        at += rawBytes;
      }
    }
    if (at != b.size()) return Fail(c, "raster plane with bytes after its lines", error);
    return true;
  }

  // The raster start page: the raster width (item 21) and whether the
  // page's black plane is narrower than its colour planes (item 1, the file
  // type code 47 of a page whose two heads print at different horizontal
  // resolutions).
  void StartPage(const Command& c) {
    const auto& b = c.bytes;
    for (size_t at = 10; at + 5 <= b.size(); at += 5) {
      const uint32_t number = Be16(b, at), value = Be16(b, at + 3);
      if (number == 1) narrowBlack_ = value == 47;
      if (number == 21) rasterWidth_ = value;
    }
  }

  // Bytes a whole line of a page with a narrow black plane is padded to:
  // every plane as long as a colour plane, the black plane's blank end
  // added; 0 on any other page. A line of such a page is coded against
  // the line before it at its own length, which no command states: this
  // padded length holds every line of the page.
  uint64_t PaddedLineBytes() const {
    return narrowBlack_ ? (uint64_t{rasterWidth_} + 7) / 8 * (page_.planeCount ? page_.planeCount : 1) : 0;
  }

  // Whole lines of P planes, raw, or one line coded against the previous.
  bool Data(const Command& c, std::string& error) {
    const auto& b = c.bytes;
    const uint32_t row = Be16(b, 10) | (Be16(b, 8) << 16), n = Be16(b, 14), pixels = Be16(b, 16);
    const uint32_t planes = page_.planeCount ? page_.planeCount : 1;
    const uint64_t padded = PaddedLineBytes();
    if (b[22] == 3) {
      if (previous_.empty()) previous_.assign(padded != 0 ? padded : uint64_t{(pixels + 7) / 8} * planes, 0);
      if (!DecodeRowCode(b.data() + 23, b.size() - 23, previous_, line_)) return Fail(c, "bad row code", error);
      return WholeLine(c, row, planes, padded, error);
    }
    if (n == 0 || (b.size() - 23) % n != 0) return Fail(c, "raster data not whole lines", error);
    const uint64_t bytes = (b.size() - 23) / n;
    for (uint32_t k = 0; k < n; ++k) {
      line_.assign(b.begin() + 23 + k * bytes, b.begin() + 23 + (k + 1) * bytes);
      if (!WholeLine(c, uint64_t{row} + k, planes, padded, error)) return false;
    }
    return true;
  }

  // The whole line in line_ split into its planes at `row`.
  bool WholeLine(const Command& c, uint64_t row, uint32_t planes, uint64_t padded, std::string& error) {
    // A line without bytes is no line, however wide the padding. Each
    // padded line becomes the previous one at once: held beside the
    // page, padded copies of a band of short lines would double it.
    if (line_.empty()) return Fail(c, "raster line not whole planes", error);
    if (line_.size() < padded) line_.resize(padded, 0);
    previous_.swap(line_);
    const std::vector<uint8_t>& line = previous_;
    if (line.size() % planes != 0) return Fail(c, "raster line not whole planes", error);
    const uint64_t planeBytes = line.size() / planes;
    const char* why = nullptr;
    for (uint32_t p = 0; p < planes; ++p) {
      if (!Line(p, row, line.data() + p * planeBytes, planeBytes, false, why)) return Fail(c, why, error);
    }
    return true;
  }

  bool SwathHeader(const Command& c) {
    const auto& b = c.bytes;
    Swath s;
    s.head = b[11];
    s.leftToRight = b[9] == 1;
    s.leftPosition = Be16(b, 20);
    s.firegroups[0] = Be16(b, 12);
    for (int i = 0; i < 3; ++i) s.firegroups[i + 1] = Be16(b, 14 + 2 * i);
    s.dots = Be32(b, 40);
    for (int i = 0; i < 3; ++i) s.dots += uint64_t{Be32(b, 44 + 4 * i)} + Be32(b, 60 + 4 * i);
    s.header = b;
    s.vertMoveBefore = pendingMove_;
    pendingMove_ = 0;
    page_.swaths.push_back(s);
    return true;
  }

  bool SegmentCommand(const Command& c, std::string& error) {
    if (page_.swaths.empty()) return Fail(c, "segment before any swath", error);
    Swath& s = page_.swaths.back();
    const auto& b = c.bytes;
    Segment g;
    g.colour = b[13];
    g.coding = b[12];
    const uint8_t* data = b.data() + 16;
    const uint64_t bytes = b.size() - 16;
    // A coded segment unpacks to many times its bytes (the word coder's
    // length is a field of its own): what the segments held together
    // unpack to, with their records, is bounded like a page, before any of
    // it is sized.
    if (g.coding == 1 && !WordCodeCanHold(bytes, Be32(b, 8))) return Fail(c, "segment data do not decode", error);
    const uint64_t decoded = g.coding == 1 ? Be32(b, 8) : g.coding == 2 ? UnitCodedBytes(data, bytes) : bytes;
    if (kSegmentRecordBytes + decoded > kMaxPageBytes - segmentBytes_) {
      return Fail(c, "swath segments larger than the decoder's page limit", error);
    }
    bool ok = true;
    if (g.coding == 0) g.bytes.assign(data, data + bytes);
    else if (g.coding == 1) ok = DecodeWords(data, bytes, Be32(b, 8), s.leftToRight, g.bytes);
    else if (g.coding == 2) ok = DecodeUnits(data, bytes, s.leftToRight, g.bytes);
    else ok = false;
    if (!ok) return Fail(c, "segment data do not decode", error);
    segmentBytes_ += kSegmentRecordBytes + g.bytes.size();
    s.segments.push_back(std::move(g));
    return true;
  }

  void Move(uint32_t n) { pendingMove_ += n; }

  // The page's swaths were let go: their segments no longer count.
  void SwathsLetGo() { segmentBytes_ = 0; }

 private:
  bool Fail(const Command& c, const char* what, std::string& error) {
    error = std::string(what) + " at offset " + std::to_string(c.offset);
    return false;
  }

  Page& page_;
  std::vector<std::vector<uint8_t>> seeds_;
  std::vector<uint8_t> previous_, line_;
  uint32_t pendingMove_ = 0;
  // What the segments of the swaths the page holds cost: their plane bytes
  // and records.
  uint64_t segmentBytes_ = 0;
  bool lengthFromPixels_ = false;
  int widened_ = 0;
  bool narrowBlack_ = false;
  uint32_t rasterWidth_ = 0;
};

}  // namespace

// A page still open to commands: the newest page, or an older one whose
// raster page has not ended.
struct PageDecoder::Live {
  explicit Live(uint64_t i) : index(i) {}
  uint64_t index;
  Page page;
  PageBuilder builder{page};
  bool swathOpen = false;  // its last swath may still get segments
};

PageDecoder::PageDecoder(PageListener& listener, bool keepSwaths) : listener_(listener), keepSwaths_(keepSwaths) {}

PageDecoder::~PageDecoder() = default;

bool PageDecoder::EndSwath(Live& live, std::string& error) {
  if (!live.swathOpen) return true;
  live.swathOpen = false;
  if (!listener_.SwathRead(live.index, live.page, live.page.swaths.back(), error)) return false;
  if (!keepSwaths_) {
    live.page.swaths.pop_back();
    live.builder.SwathsLetGo();
  }
  return true;
}

bool PageDecoder::EndPage(std::unique_ptr<Live>& live, std::string& error) {
  if (!live) return true;
  const std::unique_ptr<Live> ended = std::move(live);
  return EndSwath(*ended, error) && listener_.PageRead(ended->index, ended->page, error);
}

// A raster page lasts from its start-page command to its end-page command,
// which follows the next page's job information: the band the printer
// still holds goes out between them and belongs to the old page. Any other
// page ends at the next job information.
bool PageDecoder::Add(const Command& c, std::string& error) {
  if (c.kind == CommandKind::kRasterEndPage) {
    currentRasterOpen_ = false;
    return EndPage(olderRaster_, error);
  }
  if (c.kind == CommandKind::kJobInformation) {
    std::unique_ptr<Live> next = std::make_unique<Live>(pages_);
    Page& p = next->page;
    p.fileType = Le16(c.bytes, 8);
    p.planeCount = Le16(c.bytes, 12);
    p.width = Le16(c.bytes, 14);
    p.height = Le16(c.bytes, 16);
    p.jobInformation = c.bytes;
    if (p.planeCount > kMaxPagePlanes) {
      error = "job information declares " + std::to_string(p.planeCount) + " planes, more than the " +
              std::to_string(kMaxPagePlanes) + " a page may have, at offset " + std::to_string(c.offset);
      return false;
    }
    ++pages_;
    if (currentRasterOpen_) {
      olderRaster_ = std::move(current_);
      currentRasterOpen_ = false;
    } else if (!EndPage(current_, error)) {
      return false;
    }
    current_ = std::move(next);
    return true;
  }
  if (c.kind == CommandKind::kEndOfJob) return true;
  if (!current_) {
    if (c.kind == CommandKind::kLoadPaper || c.kind == CommandKind::kEjectPaper) return true;
    error = "command before the first page at offset " + std::to_string(c.offset);
    return false;
  }
  const bool rasterCommand = c.kind == CommandKind::kRasterPlane || c.kind == CommandKind::kRasterData ||
                             c.kind == CommandKind::kRasterDotCounts;
  Live* target = current_.get();
  if (rasterCommand) {
    target = olderRaster_ ? olderRaster_.get() : currentRasterOpen_ ? current_.get() : nullptr;
    if (target == nullptr) {
      error = "raster lines without a raster start page at offset " + std::to_string(c.offset);
      return false;
    }
  }
  PageBuilder& b = target->builder;
  switch (c.kind) {
    case CommandKind::kRasterStartPage:
      current_->page.raster = true;
      currentRasterOpen_ = true;
      b.StartPage(c);
      return EndPage(olderRaster_, error);
    case CommandKind::kRasterPlane: return b.Plane(c, error);
    case CommandKind::kRasterData: return b.Data(c, error);
    case CommandKind::kSwathHeader:
      if (!EndSwath(*target, error)) return false;
      target->swathOpen = true;
      return b.SwathHeader(c);
    case CommandKind::kSegment: return b.SegmentCommand(c, error);
    case CommandKind::kAdvancePaper:
    case CommandKind::kLoadPaperMove:
    case CommandKind::kEjectPickPaper:
    case CommandKind::kAutoDuplexPaper: b.Move(Be32(c.bytes, 4)); return true;
    default: return true;
  }
}

bool PageDecoder::Finish(std::string& error) {
  currentRasterOpen_ = false;
  return EndPage(olderRaster_, error) && EndPage(current_, error);
}

bool DecodePages(const std::vector<Command>& commands, std::vector<Page>& pages, std::string& error) {
  // Every page whole, each in its place: planes with all their lines.
  class Collect : public PageListener {
   public:
    explicit Collect(std::vector<Page>& pages) : pages_(pages) {}
    bool PageRead(uint64_t index, Page& page, std::string&) override {
      const uint64_t lineBytes = page.planeBytes;
      page.planes.assign(page.held.size(), {});
      for (uint32_t k = 0; k < page.held.size(); ++k) {
        std::vector<uint8_t>& whole = page.planes[k];
        whole.assign(page.lines * lineBytes, 0);
        page.held[k].ForEach([&](uint32_t row, const uint8_t* line) {
          std::memcpy(whole.data() + row * lineBytes, line, lineBytes);
        });
        page.held[k] = HeldLines();
      }
      page.held.clear();
      if (pages_.size() <= index) pages_.resize(index + 1);
      pages_[index] = std::move(page);
      return true;
    }

   private:
    std::vector<Page>& pages_;
  } collect(pages);
  PageDecoder decoder(collect, true);
  for (const Command& c : commands) {
    if (!decoder.Add(c, error)) return false;
  }
  return decoder.Finish(error);
}

}  // namespace hpedecode
