// ERasterExpansionAlgorithm in a harness: which pages are expanded, the worked
// 1000 x 1500 page row by row, row factors, the error of a zero printable
// height, and rows or set-ups that cannot be expanded safely.
#include "engine/image/elements/ERasterExpansionAlgorithm.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestPlugin.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "tests/support/ElementHarness.h"

namespace {

using image_test::Line;

struct PageSettings {
  unsigned edgeToEdge = 1, expand = 1, height = 1500, width = 1000;
  unsigned top = 12, bottom = 12, left = 10, right = 10;
  unsigned resolution = 600, alternate = 0;
  int family = 4, descriptor = 5;  // row factor 1
  unsigned slot2 = 0;
};

struct Fixture {
  Fixture() : h(new ERasterExpansionAlgorithm) {
    EXPECT_EQ(1, h.Start());
    h.Output().KeepCopies(false);
    image_test::RecordLines(h.Output(), &lines);
  }
  ERasterExpansionAlgorithm& E() { return static_cast<ERasterExpansionAlgorithm&>(h.Element()); }
  VCOM::Byte4Type StartPage(const PageSettings& s) {
    QStartPage page;
    VCOM::PROPERTIES& p = page.m_Properties;
    p.SetProperty("EdgeToEdge", s.edgeToEdge);
    p.SetProperty("ExpandRasters", s.expand);
    p.SetProperty("PrintableHeight", s.height);
    p.SetProperty("PrintableWidth", s.width);
    p.SetProperty("TopOverSprayPixels", s.top);
    p.SetProperty("BottomOverSprayPixels", s.bottom);
    p.SetProperty("LeftOverSprayPixels", s.left);
    p.SetProperty("RightOverSprayPixels", s.right);
    p.SetProperty("VerticalInputResolution", s.resolution);
    p.SetProperty("UseAlternateModes", s.alternate);
    p.SetProperty("PrinterFamily", s.family);
    p.SetProperty("Slot2CartridgeType", s.slot2);
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", s.descriptor);
    return h.Push(&page);
  }
  // A planar row of `planes` planes of `width` pixels; plane p, pixel x holds
  // 1 + (x + 7p) % 250.
  VCOM::Byte4Type Row(uint32_t y, uint32_t width, uint32_t planes = 4, uint32_t s0 = 0, uint32_t e0 = ~0u,
                      uint32_t pixels = ~0u) {
    data.assign(size_t(planes) * width, 0);
    for (uint32_t p = 0; p < planes; ++p)
      for (uint32_t x = 0; x < width; ++x) data[p * width + x] = uint8_t(1 + (x + 7 * p) % 250);
    QCMYKContoneRaster r;
    r.m_eHPERasterFormatType = RF_CMYKCONTONE_CCCMMMYYYKKK;
    r.m_b4XStart = 5;
    r.m_b4YStart = y;
    r.m_b4XStartOffsetPixel = s0;
    r.m_b4XEndOffsetPixel = e0 == ~0u ? width : e0;
    r.m_b4PixelsPerRaster = pixels == ~0u ? width : pixels;
    r.m_b4BytesPerRaster = uint32_t(data.size());
    r.m_pbRasterData = data.data();
    return h.Push(&r);
  }
  size_t RasterCount() const {
    size_t n = 0;
    for (const Line& l : lines) n += l.typeId == 6;
    return n;
  }
  std::vector<Line> Rasters() const {
    std::vector<Line> out;
    for (const Line& l : lines)
      if (l.typeId == 6) out.push_back(l);
    return out;
  }
  vsd::test::ElementHarness h;
  std::vector<Line> lines;
  std::vector<uint8_t> data;
};

TEST(ERasterExpansionAlgorithm, ConstructionAndFactory) {
  ERasterExpansionAlgorithm e;
  char text[64];
  e.m_Properties.GetProperty("EObjectType", text, sizeof text, "");
  EXPECT_STREQ("ERasterExpansionAlgorithm", text);
  e.m_Properties.GetProperty("Name", text, sizeof text, "");
  EXPECT_STREQ("ERasterExpansionAlgorithm", text);
  EXPECT_EQ(1u, e.m_b4RowFactor);
  FACTORY::REAFactory f;
  VCOM::EObject* made = f.CreateElement("ERasterExpansionAlgorithm");
  EXPECT_NE(nullptr, dynamic_cast<ERasterExpansionAlgorithm*>(made));
  delete made;
  EXPECT_EQ(nullptr, f.CreateElement("REA"));
}

TEST(ERasterExpansionAlgorithm, WorkedPageSetUp) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(PageSettings()));
  ERasterExpansionAlgorithm& e = f.E();
  EXPECT_EQ(1500u, e.m_b4Scale);
  EXPECT_EQ(1020u, e.m_b4ExpandedWidth);
  EXPECT_EQ(1524u, e.m_b4KeptHeight);
  EXPECT_EQ(3, e.m_b2TopTrim);
  EXPECT_EQ(30, e.m_Expansion.m_b2ExtraRows);
  EXPECT_EQ(20, e.m_Expansion.m_b2ExtraColumns);
  ASSERT_EQ(1u, f.lines.size());
  EXPECT_EQ(2, f.lines[0].typeId);
}

// 1500 input rows leave as 1524 rows numbered 0 to 1523: rows 0..2 fall in
// the top trim, row 49 is doubled, the rows past 1523 are cut.
TEST(ERasterExpansionAlgorithm, WorkedPageRows) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(PageSettings()));
  for (uint32_t y = 0; y < 1500; ++y) {
    const size_t before = f.RasterCount();
    EXPECT_EQ(1u, f.Row(y, 1000)) << y;
    const size_t sent = f.RasterCount() - before;
    if (y < 3) EXPECT_EQ(0u, sent) << y;
    if (y == 49 || y == 99) EXPECT_EQ(2u, sent) << y;
    if (y == 50) EXPECT_EQ(1u, sent);
  }
  const auto rows = f.Rasters();
  ASSERT_EQ(1524u, rows.size());
  for (uint32_t i = 0; i < rows.size(); ++i) ASSERT_EQ(i, rows[i].y);
  // Input row 49 became expanded rows 49 and 50, less the trim of 3.
  EXPECT_EQ(46u, rows[46].y);
  const Line& first = rows[0];
  EXPECT_EQ(1020u, first.pixels);
  EXPECT_EQ(4u * 1020, first.bytes);
  EXPECT_EQ(0u, first.s0);
  EXPECT_EQ(1020u, first.e0);
  EXPECT_EQ(5u, first.xStart);
  for (uint32_t p = 0; p < 4; ++p) {
    const uint8_t* d = &first.data[p * 1020];
    auto src = [p](uint32_t x) { return uint8_t(1 + (x + 7 * p) % 250); };
    EXPECT_EQ(src(49), d[49]);
    EXPECT_EQ(src(49), d[50]);
    EXPECT_EQ(src(50), d[51]);
    EXPECT_EQ(src(999), d[1018]);
    EXPECT_EQ(src(999), d[1019]);
  }
  QEndPage end;
  EXPECT_EQ(1u, f.h.Push(&end));
  EXPECT_EQ(nullptr, f.E().m_pbPlaneBuffer.get());
}

TEST(ERasterExpansionAlgorithm, PartialSpanStaysWhiteOutside) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(PageSettings()));
  f.Row(100, 1000, 3, 100, 200);
  const auto rows = f.Rasters();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(102u, rows[0].s0);
  EXPECT_EQ(204u, rows[0].e0);
  EXPECT_EQ(3u * 1020, rows[0].bytes);
  for (uint32_t p = 0; p < 3; ++p)
    for (uint32_t x = 0; x < 1020; ++x)
      if (x < 102 || x >= 204) ASSERT_EQ(0, rows[0].data[p * 1020 + x]) << p << " " << x;
}

TEST(ERasterExpansionAlgorithm, PagesThatAreNotExpanded) {
  struct Case {
    const char* why;
    PageSettings s;
  } cases[] = {
      {"landscape", [] { PageSettings s; s.height = 800; return s; }()},
      {"square", [] { PageSettings s; s.height = 1000; return s; }()},
      {"not edge to edge", [] { PageSettings s; s.edgeToEdge = 0; return s; }()},
      {"no expansion", [] { PageSettings s; s.expand = 0; return s; }()},
      {"width 0", [] { PageSettings s; s.width = 0; return s; }()},
      {"height 0 without edge to edge", [] { PageSettings s; s.edgeToEdge = 0; s.height = 0; return s; }()},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(1u, f.StartPage(c.s)) << c.why;
    EXPECT_EQ(1u, f.Row(0, 64)) << c.why;
    const auto rows = f.Rasters();
    ASSERT_EQ(1u, rows.size()) << c.why;
    EXPECT_EQ(f.data.data(), rows[0].pointer) << c.why;  // the message itself
    f.h.Output().SetResult(0);
    // A forwarded raster gives the push's result: a line the next element
    // refuses is not reported as printed.
    EXPECT_EQ(0u, f.Row(1, 64)) << c.why;
  }
}

TEST(ERasterExpansionAlgorithm, OtherRastersPassAnExpandedPage) {
  Fixture f;
  ASSERT_EQ(1u, f.StartPage(PageSettings()));
  QRGBContoneRaster rgb;
  QCMYKBinaryRaster binary;
  EXPECT_EQ(1u, f.h.Push(&rgb));
  EXPECT_EQ(1u, f.h.Push(&binary));
  ASSERT_EQ(3u, f.lines.size());
  EXPECT_EQ(5, f.lines[1].typeId);
  EXPECT_EQ(7, f.lines[2].typeId);
}

TEST(ERasterExpansionAlgorithm, ZeroPrintableHeightOnEdgeToEdgePage) {
  Fixture f;
  f.h.Element().m_Properties.SetProperty("Name", "rea-with-a-name-longer-than-thirty-one-characters");
  PageSettings s;
  s.height = 0;
  EXPECT_EQ(0u, f.StartPage(s));
  ASSERT_EQ(1u, f.lines.size());
  EXPECT_EQ(11, f.lines[0].typeId);
  EXPECT_EQ(19u, f.lines[0].errorId);
  EXPECT_EQ("PrintableHeight in StartPage is set to zero", f.lines[0].errorText);
  EXPECT_EQ("rea-with-a-name-longer-than-thi", f.lines[0].errorElement);
  // The page's rows fail with the same error until its end.
  EXPECT_EQ(0u, f.Row(0, 16));
  EXPECT_EQ(19u, f.lines.back().errorId);
  QEndPage end;
  EXPECT_EQ(1u, f.h.Push(&end));
  EXPECT_EQ(1u, f.StartPage(PageSettings()));
}

TEST(ERasterExpansionAlgorithm, RowFactorByFamilyAndDescriptor) {
  struct Case {
    int family, descriptor;
    unsigned resolution, alternate, factor;
  } cases[] = {
      {4, 5, 600, 0, 1},    {4, 104, 300, 0, 1},  {4, 8, 300, 0, 2},    {4, 48, 600, 0, 2},
      {4, 52, 300, 2, 2},   {4, 52, 300, 0, 4},   {5, 2, 300, 0, 1},    {5, 6, 300, 0, 2},
      {5, 149, 600, 0, 2},  {5, 117, 600, 0, 4},  {6, 131, 600, 0, 2},  {6, 146, 1200, 0, 2},
      {4, 10, 300, 0, 1},   {7, 5, 300, 0, 1},  // not in the table: the factor stays
  };
  for (const Case& c : cases) {
    Fixture f;
    PageSettings s;
    s.family = c.family;
    s.descriptor = c.descriptor;
    s.resolution = c.resolution;
    s.alternate = c.alternate;
    EXPECT_EQ(1u, f.StartPage(s));
    EXPECT_EQ(c.factor, f.E().m_b4RowFactor) << c.family << "/" << c.descriptor;
  }
}

// Row factor 2: the trim and the kept height count double.
TEST(ERasterExpansionAlgorithm, RowFactorScalesTrimAndKeptHeight) {
  Fixture f;
  PageSettings s;
  s.descriptor = 48;  // 1200 / 600
  ASSERT_EQ(1u, f.StartPage(s));
  ASSERT_EQ(2u, f.E().m_b4RowFactor);
  EXPECT_EQ(1u, f.Row(5, 1000));  // expanded 5 < trim 6: dropped
  EXPECT_EQ(0u, f.Rasters().size());
  f.Row(6, 1000);
  ASSERT_EQ(1u, f.Rasters().size());
  EXPECT_EQ(0u, f.Rasters()[0].y);
}

TEST(ERasterExpansionAlgorithm, ZeroVerticalResolution) {
  {  // an expanded page cannot compute its row factor: refused
    Fixture f;
    PageSettings s;
    s.descriptor = 8;
    s.resolution = 0;
    EXPECT_EQ(0u, f.StartPage(s));
    EXPECT_EQ(15u, f.lines.back().errorId);
    EXPECT_EQ(0u, f.Row(0, 1000));
  }
  {  // a page that is not expanded does not need it
    Fixture f;
    PageSettings s;
    s.descriptor = 8;
    s.resolution = 0;
    s.expand = 0;
    EXPECT_EQ(1u, f.StartPage(s));
    EXPECT_EQ(1u, f.E().m_b4RowFactor);
  }
  {  // descriptors of the factor-1 row need no division
    Fixture f;
    PageSettings s;
    s.resolution = 0;
    EXPECT_EQ(1u, f.StartPage(s));
  }
}

TEST(ERasterExpansionAlgorithm, RowsThatDoNotFitAreRefused) {
  struct Case {
    const char* why;
    uint32_t planes, width, pixels;
    unsigned slot2;
    VCOM::Byte4Type result;
  } cases[] = {
      {"zero pixels", 4, 1000, 0, 0, 0},
      {"eight planes", 8, 1000, 1000, 0, 0},
      {"nine planes without Kcm", 9, 1000, 1000, 0, 0},
      {"nine planes with Kcm", 9, 1000, 1000, 2, 1},
      {"seven planes", 7, 1000, 1000, 0, 1},
      {"wider than the page", 4, 1200, 1200, 0, 0},
      {"planes shorter than the width", 4, 600, 600, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    PageSettings s;
    s.slot2 = c.slot2;
    ASSERT_EQ(1u, f.StartPage(s)) << c.why;
    EXPECT_EQ(c.result, f.Row(10, c.width, c.planes, 0, ~0u, c.pixels)) << c.why;
    if (c.result == 0) {
      EXPECT_EQ(13u, f.lines.back().errorId) << c.why;
    } else {
      ASSERT_EQ(1u, f.Rasters().size()) << c.why;
      EXPECT_EQ(c.planes * 1020, f.Rasters()[0].bytes) << c.why;
    }
  }
}

// Oversprays that put the printable area's centre above the expanded
// image's: no negative (wrapped) top trim.
TEST(ERasterExpansionAlgorithm, TopTrimNeverWraps) {
  Fixture f;
  PageSettings s;
  s.top = 40;  // offset 765 - 750 - 40 < 0
  s.bottom = 0;
  s.left = 10;
  s.right = 10;
  ASSERT_EQ(1u, f.StartPage(s));
  EXPECT_EQ(1540u, f.E().m_b4KeptHeight);
  EXPECT_EQ(0, f.E().m_b2TopTrim);
  f.Row(0, 1000);
  ASSERT_EQ(1u, f.Rasters().size());
  EXPECT_EQ(0u, f.Rasters()[0].y);
}

// The top trim for oversprays around the worked page (W 1000, H 1500, left
// and right 10: q 1530, t / 2000 = 765, H / 2 = 750): the offset when it
// lies within the excess, the whole excess when the bottom overspray takes
// more than half the growth, and 0 where the offset is negative.
TEST(ERasterExpansionAlgorithm, TopTrimByOversprays) {
  struct Case {
    unsigned top, bottom, kept, trim;
  } cases[] = {
      {12, 12, 1524, 3},  // extra 6, offset 3
      {0, 0, 1500, 15},   // extra 30, offset 15, bottom cut 15
      {0, 20, 1520, 10},  // extra 10, offset 15: no bottom cut, the excess at the top
      {20, 0, 1520, 0},   // extra 10, offset -5: nothing cut at the top
      {30, 30, 1560, 0},  // q 1530 not above the kept height
  };
  for (const Case& c : cases) {
    Fixture f;
    PageSettings s;
    s.top = c.top;
    s.bottom = c.bottom;
    ASSERT_EQ(1u, f.StartPage(s)) << c.top << "/" << c.bottom;
    EXPECT_EQ(c.kept, f.E().m_b4KeptHeight) << c.top << "/" << c.bottom;
    EXPECT_EQ(c.trim, f.E().m_b2TopTrim) << c.top << "/" << c.bottom;
  }
}

// A printable width whose expanded width does not fit 32 bits cannot be
// given a plane buffer: the page is refused instead of expanding rows into a
// buffer sized by the wrapped width.
TEST(ERasterExpansionAlgorithm, ExpandedWidthBeyond32BitsIsRefused) {
  Fixture f;
  PageSettings s;
  s.width = 0xFFFFFFF0u;
  s.height = 0xFFFFFFFFu;
  EXPECT_EQ(0u, f.StartPage(s));
  ASSERT_EQ(1u, f.lines.size());
  EXPECT_EQ(11, f.lines[0].typeId);
  EXPECT_EQ(8u, f.lines[0].errorId);
  EXPECT_EQ(nullptr, f.E().m_pbPlaneBuffer.get());
  EXPECT_EQ(0u, f.Row(0, 100, 1));
  EXPECT_EQ(0u, f.RasterCount());
}

TEST(ERasterExpansionAlgorithm, ControlMessagesAndResults) {
  Fixture f;
  QEndPage end;
  f.h.Output().SetResult(5);
  EXPECT_EQ(5u, f.h.Push(&end));
  VCOM::QObject plain;
  EXPECT_EQ(1u, f.h.Push(&plain));  // any other message: 1
  VCOM::QEOF eof;
  EXPECT_EQ(5u, f.h.Push(&eof));
  EXPECT_EQ(1u, f.E().DataArrived(nullptr, 0));
  f.h.Output().SetResult(0);
  EXPECT_EQ(0u, f.StartPage(PageSettings()));
}

}  // namespace
