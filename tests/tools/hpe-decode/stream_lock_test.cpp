// Regression lock on the whole command stream. Several pages (a photo-like
// colour page and a gray page through the built-in pipeline at several
// qualities and media, pre-separated binary pages through pipe files on the
// swath path and on the raster path) are printed with this family's real
// plug-ins, and each stream's length and 64-bit FNV-1a hash are compared
// with the values the code wrote before the print path was sped up. They
// are NOT goldens worked out from the command rules (those live beside the
// command generator, the swath builder and the decoder and judge
// correctness); they only hold later rewrites of the hot paths (rotation,
// shingling, coders, queue handling) to the same bytes, page for page.
// Family r's pages (its default colour page, which prints through the
// lattice routines, a gray page, a page with the photo cartridge's six
// inks, the default colour page corrected with a calibration block and a
// calibration file, and pre-separated pages in swath and raster mode) were
// written by the code as it stood when the family first printed end to end.
// Should a deliberate change of output ever be made, the new values are
// printed by the failing case (or by all cases with VSD_PRINT_STREAM_LOCKS
// set) and the change must be justified on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "FamilySettings.h"
#include "SamplePage.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"
#if defined(VSD_FAMILY_R)
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

uint64_t Fnv1a(const Bytes& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

enum class Content { kPhoto, kGray, kRandomBinary, kSampleBinary };
// kBuiltInSwath: the built-in pipeline with debug settings asking for swaths.
enum class Path { kBuiltIn, kBuiltInSwath, kSwath, kRaster };

struct Case {
  const char* name;
  Content content;
  Path path;
  tagHPERasterFormatType format;
  uint32_t width, height, dpi;
  tagHPEOutputPrintQualityType quality;
  tagHPEMediaType media;
  tagHPECartridgeType slot2;
  bool corrected = false;  // a calibration block and a calibration file handed to the engine
};

// Widths that are not multiples of 8, heights of several swaths at every
// pass count, both heads, light inks, a photo cartridge in the second slot,
// 300 and 600 dpi, every medium and quality the pages here print with.
const Case kCases[] = {
    {"photo_normal_plain", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"photo_draft_plain", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 501, 260, 300, PQ_QUICK_PRINT, MT_PLAIN, CT_K},
    {"photo_best_glossy", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 260, 600, PQ_BEST, MT_GLOSSY, CT_K},
    {"photo_better_coated", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 260, 600, PQ_BETTER, MT_COATED, CT_K},
    {"photo_normal_kcm", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 260, 600, PQ_NORMAL, MT_PLAIN, CT_Kcm},
    {"gray_normal_plain", Content::kGray, Path::kBuiltIn, RF_RGBCONTONE_GRAY, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"gray_best_plain", Content::kGray, Path::kBuiltIn, RF_RGBCONTONE_GRAY, 1001, 260, 600, PQ_BEST, MT_PLAIN, CT_K},
    {"binary_swath_normal", Content::kRandomBinary, Path::kSwath, RF_CMYKBINARY_CcMmYyK, 1000, 300, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"binary_swath_coated", Content::kRandomBinary, Path::kSwath, RF_CMYKBINARY_CcMmYyK, 1000, 300, 600, PQ_NORMAL, MT_COATED, CT_K},
    {"binary_swath_sample", Content::kSampleBinary, Path::kSwath, RF_CMYKBINARY_CcMmYyK, 992, 300, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"binary_raster_normal", Content::kRandomBinary, Path::kRaster, RF_CMYKBINARY_CcMmYyK, 1000, 120, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"binary_raster_sample", Content::kSampleBinary, Path::kRaster, RF_CMYKBINARY_CcMmYyK, 992, 120, 600, PQ_NORMAL, MT_PLAIN, CT_K},
};

// Family r prints in raster mode unless its debug settings ask for swaths.
// The photo cartridge's six inks print at draft quality (one pass) and at
// normal quality (through the six-ink lattice routines); binary
// pages at better quality (1200 x 1200 lines, four passes), their planes an
// even number of bytes wide.
const Case kFamilyRCases[] = {
    {"r_photo_normal_plain", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"r_gray_normal_plain", Content::kGray, Path::kBuiltIn, RF_RGBCONTONE_GRAY, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"r_photo_best_plain", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 200, 600, PQ_BEST, MT_PLAIN, CT_K},
    {"r_photo_draft_kcm", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 200, 300, PQ_QUICK_PRINT, MT_PLAIN, CT_Kcm},
    {"r_photo_normal_kcm", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 803, 200, 600, PQ_NORMAL, MT_PLAIN, CT_Kcm},
    {"r_photo_normal_corrected", Content::kPhoto, Path::kBuiltIn, RF_RGBCONTONE_RGBRGB, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K, true},
    {"r_photo_normal_swath", Content::kPhoto, Path::kBuiltInSwath, RF_RGBCONTONE_RGBRGB, 1001, 260, 600, PQ_NORMAL, MT_PLAIN, CT_K},
    {"r_binary_swath_better", Content::kRandomBinary, Path::kSwath, RF_CMYKBINARY_CMYK, 1008, 300, 1200, PQ_BETTER, MT_PLAIN, CT_K},
    {"r_binary_raster_better", Content::kRandomBinary, Path::kRaster, RF_CMYKBINARY_CMYK, 1008, 120, 1200, PQ_BETTER, MT_PLAIN, CT_K},
};

struct Lock {
  char family;
  const char* name;
  uint64_t size;  // 0 when the family refuses the page
  uint64_t hash;
};

// Written by the code as it stood before the speed-up (see the file comment).
// Except binary_swath_coated: coated paper at normal quality prints in the
// 13-plane CCccMMmmYYyyK mode, and the old code cut the page's 7-plane lines
// into 13 planes (dots moved into other inks) while reporting success; the
// page is now refused at its start, so it writes no stream. And except
// photo_normal_kcm and gray_best_plain, whose colour swaths the old code
// stopped once the colour head's line queues were full (after 176 of 260
// rows with the photo cartridge, after 336 rows at 1200 dpi), and
// which at 1200 dpi printed planes that had had all their passes once more,
// uncounted: they now print colour on every row, exactly the counted drops.
const Lock kLocks[] = {
    {'q', "photo_normal_plain", 305416, 0xcbfb9734cc7392e8ull},
    {'q', "photo_draft_plain", 112132, 0x097481890d30c2aaull},
    {'q', "photo_best_glossy", 836548, 0x65ec40d8d17af281ull},
    {'q', "photo_better_coated", 646538, 0x84264dcaf5a13296ull},
    {'q', "photo_normal_kcm", 343416, 0xff38e523992f418aull},
    {'q', "gray_normal_plain", 344260, 0xb651d55667318859ull},
    {'q', "gray_best_plain", 550104, 0x500a7ab36eaed762ull},
    {'q', "binary_swath_normal", 379920, 0xcb9a4a2cc268ffbcull},
    {'q', "binary_swath_coated", 0, 0x0000000000000000ull},
    {'q', "binary_swath_sample", 284240, 0xf70f50912880e861ull},
    {'q', "binary_raster_normal", 88508, 0x64eac647f89c6901ull},
    {'q', "binary_raster_sample", 37755, 0xda039192f9711a4eull},
    {'u', "photo_normal_plain", 305416, 0x63dc82b2524ed7bdull},
    {'u', "photo_draft_plain", 112132, 0xbb4ccb0c05cc0533ull},
    {'u', "photo_best_glossy", 836548, 0x636aa321a7072774ull},
    {'u', "photo_better_coated", 646538, 0x813dd67e243b7443ull},
    {'u', "photo_normal_kcm", 343416, 0x77f389d7a645cd8bull},
    {'u', "gray_normal_plain", 344260, 0xaa15010dadf7c110ull},
    {'u', "gray_best_plain", 625684, 0x04334fd9823c9a66ull},
    {'u', "binary_swath_normal", 379920, 0x9c5ac4b123cc21a5ull},
    {'u', "binary_swath_coated", 0, 0x0000000000000000ull},
    {'u', "binary_swath_sample", 284240, 0xf52cee64698a3248ull},
    {'u', "binary_raster_normal", 88508, 0x64eac647f89c6901ull},
    {'u', "binary_raster_sample", 37755, 0xda039192f9711a4eull},
    {'m', "photo_normal_plain", 305344, 0x89eda3cf779ff114ull},
    {'m', "photo_draft_plain", 112132, 0xbb4ccb0c05cc0533ull},
    {'m', "photo_best_glossy", 836548, 0xe0bace45eaca83e4ull},
    {'m', "photo_better_coated", 646530, 0x7bd2f8039d9e928cull},
    {'m', "photo_normal_kcm", 343416, 0xdbfb8f4060eacfdbull},
    {'m', "gray_normal_plain", 344228, 0x7610ba9d2a7882baull},
    {'m', "gray_best_plain", 625604, 0x4e87c3585e8d524cull},
    {'m', "binary_swath_normal", 379836, 0xd548fb6c2c58e618ull},
    {'m', "binary_swath_coated", 0, 0x0000000000000000ull},
    {'m', "binary_swath_sample", 284240, 0xd984f8687c83bb52ull},
    {'m', "binary_raster_normal", 88348, 0xf51d26deecbd3cc8ull},
    {'m', "binary_raster_sample", 41234, 0x4d074a3757ebc0feull},
    {'r', "r_photo_normal_plain", 409939, 0xb7f5f648a05aebe8ull},
    {'r', "r_gray_normal_plain", 462717, 0x2be12c6e035bfa8bull},
    {'r', "r_photo_best_plain", 269086, 0xdbd0e5d0516c8383ull},
    {'r', "r_photo_draft_kcm", 211090, 0x09747b513d467db6ull},
    {'r', "r_photo_normal_kcm", 398498, 0x647dd2b5deac659cull},
    {'r', "r_photo_normal_corrected", 408611, 0x3f243938a40efc96ull},
    {'r', "r_photo_normal_swath", 706294, 0xb8ff7b427f3b9708ull},
    // Pre-separated 1200 x 1200 pages: the paper width (swath) and the raster
    // start page's physical width and printable height count the page's
    // 1200-dpi pixels as such (504 and 252, 30 rather than 1008, 504, 60).
    {'r', "r_binary_swath_better", 298450, 0x4fc396c204387cd5ull},
    {'r', "r_binary_raster_better", 48437, 0xa8c18a9dd7edb82dull},  // tells of the 1008 x 120 lines sent, not 2016 x 240
};

class StreamLockTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    dir_ = folder_.dir;
    common_ = folder_.common;
  }
  void TearDown() override { ASSERT_TRUE(folder_.Remove()); }

  void Pipe(const std::vector<std::string>& elements) { folder_.Pipe(elements); }

  static Bytes MakePage(const Case& c, uint32_t& rowBytes) {
    Bytes page;
    const uint32_t planeBytes = (c.width + 7) / 8;
    switch (c.content) {
      case Content::kPhoto:
        rowBytes = c.width * 3;
        page.resize(uint64_t{rowBytes} * c.height);
        for (uint32_t y = 0; y < c.height; ++y) samplepage::PhotoLine(c.width, c.height, y, &page[uint64_t{y} * rowBytes]);
        break;
      case Content::kGray:
        rowBytes = c.width;
        page.resize(uint64_t{rowBytes} * c.height);
        for (uint32_t y = 0; y < c.height; ++y) samplepage::GrayLine(c.width, c.height, y, &page[uint64_t{y} * rowBytes]);
        break;
      case Content::kSampleBinary:
        rowBytes = planeBytes * samplepage::kBinaryPlanes;
        page.resize(uint64_t{rowBytes} * c.height);
        for (uint32_t y = 0; y < c.height; ++y) samplepage::BinaryLine(c.width, c.height, y, &page[uint64_t{y} * rowBytes]);
        break;
      case Content::kRandomBinary: {
        // Densities from sparse to dense per plane, blank line runs, a plane
        // blank on a band of lines, bits past the width left 0.
        const uint32_t planes = c.format == RF_CMYKBINARY_CMYK ? 4 : samplepage::kBinaryPlanes;
        rowBytes = planeBytes * planes;
        page.assign(uint64_t{rowBytes} * c.height, 0);
        std::mt19937 random(11);
        for (uint32_t y = 0; y < c.height; ++y) {
          if (y >= 40 && y < 61) continue;
          for (uint32_t p = 0; p < planes; ++p) {
            if (p == 3 && y > 150) continue;
            const uint32_t density = 2 + 9 * p;
            for (uint32_t x = 0; x < c.width; ++x) {
              if (random() % 100 < density) page[uint64_t{y} * rowBytes + p * planeBytes + x / 8] |= uint8_t(0x80 >> (x & 7));
            }
          }
        }
        break;
      }
    }
    return page;
  }

  // The stream of one page, or empty when the engine refuses it.
  Bytes Print(const Case& c) {
    if (c.path == Path::kSwath) Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
    if (c.path == Path::kRaster) Pipe({"EPrintCommandGenerator"});
    if (vsd::family::kLetter == 'r' && c.path != Path::kBuiltIn) {
      std::ofstream(dir_ + "/vsdcfg.ini") << "[Configuration]\nUseDebugSettings=1\nBuildSwaths="
                                          << (c.path == Path::kRaster ? 0 : 1) << "\n";
    }
    const std::string table = dir_ + "/colors.lut";
    if (!vsd::colortable::WriteDefaultColorTable(table)) return {};
    uint32_t rowBytes = 0;
    const Bytes page = MakePage(c, rowBytes);
    Bytes out;
    HPEHandle h = CreateHostPrintEngine();
    if (h == nullptr) return {};
    const std::string prefix = dir_ + "/vsd";
    bool ok = HPEInitialize(h, prefix.c_str(), prefix.c_str(), common_.c_str()) == HPE_SUCCESS &&
              HPEStartDoc(h, reinterpret_cast<void*>(&Collect), table.c_str(), nullptr, 0, 142, &out) == HPE_SUCCESS &&
              SetHPERasterFormat(h, c.format) == HPE_SUCCESS &&
              SetInputResolution(h, IR_HORIZONTAL, c.dpi) == HPE_SUCCESS &&
              SetInputResolution(h, IR_VERTICAL, c.dpi) == HPE_SUCCESS &&
              SetOutputPrintQuality(h, c.quality) == HPE_SUCCESS && SetMediaType(h, c.media) == HPE_SUCCESS &&
              SetPaperTray(h, PT_TRAY1) == HPE_SUCCESS && SetPrintableWidth(h, c.width) == HPE_SUCCESS &&
              SetPrintableHeight(h, c.height) == HPE_SUCCESS && SetPhysicalWidth(h, c.width) == HPE_SUCCESS &&
              SetLeftMargin(h, 0) == HPE_SUCCESS && SetTopMargin(h, 0) == HPE_SUCCESS &&
              SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1) == HPE_SUCCESS &&
              SetInstalledCartridge(h, CL_SLOT2, c.slot2, 1) == HPE_SUCCESS && (!c.corrected || Correct(h)) &&
              HPEStartPage(h) == HPE_SUCCESS;
    for (uint32_t y = 0; ok && y < c.height; y += 16) {
      const uint32_t lines = c.height - y < 16 ? c.height - y : 16;
      ok = HPESendBand(h, 0, y, lines, c.width, rowBytes, page.data() + uint64_t{y} * rowBytes) == HPE_SUCCESS;
    }
    ok = ok && HPEEndPage(h, 0) == HPE_SUCCESS && HPEEndDoc(h, 0) == HPE_SUCCESS;
    DestroyHostPrintEngine(h);
    if (!ok) out.clear();
    return out;
  }

  // Hands the engine a calibration block of the colour cartridge (patches
  // of a cartridge printing a little off the nominal one) and a calibration
  // file, as a printer that reported its cartridge's patches would.
  bool Correct(HPEHandle h) {
#if defined(VSD_FAMILY_R)
    const std::string lut = dir_ + "/coco.lut";
    using namespace vsd::cocowriter;
    const std::vector<uint8_t> file = WriteCoCoLut(DefaultCoCoLutContents());
    std::ofstream out(lut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) return false;
    const auto patches = PatchSet57(Varied(NominalPrinter(), 1.06f, 0.95f, 1.0f));
    const std::vector<uint8_t> block = EncodeCalibrationBlock(BlockForPatches(patches.data()));
    return SetPrintheadCoCoData(h, CT_CMY, block.data(), static_cast<uint32_t>(block.size())) == HPE_SUCCESS &&
           SetCocoBinPathName(h, lut.c_str()) == HPE_SUCCESS;
#else
    (void)h;
    return false;
#endif
  }

  hpedecode::testing::PluginFolder folder_;
  std::string dir_, common_;
};

TEST_P(StreamLockTest, StreamIsTheOneTheCodeWroteBeforeTheSpeedUp) {
  const Case& c = GetParam();
  const Bytes out = Print(c);
  const uint64_t size = out.size(), hash = out.empty() ? 0 : Fnv1a(out);
  char line[160];
  std::snprintf(line, sizeof line, "    {'%c', \"%s\", %" PRIu64 ", 0x%016" PRIx64 "ull},", vsd::family::kLetter, c.name,
                size, hash);
  if (std::getenv("VSD_PRINT_STREAM_LOCKS") != nullptr) std::printf("%s\n", line);
  const Lock* lock = nullptr;
  for (const Lock& l : kLocks) {
    if (l.family == vsd::family::kLetter && std::string(l.name) == c.name) lock = &l;
  }
  ASSERT_NE(lock, nullptr) << "no lock for this page; the code writes\n" << line;
  EXPECT_EQ(size, lock->size) << line;
  EXPECT_EQ(hash, lock->hash) << line;
}

std::vector<Case> FamilyCases() {
  if (vsd::family::kLetter == 'r') return {std::begin(kFamilyRCases), std::end(kFamilyRCases)};
  return {std::begin(kCases), std::end(kCases)};
}

INSTANTIATE_TEST_SUITE_P(Pages, StreamLockTest, ::testing::ValuesIn(FamilyCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
