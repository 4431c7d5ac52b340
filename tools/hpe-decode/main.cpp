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
// 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "SwathPlacement.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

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

// FNV-1a over a plane's bytes: two runs that print the same dots agree.
uint64_t Checksum(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

bool WritePbm(const std::string& path, uint32_t width, uint32_t rows, uint32_t rowBytes, const uint8_t* bits) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fprintf(f, "P4\n%u %u\n", width, rows) > 0;
  for (uint32_t y = 0; y < rows && ok; ++y) ok = std::fwrite(bits + uint64_t{y} * rowBytes, 1, rowBytes, f) == rowBytes;
  return std::fclose(f) == 0 && ok;
}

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
  std::vector<uint8_t> data;
  if (!ReadFile(path, data)) {
    std::fprintf(stderr, "hpe-decode: cannot read %s\n", path);
    return 1;
  }
  std::vector<hpedecode::Command> commands;
  std::string error;
  const bool ok = hpedecode::ReadCommands(data.data(), data.size(), commands, error);
  std::map<std::string, unsigned> counts;
  unsigned inRun = 0, hidden = 0;
  int group = -1;
  for (const auto& c : commands) {
    const std::string line = hpedecode::Describe(c);
    ++counts[line.substr(0, line.find(' '))];
    const int g = RunGroup(c.kind);
    inRun = g != 0 && g == group ? inRun + 1 : 0;
    if (inRun == 0 && hidden != 0) {
      std::printf("    ... %u more\n", hidden);
      hidden = 0;
    }
    group = g;
    if (all || inRun < 4) std::printf("    %s\n", line.c_str());
    else ++hidden;
  }
  if (hidden != 0) std::printf("    ... %u more\n", hidden);
  std::printf("%zu commands in %zu bytes:", commands.size(), data.size());
  for (const auto& [name, n] : counts) std::printf(" %s %u", name.c_str(), n);
  std::printf("\n");
  if (!ok) {
    std::fprintf(stderr, "hpe-decode: %s\n", error.c_str());
    return 1;
  }
  // A job ends with its end-of-job command: a stream without one was cut
  // short (even at a command boundary) and is no whole print.
  if (commands.empty() || commands.back().kind != hpedecode::CommandKind::kEndOfJob) {
    std::fprintf(stderr, "hpe-decode: the stream ends without the end of the job\n");
    return 1;
  }
  std::vector<hpedecode::Page> pages;
  if (!hpedecode::DecodePages(commands, pages, error)) {
    std::fprintf(stderr, "hpe-decode: %s\n", error.c_str());
    return 1;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const hpedecode::Page& p = pages[i];
    if (p.raster) {
      std::printf("page %zu: raster, %u planes of %u lines x %u bytes, dots:", i + 1, p.planeCount, p.lines,
                  p.planeBytes);
      for (uint32_t k = 0; k < p.planeCount; ++k) std::printf(" %llu", static_cast<unsigned long long>(p.RasterDots(k)));
      std::printf("\n");
      for (uint32_t k = 0; prefix != nullptr && k < p.planeCount; ++k) {
        const std::string name = std::string(prefix) + "-" + std::to_string(i + 1) + "-plane" + std::to_string(k) + ".pbm";
        if (!WritePbm(name, p.planeBytes * 8, p.lines, p.planeBytes, p.planes[k].data())) {
          std::fprintf(stderr, "hpe-decode: cannot write %s\n", name.c_str());
          return 1;
        }
      }
      continue;
    }
    std::printf("page %zu: %zu swaths, dots %llu\n", i + 1, p.swaths.size(),
                static_cast<unsigned long long>(p.SwathDots()));
    hpedecode::PlacedPage placed;
    if (!hpedecode::PlaceSwathDots(p, family, placed, error)) {
      std::fprintf(stderr, "hpe-decode: page %zu: %s\n", i + 1, error.c_str());
      return 1;
    }
    for (const hpedecode::PlacedPlane& plane : placed.planes) {
      std::printf("  head 0x%02X colour %u: %llu dots on %u x %u (%llu placed twice), checksum %016llx\n",
                  plane.head, plane.colour, static_cast<unsigned long long>(plane.Dots()), plane.width, plane.rows,
                  static_cast<unsigned long long>(plane.repeated), static_cast<unsigned long long>(Checksum(plane.bits)));
      if (prefix == nullptr) continue;
      char name[64];
      std::snprintf(name, sizeof name, "-%zu-%02X-%u.pbm", i + 1, plane.head, plane.colour);
      if (!WritePbm(std::string(prefix) + name, plane.width, plane.rows, plane.RowBytes(), plane.bits.data())) {
        std::fprintf(stderr, "hpe-decode: cannot write %s%s\n", prefix, name);
        return 1;
      }
    }
    if (placed.outside != 0 || placed.repeated != 0) {
      std::printf("  %llu dots outside the page, %llu placed twice\n",
                  static_cast<unsigned long long>(placed.outside), static_cast<unsigned long long>(placed.repeated));
    }
  }
  return 0;
}

}  // namespace
