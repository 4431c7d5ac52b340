// The family-r halftoning element in the harness: factory, message
// protocol, the routine a page gets, row geometry, rows and their offsets,
// refused pages and what they report, the page end with its dot-count
// file, and the dilute test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QStartDoc.h"
#include "platform/hollund/halftone/HalftoneHollundFactory.h"
#include "platform/hollund/halftone/HalftoneSelection.h"
#include "tests/platform/hollund/halftone/ElementFixture.h"

namespace {

namespace ht = hollund_halftone;
using hollund_test::Fixture;
using hollund_test::Page;

TEST(HollundHalftoneFactory, MakesTheElementByItsExactNameOnly) {
  FACTORY::HalftoneHollundFactory f;
  VCOM::EObject* e = f.CreateElement("EHalftoneModule");
  ASSERT_NE(e, nullptr);
  char text[64];
  e->m_Properties.GetProperty("EObjectType", text, sizeof text, "");
  EXPECT_STREQ(text, "EHalftoneModule");
  delete e;
  for (const char* name : {"ehalftonemodule", "EHalftoneModul", ""}) EXPECT_EQ(f.CreateElement(name), nullptr);
  EXPECT_EQ(f.CreateObject("EHalftoneModule"), nullptr);
}

TEST(HollundHalftoneElement, PassesOtherMessagesOnWithTheDocumentedResults) {
  Fixture t;
  ASSERT_EQ(t.start, 1);
  EXPECT_EQ(t.E().GetSourcePadCount(), 1);
  EXPECT_EQ(t.E().GetSinkPadCount(), 1);
  EXPECT_EQ(t.h.Push(nullptr), 1u);
  t.h.Output().SetResult(0);
  QStartDoc doc;
  QEndDoc end;
  EXPECT_EQ(t.h.Push(&doc), 0u);
  EXPECT_EQ(t.h.Push(&end), 0u);
  QRGBContoneRaster rgb;
  QCMYKBinaryRaster binary;
  QError error;
  for (VCOM::QObject* m : std::initializer_list<VCOM::QObject*>{&rgb, &binary, &error}) EXPECT_EQ(t.h.Push(m), 1u);
  // An end-of-stream message passes before its type is looked at.
  t.h.Output().SetResult(7);
  VCOM::QEOF eof;
  eof.m_b2TypeId = QStartPage::kTypeId;
  EXPECT_EQ(t.h.Push(&eof), 7u);
  ASSERT_EQ(t.h.Output().Count(), 6u);
  EXPECT_EQ(t.h.Output().At(2).typeId, 5u);
  EXPECT_EQ(t.h.Output().At(4).typeId, 11u);
  EXPECT_EQ(t.h.Output().At(5).eof, 1);
  EXPECT_EQ(t.E().Routine(), nullptr);
}

TEST(HollundHalftoneElement, RefusesUnsupportedDescriptorsSilently) {
  for (Page g : {Page{5}, Page{151}, Page{0}, Page{2, 64, 300, 0, 0, 0, 0, 0, 0, false}}) {
    Fixture t;
    EXPECT_EQ(t.StartPage(g), 0u) << g.descriptor;
    EXPECT_EQ(t.h.Output().Count(), 0u) << g.descriptor;
    EXPECT_EQ(t.E().Routine(), nullptr);
  }
}

// The routine a page gets, through the element (built routines report their
// algorithm id) and the routines still to come (refused, nothing
// passed on).
TEST(HollundHalftoneElement, PicksTheRoutineByDescriptorAndProperties) {
  struct Case {
    int descriptor;
    unsigned dovoVovo, alternate;
    int algorithm;  // 0: refused (a lattice routine)
  } cases[] = {
      {123, 1, 0, 1003}, {123, 2, 0, 1000}, {123, 0, 0, 1000}, {49, 1, 0, 3004},     {49, 2, 0, 3002},
      {130, 0, 0, 3010}, {130, 0, 1, 3009},   {130, 2, 1, 3001}, {130, 2, 0, 3001}, {80, 2, 0, 3007},
      {81, 2, 0, 3006},  {119, 16, 0, 3008},  {127, 2, 1, 4001}, {125, 0, 0, 4004}, {128, 2, 0, 4005},
      {4, 0, 0, 4000},   {100, 0, 0, 6000}, {104, 0, 0, 6000}, {129, 2, 0, 6001}, {85, 0, 0, 6002},
      {116, 0, 0, 6003}, {2, 0, 0, 1000},   {48, 0, 0, 1001},  {79, 1, 0, 1001},  {6, 0, 0, 3002},
      {48, 1, 0, 1004},  {124, 1, 0, 1004}, {65, 0, 0, 3005},  {149, 0, 0, 3009}, {81, 0, 0, 3003},
      {80, 0, 0, 3004},  {50, 0, 0, 4006},  {128, 0, 0, 4003}, {150, 0, 0, 4002}, {127, 0, 1, 4002},
      {127, 0, 0, 4008},
  };
  for (const Case& c : cases) {
    Fixture t;
    Page g;
    g.descriptor = c.descriptor;
    g.dovoVovo = c.dovoVovo;
    g.alternate = c.alternate;
    g.resolution = 300;
    const VCOM::Byte4Type result = t.StartPage(g);
    if (c.algorithm == 0) {
      EXPECT_EQ(result, 0u) << c.descriptor;
      EXPECT_EQ(t.h.Output().Count(), 0u) << c.descriptor;
      continue;
    }
    ASSERT_EQ(result, 1u) << c.descriptor;
    ASSERT_NE(t.E().Routine(), nullptr);
    EXPECT_EQ(t.E().Routine()->mAlgorithmId, c.algorithm) << c.descriptor;
    EXPECT_EQ(t.Count(2), 1u);
  }
  // "UseAlternateModes" counts whenever it is not 0.
  const ht::SelectionRow* a = ht::FindSelectionRow(130, 0, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(ht::ConstructionOf(a->routine).name, "CMY2_50_DovoVovo_2");
  EXPECT_STREQ(ht::ConstructionOf(ht::FindSelectionRow(130, 0, 0)->routine).name, "CMY2_50_DovoVovo_4");
  EXPECT_STREQ(ht::ConstructionOf(ht::FindSelectionRow(123, 1, 0)->routine).name, "K2_100_DovoVovo_2");
  EXPECT_STREQ(ht::ConstructionOf(ht::FindSelectionRow(49, 1, 0)->routine).name, "CMY2_100_DovoVovo_4");
}

TEST(HollundHalftoneElement, SizesTheRowFromThePageAndTheRepeat) {
  struct Case {
    int descriptor;
    unsigned dovoVovo, resolution, width, left, right;
    std::uint32_t repeat, pixels, bytes, planeBytes0, planeBytes1;
  } cases[] = {
      {93, 0, 600, 10, 0, 0, 2, 20, 9, 3, 3},                // 1200 / 600
      {93, 0, 500, 10, 0, 0, 2, 20, 9, 3, 3},                // 1200 / 500, truncated
      {93, 0, 400, 1001, 3, 5, 3, 3027, 3 * 379, 379, 379},  // width 1009, W 3027
      {127, 2, 200, 1001, 3, 5, 3, 3027, 2650, 757, 379},    // C, M, Y at twice the width
      {116, 0, 2400, 12112, 0, 0, 1, 12112, 7570, 1514, 1514},
      {100, 0, 1200, 12112, 0, 0, 1, 12112, 9084, 1514, 1514},
  };
  for (const Case& c : cases) {
    Fixture t;
    Page g;
    g.descriptor = c.descriptor;
    g.dovoVovo = c.dovoVovo;
    g.resolution = c.resolution;
    g.width = c.width;
    g.left = c.left;
    g.right = c.right;
    ASSERT_EQ(t.StartPage(g), 1u) << c.descriptor;
    ht::Halftone* r = t.E().Routine();
    EXPECT_EQ(r->mPixelRepeat, c.repeat) << c.descriptor;
    EXPECT_EQ(r->mInputWidth, c.width + c.left + c.right);
    EXPECT_EQ(r->mOutputRowBytes, c.bytes) << c.descriptor;
    EXPECT_EQ(t.E().Output().m_b4BytesPerRaster, c.bytes) << c.descriptor;
    if (auto* cmyk = dynamic_cast<ht::HalftoneCMYK*>(r)) {
      EXPECT_EQ(cmyk->mPlaneBytes[0], c.planeBytes0);
      EXPECT_EQ(cmyk->mPlaneBytes[1], c.planeBytes1);
    }
    if (auto* six = dynamic_cast<ht::HalftoneCMYKcm*>(r)) {
      EXPECT_EQ(six->mPlaneBytes[0], c.planeBytes0);
      EXPECT_EQ(six->mPlaneBytes[1], c.planeBytes1);
    }
    if (auto* cmy = dynamic_cast<ht::HalftoneCMY*>(r)) {
      EXPECT_EQ(cmy->mPlaneBytes[0], c.planeBytes0);
    }
    std::vector<std::uint8_t> line(6 * r->mInputWidth, 0);
    ASSERT_EQ(t.Row(line, 1, 0, r->mInputWidth, r->mInputWidth), 1u);
    EXPECT_EQ(t.E().Output().m_b4PixelsPerRaster, c.pixels) << c.descriptor;
  }
}

TEST(HollundHalftoneElement, ConvertsTheRowsSpanAndScalesItsOffsets) {
  Fixture t;
  Page g;
  g.descriptor = 93;  // CMY2_100, N 1200
  g.resolution = 300;  // repeat 4
  g.width = 30;
  ASSERT_EQ(t.StartPage(g), 1u);
  std::vector<std::uint8_t> line(3 * 30, 255);
  ASSERT_EQ(t.Row(line, 3, 10, 20, 30), 1u);
  const QCMYKBinaryRaster& out = t.E().Output();
  EXPECT_EQ(out.m_b4XStartOffsetPixel, 40u);
  EXPECT_EQ(out.m_b4XEndOffsetPixel, 80u);
  EXPECT_EQ(out.m_b4YStart, 3u);
  EXPECT_EQ(out.m_b4XStart, 5u);
  EXPECT_EQ(out.m_eHPERasterFormatType, 12);
  ASSERT_EQ(t.rows.size(), 1u);
  // Only columns 40..79 of each plane can hold dots; full-tone input fills
  // nearly all of them.
  const std::size_t plane = 15;
  for (std::size_t p = 0; p < 3; ++p) {
    int set = 0;
    for (std::size_t X = 0; X < 120; ++X) {
      const bool bit = (t.rows[0][p * plane + X / 8] & (0x80 >> (X % 8))) != 0;
      if (X < 40 || X >= 80) {
        EXPECT_FALSE(bit) << p << " " << X;
      }
      set += bit;
    }
    EXPECT_GE(set, 36) << p;
  }
  // A span past the page is cut at its width.
  ASSERT_EQ(t.Row(line, 4, 25, 500, 30), 1u);
  EXPECT_EQ(out.m_b4XStartOffsetPixel, 100u);
  EXPECT_EQ(out.m_b4XEndOffsetPixel, 120u);
  // A row too short for the routine's planes is refused, not read past.
  std::vector<std::uint8_t> shorter(2 * 30, 255);
  EXPECT_EQ(t.Row(shorter, 5, 0, 30, 30), 0u);
  EXPECT_EQ(t.LastError("ErrorID"), "13");
}

// A resolution above the row's N (or none) gives a pixel repeat of 0; such a
// page, and one with no width or too wide, is refused with an error that
// says why; its rows are dropped and carry the error on.
TEST(HollundHalftoneElement, RefusesPagesWhosePixelsCannotBeCounted) {
  struct Case {
    int descriptor;
    unsigned resolution, width;
    const char* says[2];
  } cases[] = {
      {122, 600, 100, {"600", "300"}},   {104, 1200, 100, {"1200", "300"}}, {6, 0, 100, {" 0 dpi", "300"}},
      {2, 300, 0, {"0 input pixels", ""}}, {100, 1200, 2000000, {"2000000", ""}},
  };
  for (const Case& c : cases) {
    Fixture t;
    Page g;
    g.descriptor = c.descriptor;
    g.resolution = c.resolution;
    g.width = c.width;
    EXPECT_EQ(t.StartPage(g), 0u) << c.descriptor;
    EXPECT_EQ(t.Count(2), 0u);
    ASSERT_EQ(t.Count(11), 1u);
    EXPECT_EQ(t.LastError("ErrorID"), "27");
    EXPECT_EQ(t.LastError("EObjectName"), "EHalftoneError");
    const std::string text = t.LastError("ErrorString");
    for (const char* s : c.says) {
      EXPECT_NE(text.find(s), std::string::npos) << text;
    }
    EXPECT_EQ(t.E().Routine(), nullptr);
    std::vector<std::uint8_t> line(600, 1);
    EXPECT_EQ(t.Row(line, 0, 0, 10, 10), 0u);
    EXPECT_EQ(t.Count(11), 2u);
    EXPECT_EQ(t.LastError("ErrorString"), text);
    EXPECT_EQ(t.Count(7), 0u);
  }
}

TEST(HollundHalftoneElement, DropsRowsWithoutAPageAndFreesARoutineLeftOpen) {
  Fixture t;
  std::vector<std::uint8_t> line(64, 9);
  EXPECT_EQ(t.Row(line, 0, 0, 64, 64), 0u);
  EXPECT_EQ(t.LastError("ErrorID"), "4");
  Page g;
  ASSERT_EQ(t.StartPage(g), 1u);
  EXPECT_EQ(t.Row(line, 1, 0, 64, 64), 1u);
  // A second page start without a page end replaces the routine (the
  // first is freed: the sanitizer's leak check holds it to that).
  g.descriptor = 79;
  g.resolution = 1200;
  ASSERT_EQ(t.StartPage(g), 1u);
  EXPECT_EQ(t.E().Routine()->mAlgorithmId, 1001);
  EXPECT_EQ(t.Row(line, 2, 0, 64, 64), 1u);
  EXPECT_EQ(t.EndPage(), 1u);
  EXPECT_EQ(t.E().Routine(), nullptr);
  EXPECT_EQ(t.E().Output().m_pbRasterData, nullptr);
  EXPECT_EQ(t.Count(7), 2u);
}

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/hollund_halftone_XXXXXX";
    path = mkdtemp(pattern);
    old = getcwd(nullptr, 0);
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~TempDir() {
    EXPECT_EQ(chdir(old), 0);
    std::free(old);
    std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string path;
  char* old = nullptr;
};

std::string Read(const char* name) {
  std::ifstream f(name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(HollundHalftoneElement, WritesTheDotCountsBeforeItDeletesTheRoutine) {
  TempDir dir;
  Fixture t;
  Page g;
  g.dotCounts = 1;
  ASSERT_EQ(t.StartPage(g), 1u);
  std::vector<std::uint8_t> line(64, 200);
  for (std::uint32_t y = 0; y < 3; ++y) ASSERT_EQ(t.Row(line, y, 0, 64, 64), 1u);
  const std::uint32_t k = t.E().Routine()->mDotCounts[ht::kCountK];
  ASSERT_GT(k, 0u);
  EXPECT_EQ(t.EndPage(), 1u);
  EXPECT_EQ(Read(ht::Halftone::kDotCountPath),
            "C = 0\nM = 0\nY = 0\nK = " + std::to_string(k) + "\nc = 0\nm = 0\nAlgorithm = 1000\n");
  // A page end with no routine writes nothing and is passed on.
  std::remove(ht::Halftone::kDotCountPath);
  g.descriptor = 5;
  EXPECT_EQ(t.StartPage(g), 0u);
  EXPECT_EQ(t.EndPage(), 1u);
  EXPECT_EQ(access(ht::Halftone::kDotCountPath, F_OK), -1);
}

// The dilute-test patches, from the documented tables: mode 1 (ten
// 300-pixel steps of ten levels, then fixed high levels) and mode 2 (eight
// 300-pixel steps), by the process's row count L.
std::vector<std::uint8_t> DilutePatches(int mode, std::uint32_t L) {
  std::vector<std::uint8_t> row(28800, 0);
  auto fill = [&](int p, int a, int b, auto level) {
    for (int x = a; x <= b; ++x) row[4800 * p + x] = std::uint8_t(level(x));
  };
  auto is = [](int v) { return [v](int) { return v; }; };
  auto tens = [](int from) { return [from](int x) { return from + (x - 300) / 300; }; };
  const int k = int(L / 600);
  if (mode == 1) {
    static const int kHigh[5] = {224, 232, 240, 248, 255};
    if (L < 3000) {
      fill(4, 0, 299, is(255));
      fill(4, 300, 3299, tens(10 * k + 1));
    } else if (L < 6000) {
      fill(5, 0, 299, is(255));
      fill(5, 300, 3299, tens(10 * (k - 5) + 1));
    } else if (L < 9000) {
      fill(0, 0, 299, is(255));
      fill(0, 300, 3299, tens(0));
      fill(0, 3300, 3599, is(255));
      fill(1, 3600, 3899, is(255));
      fill(4, 0, 299, is(255));
      fill(4, 300, 3299, is(kHigh[k - 10]));
    } else if (L < 12000) {
      fill(1, 0, 299, is(255));
      fill(1, 300, 3299, tens(0));
      fill(1, 3600, 3899, is(1));
      fill(2, 3300, 3899, is(128));
      fill(5, 0, 299, is(255));
      fill(5, 300, 3899, is(kHigh[k - 15]));
    }
  } else {
    static const int kSteps[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    auto steps = [](int x) { return kSteps[x / 300]; };
    if (L < 4800) {
      fill(0, 0, 2399, steps);
      fill(4, 0, 2399, is(kSteps[k]));
    } else if (L < 9600) {
      fill(1, 0, 2399, steps);
      fill(5, 0, 2399, is(kSteps[k - 8]));
    } else if (L < 12000) {
      fill(5, 0, 2399, steps);
      fill(2, 0, 2399, is(kSteps[k - 14]));
    }
  }
  return row;
}

// Two six-ink pages, one per mode, take turns over the process's first
// 12000 rows and beyond; the shared row counter decides every patch.
TEST(HollundHalftoneElement, DiluteTestPatchesSixInkRowsByTheRowCounter) {
  Fixture modes[2];
  for (int mode = 1; mode <= 2; ++mode) {
    Page g;
    g.descriptor = mode == 1 ? 85 : 100;
    g.resolution = 1200;
    g.width = 16;
    g.dilute = mode;
    ASSERT_EQ(modes[mode - 1].StartPage(g), 1u);
  }
  std::vector<std::uint8_t> row(28800 + 64, 7);
  int checked = 0;
  while (ht::EHalftoneModule::DiluteLineCount() < 12010) {
    const std::uint32_t L = ht::EHalftoneModule::DiluteLineCount();
    const int mode = (L / 150) % 2 == 0 ? 2 : 1;
    std::fill(row.begin(), row.end(), 7);
    EXPECT_EQ(modes[mode - 1].E().DiluteTest(row.data(), 28800), 1);
    ASSERT_EQ(ht::EHalftoneModule::DiluteLineCount(), L + 1);
    if (L % 150 != 0 && L % 600 != 599 && L < 12000) continue;
    const std::vector<std::uint8_t> want = DilutePatches(mode, L);
    ASSERT_TRUE(std::equal(want.begin(), want.end(), row.begin())) << "mode " << mode << " row " << L;
    for (std::size_t i = 28800; i < row.size(); ++i) ASSERT_EQ(row[i], 7) << "past the row at " << L;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // A shorter row is written only inside it.
  std::vector<std::uint8_t> shorter(5000, 7);
  modes[0].E().DiluteTest(shorter.data(), 3000);
  for (std::size_t i = 3000; i < shorter.size(); ++i) ASSERT_EQ(shorter[i], 7) << i;
  // Another descriptor leaves rows alone and still counts.
  Fixture other;
  Page g;
  g.descriptor = 50;
  g.dovoVovo = 2;
  g.dilute = 2;
  ASSERT_EQ(other.StartPage(g), 1u);
  const std::uint32_t before = ht::EHalftoneModule::DiluteLineCount();
  std::fill(row.begin(), row.end(), 7);
  other.E().DiluteTest(row.data(), 28800);
  EXPECT_EQ(ht::EHalftoneModule::DiluteLineCount(), before + 1);
  EXPECT_EQ(row[0], 7);
}

}  // namespace

namespace {

// A lattice routine is built only with a pixel repeat its phases share
// evenly; another is refused with an error naming the routine and the
// resolution, and the page's rows carry it on. The repeats it takes are
// built and halftone their rows.
TEST(HollundHalftoneElement, RefusesRepeatsALatticeCannotTake) {
  struct Case {
    int descriptor;
    unsigned dovoVovo, alternate, resolution;
    const char* routine;  // null: accepted
  } cases[] = {
      {49, 0, 0, 1200, "CMY2_100_DovoVovo_4"}, {49, 0, 0, 600, nullptr},
      {65, 0, 0, 1200, "CMY2_50_DovoVovo_8"},  {65, 0, 0, 600, nullptr},
      {119, 16, 0, 1200, "CMY2_25_DovoVovo_16"}, {119, 16, 0, 300, nullptr},
      {130, 0, 1, 1200, "CMY2_50_DovoVovo_2"}, {130, 0, 1, 600, nullptr},
      {81, 0, 0, 1200, nullptr},  // repeat 2 suits two column phases
      {48, 1, 0, 600, nullptr},   // the black lattice walks its rows by column
      {50, 0, 0, 1200, "CMYK22_100050_DovoVovo_4"}, {50, 0, 0, 600, nullptr},
      {128, 0, 0, 1200, "CMYK22_100075_Mixed_DovoVovo_4"}, {150, 0, 0, 600, nullptr},
  };
  for (const Case& c : cases) {
    Fixture t;
    Page g;
    g.descriptor = c.descriptor;
    g.dovoVovo = c.dovoVovo;
    g.alternate = c.alternate;
    g.resolution = c.resolution;
    std::vector<std::uint8_t> line(4 * 64, 90);
    if (c.routine == nullptr) {
      ASSERT_EQ(t.StartPage(g), 1u) << c.descriptor << " at " << c.resolution;
      EXPECT_EQ(t.Count(11), 0u);
      for (std::uint32_t y = 0; y < 4; ++y) EXPECT_EQ(t.Row(line, y, 0, 64, 64), 1u) << c.descriptor;
      EXPECT_EQ(t.rows.size(), 4u);
      continue;
    }
    EXPECT_EQ(t.StartPage(g), 0u) << c.descriptor;
    EXPECT_EQ(t.Count(2), 0u);
    ASSERT_EQ(t.Count(11), 1u) << c.descriptor;
    EXPECT_EQ(t.LastError("ErrorID"), "27");
    const std::string text = t.LastError("ErrorString");
    EXPECT_NE(text.find(c.routine), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.resolution)), std::string::npos) << text;
    EXPECT_EQ(t.E().Routine(), nullptr);
    EXPECT_EQ(t.Row(line, 0, 0, 64, 64), 0u);
    EXPECT_EQ(t.Count(11), 2u);
    EXPECT_TRUE(t.rows.empty());
  }
}

}  // namespace
