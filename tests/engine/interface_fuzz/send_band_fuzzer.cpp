// Whole raster lines through the engine interface, as a print filter sends
// them: the family-u engine core with its real plug-ins, and a pipe file
// that runs the real image elements (EImageSharpen, EColorInline with the
// package's default colour table, ERasterExpansionAlgorithm) on every
// band. One engine and document serve every input; each input is a page.
//
// Input: byte 0 the format (even RGB, odd gray), byte 1 the width (8 to
// 1028 pixels), byte 2 the height (1 to 64 lines), byte 3 the sharpening
// level, byte 4 the colour preference, byte 5 the page intent, byte 6
// edge to edge, byte 7 the lines a band; the rest fills the page's pixels,
// repeated as often as the page needs.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  *static_cast<uint64_t*>(context) += length;
}

struct Engine {
  std::string dir;
  HPEHandle handle = nullptr;
  uint64_t bytesOut = 0;

  bool Start() {
    if (dir.empty()) {
      char tmpl[] = "/tmp/sendbandfuzzXXXXXX";
      if (::mkdtemp(tmpl) == nullptr) return false;
      dir = tmpl;
      for (const char* c : {"flib", "hpep", "hpeh"}) {
        const std::string target = std::string(VSD_FUZZ_LIB_DIR) + "/libvsdu" + c + ".so";
        if (::symlink(target.c_str(), (dir + "/vsd" + c).c_str()) != 0) return false;
      }
      std::ofstream(dir + "/vsdpipe.dbg")
          << "element EImageSharpen\nproperty Name sharpen\n"
             "element EColorInline\nproperty Name colour\n"
             "element ERasterExpansionAlgorithm\nproperty Name expand\n"
             "connect sharpen 0 colour 0\nconnect colour 0 expand 0\n"
             "sink sharpen\nsource expand\n";
      if (!vsd::colortable::WriteDefaultColorTable(dir + "/colors.lut")) return false;
    }
    if (handle != nullptr) return true;
    handle = CreateHostPrintEngine();
    if (handle == nullptr) return false;
    const std::string prefix = dir + "/vsd", common = std::string(VSD_FUZZ_LIB_DIR) + "/libvsdu";
    const std::string table = dir + "/colors.lut";
    if (HPEInitialize(handle, prefix.c_str(), prefix.c_str(), common.c_str()) != HPE_SUCCESS ||
        HPEStartDoc(handle, reinterpret_cast<void*>(&Collect), table.c_str(), nullptr, 0, 142, &bytesOut) !=
            HPE_SUCCESS) {
      Stop();
      return false;
    }
    return true;
  }
  void Stop() {
    if (handle != nullptr) DestroyHostPrintEngine(handle);
    handle = nullptr;
  }
  // The engine lives to the end of the process (its plug-ins are unloaded
  // by then); only the scratch folder goes.
  ~Engine() {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }
};

Engine engine;

}  // namespace

// The scratch folder, the colour table and the first engine are made before
// the first input: written under a loaded machine they can take longer than
// the time one input is given.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine.Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9 || !engine.Start()) return 0;
  HPEHandle h = engine.handle;
  const bool rgb = (data[0] & 1) == 0;
  const uint32_t channels = rgb ? 3 : 1;
  const uint32_t width = 8 + 4u * data[1], height = 1 + data[2] % 64, bandLines = 1 + data[7] % 16;
  bool ok = SetHPERasterFormat(h, rgb ? RF_RGBCONTONE_RGBRGB : RF_RGBCONTONE_GRAY) == HPE_SUCCESS &&
            SetPrintableWidth(h, width) == HPE_SUCCESS && SetPrintableHeight(h, height) == HPE_SUCCESS &&
            SetPhysicalWidth(h, width) == HPE_SUCCESS && SetMediaType(h, MT_PLAIN) == HPE_SUCCESS &&
            SetOutputPrintQuality(h, PQ_NORMAL) == HPE_SUCCESS &&
            SetInputResolution(h, IR_HORIZONTAL, 600) == HPE_SUCCESS &&
            SetInputResolution(h, IR_VERTICAL, 600) == HPE_SUCCESS && SetLeftMargin(h, 0) == HPE_SUCCESS &&
            SetTopMargin(h, 0) == HPE_SUCCESS && SetPaperTray(h, PT_TRAY1) == HPE_SUCCESS &&
            SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1) == HPE_SUCCESS &&
            SetInstalledCartridge(h, CL_SLOT2, CT_K, 1) == HPE_SUCCESS;
  // Settings the engine may refuse: a refusal is an answer, not a fault.
  SetImageSharpeningLevel(h, static_cast<tagHPEImageSharpeningLevel>(data[3] % 13));
  SetColorPreference(h, static_cast<tagHPEColorPreferenceType>(data[4] % 5));
  SetPageIntent(h, static_cast<tagHPEPageIntentType>(data[5] % 4));
  SetEdgeToEdge(h, data[6] & 1);
  if (!ok || HPEStartPage(h) != HPE_SUCCESS) return 0;
  const uint32_t rowBytes = width * channels;
  const uint8_t* pixels = data + 8;
  const size_t have = size - 8;
  std::vector<uint8_t> band(uint64_t{bandLines} * rowBytes);
  size_t at = 0;
  for (uint32_t y = 0; y < height; y += bandLines) {
    const uint32_t lines = height - y < bandLines ? height - y : bandLines;
    for (uint64_t i = 0; i < uint64_t{lines} * rowBytes; ++i) {
      band[i] = pixels[at];
      at = at + 1 == have ? 0 : at + 1;
    }
    if (HPESendBand(h, 0, y, lines, width, rowBytes, band.data()) != HPE_SUCCESS) break;
  }
  if (HPEEndPage(h, 0) != HPE_SUCCESS) engine.Stop();  // a fresh engine for the next page
  return 0;
}
