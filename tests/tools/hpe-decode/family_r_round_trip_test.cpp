// Family r end to end with its real plug-ins (settings object, Quessa print
// modes, Hollund heads and movement, command generator), read back by the
// command-stream decoder. A pre-separated page printed through a pipe file
// without halftoning decodes back to exactly its input dots: in swath mode
// once the decoder places the swath bits with the Hollund heads' geometry,
// in raster mode plane by plane. A halftoned page through the settings
// object's built-in pipeline decodes to exactly the drops the engine
// counts, ink by ink, and every ink reaches every band of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DotPlanes.h"
#include "FamilyRRig.h"
#include "RowCodes.h"
#include "SamplePage.h"
#include "SwathPlacement.h"

namespace {

using hpedecode::testing::Bytes;
using hpedecode::testing::Job;
using hpedecode::testing::Mode;
using hpedecode::testing::Ink;
using FamilyRRoundTrip = hpedecode::testing::FamilyRRig;

// The pre-separated modes a binary job reaches: colour and black at better
// quality on plain paper (1200 x 1200 lines, four passes; the black head
// fires at 600 columns, its two columns the even and the odd pixels), the
// photo cartridge's six inks at better quality, and draft with the photo
// cartridge (300 columns, 600 lines, one pass). Pages narrow and wide: a
// narrow one raises each colour's segment past its plane (and yellow's
// past the swath buffer's end).
TEST_F(FamilyRRoundTrip, PreSeparatedPageDecodesBackDotForDot) {
  const Ink kColour[] = {{0x33, 1, "cyan", 0}, {0x33, 2, "magenta", 1}, {0x33, 3, "yellow", 2}};
  const struct Case {
    const char* name;
    Job job;
    uint32_t width, planes;
    std::vector<Ink> slot2;
  } kCases[] = {
      {"colour and black, 1200 dpi, narrow", {}, 203, 4, {{0x31, 0, "black", 3}}},
      {"colour and black, 1200 dpi, wide", {}, 603, 4, {{0x31, 0, "black", 3}}},
      // The black head fires every other pixel: a plane of an odd number of
      // bytes is rounded up past the end of the line.
      {"colour and black, 1200 dpi, planes of 77 bytes", {}, 611, 4, {{0x31, 0, "black", 3}}},
      // Black alone at better quality (1200 x 1200 lines, four passes, the
      // same split of the black plane), the colour head idle.
      {"black alone, 1200 dpi, planes of 77 bytes",
       {RF_CMYKBINARY_K, PQ_BETTER, MT_PLAIN, 1200, 1200, CT_K, false},
       611,
       1,
       {{0x31, 0, "black", 0}}},
      {"colour and photo, 1200 dpi",
       {RF_CMYKBINARY_CMYcmK, PQ_BETTER, MT_PLAIN, 1200, 1200, CT_Kcm},
       403,
       6,
       {{0x32, 1, "light cyan", 3}, {0x32, 2, "photo black", 5}, {0x32, 3, "light magenta", 4}}},
      {"colour and photo, draft",
       {RF_CMYKBINARY_CMYcmK, PQ_QUICK_PRINT, MT_PLAIN, 300, 600, CT_Kcm},
       203,
       6,
       {{0x32, 1, "light cyan", 3}, {0x32, 2, "photo black", 5}, {0x32, 3, "light magenta", 4}}},
  };
  for (const Case& c : kCases) {
    for (Mode mode : {Mode::kSwath, Mode::kRaster}) {
      SCOPED_TRACE(std::string(c.name) + (mode == Mode::kSwath ? ", swath mode" : ", raster mode"));
      Fresh();
      Configure(mode, true);
      const uint32_t height = 96, planeBytes = (c.width + 7) / 8;
      const hpedecode::testing::PlaneLayout layout = hpedecode::testing::Layout(c.width, c.planes);
      const Bytes page = hpedecode::testing::FeaturePage(layout, height);
      Print(c.job, planeBytes * 8, height, layout.LineBytes(), page);
      if (HasFatalFailure()) return;
      const hpedecode::Page got = Decode();
      if (mode == Mode::kRaster) {
        hpedecode::testing::ExpectRasterPlanes(got, page, layout, height);
        if (HasFatalFailure()) return;
        continue;
      }
      ASSERT_FALSE(got.raster);
      ASSERT_FALSE(got.swaths.empty());
      hpedecode::PlacedPage placed;
      std::string error;
      ASSERT_TRUE(hpedecode::PlaceSwathDots(got, 'r', placed, error)) << error;
      EXPECT_EQ(placed.outside, 0u);
      EXPECT_EQ(placed.repeated, 0u);
      std::vector<Ink> inks;
      if (c.job.colour) inks.assign(std::begin(kColour), std::end(kColour));
      inks.insert(inks.end(), c.slot2.begin(), c.slot2.end());
      EXPECT_EQ(placed.planes.size(), inks.size());
      for (const Ink& ink : inks) {
        SCOPED_TRACE(ink.name);
        const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
        ASSERT_NE(plane, nullptr);
        hpedecode::testing::ExpectPlacedDots(*plane, page, layout, ink.plane, height);
      }
    }
  }
}

// The drops of one ink: its swath head code and segment colours (the black
// head's two columns), its entries of the engine's drop counts and its
// plane in raster mode.
struct CountedInk {
  const char* name;
  uint8_t head;
  std::vector<uint8_t> colours;
  int slot;
  std::vector<int> drops;
  uint32_t plane;
  bool everyBand;  // the photo page holds this ink on every line
  bool inked = true;  // false: the page's colours take none of this ink
};

// Bands of 16 rows of a placed plane (or a raster plane of `rowBytes`
// bytes a row) without a dot, in the first `rows` rows.
uint32_t BlankBands(uint32_t rows, const std::function<bool(uint32_t)>& rowHasDot) {
  uint32_t blank = 0;
  for (uint32_t band = 0; band < rows; band += 16) {
    bool any = false;
    for (uint32_t y = band; y < std::min(band + 16, rows) && !any; ++y) any = rowHasDot(y);
    blank += any ? 0 : 1;
  }
  return blank;
}

// Dots of a raster plane in the columns x with x mod step = 0.
uint64_t RasterDotsEvery(const hpedecode::Page& page, uint32_t plane, uint32_t step) {
  uint64_t dots = 0;
  const std::vector<uint8_t>& bytes = page.planes[plane];
  for (uint32_t y = 0; y < page.lines; ++y) {
    const uint8_t* row = bytes.data() + uint64_t{y} * page.planeBytes;
    for (uint32_t x = 0; x < page.planeBytes * 8; x += step) dots += (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return dots;
}

// A photo-like RGB page through the built-in pipeline (colour conversion,
// the family-r halftoning) in the default colour mode (normal quality,
// plain paper: 1200-dpi colour from 600-dpi lines, so the colour planes are
// twice as wide as black's), at best quality (1200 x 1200, four passes) and
// with the photo cartridge (six inks) in draft, at normal and at better
// quality (the six-ink lattice routines): in swath mode the decoded
// dots equal the drops the engine counts, ink by ink, every dot lands on
// the page once, and each colour reaches every band of the page's rows; in
// raster mode, where the engine counts no drops, each plane holds the same
// dots as the ink did in swath mode (in the columns the swaths carry: on
// coated paper at better quality, 2400 columns printed by a 1200-dpi mode,
// the even ones) and reaches every band as well. Best quality on glossy
// paper prints 2400 rows an inch, four to a line, on pages long enough to
// pass any bound of two rows a line: every dot of them lands on the page.
TEST_F(FamilyRRoundTrip, HalftonedPageDecodesToTheEnginesDropCounts) {
  const std::vector<CountedInk> kColourAndBlack = {
      {"cyan", 0x33, {1}, 0, {0}, 0, true},
      {"magenta", 0x33, {2}, 0, {1}, 1, true},
      {"yellow", 0x33, {3}, 0, {2}, 2, true},
      {"black", 0x31, {0, 1}, 1, {0, 1}, 3, false},
  };
  const std::vector<CountedInk> kSixInks = {
      {"cyan", 0x33, {1}, 0, {0}, 0, true},
      {"magenta", 0x33, {2}, 0, {1}, 1, true},
      {"yellow", 0x33, {3}, 0, {2}, 2, true},
      {"light cyan", 0x32, {1}, 1, {1}, 3, false},
      {"photo black", 0x32, {2}, 1, {0}, 5, false},
      {"light magenta", 0x32, {3}, 1, {2}, 4, false},
  };
  const std::vector<CountedInk> kColourAlone(kColourAndBlack.begin(), kColourAndBlack.begin() + 3);
  // At best quality on glossy paper the photo page takes no photo black,
  // and not every band of it takes yellow.
  std::vector<CountedInk> kPhotoGlossy = kSixInks;
  kPhotoGlossy[4].inked = false;
  kPhotoGlossy[2].everyBand = false;
  const struct Case {
    const char* name;
    Job job;
    uint32_t width, rowsPerLine;
    const std::vector<CountedInk>* inks;
    // The swaths carry the raster's columns x with x mod columnStep = 0: a
    // head that fires at half the columns' resolution in a mode of a single
    // column phase never reaches the odd columns.
    uint32_t columnStep = 1;
    uint32_t height = 120;
  } kCases[] = {
      {"normal, plain", {RF_RGBCONTONE_RGBRGB, PQ_NORMAL, MT_PLAIN, 600, 600, CT_K}, 203, 2, &kColourAndBlack},
      {"best, plain", {RF_RGBCONTONE_RGBRGB, PQ_BEST, MT_PLAIN, 600, 600, CT_K}, 200, 2, &kColourAndBlack},
      {"best, plain, planes of 51 bytes", {RF_RGBCONTONE_RGBRGB, PQ_BEST, MT_PLAIN, 600, 600, CT_K}, 203, 2, &kColourAndBlack},
      {"draft, photo cartridge", {RF_RGBCONTONE_RGBRGB, PQ_QUICK_PRINT, MT_PLAIN, 300, 300, CT_Kcm}, 203, 2, &kSixInks},
      {"normal, photo cartridge", {RF_RGBCONTONE_RGBRGB, PQ_NORMAL, MT_PLAIN, 600, 600, CT_Kcm}, 203, 2, &kSixInks},
      {"better, photo cartridge", {RF_RGBCONTONE_RGBRGB, PQ_BETTER, MT_PLAIN, 600, 600, CT_Kcm}, 203, 2, &kSixInks},
      // Better on coated paper: 2400 columns, eight passes of the 1200-dpi
      // mode with one column phase: the colour head fires at 1200 dpi, the
      // black head every fourth column, two to each of its nozzle columns,
      // so the swaths hold the even columns of the 2400-dpi planes.
      {"better, coated", {RF_RGBCONTONE_RGBRGB, PQ_BETTER, MT_COATED, 600, 600, CT_K}, 203, 2, &kColourAndBlack, 2},
      // A plane of an odd number of bytes (101 for 201 pixels) ends within
      // the heads' two-column units: its last byte prints too.
      {"better, coated, planes of 101 bytes", {RF_RGBCONTONE_RGBRGB, PQ_BETTER, MT_COATED, 600, 600, CT_K}, 201, 2,
       &kColourAndBlack, 2},
      // Pages of 2400 rows an inch, four to each line: best quality on
      // glossy paper (the colour head alone, 2400 columns) and with the
      // photo cartridge (six inks, 1200 columns). The pages are long enough
      // that their rows pass twice their lines and a head's height.
      {"best, glossy, 2400 rows an inch", {RF_RGBCONTONE_RGBRGB, PQ_BEST, MT_GLOSSY, 600, 600, CT_K}, 203, 4,
       &kColourAlone, 1, 720},
      {"best, glossy, photo cartridge, 2400 rows an inch",
       {RF_RGBCONTONE_RGBRGB, PQ_BEST, MT_GLOSSY, 600, 600, CT_Kcm}, 203, 4, &kPhotoGlossy, 1, 720},
  };
  for (const Case& c : kCases) {
    const uint32_t height = c.height;
    std::vector<uint64_t> swathDots;
    for (Mode mode : {Mode::kSwath, Mode::kRaster}) {
      SCOPED_TRACE(std::string(c.name) + (mode == Mode::kSwath ? ", swath mode" : ", raster mode"));
      Fresh();
      Configure(mode, false);
      Bytes page(uint64_t{c.width} * 3 * height);
      for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(c.width, height, y, page.data() + uint64_t{y} * c.width * 3);
      Print(c.job, c.width, height, c.width * 3, page);
      if (HasFatalFailure()) return;
      const hpedecode::Page got = Decode();
      const uint32_t rows = c.rowsPerLine * height;
      if (mode == Mode::kSwath) {
        ASSERT_FALSE(got.raster);
        hpedecode::PlacedPage placed;
        std::string error;
        ASSERT_TRUE(hpedecode::PlaceSwathDots(got, 'r', placed, error)) << error;
        EXPECT_EQ(placed.outside, 0u);
        EXPECT_EQ(placed.repeated, 0u);
        uint64_t reported = 0;
        for (const auto& slot : drops_.Slot) {
          for (uint32_t d : slot.ab4DropCount) reported += d;
        }
        EXPECT_EQ(got.SwathDots(), reported);
        for (const CountedInk& ink : *c.inks) {
          SCOPED_TRACE(ink.name);
          uint64_t decoded = 0, counted = 0;
          for (uint8_t colour : ink.colours) decoded += got.SwathDots(ink.head, colour);
          for (int d : ink.drops) counted += drops_.Slot[ink.slot].ab4DropCount[d];
          EXPECT_EQ(counted > 0, ink.inked);
          EXPECT_EQ(decoded, counted);
          swathDots.push_back(decoded);
          if (!ink.inked) continue;
          const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colours[0]);
          ASSERT_NE(plane, nullptr);
          EXPECT_EQ(plane->Dots(), decoded);
          if (!ink.everyBand) continue;
          EXPECT_EQ(BlankBands(rows, [&](uint32_t y) {
                      for (uint32_t x = 0; x < plane->width; ++x) {
                        if (plane->Dot(x, y)) return true;
                      }
                      return false;
                    }),
                    0u);
        }
        continue;
      }
      ASSERT_TRUE(got.raster);
      ASSERT_EQ(got.planeCount, c.inks->size());
      ASSERT_EQ(got.lines, rows);
      ASSERT_EQ(swathDots.size(), c.inks->size());
      for (size_t i = 0; i < c.inks->size(); ++i) {
        const CountedInk& ink = (*c.inks)[i];
        SCOPED_TRACE(ink.name);
        EXPECT_EQ(RasterDotsEvery(got, ink.plane, c.columnStep), swathDots[i]);
        // The columns the swaths leave out do hold dots of the page.
        if (c.columnStep > 1) {
          EXPECT_GT(got.RasterDots(ink.plane), swathDots[i]);
        }
        if (!ink.everyBand) continue;
        const std::vector<uint8_t>& plane = got.planes[ink.plane];
        EXPECT_EQ(BlankBands(rows, [&](uint32_t y) {
                    return hpedecode::CountDots(plane.data() + uint64_t{y} * got.planeBytes, got.planeBytes) != 0;
                  }),
                  0u);
      }
    }
  }
}

}  // namespace
