// hpe-decode: reads a printer command file and lists its commands.
//   hpe-decode [--all] FILE
// Without --all a run of commands of one kind is shown by its first two
// and a count, so a page of hundreds of swaths stays a short listing; the
// next line sums the file up by command kind, and one line per page
// gives what its commands print (planes and dots).
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"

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

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) all = true;
    else if (path == nullptr) path = argv[i];
    else path = "";
  }
  if (path == nullptr || *path == 0) {
    std::fputs("usage: hpe-decode [--all] FILE\n", stderr);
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
    } else {
      std::printf("page %zu: %zu swaths, dots %llu", i + 1, p.swaths.size(),
                  static_cast<unsigned long long>(p.SwathDots()));
    }
    std::printf("\n");
  }
  return 0;
}
