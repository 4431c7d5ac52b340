// EColorInline in a harness over colour tables made by the table writer: the
// page set-up and its errors, ink sets and plane counts, line repeats,
// conversion of RGB, RGBM and gray lines, kept buffers, and the
// colour-correction hook through the recording stand-in.
#include "engine/image/elements/EColorInline.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CoCoStandIn.h"
#include "TestPlugin.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "tests/support/ElementHarness.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using image_test::g_cocoLog;
using image_test::Line;

// The 1D letter of each ink set's plane count.
char CurveLetter(char ink) {
  // Maps each ink set of the table to the bin letter whose plane count matches it, so ink set 'H',
  // which has four planes, gets 'D', and 'A' and 'F', with one plane each, get 'A'; 'D' is the
  // only ink set that falls to the default.
  switch (ink) {
    case 'A':
    case 'F': return 'A';
    case 'G':
    case 'b': return 'C';
    case 'H':
    case 'c': return 'D';
    case 'I': return 'E';
    case 'B':
    case 'C': return 'F';
    default: return 'G';
  }
}

// Curve bins: plane p, entry i holds (3 i + 17 p + salt) mod 256, the salt
// telling the four bins of an ink set apart: 0 photo natural, 50 photo
// vivid, 100 graphic natural, 150 graphic vivid.
constexpr int kSaltPhotoNatural = 0, kSaltPhotoVivid = 50, kSaltGraphicNatural = 100, kSaltGraphicVivid = 150;

// Builds the bin plane by plane, 256 entries each; the uint8_t cast wraps the sum, so plane 1,
// entry 137, salt 0 holds 411 + 17 = 428, stored as 172.
std::vector<uint8_t> CurveBin(char letter, int salt) {
  const unsigned planes = vsd::colortable::PlanesOfLetter(letter);
  std::vector<uint8_t> bin(256 * planes);
  for (unsigned p = 0; p < planes; ++p)
    for (unsigned i = 0; i < 256; ++i) bin[p * 256 + i] = uint8_t(3 * i + 17 * p + salt);
  return bin;
}

// A "LUT3" table with dimensions D (ink set), F (preference), C (intent);
// `letterFor` may override an ink set's bin letter.
std::vector<uint8_t> MakeTable(char overrideInk = 0, char overrideLetter = 0) {
  // Keys are one letter per dimension: ink set, then preference ('N' natural, 'V' vivid), then
  // intent ('M' photo, 'N' graphic), so "HVN" is ink set H's graphic vivid bin.
  vsd::colortable::Lut3Writer w({{'D', "ABCDFGHIbc"}, {'F', "NV"}, {'C', "MN"}});
  for (char ink : std::string("ABCDFGHIbc")) {
    // Only the ink set named by `overrideInk` gets the other letter. SetUpErrors passes 'A' and
    // 'D' to give the one-plane ink set a four-plane bin.
    const char letter = ink == overrideInk ? overrideLetter : CurveLetter(ink);
    const struct {
      char f, c;
      int salt;
    } keys[] = {{'N', 'M', kSaltPhotoNatural}, {'V', 'M', kSaltPhotoVivid}, {'N', 'N', kSaltGraphicNatural},
                {'V', 'N', kSaltGraphicVivid}};
    for (const auto& k : keys) {
      // Each of the ten ink sets gets four separate bins, 40 in all, each with its own salt; a
      // negative id means AddBin refused the bin, and error() says why.
      const int id = w.AddBin(CurveBin(letter, k.salt), letter);
      EXPECT_GE(id, 0) << w.error();
      EXPECT_TRUE(w.Set(std::string{ink, k.f, k.c}, id));
    }
  }
  // Returns the finished table bytes, which the fixture writes to a file for the element to open.
  return w.Build();
}

// Holds a unique directory under the gtest temporary directory for one fixture; the destructor
// removes the files made through Write, then the directory itself.
class TempDir {
 public:
  TempDir() {
    std::string pattern = testing::TempDir() + "colorinlineXXXXXX";
    // mkdtemp fills in the XXXXXX of `pattern` in place and returns null on failure, in which case
    // the path stays empty.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(path_.c_str());
  }
  // An empty `bytes` gives a zero-length file. The path is recorded even when fopen fails, so the
  // destructor still tries to remove it.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string p = path_ + "/" + name;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    files_.push_back(p);
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// Defaults form a page that sets up without error: an RGB line format, ink set H with four planes,
// six pixels wide and 300 dpi; tests change only the fields they exercise.
struct Page {
  int format = 1;
  int family = 5, descriptor = 4;  // ink set "H", 4 planes, nominal 300
  unsigned width = 6, resolution = 300, alternate = 0;
  int preference = CP_AUTOMATIC, intent = PI_PHOTO;
  // StartPage sends the raw media type as `media + 1`, so the colour-correction test can tell the
  // mapped value from the raw one.
  int subFamily = 3, media = 2, quality = 3;
  unsigned cocoOnOff = 0, cocoTest = 0;
  // Empty blocks reach the element as null pointers with length zero.
  std::vector<uint8_t> colourBlock, photoBlock;
};

// Steps run in this order: the test factory goes in before Start so the element can create classes
// by name, the recorder is attached after Start, and the table and its framework property are set
// before any page.
struct Fixture {
  // The default argument builds a full table anew for each fixture; SetUpErrors passes broken or
  // empty tables instead.
  explicit Fixture(const std::vector<uint8_t>& table = MakeTable()) : h(new EColorInline) {
    image_test::InstallTestFactory(h.Framework());
    h.Element().m_Properties.SetProperty("Name", "colour");
    EXPECT_EQ(1, h.Start());
    h.Output().KeepCopies(false);
    image_test::RecordLines(h.Output(), &lines);
    tablePath = dir.Write("table.lut", table);
    // The framework property names the table without its ".lut" ending, while the file on disk is
    // "table.lut".
    h.Framework().m_Properties.SetProperty("ColorTableFilename", (dir.path() + "/table").c_str());
    // g_cocoLog is shared by every fixture, so it is cleared here to leave only this test's
    // creations and calls.
    g_cocoLog.Clear();
  }
  EColorInline& E() { return static_cast<EColorInline&>(h.Element()); }
  // With a null class name the document start carries no "CoCoClassName" property at all; the
  // return value is the element's result for the push.
  VCOM::Byte4Type StartDoc(const char* cocoClass) {
    QStartDoc doc;
    if (cocoClass) doc.m_Properties.SetProperty("CoCoClassName", cocoClass);
    return h.Push(&doc);
  }
  // Each Page field goes into the page-start properties; the ink set comes only from the
  // descriptor block's "CMYKBinaryDescriptor".
  VCOM::Byte4Type StartPage(const Page& pg) {
    QStartPage page;
    VCOM::PROPERTIES& p = page.m_Properties;
    p.SetProperty("HPERasterFormat", pg.format);
    p.SetProperty("PrinterFamily", pg.family);
    p.SetProperty("PrinterSubFamily", pg.subFamily);
    p.SetProperty("PrintableWidth", pg.width);
    p.SetProperty("VerticalInputResolution", pg.resolution);
    p.SetProperty("UseAlternateModes", pg.alternate);
    p.SetProperty("ColorPreference", pg.preference);
    p.SetProperty("PageIntent", pg.intent);
    p.SetProperty("MediaType", pg.media);
    p.SetProperty("RawMediaType", pg.media + 1);
    p.SetProperty("PrintQuality", pg.quality);
    p.SetProperty("CoCoOnOff", pg.cocoOnOff);
    p.SetProperty("CoCoTest", pg.cocoTest);
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", pg.descriptor);
    // The blocks are copied into the fixture so the message's data pointers stay valid after the
    // push, for as long as the fixture lives.
    colour = pg.colourBlock;
    photo = pg.photoBlock;
    page.m_pbColorCoCoData = colour.empty() ? nullptr : colour.data();
    page.m_b4ColorCoCoDataLength = uint32_t(colour.size());
    page.m_pbPhotoCoCoData = photo.empty() ? nullptr : photo.data();
    page.m_b4PhotoCoCoDataLength = uint32_t(photo.size());
    return h.Push(&page);
  }
  // The bytes are kept in `input` for the same reason. The byte count comes from the vector, not
  // from `pixels`, so a test can send fewer bytes than the span claims.
  VCOM::Byte4Type Line_(const std::vector<uint8_t>& bytes, uint32_t y, uint32_t s0, uint32_t e0, uint32_t pixels,
                        int format = 1) {
    input = bytes;
    QRGBContoneRaster r;
    r.m_eHPERasterFormatType = tagHPERasterFormatType(format);
    // A fixed, non-zero X start lets tests check that it is carried to the output unchanged.
    r.m_b4XStart = 9;
    r.m_b4YStart = y;
    r.m_b4XStartOffsetPixel = s0;
    r.m_b4XEndOffsetPixel = e0;
    r.m_b4PixelsPerRaster = pixels;
    r.m_b4BytesPerRaster = uint32_t(input.size());
    r.m_pbRasterData = input.data();
    return h.Push(&r);
  }
  VCOM::Byte4Type EndPage() {
    QEndPage end;
    return h.Push(&end);
  }
  // Keeps only messages of type 6, the converted lines, and leaves out page starts (2), page ends
  // (3) and errors (11).
  std::vector<Line> Rasters() const {
    std::vector<Line> out;
    for (const Line& l : lines)
      if (l.typeId == 6) out.push_back(l);
    return out;
  }
  // `dir` is declared first, so it is built before the harness and destroyed after it, and its
  // files outlive the element.
  TempDir dir;
  std::string tablePath;
  vsd::test::ElementHarness h;
  std::vector<Line> lines;
  std::vector<uint8_t> colour, photo, input;
};

// A fresh element has no ink set ('*') and a repeat count of one, and it answers a null
// DataArrived with 1. The factory makes only the exact class name "EColorInline".
TEST(EColorInline, ConstructionAndFactory) {
  EColorInline e;
  char text[64];
  e.m_Properties.GetProperty("EObjectType", text, sizeof text, "");
  EXPECT_STREQ("EColorInline", text);
  e.m_Properties.GetProperty("EObjectName", text, sizeof text, "");
  EXPECT_STREQ("EColorInline", text);
  e.m_Error.m_Properties.GetProperty("EObjectName", text, sizeof text, "");
  EXPECT_STREQ("EColorInline", text);
  EXPECT_EQ('*', e.m_eInkSet);
  EXPECT_EQ(1u, e.m_b4LineRepeat);
  EXPECT_EQ(1u, e.DataArrived(nullptr, 0));
  FACTORY::ColorInlineEnhancedLUTFactory f;
  VCOM::EObject* made = f.CreateElement("EColorInline");
  EXPECT_NE(nullptr, dynamic_cast<EColorInline*>(made));
  delete made;
  EXPECT_EQ(nullptr, f.CreateElement("EColorInline2"));
}

// RGB (100, 150, 200) gives index 137, (255, 0, 0) 95 and white 255; plane p
// of the photo-natural curve holds (3 i + 17 p) mod 256 at i.
TEST(EColorInline, ConvertsRgbLineToPlanarCmyk) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(Page()));
  // Type 2 is the forwarded page start, which shows the set-up succeeded.
  ASSERT_EQ(2, f.lines.back().typeId);
  EXPECT_EQ('H', f.E().m_eInkSet);
  // Six RGB pixels with span 1 to 4: pixel 0 and pixels 4 and 5 lie outside the span and come out
  // as zero in every plane.
  const std::vector<uint8_t> line = {1, 2, 3, 100, 150, 200, 255, 0, 0, 255, 255, 255, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(1u, f.Line_(line, 7, 1, 4, 6));
  const auto out = f.Rasters();
  ASSERT_EQ(1u, out.size());
  EXPECT_EQ(unsigned(RF_CMYKCONTONE_CCCMMMYYYKKK), out[0].format);
  EXPECT_EQ(9u, out[0].xStart);
  EXPECT_EQ(7u, out[0].y);
  EXPECT_EQ(1u, out[0].s0);
  EXPECT_EQ(4u, out[0].e0);
  EXPECT_EQ(6u, out[0].pixels);
  EXPECT_EQ(24u, out[0].bytes);
  // Planar output, six bytes per plane. Plane 0, pixel 2 has index 95, so it holds 3 × 95 = 285,
  // stored as 29; the same pixel in plane 3 holds 29 + 51 = 80.
  const std::vector<uint8_t> want = {
      0, 155, 29, 253, 0, 0,  //
      0, 172, 46, 14,  0, 0,  //
      0, 189, 63, 31,  0, 0,  //
      0, 206, 80, 48,  0, 0,
  };
  EXPECT_EQ(want, out[0].data);
}

// RGBM: with page intent 0 selectors 0 and 1 take the photo bin, the others
// the graphic bin (automatic preference: photo natural, graphic vivid).
TEST(EColorInline, ConvertsRgbmByItsSelector) {
  Fixture f;
  Page pg;
  pg.format = 4;
  pg.intent = PI_NOT_SET;
  pg.width = 3;
  ASSERT_EQ(1u, f.StartPage(pg));
  // All three pixels carry the same RGB value, so only the fourth byte, the selector, decides
  // which bin each one uses.
  const std::vector<uint8_t> line = {100, 150, 200, 0, 100, 150, 200, 1, 100, 150, 200, 2};
  EXPECT_EQ(1u, f.Line_(line, 0, 0, 3, 3, 4));
  const auto out = f.Rasters();
  ASSERT_EQ(1u, out.size());
  // index 137: photo 155 + 17 p, graphic vivid 155 + 150 + 17 p.
  const std::vector<uint8_t> want = {155, 155, 49, 172, 172, 66, 189, 189, 83, 206, 206, 100};
  EXPECT_EQ(want, out[0].data);
}

TEST(EColorInline, ConvertsGrayLine) {
  Fixture f;
  Page pg;
  pg.format = 8;
  pg.width = 2;
  pg.intent = PI_GRAPHIC;
  // A natural preference with graphic intent picks the graphic natural bin, salt 100, where
  // automatic would take vivid. For example 3 × 77 + 100 = 331 is stored as 75.
  pg.preference = CP_NATURAL;
  ASSERT_EQ(1u, f.StartPage(pg));
  EXPECT_EQ(1u, f.Line_({77, 0}, 0, 0, 2, 2, 8));
  const auto out = f.Rasters();
  ASSERT_EQ(1u, out.size());
  // index = g; graphic natural: 3 g + 17 p + 100.
  const std::vector<uint8_t> want = {75, 100, 92, 117, 109, 134, 126, 151};
  EXPECT_EQ(want, out[0].data);
}

TEST(EColorInline, InkSetLettersAndPlanes) {
  struct Case {
    int family, descriptor;
    char letter;
    unsigned planes;
  } cases[] = {
      {4, 5, 'A', 1},   {4, 6, 'B', 7},   {4, 7, 'C', 7},   {4, 115, 'D', 9}, {5, 2, 'F', 1},
      {5, 149, 'G', 3}, {5, 150, 'H', 4}, {5, 133, 'I', 6}, {6, 122, 'A', 1}, {6, 145, 'b', 3},
      {6, 148, 'c', 4},
  };
  // Each case gets a fresh fixture, so no ink set or buffer carries over from the case before;
  // bytes per line must be planes times the width of 10.
  for (const Case& c : cases) {
    Fixture f;
    Page pg;
    pg.family = c.family;
    pg.descriptor = c.descriptor;
    pg.resolution = 300;
    pg.width = 10;
    ASSERT_EQ(1u, f.StartPage(pg)) << c.family << "/" << c.descriptor;
    EXPECT_EQ(c.letter, f.E().m_eInkSet) << c.family << "/" << c.descriptor;
    EXPECT_EQ(c.planes * 10, f.E().m_OutputRaster.m_b4BytesPerRaster) << c.family << "/" << c.descriptor;
  }
}

// Each failing step of the page set-up: the error message goes on instead of
// the page start, and the page's lines fail with it.
TEST(EColorInline, SetUpErrors) {
  struct Case {
    const char* why;
    Page page;
    std::vector<uint8_t> table;
    VCOM::Byte4Type id;
    const char* text;
  } cases[] = {
      {"no table", Page(), {}, 42, "Cannot open table"},
      {"broken header", Page(), {'L', 'U', 'T', '3', 0, 0}, 42, "Cannot read header"},
      {"family 4 descriptor 10", [] { Page p; p.family = 4; p.descriptor = 10; return p; }(), MakeTable(), 42,
       "Cannot set cartridge types"},
      {"family 9", [] { Page p; p.family = 9; return p; }(), MakeTable(), 42, "Cannot set cartridge types"},
      {"BGR", [] { Page p; p.format = 2; return p; }(), MakeTable(), 42, "Invalid raster format"},
      {"no preference", [] { Page p; p.preference = CP_NOT_SET; return p; }(), MakeTable(), 42,
       "Cannot read color table from file"},
      {"family 6 descriptor 7, ink set still '*'", [] { Page p; p.family = 6; p.descriptor = 7; return p; }(),
       MakeTable(), 42, "Cannot read color table from file"},
      {"bin wider than the ink set", [] { Page p; p.family = 4; p.descriptor = 5; return p; }(),
       MakeTable('A', 'D'), 44, "EColorInline::m_eAlgorithmType not supported"},
      {"resolution 0", [] { Page p; p.resolution = 0; return p; }(), MakeTable(), 15,
       "VerticalInputResolution is set to zero"},
      // 600 dpi rows at 1200 dpi input: each line would be repeated 0 times,
      // and the page would print empty.
      {"resolution above the mode's", [] { Page p; p.family = 4; p.descriptor = 8; p.resolution = 1200; return p; }(),
       MakeTable(), 15, "VerticalInputResolution is above the mode's"},
  };
  for (const Case& c : cases) {
    Fixture f(c.table);
    // The fixture wrote an empty table.lut; removing it leaves no table file to open.
    if (c.table.empty()) std::remove(f.tablePath.c_str());
    EXPECT_EQ(0u, f.StartPage(c.page)) << c.why;
    ASSERT_EQ(1u, f.lines.size()) << c.why;
    EXPECT_EQ(11, f.lines[0].typeId) << c.why;
    EXPECT_EQ(c.id, f.lines[0].errorId) << c.why;
    EXPECT_EQ(c.text, f.lines[0].errorText) << c.why;
    EXPECT_EQ("EColorInline", f.lines[0].errorElement) << c.why;
    // After any failure the element holds neither a table reader nor an input raster.
    EXPECT_EQ(nullptr, f.E().m_pReadLUT) << c.why;
    EXPECT_EQ(nullptr, f.E().m_pInputRaster) << c.why;
    // A line on a failed page returns 0 and sends a second error message with the same id.
    EXPECT_EQ(0u, f.Line_(std::vector<uint8_t>(18, 0), 0, 0, 6, 6)) << c.why;
    ASSERT_EQ(2u, f.lines.size()) << c.why;
    EXPECT_EQ(c.id, f.lines[1].errorId) << c.why;
    // The page end still succeeds and is forwarded as type 3.
    EXPECT_EQ(1u, f.EndPage()) << c.why;
    EXPECT_EQ(3, f.lines.back().typeId) << c.why;
  }
}

// Family 6 keeps the last page's ink set for a descriptor it does not list,
// loads that ink set's bins, and has no plane count to size a new line.
TEST(EColorInline, Family6UnlistedDescriptorKeepsTheInkSet) {
  Fixture f;
  Page first;
  first.family = 6;
  first.descriptor = 145;  // "b"
  // The first page sets the ink set to 'b' and ends normally, so the next page starts from that
  // state.
  ASSERT_EQ(1u, f.StartPage(first));
  ASSERT_EQ(1u, f.EndPage());
  Page second = first;
  second.descriptor = 7;
  // Descriptor 7 is not listed for family 6, so the ink set stays 'b' and the page fails with
  // error 8.
  EXPECT_EQ(0u, f.StartPage(second));
  EXPECT_EQ('b', f.E().m_eInkSet);
  EXPECT_EQ(8u, f.lines.back().errorId);
  EXPECT_EQ("Cannot create Color Object.", f.lines.back().errorText);
}

TEST(EColorInline, LineWithoutAPageFails) {
  Fixture f;
  EXPECT_EQ(0u, f.Line_(std::vector<uint8_t>(18, 0), 0, 0, 6, 6));
  EXPECT_EQ(11, f.lines.back().typeId);
  // A line before any page fails with an error message of type 11.
  EXPECT_EQ(1u, f.EndPage());  // only forwarded
}

TEST(EColorInline, LineRepeatCount) {
  struct Case {
    int family, descriptor;
    unsigned resolution, alternate, repeat;
  } cases[] = {
      {4, 48, 600, 0, 2}, {4, 5, 600, 0, 1},  {4, 52, 300, 2, 2},  {4, 52, 300, 0, 4},  {4, 52, 300, 1, 4},
      {5, 2, 300, 0, 1},  {5, 81, 600, 0, 4}, {6, 145, 600, 0, 4}, {6, 6, 600, 0, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    Page pg;
    pg.family = c.family;
    pg.descriptor = c.descriptor;
    pg.resolution = c.resolution;
    pg.alternate = c.alternate;
    ASSERT_EQ(1u, f.StartPage(pg));
    EXPECT_EQ(c.repeat, f.E().m_b4LineRepeat) << c.family << "/" << c.descriptor;
    EXPECT_EQ(1u, f.Line_(std::vector<uint8_t>(18, 10), 5, 0, 6, 6));
    const auto out = f.Rasters();
    ASSERT_EQ(c.repeat, out.size());
    for (unsigned i = 0; i < c.repeat; ++i) EXPECT_EQ(5 * c.repeat + i, out[i].y);
  }
}

TEST(EColorInline, RepeatedSendsAllHappenAndTheLastResultCounts) {
  Fixture f;
  Page pg;
  pg.family = 4;
  pg.descriptor = 48;
  pg.resolution = 600;
  ASSERT_EQ(1u, f.StartPage(pg));
  f.h.Output().SetResult(0);
  EXPECT_EQ(0u, f.Line_(std::vector<uint8_t>(18, 10), 3, 0, 6, 6));
  EXPECT_EQ(2u, f.Rasters().size());
  EXPECT_EQ(7u, f.Rasters()[1].y);
}

// A span past the printable width or the line's bytes converts only what
// both hold.
TEST(EColorInline, SpansAreKeptInsideTheLineAndThePlanes) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(Page()));  // width 6
  // Ten pixels and 30 bytes on a six-pixel page: the end is cut to 6 and the output stays at 4
  // planes × 6 = 24 bytes.
  EXPECT_EQ(1u, f.Line_(std::vector<uint8_t>(30, 0), 0, 0, 10, 10));
  auto out = f.Rasters();
  ASSERT_EQ(1u, out.size());
  EXPECT_EQ(6u, out[0].e0);
  EXPECT_EQ(24u, out[0].bytes);
  // Nine bytes hold three RGB pixels, so the end of span 0 to 6 is cut to 3.
  EXPECT_EQ(1u, f.Line_(std::vector<uint8_t>(9, 0), 1, 0, 6, 6));  // 3 pixels of bytes
  out = f.Rasters();
  EXPECT_EQ(3u, out[1].e0);
}

// A page that starts while the last page's buffer still exists keeps it only
// when it holds the new page's planes.
TEST(EColorInline, KeptBufferGrowsForMorePlanes) {
  // Pages start here without an EndPage between them, so the output buffer of the page before is
  // still held.
  Fixture f;
  Page one;
  one.family = 4;
  one.descriptor = 5;  // "A": 1 plane
  one.width = 8;
  ASSERT_EQ(1u, f.StartPage(one));
  Page seven = one;
  seven.descriptor = 7;  // "C": 7 planes, same width
  // One plane × 8 bytes cannot hold seven planes, so the buffer grows to 7 × 8 = 56 bytes.
  ASSERT_EQ(1u, f.StartPage(seven));
  EXPECT_EQ(56u, f.E().m_OutputRaster.m_b4BytesPerRaster);
  EXPECT_EQ(1u, f.Line_(std::vector<uint8_t>(24, 40), 0, 0, 8, 8));
  EXPECT_EQ(56u, f.Rasters().back().bytes);
  Page narrow = seven;
  narrow.width = 4;  // the buffer is kept; the line is the new page's
  // The narrower page reuses the 56-byte buffer but reports its own size, 7 × 4 = 28 bytes over 4
  // pixels.
  ASSERT_EQ(1u, f.StartPage(narrow));
  EXPECT_EQ(28u, f.E().m_OutputRaster.m_b4BytesPerRaster);
  EXPECT_EQ(4u, f.E().m_OutputRaster.m_b4PixelsPerRaster);
  // The page end frees the buffer and sets the allocated width back to zero.
  EXPECT_EQ(1u, f.EndPage());
  EXPECT_EQ(0u, f.E().m_b4AllocatedWidth);
  EXPECT_EQ(nullptr, f.E().m_OutputRaster.m_pbRasterData);
}

TEST(EColorInline, ColourCorrectionOncePerDistinctBin) {
  Fixture f;
  std::vector<uint8_t> coco(kCoCoDataSize);
  // The pattern wraps at 256, which fills the whole file with varied bytes so the data each call
  // receives can be compared in full.
  for (size_t i = 0; i < coco.size(); ++i) coco[i] = uint8_t(i * 7);
  f.h.Framework().m_Properties.SetProperty("CoCoDataFilename", f.dir.Write("coco.lut", coco).c_str());
  ASSERT_EQ(1u, f.StartDoc("HollundCoCo"));
  ASSERT_EQ(1, g_cocoLog.made);
  Page pg;
  pg.format = 4;
  // With no intent and automatic preference, the photo natural and graphic vivid bins are both in
  // use. They are two distinct bins, so the hook runs exactly twice.
  pg.intent = PI_NOT_SET;  // photo and graphic bins
  pg.cocoOnOff = 1;
  pg.cocoTest = 1;
  pg.colourBlock = {9, 1, 2, 3};
  pg.photoBlock = {8, 4};
  ASSERT_EQ(1u, f.StartPage(pg));
  ASSERT_EQ(2u, g_cocoLog.calls.size());
  EXPECT_NE(g_cocoLog.calls[0].bin, g_cocoLog.calls[1].bin);
  for (const auto& c : g_cocoLog.calls) {
    EXPECT_EQ(pg.colourBlock, c.colour);
    EXPECT_EQ(pg.photoBlock, c.photo);
    EXPECT_EQ(coco, c.data);
    EXPECT_EQ(MT_COATED, c.media);  // the mapped media type, not the raw one
    EXPECT_EQ('H', c.inkSet);
    EXPECT_EQ(PQ_BETTER, c.quality);
    EXPECT_EQ(1, c.cocoTest);
    EXPECT_EQ('D', c.letter);
    EXPECT_EQ(3u, unsigned(c.subFamily));
  }
  // The hook runs before the page start goes on.
  EXPECT_EQ(2, f.lines.back().typeId);
  // The document end destroys the correction object and clears the element's pointer to it.
  QEndDoc end;
  EXPECT_EQ(1u, f.h.Push(&end));
  EXPECT_EQ(1, g_cocoLog.destroyed);
  EXPECT_EQ(nullptr, f.E().m_pCoCo);
}

// Each case removes one condition for colour correction. The page still starts with 1, but the
// hook is never called.
TEST(EColorInline, ColourCorrectionSkipped) {
  struct Case {
    const char* why;
    const char* cocoClass;
    unsigned onOff;
    std::vector<uint8_t> colour;
    size_t fileSize;
  } cases[] = {
      {"no object", nullptr, 1, {1, 2}, kCoCoDataSize},
      {"unknown class", "NoSuchCoCo", 1, {1, 2}, kCoCoDataSize},
      {"switched off", "HollundCoCo", 0, {1, 2}, kCoCoDataSize},
      {"no colour block", "HollundCoCo", 1, {}, kCoCoDataSize},
      {"no data file", "HollundCoCo", 1, {1, 2}, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    // A file size of zero points the property at a path that is never written.
    if (c.fileSize)
      f.h.Framework().m_Properties.SetProperty("CoCoDataFilename",
                                               f.dir.Write("coco.lut", std::vector<uint8_t>(c.fileSize, 1)).c_str());
    else
      f.h.Framework().m_Properties.SetProperty("CoCoDataFilename", (f.dir.path() + "/missing.lut").c_str());
    EXPECT_EQ(1u, f.StartDoc(c.cocoClass)) << c.why;
    Page pg;
    pg.cocoOnOff = c.onOff;
    pg.colourBlock = c.colour;
    EXPECT_EQ(1u, f.StartPage(pg)) << c.why;
    EXPECT_EQ(0u, g_cocoLog.calls.size()) << c.why;
  }
}

// A short correction data file is used as read: its bytes, then zeros up
// to the full size, reach every bin's correction.
TEST(EColorInline, ShortColourCorrectionFileIsUsedAsRead) {
  // Sizes of one byte and one short of the full size. Each file byte has its high bit set, so it
  // differs from the zero padding that must follow it.
  for (size_t size : {size_t{1}, size_t{kCoCoDataSize - 1}}) {
    SCOPED_TRACE(size);
    Fixture f;
    std::vector<uint8_t> file(size);
    for (size_t i = 0; i < size; ++i) file[i] = uint8_t(0x80 | (i * 13));
    f.h.Framework().m_Properties.SetProperty("CoCoDataFilename", f.dir.Write("coco.lut", file).c_str());
    ASSERT_EQ(1u, f.StartDoc("HollundCoCo"));
    Page pg;
    pg.cocoOnOff = 1;
    pg.colourBlock = {1, 2};
    ASSERT_EQ(1u, f.StartPage(pg));
    ASSERT_FALSE(g_cocoLog.calls.empty());
    std::vector<uint8_t> want(kCoCoDataSize, 0);
    std::copy(file.begin(), file.end(), want.begin());
    for (const auto& c : g_cocoLog.calls) EXPECT_EQ(want, c.data);
  }
}

// Each document start releases the object held before and makes a new one; a document end destroys
// the object even when no page was printed.
TEST(EColorInline, DocumentLifeOfTheCorrectionObject) {
  Fixture f;
  QEndDoc end;
  ASSERT_EQ(1u, f.StartDoc("HollundCoCo"));
  ASSERT_EQ(1u, f.StartDoc("HollundCoCo"));  // the first object is released
  EXPECT_EQ(2, g_cocoLog.made);
  EXPECT_EQ(1, g_cocoLog.destroyed);
  EXPECT_EQ(1u, f.h.Push(&end));  // no page printed
  EXPECT_EQ(2, g_cocoLog.destroyed);
  ASSERT_EQ(1u, f.StartDoc("HollundCoCo"));
  f.h.Output().SetResult(0);
  // With no class name no new object is made, the third object is still released, and the call
  // returns the forwarded result, 0.
  EXPECT_EQ(0u, f.StartDoc(nullptr));  // the forward's result
  EXPECT_EQ(3, g_cocoLog.destroyed);
}

}  // namespace
