// EImageSharpen in a harness: which pages are sharpened, the four-row delay,
// runs and gaps, the end of page, failures, and the rows against the
// reference filter.
#include "engine/image/elements/EImageSharpen.h"

#include <gtest/gtest.h>

#include <random>

#include "SharpenReference.h"
#include "TestPlugin.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "tests/support/ElementHarness.h"

namespace {

using image_test::Line;
using namespace sharpen_ref;

// Each case builds a new harness around a new EImageSharpen, so no page state carries over between
// cases. Without the test factory the page set-up fails, as FailedSetUpFailsThePageRows relies on.
// The "Name" property is what error lines carry as their element. Recording starts after Start, so
// `lines` holds only what the tests push.
struct Fixture {
  explicit Fixture(bool withFactory = true, bool named = true) : h(new EImageSharpen) {
    if (withFactory) image_test::InstallTestFactory(h.Framework());
    if (named) h.Element().m_Properties.SetProperty("Name", "sharpen");
    EXPECT_EQ(1, h.Start());
    image_test::RecordLines(h.Output(), &lines);
  }
  VCOM::Byte4Type StartPage(int level, int format, unsigned width) {
    QStartPage page;
    page.m_Properties.SetProperty("ImageSharpeningLevel", level);
    page.m_Properties.SetProperty("HPERasterFormat", format);
    page.m_Properties.SetProperty("PrintableWidth", width);
    return h.Push(&page);
  }
  // XStart is fixed at 3 so tests can check it is carried into copies. The data pointer goes
  // straight into the image, so a forwarded message shows the image's own pointer and a copy shows
  // another one.
  VCOM::Byte4Type Row(const Image& img, uint32_t index, uint32_t y) {
    QRGBContoneRaster r;
    r.m_eHPERasterFormatType = tagHPERasterFormatType(img.format);
    r.m_b4XStart = 3;
    r.m_b4YStart = y;
    r.m_b4XStartOffsetPixel = img.spans[index].first;
    r.m_b4XEndOffsetPixel = img.spans[index].second;
    r.m_b4PixelsPerRaster = img.width;
    r.m_b4BytesPerRaster = uint32_t(img.rows[index].size());
    r.m_pbRasterData = const_cast<uint8_t*>(img.rows[index].data());
    return h.Push(&r);
  }
  // A nonzero abort flag makes the element drop the rows it still holds, as
  // AbortedPageDropsHeldRowsAndStillEnds shows.
  VCOM::Byte4Type EndPage(unsigned abort = 0) {
    QEndPage end;
    end.m_Properties.SetProperty("AbortFlag", abort);
    return h.Push(&end);
  }
  // Keeps only the lines of type 5, the contone rasters these tests push. Page starts record as 2,
  // page ends as 3 and errors as 11.
  std::vector<Line> Rasters() const {
    std::vector<Line> out;
    for (const Line& l : lines)
      if (l.typeId == 5) out.push_back(l);
    return out;
  }
  vsd::test::ElementHarness h;
  std::vector<Line> lines;
};

// The seed makes each image repeatable. Each span starts at 0..3 and ends at width - 3..width,
// because every rng() call draws a fresh value.
Image RandomImage(uint32_t format, uint32_t width, uint32_t rows, uint32_t seed) {
  std::mt19937 rng(seed);
  Image img = Uniform(format, width, rows, 0);
  for (auto& row : img.rows)
    for (auto& b : row) b = uint8_t(rng());
  for (auto& s : img.spans) s = {rng() % 4, width - rng() % 4};
  return img;
}

// Only the exact element name is made by the factory, and it makes no QObjects. DataArrived with
// no data still returns 1.
TEST(EImageSharpen, ConstructionAndFactory) {
  EImageSharpen e;
  char text[64];
  e.m_Properties.GetProperty("EObjectType", text, sizeof text, "");
  EXPECT_STREQ("EImageSharpen", text);
  e.m_Properties.GetProperty("EObjectName", text, sizeof text, "");
  EXPECT_STREQ("EImageSharpen", text);
  EXPECT_EQ(0u, e.m_b4Sharpening);
  FACTORY::ImageSharpenFactory f;
  VCOM::EObject* made = f.CreateElement("EImageSharpen");
  EXPECT_NE(nullptr, dynamic_cast<EImageSharpen*>(made));
  delete made;
  EXPECT_EQ(nullptr, f.CreateElement("EImageSharpenX"));
  EXPECT_EQ(nullptr, f.CreateQObject("EImageSharpen"));
  EXPECT_EQ(1u, e.DataArrived(nullptr, 0));
}

// Pages that are not sharpened pass message for message, without delay.
TEST(EImageSharpen, PagesThatPassUnchanged) {
  struct Case {
    int level;
    int format;
    const char* why;
  } cases[] = {
      {0, 1, "level 0"}, {12, 1, "level 12"}, {-1, 1, "negative level"},
      {5, 8, "gray"},    {5, 9, "CMYK"},      {5, 0, "format not set"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Gray, CMYK and unset pages are fed format 1 images, since their bytes pass untouched anyway.
    Image img = RandomImage(c.format == 8 || c.format == 9 || c.format == 0 ? 1 : c.format, 12, 3, 1);
    EXPECT_EQ(1u, f.StartPage(c.level, c.format, 12)) << c.why;
    ASSERT_EQ(1u, f.lines.size()) << c.why;
    EXPECT_EQ(2, f.lines[0].typeId) << c.why;
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(1u, f.Row(img, i, i)) << c.why;
      ASSERT_EQ(2 + i, f.lines.size()) << c.why;
      // Pointer equality shows the row was forwarded, not held or copied.
      EXPECT_EQ(img.rows[i].data(), f.lines.back().pointer) << c.why;  // the message itself
    }
    EXPECT_EQ(1u, f.EndPage());
    EXPECT_EQ(3, f.lines.back().typeId);
  }
}

TEST(EImageSharpen, EveryLevelFromOneToElevenSharpensWithStrengthFive) {
  for (int level = 1; level <= 11; ++level) {
    Fixture f;
    // Seeding with the level gives each level a different image, while the reference strength
    // stays 5 for all of them.
    const Image img = RandomImage(1, 30, 11, level);
    ASSERT_EQ(1u, f.StartPage(level, 1, 30));
    for (uint32_t i = 0; i < 11; ++i) f.Row(img, i, i);
    f.EndPage();
    const auto want = Reference(img, 5);
    const auto got = f.Rasters();
    ASSERT_EQ(11u, got.size());
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(want[i], got[i].data) << level << " " << i;
  }
}

// Eleven rows: rows 0..6 leave while rows arrive (row i with row i + 4),
// rows 7..10 at the end of the page; rows 4..7 are filtered.
TEST(EImageSharpen, ElevenRowRunDelayAndFilteredRows) {
  Fixture f;
  const Image img = RandomImage(1, 40, 11, 7);
  ASSERT_EQ(1u, f.StartPage(3, 1, 40));
  for (uint32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(1u, f.Row(img, i, 100 + i));
    // The first four rows are held. From row 4 on, each arrival sends one row, so after row i
    // there are i - 3 rasters, for example 1 after row 4.
    EXPECT_EQ(i < 4 ? 0u : i - 3, f.Rasters().size()) << i;
  }
  EXPECT_EQ(1u, f.EndPage());
  const auto got = f.Rasters();
  ASSERT_EQ(11u, got.size());
  EXPECT_EQ(3, f.lines.back().typeId);
  const auto want = Reference(img, 5);
  for (uint32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(100 + i, got[i].y);
    EXPECT_EQ(3u, got[i].xStart);
    EXPECT_EQ(img.spans[i].first, got[i].s0);
    EXPECT_EQ(img.spans[i].second, got[i].e0);
    EXPECT_EQ(40u, got[i].pixels);
    // 120 bytes are 40 pixels of 3 bytes in format 1.
    EXPECT_EQ(120u, got[i].bytes);
    EXPECT_EQ(1u, got[i].format);
    EXPECT_NE(img.rows[i].data(), got[i].pointer);  // a copy
    EXPECT_EQ(want[i], got[i].data) << i;
    const bool filtered = i >= 4 && i <= 7;
    // The check depends on the random rows: a filtered row must differ from its input and an
    // unfiltered one must match it.
    EXPECT_EQ(filtered, got[i].data != img.rows[i]) << i;
  }
}

TEST(EImageSharpen, ShortPagesLeaveUnchangedAtTheEnd) {
  for (uint32_t rows : {1u, 3u, 4u, 5u, 8u}) {
    Fixture f;
    const Image img = RandomImage(2, 20, rows, rows);
    ASSERT_EQ(1u, f.StartPage(1, 2, 20));
    for (uint32_t i = 0; i < rows; ++i) f.Row(img, i, i);
    // With 8 rows, 4 leave before the end. None of these pages reaches a ninth row, so nothing is
    // filtered and every row comes back equal to its input.
    EXPECT_EQ(rows > 4 ? rows - 4 : 0, f.Rasters().size());
    f.EndPage();
    const auto got = f.Rasters();
    ASSERT_EQ(rows, got.size());
    for (uint32_t i = 0; i < rows; ++i) {
      EXPECT_EQ(i, got[i].y);
      EXPECT_EQ(img.rows[i], got[i].data) << rows << " " << i;
    }
  }
}

// Rows 0..5, then 9: row 9 (run index 6) sends rows 2, 3, 4, 5 and itself
// unfiltered; row 10 starts a new run. Gaps among the first four rows of a
// run are not noticed.
TEST(EImageSharpen, GapFlushesAndRestartsTheRun) {
  Fixture f;
  const Image img = RandomImage(1, 24, 30, 11);
  ASSERT_EQ(1u, f.StartPage(5, 1, 24));
  // The jump from 5 to 9 is the gap.
  const uint32_t ys[] = {0, 1, 2, 3, 4, 5, 9};
  for (uint32_t i = 0; i < 7; ++i) f.Row(img, i, ys[i]);
  auto got = f.Rasters();
  ASSERT_EQ(7u, got.size());
  const uint32_t order[] = {0, 1, 2, 3, 4, 5, 9};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(order[i], got[i].y);
    EXPECT_EQ(img.rows[i], got[i].data);
  }
  // New run: rows with scattered numbers are taken as its first four.
  const uint32_t next[] = {10, 20, 21, 40};
  // The run restarted at y 10 holds four rows whatever their numbers, so nothing is sent here.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(1u, f.Row(img, 7 + i, next[i]));
  EXPECT_EQ(7u, f.Rasters().size());
  f.Row(img, 11, 41);  // continues: sends run row 0 (y 10)
  got = f.Rasters();
  ASSERT_EQ(8u, got.size());
  EXPECT_EQ(10u, got[7].y);
  f.EndPage();
  // The end of the page sends the four held rows: 8 + 4 = 12.
  EXPECT_EQ(12u, f.Rasters().size());
}

TEST(EImageSharpen, AbortedPageDropsHeldRowsAndStillEnds) {
  Fixture f;
  const Image img = RandomImage(1, 16, 6, 3);
  ASSERT_EQ(1u, f.StartPage(5, 1, 16));
  for (uint32_t i = 0; i < 6; ++i) f.Row(img, i, i);
  EXPECT_EQ(1u, f.EndPage(1));
  // Six rows in, 6 - 4 = 2 sent; the four held rows never leave.
  EXPECT_EQ(2u, f.Rasters().size());
  EXPECT_EQ(3, f.lines.back().typeId);
  // The abort also switches sharpening off for the element.
  EXPECT_EQ(0u, static_cast<EImageSharpen&>(f.h.Element()).m_b4Sharpening);
}

TEST(EImageSharpen, SharpnessPropertyOverridesTheLevel) {
  for (uint32_t format = 1; format <= 7; ++format) {
    Fixture f;
    // Setting the element's property reaches pages whose level is 0, which otherwise pass
    // unchanged. Strength 23 then applies to every format from 1 to 7.
    f.h.Element().m_Properties.SetProperty("Sharpness", 23, "EImageSharpen");
    const Image img = RandomImage(format, 33, 14, 40 + format);
    ASSERT_EQ(1u, f.StartPage(0, int(format), 33));
    for (uint32_t i = 0; i < 14; ++i) f.Row(img, i, i);
    f.EndPage();
    const auto want = Reference(img, 23);
    const auto got = f.Rasters();
    ASSERT_EQ(14u, got.size());
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(want[i], got[i].data) << format << " " << i;
  }
}

TEST(EImageSharpen, FailedPushStopsAndIsReturned) {
  Fixture f;
  const Image img = RandomImage(1, 16, 12, 5);
  ASSERT_EQ(1u, f.StartPage(5, 1, 16));
  for (uint32_t i = 0; i < 4; ++i) f.Row(img, i, i);
  f.h.Output().SetResult(0);
  // Row 4 is the first push that sends a row, so it is the first to meet the refused output, and
  // its push returns that 0.
  EXPECT_EQ(0u, f.Row(img, 4, 4));
  EXPECT_EQ(0u, f.EndPage());
  f.h.Output().SetResult(1);
  // The page is over: the next page starts clean.
  EXPECT_EQ(1u, f.StartPage(0, 1, 16));
  EXPECT_EQ(1u, f.Row(img, 0, 0));
  // The forwarded pointer shows that no rows held from the failed page are in the way.
  EXPECT_EQ(img.rows[0].data(), f.lines.back().pointer);
}

// Without the output raster class the page cannot be sharpened: the page
// start fails with an error, and so do the page's rows; the end of the page
// clears it.
TEST(EImageSharpen, FailedSetUpFailsThePageRows) {
  Fixture f(false);
  const Image img = RandomImage(1, 16, 2, 5);
  EXPECT_EQ(0u, f.StartPage(5, 1, 16));
  ASSERT_EQ(1u, f.lines.size());
  // An error line of type 11 with id 8 replaces the page start.
  EXPECT_EQ(11, f.lines[0].typeId);
  EXPECT_EQ(8u, f.lines[0].errorId);
  EXPECT_EQ("sharpen", f.lines[0].errorElement);
  // The row is refused with a second error line, not forwarded.
  EXPECT_EQ(0u, f.Row(img, 0, 0));
  ASSERT_EQ(2u, f.lines.size());
  EXPECT_EQ(8u, f.lines[1].errorId);
  EXPECT_EQ(1u, f.EndPage());
  EXPECT_EQ(3, f.lines.back().typeId);
  // After the page's end, a page that is not sharpened works normally again.
  EXPECT_EQ(1u, f.StartPage(0, 1, 16));
  EXPECT_EQ(1u, f.Row(img, 0, 0));
}

// An error whose element name is empty does not count as an error at the
// end of the pipeline: an element without a "Name" signs with its type.
TEST(EImageSharpen, FailedSetUpOfAnUnnamedElementStillNamesTheError) {
  Fixture f(false, false);
  EXPECT_EQ(0u, f.StartPage(5, 1, 16));
  ASSERT_EQ(1u, f.lines.size());
  EXPECT_EQ(8u, f.lines[0].errorId);
  EXPECT_EQ("EImageSharpen", f.lines[0].errorElement);
}

TEST(EImageSharpen, OtherMessagesPassThrough) {
  Fixture f;
  VCOM::QObject plain;
  EXPECT_EQ(1u, f.h.Push(&plain));
  f.h.Output().SetResult(7);
  // The push returns the output's result, here 7, not a fixed 1.
  EXPECT_EQ(7u, f.h.Push(&plain));
  ASSERT_EQ(2u, f.lines.size());
  EXPECT_EQ(0, f.lines[0].typeId);
}

}  // namespace
