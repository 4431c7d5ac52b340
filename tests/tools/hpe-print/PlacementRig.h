// Printing one page with hpe-print through a family's real plug-ins (q, u
// and m on the swath path, r in raster mode and in swath mode) and reading
// back, with the decoder's command reader, every field of the stream that
// places the page:
// - the job information's left margin (1/4800 inch), top margin (its
//   margin in 1/9600 inch, sent >> 2), slot-1 carriage start and slot-2
//   start (1/4800);
// - the paper information's width (1/600), the first load-and-move
//   (1/9600) and pre-position (1/4800), the edge-to-edge offset of the
//   first swath header (1/600);
// - family r's raster start page: its margins (items 18 and 19, in pixels
//   of the input resolutions that items 7 and 6 name) and its physical
//   width and printable height (items 9 and 11, 1/300).
// Contone pages (P6 pictures) go through the settings object's built-in
// pipeline; pre-separated pages (raw binary lines) through a pipe file that
// leaves the contone and halftoning elements out: the swath builder and the
// command generator on the swath path, the command generator alone in
// raster mode.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace placement {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline unsigned Le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// The dpi a raster start page's resolution code names.
inline double CodeDpi(unsigned code) { return code == 0 ? 300 : code == 2 ? 1200 : code == 3 ? 2400 : 600; }

// The placing fields of a page's stream, in the units the printer reads
// them in; -1 where the stream has no such field.
struct Fields {
  double left = -1, top = -1, carriage = -1, slot2 = -1, paperWidth = -1, loadMove = -1, prePosition = -1,
         offset = -1;
  double rasterLeft = -1, rasterTop = -1;           // inches
  double rasterWidth = -1, rasterHeight = -1;       // items 9 and 11
};

// A family and the path its pages take.
struct Rig {
  char family;
  bool swath;  // family r: debug settings asking for swaths
  const char* name;
};
inline constexpr Rig kRigs[] = {
    {'q', true, "q"}, {'u', true, "u"}, {'m', true, "m"}, {'r', false, "r raster"}, {'r', true, "r swath"},
};

// The placing fields of the first page of a command stream; false when the
// stream cannot be read (the reason in `why`).
inline bool ReadFields(const std::string& bytes, Fields& f, std::string& why) {
  std::vector<hpedecode::Command> commands;
  if (!hpedecode::ReadCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), commands, why)) {
    return false;
  }
  using hpedecode::CommandKind;
  f = Fields();
  for (const hpedecode::Command& c : commands) {
    const auto& b = c.bytes;
    switch (c.kind) {
      case CommandKind::kJobInformation:
        if (f.left < 0) {
          f.left = Le16(b, 20);
          f.top = Le16(b, 22);
          f.carriage = Le16(b, 44);
          f.slot2 = Le16(b, 68);
        }
        break;
      case CommandKind::kPaperInformation:
        if (f.paperWidth < 0) f.paperWidth = hpedecode::Be16(b, 20);
        break;
      case CommandKind::kLoadPaperMove:
        if (f.loadMove < 0) f.loadMove = hpedecode::Be32(b, 4);
        break;
      case CommandKind::kPrePosition:
        if (f.prePosition < 0) f.prePosition = hpedecode::Be16(b, 4);
        break;
      case CommandKind::kSwathHeader:
        if (f.offset < 0) f.offset = b.at(73);
        break;
      case CommandKind::kRasterStartPage:
        if (f.rasterLeft < 0) {
          // Items of five bytes from byte 10: number, 2, value.
          unsigned item[64] = {};
          for (size_t at = 10; at + 5 <= b.size(); at += 5) {
            const unsigned n = hpedecode::Be16(b, at);
            if (n < 64) item[n] = hpedecode::Be16(b, at + 3);
          }
          f.rasterLeft = item[18] / CodeDpi(item[7]);
          f.rasterTop = item[19] / CodeDpi(item[6]);
          f.rasterWidth = item[9];
          f.rasterHeight = item[11];
        }
        break;
      default: break;
    }
  }
  return true;
}

// What a page is: its input file and the hpe-print options that describe
// it (format and shape of a pre-separated page); a pre-separated page
// prints through the pipe file.
struct Page {
  std::string input;
  std::vector<std::string> options;
  bool preSeparated = false;
};

// A scratch folder with, for every rig, a plug-in folder for contone pages
// and one with the pipe file for pre-separated pages, and a colour table.
class Printer {
 public:
  // False with the reason in `why`.
  bool Make(std::string& why) {
    char tmpl[] = "/tmp/hpeprintplaceXXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return why = "mkdtemp failed", false;
    dir_ = tmpl;
    if (!vsd::colortable::WriteDefaultColorTable(dir_ + "/colors.lut", vsd::colortable::TableFormat::Lut3, &why)) {
      return false;
    }
    const char* lib = std::getenv("VSD_LIB_DIR");
    if (lib == nullptr) return why = "VSD_LIB_DIR unset", false;
    for (const Rig& rig : kRigs) {
      for (const bool preSeparated : {false, true}) {
        const std::string folder = dir_ + "/" + Folder(rig, preSeparated);
        if (::mkdir(folder.c_str(), 0700) != 0) return why = "cannot make " + folder, false;
        for (const char* c : {"flib", "hpep", "hpeh"}) {
          const std::string target = std::string(lib) + "/libvsd" + rig.family + c + ".so";
          if (::symlink(target.c_str(), (folder + "/vsd" + c).c_str()) != 0) {
            return why = "cannot link " + target, false;
          }
        }
        if (rig.family == 'r' && rig.swath) {
          WriteFile(folder + "/vsdcfg.ini", "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n");
        }
        if (preSeparated) {
          WriteFile(folder + "/vsdpipe.dbg",
                    rig.swath ? "element ESwathBuilder\nproperty Name S\nelement EPrintCommandGenerator\n"
                                "property Name G\nconnect S 0 G 0\nsink S\nsource G\n"
                              : "element EPrintCommandGenerator\nproperty Name G\nsink G\nsource G\n");
        }
      }
    }
    return true;
  }
  // True when the folder is gone (or was never made).
  bool Remove() const { return dir_.empty() || std::system(("rm -rf '" + dir_ + "'").c_str()) == 0; }

  const std::string& dir() const { return dir_; }

  // Prints `page` at (across, down) dpi with margins of `inch` inch, edge to
  // edge or not, on printer 142, and reads the placing fields of its first
  // page. False when hpe-print or the reading fails (the reason in `why`).
  bool Print(const Rig& rig, const Page& page, unsigned across, unsigned down, unsigned quality, unsigned media,
             double inch, bool edgeToEdge, Fields& f, std::string& why) const {
    const char* program = std::getenv("HPE_PRINT");
    const char* lib = std::getenv("VSD_LIB_DIR");
    if (program == nullptr || lib == nullptr) {
      why = "HPE_PRINT or VSD_LIB_DIR unset";
      return false;
    }
    const std::string folder = dir_ + "/" + Folder(rig, page.preSeparated), out = dir_ + "/out.prn",
                      log = dir_ + "/log";
    std::remove(out.c_str());
    const long left = std::lround(inch * across), top = std::lround(inch * down);
    std::string command = std::string("'") + program + "' --engine '" + lib + "/libvsd" + rig.family +
                          "hpec.so' --mechanism '" + folder + "/vsd' --printhead '" + folder + "/vsd' --common '" +
                          lib + "/libvsd" + rig.family + "' --color-table '" + dir_ + "/colors.lut'" +
                          " --printer-id 142 --tray 2 --media " + std::to_string(media) + " --quality " +
                          std::to_string(quality) + " --resolution " + std::to_string(across) +
                          " --vertical-resolution " + std::to_string(down) + " --left-margin " +
                          std::to_string(left) + " --top-margin " + std::to_string(top) + " --edge-to-edge " +
                          (edgeToEdge ? "1" : "0") + " --input '" + page.input + "' --output '" + out + "'";
    for (const std::string& option : page.options) command += " '" + option + "'";
    command += " > '" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
      why = "hpe-print failed: " + ReadFile(log);
      return false;
    }
    return ReadFields(ReadFile(out), f, why);
  }

 private:
  static std::string Folder(const Rig& rig, bool preSeparated) {
    return std::string(1, rig.family) + (rig.swath ? "s" : "r") + (preSeparated ? "b" : "");
  }

  std::string dir_;
};

// `units` in inches with four decimals, "-" for a field the stream lacks.
inline std::string Inches(double units, double perInch) {
  if (units < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", units / perInch);
  return text;
}

}  // namespace placement
