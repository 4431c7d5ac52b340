// hpe-print: a small print filter. It plays the part of the printing
// program outside the package: loads one family's engine core by path,
// initialises it with the three path prefixes, starts a document with a
// colour-table file name and a printer id, sets the job and page properties
// given on its command line (with, when asked, a colour-correction file
// and a calibration block per cartridge) and the cartridges of the page's
// inks (PageCartridges.h), reads a PNM image (or a page of
// pre-separated binary CMYK lines) band by band, sending each band as it is
// read, as one page, and writes every byte the engine hands to its
// send-command callback into the output file. A regular output file is
// written beside its place and replaces it only when the print succeeds, so
// a failed print leaves what stood there untouched; a device or pipe is
// written directly and never removed. An output that is a file the print
// reads is refused. At the end it prints one line to standard error:
// pages, bands, bytes out and seconds.
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BinaryPage.h"
#include "PageCartridges.h"
#include "PnmImage.h"
#include "engine/core/interface/HPEInterface.h"
#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "tools/common/OutputFile.h"

namespace {

const char kUsage[] =
    "usage: hpe-print --engine LIB --mechanism PREFIX --printhead PREFIX --common PREFIX\n"
    "                 --color-table NAME --printer-id N --input FILE --output FILE\n"
    "                 [--media N] [--quality N] [--resolution DPI] [--vertical-resolution DPI]\n"
    "                 [--format N]\n"
    "                 [--left-margin N] [--top-margin N] [--band-lines N]\n"
    "                 [--sharpening N] [--color-preference N] [--page-intent N] [--edge-to-edge 0|1]\n"
    "                 [--tray N] [--paper-characteristics N]\n"
    "                 [--coco-file FILE] [--coco-block TYPE:FILE ...]\n"
    "                 [--width PIXELS --height LINES --planes N]\n"
    "       hpe-print --help\n"
    "Prints one page. With raster format 1 (RGB, the default for P6) or 8 (gray, the\n"
    "default for P5) the input is a binary PNM image (P6 or P5, maximum value 255).\n"
    "With a binary CMYK format (11 to 22) the input is a raw file of pre-separated lines:\n"
    "--width, --height and --planes are then required, every line is N one-bit planes\n"
    "(N the format's plane count) in the format's plane order, each plane (PIXELS + 7) / 8 bytes, most significant\n"
    "bit first, and the file must hold exactly LINES such lines. A width that is not a\n"
    "multiple of 8 is printed as the next multiple of 8, the added pixels blank.\n"
    "Formats 14, 15 and 19 to 22 are refused: their lines hold more planes than the\n"
    "engine takes for them (3, 4, 6, 7, 6 and 8), so it would refuse every band.\n"
    "Pages print with the colour and black cartridges, format 11 (K) with the black\n"
    "cartridge alone, format 16 (CMYcmK) with the colour and the photo cartridge.\n"
    "Formats 11 to 13 and 16 to 18 print where the print mode the engine chooses for\n"
    "quality, media and cartridges reads the format's planes at the page's resolution;\n"
    "elsewhere the engine refuses the page as it starts (14 or 15: resolution, 28:\n"
    "planes) and the print fails. Families q, u and m print format 16 only at quality\n"
    "1 from 300 x 300 dpi, not on glossy media: their other photo modes read 9 to 18\n"
    "planes.\n"
    "--resolution sets the input resolution across and, unless --vertical-resolution\n"
    "gives another, down the page.\n"
    "--band-lines sets how many lines go to the engine at a time (by default 64, fewer\n"
    "when 64 lines would pass 64 KiB).\n"
    "--sharpening, --color-preference, --page-intent, --edge-to-edge, --tray and\n"
    "--paper-characteristics are passed to the engine only when given.\n"
    "--coco-file names the colour-correction file the engine reads instead of the\n"
    "\"coco.lut\" under the mechanism prefix (at most 549 characters). --coco-block hands\n"
    "the engine FILE's bytes (at most 65536) as the calibration block of the cartridge\n"
    "type TYPE (2 the photo cartridge, 4 or 5 the colour one); give it once per cartridge.\n"
    "A colour-correction file or block that is missing or empty is refused; a damaged\n"
    "one, or a block whose patches lie far from the file's reference, prints the page\n"
    "uncorrected, without a message: the engine says nothing of data it cannot use.\n"
    "The output must not be a file the print reads. The summary line (pages, bands,\n"
    "bytes, seconds) goes to standard error; with the output on standard output, so\n"
    "does anything else the engine would write there.\n";

// A calibration block is a few hundred bytes; anything far larger is not one.
constexpr long kMaxCoCoBlockBytes = 65536;
// The engine keeps at most this much of a colour-correction file name.
constexpr std::size_t kMaxCoCoFileName = 549;

struct CoCoBlock {
  uint32_t type = 0;
  std::string file;
  std::vector<uint8_t> bytes;
};

struct Options {
  std::string engine, mechanism, printhead, common, colorTable, input, output;
  uint32_t printerId = 0, media = 1, quality = 2, resolution = 300, format = 0, bandLines = 64;
  bool haveBandLines = false;
  uint32_t verticalResolution = 0;  // 0: the same as across
  int32_t leftMargin = 0, topMargin = 0;
  bool havePrinterId = false;
  bool help = false;
  // Shape of a binary CMYK input (0: not given).
  uint32_t width = 0, height = 0, planes = 0;
  bool haveShape = false;
  // Job properties set only when given.
  uint32_t sharpening = 0, colorPreference = 0, pageIntent = 0, edgeToEdge = 0, tray = 0;
  bool haveSharpening = false, haveColorPreference = false, havePageIntent = false, haveEdgeToEdge = false;
  bool haveTray = false;
  uint32_t paperCharacteristics = 0;
  bool havePaperCharacteristics = false;
  std::string cocoFile;
  bool haveCoCoFile = false;
  std::vector<CoCoBlock> cocoBlocks;
};

bool ParseNumber(const char* text, long long min, long long max, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help") {
      o.help = true;
      return true;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "hpe-print: %s needs a value\n", name.c_str());
      return false;
    }
    const char* value = argv[++i];
    long long n = 0;
    auto number = [&](long long min, long long max) {
      if (ParseNumber(value, min, max, n)) return true;
      std::fprintf(stderr, "hpe-print: bad value for %s: %s\n", name.c_str(), value);
      return false;
    };
    if (name == "--engine") o.engine = value;
    else if (name == "--mechanism") o.mechanism = value;
    else if (name == "--printhead") o.printhead = value;
    else if (name == "--common") o.common = value;
    else if (name == "--color-table") o.colorTable = value;
    else if (name == "--input") o.input = value;
    else if (name == "--output") o.output = value;
    else if (name == "--printer-id") { if (!number(0, 0xFFFFFFFFll)) return false; o.printerId = static_cast<uint32_t>(n); o.havePrinterId = true; }
    else if (name == "--media") { if (!number(0, 0xFFFFFFFFll)) return false; o.media = static_cast<uint32_t>(n); }
    else if (name == "--quality") { if (!number(0, 0xFFFFFFFFll)) return false; o.quality = static_cast<uint32_t>(n); }
    else if (name == "--resolution") { if (!number(1, 0xFFFFFFFFll)) return false; o.resolution = static_cast<uint32_t>(n); }
    else if (name == "--vertical-resolution") { if (!number(1, 0xFFFFFFFFll)) return false; o.verticalResolution = static_cast<uint32_t>(n); }
    else if (name == "--format") { if (!number(1, 0xFFFFFFFFll)) return false; o.format = static_cast<uint32_t>(n); }
    else if (name == "--band-lines") { if (!number(1, 65535)) return false; o.bandLines = static_cast<uint32_t>(n); o.haveBandLines = true; }
    else if (name == "--left-margin") { if (!number(INT32_MIN, INT32_MAX)) return false; o.leftMargin = static_cast<int32_t>(n); }
    else if (name == "--top-margin") { if (!number(INT32_MIN, INT32_MAX)) return false; o.topMargin = static_cast<int32_t>(n); }
    else if (name == "--width") { if (!number(1, hpeprint::kMaxSide)) return false; o.width = static_cast<uint32_t>(n); o.haveShape = true; }
    else if (name == "--height") { if (!number(1, hpeprint::kMaxSide)) return false; o.height = static_cast<uint32_t>(n); o.haveShape = true; }
    else if (name == "--planes") { if (!number(1, hpeprint::kMaxPlanes)) return false; o.planes = static_cast<uint32_t>(n); o.haveShape = true; }
    else if (name == "--sharpening") { if (!number(0, 0xFFFFFFFFll)) return false; o.sharpening = static_cast<uint32_t>(n); o.haveSharpening = true; }
    else if (name == "--color-preference") { if (!number(0, 0xFFFFFFFFll)) return false; o.colorPreference = static_cast<uint32_t>(n); o.haveColorPreference = true; }
    else if (name == "--page-intent") { if (!number(0, 0xFFFFFFFFll)) return false; o.pageIntent = static_cast<uint32_t>(n); o.havePageIntent = true; }
    else if (name == "--tray") { if (!number(0, 0xFFFFFFFFll)) return false; o.tray = static_cast<uint32_t>(n); o.haveTray = true; }
    else if (name == "--edge-to-edge") { if (!number(0, 1)) return false; o.edgeToEdge = static_cast<uint32_t>(n); o.haveEdgeToEdge = true; }
    else if (name == "--paper-characteristics") { if (!number(0, 0xFFFFFFFFll)) return false; o.paperCharacteristics = static_cast<uint32_t>(n); o.havePaperCharacteristics = true; }
    else if (name == "--coco-file") {
      // A longer name would be cut short by the engine and another file read.
      if (*value == 0 || std::strlen(value) > kMaxCoCoFileName) {
        std::fprintf(stderr, "hpe-print: bad value for %s: a file name of 1 to %zu characters\n", name.c_str(),
                     kMaxCoCoFileName);
        return false;
      }
      o.cocoFile = value;
      o.haveCoCoFile = true;
    }
    else if (name == "--coco-block") {
      const char* colon = std::strchr(value, ':');
      const std::string type = colon != nullptr ? std::string(value, colon) : std::string();
      if (colon == nullptr || colon[1] == 0 || !ParseNumber(type.c_str(), 0, 0xFFFFFFFFll, n)) {
        std::fprintf(stderr, "hpe-print: bad value for %s: %s (TYPE:FILE)\n", name.c_str(), value);
        return false;
      }
      CoCoBlock block;
      block.type = static_cast<uint32_t>(n);
      block.file = colon + 1;
      o.cocoBlocks.push_back(std::move(block));
    }
    else {
      std::fprintf(stderr, "hpe-print: unknown option %s\n", name.c_str());
      return false;
    }
  }
  if (o.engine.empty() || o.mechanism.empty() || o.printhead.empty() || o.common.empty() || o.colorTable.empty() ||
      o.input.empty() || o.output.empty() || !o.havePrinterId) {
    std::fputs("hpe-print: missing options\n", stderr);
    return false;
  }
  return true;
}

// The engine core's exported functions, looked up by name as a print
// filter does.
struct Engine {
  void* library = nullptr;
  const char* const* statusNames = nullptr;
#define VSD_FN(name) decltype(&::name) name = nullptr;
  VSD_FN(CreateHostPrintEngine) VSD_FN(DestroyHostPrintEngine) VSD_FN(HPEInitialize) VSD_FN(HPEStartDoc)
  VSD_FN(HPEStartPage) VSD_FN(HPESendBand) VSD_FN(HPEEndPage) VSD_FN(HPEEndDoc) VSD_FN(SetHPERasterFormat)
  VSD_FN(SetPrintableWidth) VSD_FN(SetPrintableHeight) VSD_FN(SetPhysicalWidth) VSD_FN(SetMediaType)
  VSD_FN(SetOutputPrintQuality) VSD_FN(SetInputResolution) VSD_FN(SetLeftMargin) VSD_FN(SetTopMargin)
  VSD_FN(SetInstalledCartridge) VSD_FN(SetImageSharpeningLevel) VSD_FN(SetColorPreference) VSD_FN(SetPageIntent)
  VSD_FN(SetEdgeToEdge) VSD_FN(SetPaperTray) VSD_FN(SetPaperCharacteristics) VSD_FN(SetCocoBinPathName)
  VSD_FN(SetPrintheadCoCoData)
#undef VSD_FN

  bool Load(const std::string& path) {
    library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "hpe-print: cannot load %s: %s\n", path.c_str(), ::dlerror());
      return false;
    }
    bool ok = true;
#define VSD_FN(name)                                                                  \
  name = reinterpret_cast<decltype(name)>(::dlsym(library, #name));                  \
  if (name == nullptr) {                                                              \
    std::fprintf(stderr, "hpe-print: %s does not export %s\n", path.c_str(), #name); \
    ok = false;                                                                       \
  }
    VSD_FN(CreateHostPrintEngine) VSD_FN(DestroyHostPrintEngine) VSD_FN(HPEInitialize) VSD_FN(HPEStartDoc)
    VSD_FN(HPEStartPage) VSD_FN(HPESendBand) VSD_FN(HPEEndPage) VSD_FN(HPEEndDoc) VSD_FN(SetHPERasterFormat)
    VSD_FN(SetPrintableWidth) VSD_FN(SetPrintableHeight) VSD_FN(SetPhysicalWidth) VSD_FN(SetMediaType)
    VSD_FN(SetOutputPrintQuality) VSD_FN(SetInputResolution) VSD_FN(SetLeftMargin) VSD_FN(SetTopMargin)
    VSD_FN(SetInstalledCartridge) VSD_FN(SetImageSharpeningLevel) VSD_FN(SetColorPreference) VSD_FN(SetPageIntent)
    VSD_FN(SetEdgeToEdge) VSD_FN(SetPaperTray) VSD_FN(SetPaperCharacteristics) VSD_FN(SetCocoBinPathName)
    VSD_FN(SetPrintheadCoCoData)
#undef VSD_FN
    statusNames = static_cast<const char* const*>(::dlsym(library, "HPEStatusStrings"));
    return ok;
  }
  // The status's name, or for a code without one what it means.
  std::string Name(tagHPEStatus s) const {
    if (statusNames != nullptr && s < kHPEStatusNameCount) return statusNames[s];
    static const char* const kMeanings[] = {
        "banner paper cannot be printed edge to edge",
        "the pipeline's entry element could not be set up",
        "the end of the page failed, the page still ended",
        "no paper size has been set",
        "the printer id is not one the printer's settings know",
    };
    const uint32_t unnamed = static_cast<uint32_t>(s) - kHPEStatusNameCount;
    if (unnamed < sizeof kMeanings / sizeof kMeanings[0]) {
      return kMeanings[unnamed];
    }
    return "status " + std::to_string(s);
  }
};

struct Sink {
  vsdtools::OutputFile* output = nullptr;
  uint64_t bytes = 0;
};

// After a failed write the output is not written again; the failure and
// its reason stay with it until the end.
extern "C" void SendCommand(void* context, const uint8_t* bytes, uint32_t length) {
  auto* sink = static_cast<Sink*>(context);
  sink->output->Write(bytes, length);
  sink->bytes += length;
}

// Reads a calibration block file whole; false with the reason in `error`.
bool ReadCoCoBlock(CoCoBlock& block, std::string& error) {
  std::FILE* f = std::fopen(block.file.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open calibration block " + block.file;
    return false;
  }
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0) {
    block.bytes.insert(block.bytes.end(), chunk, chunk + got);
    if (block.bytes.size() > static_cast<size_t>(kMaxCoCoBlockBytes)) break;
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) error = "cannot read calibration block " + block.file;
  else if (block.bytes.empty()) error = "calibration block " + block.file + " is empty";
  else if (block.bytes.size() > static_cast<size_t>(kMaxCoCoBlockBytes)) {
    error = "calibration block " + block.file + " is larger than " + std::to_string(kMaxCoCoBlockBytes) + " bytes";
  }
  return error.empty();
}

// Looks at a colour-correction file the way a calibration block is looked
// at: it must give at least one byte, whatever kind of file it is (an empty
// file, /dev/null and a link to either alike). The engine opens it again by
// name for the page, so nothing may be taken from it here: a pipe, whose
// bytes this look would take from the engine (and whose open could wait
// for a writer for ever), is refused. False with the reason in `error`.
bool CheckCoCoFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open colour-correction file " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  char byte = 0;
  if (::fstat(fd, &st) != 0) {
    error = "cannot read colour-correction file " + path + ": " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    // A folder opens for reading too, and then reads as nothing at all.
    error = "cannot read colour-correction file " + path + ": a folder";
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    error = "colour-correction file " + path + " is a pipe: what it gives would be gone before the engine reads it";
  } else {
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0) error = "cannot read colour-correction file " + path + ": " + std::strerror(errno);
    else if (got == 0) error = "colour-correction file " + path + " is empty";
  }
  ::close(fd);
  return error.empty();
}

// A file the print reads, and what it is to the print.
struct ReadFile {
  std::string path, what;
};

// Every file the print reads: those named on the command line, the
// plug-ins, configuration and pipe file the engine finds by its prefixes,
// and the colour table by the name the engine's reader gives it (the name
// without a ".lut" ending of any case, then ".lut").
std::vector<ReadFile> FilesTheRunReads(const Options& o) {
  std::string table = o.colorTable;
  if (table.size() > 4 && strcasecmp(table.c_str() + table.size() - 4, ".lut") == 0) table.resize(table.size() - 4);
  std::vector<ReadFile> files = {
      {o.input, "input file"},
      {table + ".lut", "colour table"},
      {o.haveCoCoFile ? o.cocoFile : o.mechanism + "coco.lut", "colour-correction file"},
      {o.engine, "engine core"},
      {o.common + "hpec", "engine core"},
      {o.mechanism + "flib", "framework library"},
      {o.mechanism + "hpep", "print-mode plug-in"},
      {o.printhead + "hpeh", "print-head plug-in"},
      {o.mechanism + "cfg.ini", "engine configuration"},
      {o.mechanism + "pipe.dbg", "pipe file"},
  };
  for (const CoCoBlock& block : o.cocoBlocks) {
    files.push_back({block.file, "calibration block of cartridge type " + std::to_string(block.type)});
  }
  return files;
}

// True when the output path names what standard output is (a pipe, a
// device, a file).
bool IsStandardOutput(const std::string& path) {
  struct stat out, st;
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &st) == 0 && out.st_dev == st.st_dev &&
         out.st_ino == st.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool binary = o.format >= RF_CMYKBINARY_K && o.format <= RF_CMYKBINARY_CcMmYyCcMmKk;
  if (binary && (o.width == 0 || o.height == 0 || o.planes == 0)) {
    std::fprintf(stderr, "hpe-print: raster format %u needs --width, --height and --planes\n", o.format);
    return 2;
  }
  if (!binary && o.haveShape) {
    std::fputs("hpe-print: --width, --height and --planes belong to a binary CMYK format (11 to 22)\n", stderr);
    return 2;
  }
  // Lines of another plane count would be cut at the wrong places: a
  // wrong page, printed as if all were well.
  if (binary) {
    const uint32_t formatPlanes = vsd::kBinaryFormatPlanes[o.format - vsd::kFirstBinaryFormat].planes;
    if (o.planes != formatPlanes) {
      std::fprintf(stderr, "hpe-print: raster format %u has %u planes, not %u\n", o.format, formatPlanes, o.planes);
      return 2;
    }
    // Lines the engine has no room for: every band would be refused.
    std::string why;
    if (!hpeprint::EngineTakesLines(o.format, o.planes, why)) {
      std::fprintf(stderr, "hpe-print: %s\n", why.c_str());
      return 2;
    }
  }
  for (CoCoBlock& block : o.cocoBlocks) {
    std::string error;
    if (!ReadCoCoBlock(block, error)) {
      std::fprintf(stderr, "hpe-print: %s\n", error.c_str());
      return 1;
    }
  }
  // A colour-correction file the engine cannot open, or that gives it no
  // byte, means no correction: a page printed uncorrected while the caller
  // asked for a corrected one.
  if (o.haveCoCoFile) {
    std::string error;
    if (!CheckCoCoFile(o.cocoFile, error)) {
      std::fprintf(stderr, "hpe-print: %s\n", error.c_str());
      return 1;
    }
  }
  // Writing the output must not destroy a file the print reads.
  for (const ReadFile& read : FilesTheRunReads(o)) {
    if (vsdtools::SameFile(read.path, o.output)) {
      std::fprintf(stderr, "hpe-print: %s is the %s; the output must be another\n", o.output.c_str(),
                   read.what.c_str());
      return 2;
    }
  }
  // The input is checked (its header or shape, and for a file its length)
  // before the engine is even loaded; its lines are then read band by band.
  std::FILE* in = std::fopen(o.input.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "hpe-print: cannot open %s\n", o.input.c_str());
    return 1;
  }
  hpeprint::PnmImage image;
  hpeprint::BinaryPage binaryPage;
  std::string error;
  const bool ok = binary ? hpeprint::CheckBinaryPage(in, o.width, o.height, o.planes, binaryPage, error)
                         : hpeprint::ReadPnmHeader(in, image, error);
  if (!ok) {
    std::fprintf(stderr, "hpe-print: %s: %s\n", o.input.c_str(), error.c_str());
    std::fclose(in);
    return 1;
  }
  if (!binary) {
    if (o.format == 0) o.format = image.channels == 3 ? RF_RGBCONTONE_RGBRGB : RF_RGBCONTONE_GRAY;
    if (o.format != RF_RGBCONTONE_RGBRGB && o.format != RF_RGBCONTONE_GRAY) {
      std::fprintf(stderr, "hpe-print: raster format %u is not supported (1, 8 and 11 to 22 are)\n", o.format);
      std::fclose(in);
      return 2;
    }
    const bool fits = image.channels == 3 ? o.format == RF_RGBCONTONE_RGBRGB : o.format == RF_RGBCONTONE_GRAY;
    if (!fits) {
      std::fprintf(stderr, "hpe-print: raster format %u does not fit a %s image\n", o.format,
                   image.channels == 3 ? "P6" : "P5");
      std::fclose(in);
      return 2;
    }
  }
  const uint32_t width = binary ? binaryPage.lineWidth : image.width;
  const uint32_t height = binary ? binaryPage.height : image.height;
  const uint32_t rowBytes = binary ? binaryPage.lineBytes : image.width * image.channels;
  // One band's lines, never more than a few megabytes; without --band-lines
  // no more than the engine reads while they are still in the cache, and
  // few pages of memory for a short job to touch. The buffer is reused for
  // every band and only ever holds lines read into it, so it is not
  // cleared first.
  constexpr uint64_t kBandBufferBytes = 16u << 20, kDefaultBandBytes = 64u << 10;
  const uint64_t bandBytes = o.haveBandLines ? kBandBufferBytes : kDefaultBandBytes;
  uint32_t bandLines = o.bandLines < height ? o.bandLines : height;
  while (bandLines > 1 && uint64_t{bandLines} * rowBytes > bandBytes) bandLines /= 2;
  std::unique_ptr<uint8_t[]> band(new uint8_t[static_cast<size_t>(bandLines) * rowBytes]);
  auto readBand = [&](uint32_t lines) {
    return binary ? hpeprint::ReadBinaryLines(in, binaryPage, lines, band.get(), error)
                  : hpeprint::ReadPnmRows(in, image, lines, band.get(), error);
  };

  Engine e;
  if (!e.Load(o.engine)) {
    std::fclose(in);
    return 1;
  }
  const bool toStandardOutput = IsStandardOutput(o.output);
  vsdtools::OutputFile output;
  std::string outputError;
  if (!output.Open(o.output, vsdtools::NonRegular::kWriteDirectly, outputError)) {
    std::fprintf(stderr, "hpe-print: %s\n", outputError.c_str());
    std::fclose(in);
    ::dlclose(e.library);
    return 1;
  }
  // Where the commands go to standard output, nothing else may go there:
  // the notes the framework prints go to standard error with the rest.
  if (toStandardOutput) {
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  // Pages run to megabytes of commands: written in 64 KiB pieces rather
  // than the stream's default few kilobytes, each one a system call.
  std::setvbuf(output.file(), nullptr, _IOFBF, 64u << 10);
  Sink sink;
  sink.output = &output;
  const auto start = std::chrono::steady_clock::now();
  HPEHandle h = e.CreateHostPrintEngine();
  uint32_t pages = 0, bands = 0;
  std::string step = "CreateHostPrintEngine";
  tagHPEStatus s = h != nullptr ? HPE_SUCCESS : HPE_INSUFFICIENT_MEMORY;
  // Each step runs only while every step before it succeeded: the call is
  // made inside, so nothing reaches the engine after a refusal.
  auto run = [&](const std::string& name, auto&& call) {
    if (s != HPE_SUCCESS) return;
    step = name;
    s = call();
  };
  run("HPEInitialize", [&] { return e.HPEInitialize(h, o.mechanism.c_str(), o.printhead.c_str(), o.common.c_str()); });
  run("HPEStartDoc", [&] {
    return e.HPEStartDoc(h, reinterpret_cast<void*>(&SendCommand), o.colorTable.c_str(), nullptr, 0, o.printerId,
                         &sink);
  });
  const bool docStarted = s == HPE_SUCCESS;
  run("SetHPERasterFormat", [&] { return e.SetHPERasterFormat(h, static_cast<tagHPERasterFormatType>(o.format)); });
  run("SetPrintableWidth", [&] { return e.SetPrintableWidth(h, width); });
  run("SetPrintableHeight", [&] { return e.SetPrintableHeight(h, height); });
  run("SetPhysicalWidth", [&] { return e.SetPhysicalWidth(h, width); });
  run("SetMediaType", [&] { return e.SetMediaType(h, static_cast<tagHPEMediaType>(o.media)); });
  run("SetOutputPrintQuality",
      [&] { return e.SetOutputPrintQuality(h, static_cast<tagHPEOutputPrintQualityType>(o.quality)); });
  const uint32_t verticalResolution = o.verticalResolution != 0 ? o.verticalResolution : o.resolution;
  run("SetInputResolution", [&] { return e.SetInputResolution(h, IR_HORIZONTAL, o.resolution); });
  run("SetInputResolution", [&] { return e.SetInputResolution(h, IR_VERTICAL, verticalResolution); });
  run("SetLeftMargin", [&] { return e.SetLeftMargin(h, o.leftMargin); });
  run("SetTopMargin", [&] { return e.SetTopMargin(h, o.topMargin); });
  const hpeprint::PageCartridges cartridges = hpeprint::CartridgesFor(o.format);
  run("SetInstalledCartridge", [&] {
    return e.SetInstalledCartridge(h, CL_SLOT1, cartridges.slot1.type, cartridges.slot1.use);
  });
  run("SetInstalledCartridge", [&] {
    return e.SetInstalledCartridge(h, CL_SLOT2, cartridges.slot2.type, cartridges.slot2.use);
  });
  if (o.haveSharpening) {
    run("SetImageSharpeningLevel",
        [&] { return e.SetImageSharpeningLevel(h, static_cast<tagHPEImageSharpeningLevel>(o.sharpening)); });
  }
  if (o.haveColorPreference) {
    run("SetColorPreference",
        [&] { return e.SetColorPreference(h, static_cast<tagHPEColorPreferenceType>(o.colorPreference)); });
  }
  if (o.havePageIntent) {
    run("SetPageIntent", [&] { return e.SetPageIntent(h, static_cast<tagHPEPageIntentType>(o.pageIntent)); });
  }
  if (o.haveTray) run("SetPaperTray", [&] { return e.SetPaperTray(h, static_cast<tagHPEPaperTrayLocationType>(o.tray)); });
  if (o.haveEdgeToEdge) run("SetEdgeToEdge", [&] { return e.SetEdgeToEdge(h, o.edgeToEdge); });
  if (o.havePaperCharacteristics) {
    run("SetPaperCharacteristics", [&] {
      return e.SetPaperCharacteristics(h, static_cast<tagHPEPaperCharacteristicsType>(o.paperCharacteristics));
    });
  }
  if (o.haveCoCoFile) run("SetCocoBinPathName", [&] { return e.SetCocoBinPathName(h, o.cocoFile.c_str()); });
  for (const CoCoBlock& block : o.cocoBlocks) {
    run("SetPrintheadCoCoData (cartridge type " + std::to_string(block.type) + ", " + block.file + ")", [&] {
      return e.SetPrintheadCoCoData(h, static_cast<tagHPECartridgeType>(block.type), block.bytes.data(),
                                    static_cast<uint32_t>(block.bytes.size()));
    });
  }
  run("HPEStartPage", [&] { return e.HPEStartPage(h); });
  const bool pageStarted = s == HPE_SUCCESS;
  bool inputFailed = false;
  for (uint32_t y = 0; s == HPE_SUCCESS && y < height; y += bandLines) {
    const uint32_t lines = height - y < bandLines ? height - y : bandLines;
    if (!readBand(lines)) {
      inputFailed = true;
      break;
    }
    run("HPESendBand", [&] { return e.HPESendBand(h, 0, y, lines, width, rowBytes, band.get()); });
    if (s == HPE_SUCCESS) ++bands;
  }
  if (binary && s == HPE_SUCCESS && !inputFailed && !hpeprint::BinaryPageEnds(in, binaryPage, error)) {
    inputFailed = true;
  }
  std::fclose(in);
  // A page cut short by its input is aborted like a refused one.
  const bool aborted = s != HPE_SUCCESS || inputFailed;
  if (pageStarted) {
    const tagHPEStatus end = e.HPEEndPage(h, aborted ? 1 : 0);
    if (s == HPE_SUCCESS) {
      step = "HPEEndPage";
      s = end;
    }
    if (end == HPE_SUCCESS) ++pages;
  }
  if (docStarted) {
    const tagHPEStatus end = e.HPEEndDoc(h, aborted ? 1 : 0);
    if (s == HPE_SUCCESS) {
      step = "HPEEndDoc";
      s = end;
    }
  }
  e.DestroyHostPrintEngine(h);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::dlclose(e.library);
  // What a failed print wrote is no print: its scratch file goes and the
  // file that stood at the output stays as it was. A device or pipe keeps
  // what reached it; it is not this program's to remove.
  bool failed = true;
  if (inputFailed) {
    std::fprintf(stderr, "hpe-print: %s: %s\n", o.input.c_str(), error.c_str());
  } else if (s != HPE_SUCCESS) {
    std::fprintf(stderr, "hpe-print: %s failed: %s (%u)\n", step.c_str(), e.Name(s).c_str(), static_cast<unsigned>(s));
    // The engine chooses the page's print mode from its quality, media,
    // cartridges and resolution; a pre-separated page refused as it starts
    // for its raster format holds planes that mode does not read.
    if (binary && step == "HPEStartPage" && s == HPE_INVALID_RASTER_FORMAT) {
      std::fprintf(stderr,
                   "hpe-print: raster format %u cannot be printed at quality %u on media %u from %u x %u dpi: "
                   "the print mode chosen there does not read its %u planes\n",
                   o.format, o.quality, o.media, o.resolution, verticalResolution, o.planes);
    }
  } else if (!output.Commit()) {
    std::fprintf(stderr, "hpe-print: writing %s failed: %s\n", o.output.c_str(), output.Reason().c_str());
  } else {
    failed = false;
  }
  if (failed) {
    output.Abandon();
    return 1;
  }
  // Last, after whatever the engine's notes left in standard output's
  // buffer (standard error, when the commands went to standard output).
  std::fflush(stdout);
  std::fprintf(stderr, "pages %u bands %u bytes %llu seconds %.3f\n", pages, bands,
              static_cast<unsigned long long>(sink.bytes), seconds);
  return 0;
}
