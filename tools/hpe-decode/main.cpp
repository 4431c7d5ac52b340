// hpe-decode: reads a printer command file and lists its commands.
//   hpe-decode [--all] [--family q|u|m|r] [--planes PREFIX] FILE
// Without --all a run of commands of one kind is shown by its first two
// and a count, so a page of hundreds of swaths stays a short listing; the
// next line sums the file up by command kind, and one line per page
// gives what its commands print (planes and dots). Swath pages also get
// one line per ink with the dots placed at their page positions and a
// checksum of the plane; --planes writes each placed plane (and each
// raster plane) as a PBM file PREFIX-<page>-<head>-<colour>.pbm.
// Exit status 0 for a whole stream that decodes, 1 for one that is cut
// short, malformed or larger than the decoder's page limits (DotPlanes.h),
// or whose listing or planes cannot be written, 2 for a wrong command line.
//
// The file is read as it is listed and each page is decoded, its lines
// kept and its planes written as it ends, so that what the program holds
// is the page being decoded, however many pages the stream has. The page
// lines follow the summary: they wait in a PageText until the stream ends.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "RowCodes.h"
#include "SwathPlacement.h"
#include "tools/common/OutputFile.h"

namespace {

// Swath commands (header, segments, end of print) and raster data, plane
// and dot-count commands count as one run each.
int RunGroup(hpedecode::CommandKind k) {
  using hpedecode::CommandKind;
  switch (k) {
    case CommandKind::kSwathHeader:
    case CommandKind::kSegment:
    case CommandKind::kEndOfPrint:
    case CommandKind::kAdvancePaper: return 1;
    case CommandKind::kRasterData:
    case CommandKind::kRasterDotCounts:
    case CommandKind::kRasterPlane: return 2;
    default: return 0;
  }
}

const char kUsage[] =
    "usage: hpe-decode [--all] [--family q|u|m|r] [--planes PREFIX] FILE\n"
    "Lists the commands of a printer command file and what each page prints.\n"
    "Swath dots are placed at page pixels and rows with the head geometry of\n"
    "the family, which the stream does not carry: the nozzle maps and nozzle\n"
    "offsets of the colour, photo and black heads, heads using their whole\n"
    "height, no stagger keys, input at the head's horizontal resolution and no\n"
    "underfeed correction. --family (default u) picks the heads: q, u and m\n"
    "the Brakkan heads (and the black head's skew tables), r the Hollund heads\n"
    "with the skew values and colour-to-colour alignment left unset; the two\n"
    "columns of family r's black head make one plane. Rows count at the page's\n"
    "vertical print resolution.\n";

std::string Reason(int error) { return std::strerror(error); }

// The listing of the commands, line by line as they are read.
class Listing {
 public:
  explicit Listing(bool all) : all_(all) {}

  void Add(const hpedecode::Command& c) {
    const std::string line = hpedecode::Describe(c);
    ++counts_[line.substr(0, line.find(' '))];
    ++commands_;
    last_ = c.kind;
    const int g = RunGroup(c.kind);
    inRun_ = g != 0 && g == group_ ? inRun_ + 1 : 0;
    if (inRun_ == 0 && hidden_ != 0) {
      std::printf("    ... %u more\n", hidden_);
      hidden_ = 0;
    }
    group_ = g;
    if (all_ || inRun_ < 4) std::printf("    %s\n", line.c_str());
    else ++hidden_;
  }

  // The run left open and the sum of the commands, `bytes` bytes read.
  void End(uint64_t bytes) {
    if (hidden_ != 0) std::printf("    ... %u more\n", hidden_);
    std::printf("%llu commands in %llu bytes:", static_cast<unsigned long long>(commands_),
                static_cast<unsigned long long>(bytes));
    for (const auto& [name, n] : counts_) std::printf(" %s %u", name.c_str(), n);
    std::printf("\n");
  }

  // A job ends with its end-of-job command: a stream without one was cut
  // short (even at a command boundary) and is no whole print.
  bool EndsTheJob() const { return commands_ != 0 && last_ == hpedecode::CommandKind::kEndOfJob; }

 private:
  bool all_;
  std::map<std::string, unsigned> counts_;
  uint64_t commands_ = 0;
  hpedecode::CommandKind last_ = hpedecode::CommandKind::kEndOfJob;
  unsigned inRun_ = 0, hidden_ = 0;
  int group_ = -1;
};

// Text kept until the stream ends: in memory up to a megabyte, past that
// in a scratch file, so that the page lines of a long stream cost no
// memory.
class PageText {
 public:
  PageText() = default;
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;
  ~PageText() {
    if (file_ != nullptr) std::fclose(file_);
  }

  bool Write(const std::string& text, std::string& error) {
    if (file_ == nullptr && memory_.size() + text.size() <= kMemoryBytes) {
      memory_ += text;
      return true;
    }
    if (file_ == nullptr) {
      file_ = std::tmpfile();
      if (file_ == nullptr) {
        error = "cannot keep the page lines in a scratch file: " + Reason(errno);
        return false;
      }
      if (!Put(memory_, error)) return false;
      memory_.clear();
    }
    return Put(text, error);
  }

  bool empty() const { return file_ == nullptr && memory_.empty(); }

  // Hands the text on, chunk by chunk, and forgets it.
  template <typename Take>
  bool Drain(Take&& take, std::string& error) {
    if (file_ == nullptr) {
      const bool ok = take(memory_.data(), memory_.size());
      memory_.clear();
      return ok;
    }
    std::FILE* f = file_;
    file_ = nullptr;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      error = "reading back the page lines failed: " + Reason(errno);
      return false;
    }
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
      if (!take(chunk, n)) return false;
    }
    if (std::ferror(f)) {
      error = "reading back the page lines failed: " + Reason(errno);
      return false;
    }
    return true;
  }

 private:
  static constexpr size_t kMemoryBytes = size_t{1} << 20;

  bool Put(const std::string& text, std::string& error) {
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) return true;
    error = "writing the page lines to a scratch file failed: " + Reason(errno);
    return false;
  }

  std::string memory_;
  std::FILE* file_ = nullptr;
};

// FNV-1a over a plane's bytes: two runs that print the same dots agree.
uint64_t Checksum(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A PBM image of `rows` rows of `rowBytes` bytes, row y from rowAt(y)
// (asked for in row order), blank where that gives no bytes; written
// beside its place and renamed over it only once whole, and never over
// the stream being read.
template <typename RowAt>
bool WritePbm(const std::string& path, const std::string& input, uint32_t width, uint32_t rows, uint32_t rowBytes,
              RowAt&& rowAt, std::string& error) {
  if (vsdtools::SameFile(path, input)) {
    error = path + " is the input file; the planes must go to other files";
    return false;
  }
  vsdtools::OutputFile out;
  if (!out.Open(path, vsdtools::NonRegular::kWriteDirectly, error)) return false;
  std::FILE* f = out.file();
  bool ok = std::fprintf(f, "P4\n%u %u\n", width, rows) > 0;
  const std::vector<uint8_t> blank(rowBytes, 0);
  for (uint32_t y = 0; y < rows && ok; ++y) {
    const uint8_t* row = rowAt(y);
    if (row == nullptr) row = blank.data();
    ok = std::fwrite(row, 1, rowBytes, f) == rowBytes;
  }
  if (!ok) {
    error = "writing " + path + " failed: " + Reason(errno);
    return false;
  }
  if (!out.Commit()) {
    error = "writing " + path + " failed: " + out.Reason();
    return false;
  }
  return true;
}

// What the program does with each page as it ends: its lines (in page
// order, though a raster page may end after the pages that follow it) and
// its plane images. Swaths are placed as they come and let go.
class PageReport : public hpedecode::PageListener {
 public:
  PageReport(char family, const char* prefix, std::string input)
      : family_(family), prefix_(prefix), input_(std::move(input)) {}

  bool SwathRead(uint64_t index, const hpedecode::Page& page, const hpedecode::Swath& swath,
                 std::string&) override {
    // A page that turns out to be a raster page lists its planes only; its
    // swaths may come after those of a swath page that follows it (its
    // last one ends with it), and must leave that page's placing alone.
    if (index > lastListed_ || page.raster) return true;
    if (placing_ != index) StartPlacing(index, page);
    ++swaths_;
    for (const hpedecode::Segment& g : swath.segments) dots_ += hpedecode::CountDots(g.bytes.data(), g.bytes.size());
    if (placeError_.empty()) placer_->Place(swath, placeError_);
    return true;
  }

  bool PageRead(uint64_t index, hpedecode::Page& page, std::string& error) override {
    if (index > lastListed_ || Report(index, page, error)) return true;
    writeFailed_ = true;
    return false;
  }

  // The page lines, once the stream has ended; false when they cannot be
  // read back.
  bool Print(std::string& error) {
    auto print = [](const char* text, size_t n) { return std::fwrite(text, 1, n, stdout) == n; };
    return text_.Drain(print, error) && later_.Drain(print, error);
  }

  // A page whose swaths could not be placed: the reason, else empty.
  const std::string& failure() const { return failure_; }
  // A plane image or the page lines could not be written (the reason went
  // to the decoder).
  bool writeFailed() const { return writeFailed_; }

 private:
  static constexpr uint64_t kNone = ~uint64_t{0};

  // The page's lines and images; false when they cannot be written.
  bool Report(uint64_t index, hpedecode::Page& page, std::string& error) {
    std::string text;
    char line[256];
    if (page.raster) {
      std::snprintf(line, sizeof line, "page %llu: raster, %u planes of %u lines x %u bytes, dots:",
                    static_cast<unsigned long long>(index + 1), page.planeCount, page.lines, page.planeBytes);
      text = line;
      for (uint32_t k = 0; k < page.planeCount; ++k) text += " " + std::to_string(page.RasterDots(k));
      text += "\n";
      for (uint32_t k = 0; prefix_ != nullptr && k < page.held.size(); ++k) {
        const std::string name =
            std::string(prefix_) + "-" + std::to_string(index + 1) + "-plane" + std::to_string(k) + ".pbm";
        // The plane's held lines; the others are blank.
        hpedecode::HeldLines::Cursor lines(page.held[k]);
        auto rowAt = [&](uint32_t y) { return lines.At(y); };
        if (!WritePbm(name, input_, page.planeBytes * 8, page.lines, page.planeBytes, rowAt, error)) return false;
      }
      // A raster page ends while the swath page after it may be placing.
      if (placing_ == index) {
        placer_.reset();
        placing_ = kNone;
      }
      return Emit(index, text, error);
    }
    if (placing_ != index) StartPlacing(index, page);
    std::snprintf(line, sizeof line, "page %llu: %llu swaths, dots %llu\n", static_cast<unsigned long long>(index + 1),
                  static_cast<unsigned long long>(swaths_), static_cast<unsigned long long>(dots_));
    text = line;
    if (!placeError_.empty()) {
      // Nothing after a page that cannot be placed is listed (a raster
      // page before it that ends later still is).
      failure_ = "page " + std::to_string(index + 1) + ": " + placeError_;
      lastListed_ = index;
      return Emit(index, text, error);
    }
    for (const hpedecode::PlacedPlane& plane : placed_.planes) {
      std::snprintf(line, sizeof line, "  head 0x%02X colour %u: %llu dots on %u x %u (%llu placed twice), checksum %016llx\n",
                    plane.head, plane.colour, static_cast<unsigned long long>(plane.Dots()), plane.width, plane.rows,
                    static_cast<unsigned long long>(plane.repeated),
                    static_cast<unsigned long long>(Checksum(plane.bits)));
      text += line;
      if (prefix_ == nullptr) continue;
      char name[64];
      std::snprintf(name, sizeof name, "-%llu-%02X-%u.pbm", static_cast<unsigned long long>(index + 1), plane.head,
                    plane.colour);
      const uint8_t* bits = plane.bits.data();
      const uint32_t rowBytes = plane.RowBytes();
      auto rowAt = [&](uint32_t y) { return bits + uint64_t{y} * rowBytes; };
      if (!WritePbm(std::string(prefix_) + name, input_, plane.width, plane.rows, rowBytes, rowAt, error)) {
        return false;
      }
    }
    if (placed_.outside != 0 || placed_.repeated != 0) {
      std::snprintf(line, sizeof line, "  %llu dots outside the page, %llu placed twice\n",
                    static_cast<unsigned long long>(placed_.outside), static_cast<unsigned long long>(placed_.repeated));
      text += line;
    }
    placer_.reset();
    placed_ = hpedecode::PlacedPage{};
    placing_ = kNone;
    return Emit(index, text, error);
  }

  void StartPlacing(uint64_t index, const hpedecode::Page& page) {
    placing_ = index;
    swaths_ = dots_ = 0;
    placeError_.clear();
    placer_ = std::make_unique<hpedecode::SwathPlacer>(page.jobInformation, family_, placed_);
    placer_->Start(placeError_);
  }

  // The lines of the page `index` after those of the pages before it. The
  // only page that can end late is a raster page waiting for its end-page
  // command: the pages after it wait in later_ until it ends.
  bool Emit(uint64_t index, const std::string& text, std::string& error) {
    if (index != next_) {
      laterNext_ = index + 1;
      return later_.Write(text, error);
    }
    if (!text_.Write(text, error)) return false;
    next_ = index + 1;
    if (later_.empty()) return true;
    next_ = laterNext_;
    return later_.Drain([&](const char* chunk, size_t n) { return text_.Write(std::string(chunk, n), error); },
                        error);
  }

  char family_;
  const char* prefix_;
  std::string input_;
  PageText text_, later_;
  uint64_t next_ = 0, laterNext_ = 0;
  // The swath page being placed.
  uint64_t placing_ = kNone, swaths_ = 0, dots_ = 0;
  std::unique_ptr<hpedecode::SwathPlacer> placer_;
  hpedecode::PlacedPage placed_;
  std::string placeError_, failure_;
  uint64_t lastListed_ = kNone;  // the page that could not be placed
  bool writeFailed_ = false;
};

int Decode(int argc, char** argv);

}  // namespace

// The decoder sizes nothing past its page limits; should memory still run
// out, the program ends with a reason like any other bad stream.
int main(int argc, char** argv) {
  try {
    return Decode(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("hpe-decode: out of memory\n", stderr);
    return 1;
  }
}

namespace {

// The listing's own write failure, when standard output took no more.
bool ListingWritten() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "hpe-decode: writing the listing failed: %s\n", std::strerror(errno));
  return false;
}

// Exit status 1 with the reason (none: the listing could not be written).
int Failed(const char* reason) {
  if (reason != nullptr) std::fprintf(stderr, "hpe-decode: %s\n", reason);
  ListingWritten();
  return 1;
}

int Decode(int argc, char** argv) {
  bool all = false;
  const char* path = nullptr;
  const char* prefix = nullptr;
  char family = 'u';
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      all = true;
    } else if (std::strcmp(argv[i], "--planes") == 0 && i + 1 < argc) {
      prefix = argv[++i];
    } else if (std::strcmp(argv[i], "--family") == 0 && i + 1 < argc) {
      const char* f = argv[++i];
      family = (std::strlen(f) == 1 && std::strchr("qumr", f[0]) != nullptr) ? f[0] : 0;
    } else if (path == nullptr && argv[i][0] != '-') {
      path = argv[i];
    } else {
      path = "";
    }
  }
  if (path == nullptr || *path == 0 || family == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path, "rb"), std::fclose);
  if (!in) {
    std::fprintf(stderr, "hpe-decode: cannot read %s\n", path);
    return 1;
  }
  hpedecode::CommandReader reader(in.get());
  Listing listing(all);
  PageReport report(family, prefix, path);
  hpedecode::PageDecoder pages(report, false);
  hpedecode::Command command;
  std::string readError, decodeError;
  // The commands are listed to the stream's end or fault; pages are
  // decoded up to the first that fails. A listing or image that cannot be
  // written ends the run at once.
  bool decoding = true;
  while (reader.Next(command, readError)) {
    listing.Add(command);
    if (std::ferror(stdout)) return Failed(nullptr);
    if (decoding && !pages.Add(command, decodeError)) {
      if (report.writeFailed()) return Failed(decodeError.c_str());
      decoding = false;
    }
  }
  if (reader.readFailed()) return Failed(("cannot read " + std::string(path)).c_str());
  listing.End(reader.taken());
  if (!readError.empty()) return Failed(readError.c_str());
  if (!listing.EndsTheJob()) return Failed("the stream ends without the end of the job");
  if (decoding && !pages.Finish(decodeError)) {
    if (report.writeFailed()) return Failed(decodeError.c_str());
    decoding = false;
  }
  if (!decoding) return Failed(decodeError.c_str());
  std::string error;
  if (!report.Print(error)) return Failed(error.empty() ? nullptr : error.c_str());
  if (!report.failure().empty()) return Failed(report.failure().c_str());
  return ListingWritten() ? 0 : 1;
}

}  // namespace
