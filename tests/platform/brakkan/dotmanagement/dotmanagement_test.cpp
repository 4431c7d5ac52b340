// The dot-management element and the Brakkan dot-management object: the
// filter table, the element's message handling, its page set-up and the
// lines it sends. The element runs alone in the element harness; its
// framework knows the Brakkan factory and a recording dot-management object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "platform/brakkan/dotmanagement/BrakkanDotManagement.h"
#include "platform/brakkan/filters/RasterFilterBestGlossy.h"
#include "platform/brakkan/filters/RasterFilterBetterGlossy.h"
#include "platform/common/dotmanagement/EDotManagement.h"
#include "tests/support/ElementHarness.h"
#include "tests/support/InProcessPlugin.h"

namespace vsd::test {
namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

tagBinaryCMYKDescriptor D(int d) { return static_cast<tagBinaryCMYKDescriptor>(d); }

// --- a recording dot-management object ----------------------------------------------

struct Recording {
  std::string lastName;
  Byte4Type startDocument = 1;
  Byte4Type endPage = 1;
  Byte4Type endDocument = 1;
  Byte4Type bytesPerRow = 0;
  Byte2Type alternateMode = 0;
  ByteType planes = 0;
  int alive = 0;
};
Recording g_record;

class RecordingDm : public DmBase {
 public:
  RecordingDm() { ++g_record.alive; }
  ~RecordingDm() override { --g_record.alive; }
  Byte4Type StartDocument() override { return g_record.startDocument; }
  Byte4Type StartPage(tagBinaryCMYKDescriptor, Byte4Type bytesPerRow, Byte2Type alternateMode,
                      ByteType planes) override {
    g_record.bytesPerRow = bytesPerRow;
    g_record.alternateMode = alternateMode;
    g_record.planes = planes;
    return 0;
  }
  Byte4Type EndPage() override { return g_record.endPage; }
  Byte4Type EndDocument() override { return g_record.endDocument; }
  ByteType* ProcessRaster(ByteType* raster, Byte4Type, Byte4Type*, Byte4Type*, Byte4Type*, Byte4Type*,
                          tagBinaryCMYKDescriptor) override {
    return raster;
  }
  ByteType* GetSecondRaster() override { return nullptr; }
  ByteType GetInputColorsPerRaster() override { return 0; }
  void TestInvariant() override {}
};

// Any name beginning with "Recording" makes a recording object; every name
// asked for is kept.
class RecordingFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    g_record.lastName = className != nullptr ? className : "";
    if (g_record.lastName.rfind("Recording", 0) != 0) return nullptr;
    return static_cast<DmBase*>(new RecordingDm);
  }
};

// --- page set-up values ---------------------------------------------------------------

struct PageValues {
  int descriptor = 84;
  Byte4Type planes = 7;
  Byte4Type slot1Res = 2400;
  Byte4Type slot2Res = 2400;
  Byte2Type leftOverspray = 0;
  Byte2Type rightOverspray = 0;
  Byte4Type printableWidth = 64;
  Byte4Type inputRes = 1200;
  Byte2Type alternateMode = 0;
};

void FillPage(QStartPage& page, const PageValues& v) {
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", static_cast<int>(v.descriptor), "Standard");
  page.m_DescriptorBlock.SetProperty("NumberOfPlanes", v.planes, "Standard");
  page.m_DescriptorBlock.SetProperty("Slot1HorizontalRes", v.slot1Res, "Standard");
  page.m_DescriptorBlock.SetProperty("Slot2HorizontalRes", v.slot2Res, "Standard");
  page.m_Properties.SetProperty("LeftOverSprayPixels", v.leftOverspray, "Standard");
  page.m_Properties.SetProperty("RightOverSprayPixels", v.rightOverspray, "Standard");
  page.m_Properties.SetProperty("PrintableWidth", v.printableWidth, "Standard");
  page.m_Properties.SetProperty("HorizontalInputResolution", v.inputRes, "Standard");
  page.m_Properties.SetProperty("UseAlternateModes", v.alternateMode, "Standard");
}

class DotManagementElement : public ::testing::Test {
 protected:
  DotManagementElement() : harness(new EDotManagement, &framework) {
    AddFactory(framework, &brakkan);
    AddFactory(framework, &recording);
    g_record = Recording{};
  }

  EDotManagement& Element() { return static_cast<EDotManagement&>(harness.Element()); }

  Byte4Type StartDocument(const char* name = "BrakkanDotManagement") {
    QStartDoc doc;
    doc.m_Properties.SetProperty("DotManagementClassName", name, "Standard");
    return harness.Push(&doc);
  }
  Byte4Type StartPage(const PageValues& v) {
    QStartPage page;
    FillPage(page, v);
    return harness.Push(&page);
  }

  // A raster of `planes` planes of B bytes, all dots set in its byte range.
  void MakeRaster(Byte4Type planes, Byte4Type B, Byte4Type row, Byte4Type firstPixel, Byte4Type endPixel) {
    data.assign(planes * B, 0);
    for (Byte4Type p = 0; p < planes; ++p) {
      for (Byte4Type i = firstPixel / 8; i < (endPixel + 7) / 8; ++i) data[p * B + i] = 0x5A;
    }
    raster.m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(13);
    raster.m_b4XStart = 3;
    raster.m_b4YStart = row;
    raster.m_b4XStartOffsetPixel = firstPixel;
    raster.m_b4XEndOffsetPixel = endPixel;
    raster.m_b4PixelsPerRaster = 8 * B;
    raster.m_b4BytesPerRaster = planes * B;
    raster.m_pbRasterData = data.data();
  }

  // What left the element: raster members read during each push.
  struct Sent {
    const VCOM::QObject* object;
    Byte4Type row, first, end, pixels, bytes, xStart;
    const ByteType* data;
  };
  void RecordRasters() {
    harness.Output().OnArrival([this](VCOM::QObject* m, Byte2Type) {
      if (m->m_b2TypeId != QCMYKBinaryRaster::kTypeId) return;
      auto* r = static_cast<QCMYKBinaryRaster*>(m);
      sent.push_back({m, r->m_b4YStart, r->m_b4XStartOffsetPixel, r->m_b4XEndOffsetPixel, r->m_b4PixelsPerRaster,
                      r->m_b4BytesPerRaster, r->m_b4XStart, r->m_pbRasterData});
    });
  }

  VCOM::FRAMEWORK framework;
  FACTORY::DotManagementBrakkanFactory brakkan;
  RecordingFactory recording;
  ElementHarness harness;
  std::vector<ByteType> data;
  QCMYKBinaryRaster raster;
  std::vector<Sent> sent;
};

// --- the factory and the filter table ------------------------------------------------------

TEST(DotManagementFactory, MakesTheObjectAndTheElement) {
  FACTORY::DotManagementBrakkanFactory factory;
  std::unique_ptr<DmBase> dm(static_cast<DmBase*>(factory.CreateObject("BrakkanDotManagement")));
  ASSERT_NE(dm, nullptr);
  EXPECT_NE(dynamic_cast<BrakkanDotManagement*>(dm.get()), nullptr);
  std::unique_ptr<VCOM::EObject> element(factory.CreateElement("EDotManagement"));
  ASSERT_NE(element, nullptr);
  char type[64];
  element->m_Properties.GetProperty("EObjectType", type, sizeof type, "", "Standard");
  EXPECT_STREQ(type, "EDotManagement");
  element->m_Properties.GetProperty("Name", type, sizeof type, "", "Standard");
  EXPECT_STREQ(type, "EDotManagement");
  EXPECT_EQ(factory.CreateObject("brakkanDotManagement"), nullptr);
  EXPECT_EQ(factory.CreateObject("EDotManagement"), nullptr);
  EXPECT_EQ(factory.CreateElement("BrakkanDotManagement"), nullptr);
  EXPECT_EQ(factory.CreateObject(nullptr), nullptr);
}

enum class Kind { kNone, kBest, kBetter, kBetter1 };

struct TableCase {
  int descriptor;
  Byte2Type alternateMode;
  Kind kind;
  Byte4Type kcmOnly;
  Byte4Type secondExpansion;
  int inputColors;  // -1: the page's planes
};

// The filter table as written down, one row per combination that matches.
const TableCase kTable[] = {
    {83, 0, Kind::kBest, 0, 0, -1},     {84, 0, Kind::kBest, 0, 0, -1},      {109, 1, Kind::kBest, 0, 1, -1},
    {109, 0, Kind::kBest, 1, 1, -1},    {52, 1, Kind::kBetter, 0, 0, -1},    {54, 1, Kind::kBetter, 0, 0, -1},
    {108, 1, Kind::kBetter, 0, 0, -1},  {52, 2, Kind::kBetter1, 0, 0, 12},   {54, 2, Kind::kBetter1, 0, 0, 13},
    {108, 2, Kind::kBetter1, 0, 0, 18},
};

TEST(BrakkanDotManagement, FilterTable) {
  for (int descriptor : {0, 51, 52, 53, 54, 82, 83, 84, 85, 107, 108, 109, 110}) {
    for (Byte2Type mode = 0; mode <= 3; ++mode) {
      SCOPED_TRACE(std::to_string(descriptor) + "/" + std::to_string(mode));
      const TableCase* row = nullptr;
      for (const TableCase& c : kTable) {
        if (c.descriptor == descriptor && c.alternateMode == mode) row = &c;
      }
      BrakkanDotManagement dm;
      EXPECT_EQ(dm.StartDocument(), 1u);
      // Values a page without a row leaves as they were.
      dm.m_b4FilterRasterKcmOnly = 7;
      dm.m_b4SecondExpansion = 7;
      dm.m_bInputColorsPerRaster = 7;
      const Byte4Type active = dm.StartPage(D(descriptor), 840, mode, 6);
      if (row == nullptr) {
        EXPECT_EQ(active, 0u);
        EXPECT_EQ(dm.m_pRasterFilter, nullptr);
        EXPECT_EQ(dm.m_b4FilterRasterKcmOnly, 7u);
        EXPECT_EQ(dm.m_b4SecondExpansion, 7u);
        EXPECT_EQ(dm.GetInputColorsPerRaster(), 7);
        continue;
      }
      EXPECT_EQ(active, 1u);
      EXPECT_EQ(dm.m_b4FilterActive, 1u);
      EXPECT_EQ(dm.m_b4FilterRasterKcmOnly, row->kcmOnly);
      EXPECT_EQ(dm.m_b4SecondExpansion, row->secondExpansion);
      EXPECT_EQ(dm.GetInputColorsPerRaster(), row->inputColors < 0 ? 6 : row->inputColors);
      RasterFilterBase* f = dm.m_pRasterFilter.get();
      ASSERT_NE(f, nullptr);
      switch (row->kind) {
        case Kind::kBest:
          ASSERT_NE(dynamic_cast<RasterFilterBestGlossy*>(f), nullptr);
          EXPECT_EQ(f->m_b4FilterRasterKcmOnly, row->kcmOnly);
          // The second expansion's line: a third more than the row.
          EXPECT_EQ(static_cast<RasterFilterBestGlossy*>(f)->m_b4ExpansionSize, 1120u);
          break;
        case Kind::kBetter: EXPECT_NE(dynamic_cast<RasterFilterBetterGlossy*>(f), nullptr); break;
        case Kind::kBetter1: EXPECT_NE(dynamic_cast<RasterFilterBetterGlossy_1*>(f), nullptr); break;
        case Kind::kNone: break;
      }
      EXPECT_EQ(f->m_b4BufferSize, row->kcmOnly ? 0u : 840u);
      EXPECT_EQ(dm.GetSecondRaster(), row->kind == Kind::kBetter1 ? f->GetSecondCurrentRaster() : nullptr);
      EXPECT_EQ(dm.EndPage(), 1u);
      EXPECT_EQ(dm.m_b4FilterActive, 0u);
      EXPECT_EQ(dm.m_pRasterFilter, nullptr);
      EXPECT_EQ(dm.GetSecondRaster(), nullptr);
      // Between pages a line passes as it is.
      ByteType line[4] = {1, 2, 3, 4};
      Byte4Type s = 0, e = 4, pixels = 32, bytes = 4;
      EXPECT_EQ(dm.ProcessRaster(line, 0, &s, &e, &pixels, &bytes, D(descriptor)), line);
      EXPECT_EQ(dm.EndDocument(), 1u);
    }
  }
}

// A page started twice without its end keeps no filter of the first.
TEST(BrakkanDotManagement, ANewPageDropsTheUnfinishedOnesFilter) {
  BrakkanDotManagement dm;
  ASSERT_EQ(dm.StartPage(D(84), 840, 0, 7), 1u);
  EXPECT_EQ(dm.StartPage(D(84), 840, 1, 7), 0u);
  EXPECT_EQ(dm.m_pRasterFilter, nullptr);
  // A leftover filter goes with the object (the leak check sees it).
  ASSERT_EQ(dm.StartPage(D(52), 840, 2, 6), 1u);
}

// --- the element -------------------------------------------------------------------------------

TEST_F(DotManagementElement, PadsAndNull) {
  ASSERT_EQ(harness.Start(), 1);
  EXPECT_EQ(Element().GetSourcePadCount(), 1);
  EXPECT_EQ(Element().GetSinkPadCount(), 1);
  EXPECT_EQ(Element().m_pSourcePad, Element().GetSourcePad(0));
  EXPECT_EQ(Element().m_pSinkPad, Element().GetSinkPad(0));
  EXPECT_EQ(Element().DataArrived(nullptr, 0), 1u);
}

TEST_F(DotManagementElement, UnknownClassNameRefusesTheDocument) {
  ASSERT_EQ(harness.Start(), 1);
  EXPECT_EQ(StartDocument("NoSuchDotManagement"), 0u);
  EXPECT_EQ(harness.Output().Count(), 0u);
  EXPECT_EQ(Element().m_pDotManagement, nullptr);
  // The rest of the document still passes.
  EXPECT_EQ(StartPage({}), 1u);
  QEndDoc end;
  EXPECT_EQ(harness.Push(&end), 1u);
  EXPECT_EQ(harness.Output().Count(), 2u);
}

TEST_F(DotManagementElement, LongestClassNameArrivesWhole) {
  ASSERT_EQ(harness.Start(), 1);
  const std::string name = "Recording" + std::string(EDotManagement::kMaxClassName - 9, 'x');
  ASSERT_EQ(name.size(), 550u);
  EXPECT_EQ(StartDocument(name.c_str()), 1u);
  EXPECT_EQ(g_record.lastName, name);
  EXPECT_EQ(g_record.alive, 1);
  // One more character is cut at the buffer.
  StartDocument((name + "y").c_str());
  EXPECT_EQ(g_record.lastName, name);
  EXPECT_EQ(g_record.alive, 1);
}

TEST_F(DotManagementElement, FailedStartsAndEndsAreNotForwarded) {
  ASSERT_EQ(harness.Start(), 1);
  g_record.startDocument = 0;
  EXPECT_EQ(StartDocument("Recording"), 0u);
  EXPECT_EQ(harness.Output().Count(), 0u);
  EXPECT_EQ(g_record.alive, 0);

  g_record.startDocument = 1;
  ASSERT_EQ(StartDocument("Recording"), 1u);
  g_record.endPage = 0;
  QEndPage endPage;
  EXPECT_EQ(harness.Push(&endPage), 0u);
  g_record.endDocument = 0;
  QEndDoc endDoc;
  EXPECT_EQ(harness.Push(&endDoc), 0u);
  EXPECT_EQ(harness.Output().Count(), 1u);  // only the start of the document
  // The object is gone all the same.
  EXPECT_EQ(g_record.alive, 0);
  EXPECT_EQ(Element().m_pDotManagement, nullptr);
}

// Rasters and other messages give what the push gave.
TEST_F(DotManagementElement, UnfilteredMessagesPassAsTheyAre) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;
  v.descriptor = 83;
  v.alternateMode = 1;  // no row
  ASSERT_EQ(StartPage(v), 1u);
  EXPECT_EQ(Element().m_b4FilterActive, 0u);
  MakeRaster(6, 8, 5, 3, 50);
  harness.Output().SetResult(5);
  EXPECT_EQ(harness.Push(&raster), 5u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].object, &raster);
  EXPECT_EQ(sent[0].data, data.data());
  QRGBContoneRaster other;
  EXPECT_EQ(harness.Push(&other), 5u);
  harness.Output().SetResult(0);
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_EQ(harness.Push(&other), 0u);
}

// 84 at mode 0: one line at the same row, offsets, pixels and bytes doubled.
TEST_F(DotManagementElement, BestGlossyDoublesTheLine) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;  // 84, 7 planes, 64 pixels at 1200 for 2400: rows of 8 x 7 x 2 bytes
  ASSERT_EQ(StartPage(v), 1u);
  EXPECT_EQ(Element().m_b4FilterActive, 1u);
  EXPECT_EQ(Element().m_bPlanes, 7);
  EXPECT_EQ(Element().m_bInputColorsPerRaster, 7);
  EXPECT_EQ(Element().m_pDotManagement->m_pRasterFilter->m_b4BufferSize, 112u);
  MakeRaster(7, 8, 9, 3, 50);
  EXPECT_EQ(harness.Push(&raster), 1u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].object, &Element().m_Raster);
  EXPECT_EQ(sent[0].row, 9u);
  EXPECT_EQ(sent[0].first, 6u);
  EXPECT_EQ(sent[0].end, 100u);
  EXPECT_EQ(sent[0].pixels, 128u);
  EXPECT_EQ(sent[0].bytes, 7u * 16);
  EXPECT_EQ(sent[0].xStart, 3u);
  EXPECT_EQ(sent[0].data, Element().m_pDotManagement->m_pRasterFilter->m_pbFilteredRaster.get());
  // Every dot of the line is in the doubled line once.
  int in = 0;
  int out = 0;
  for (ByteType b : data) in += __builtin_popcount(b);
  for (Byte4Type i = 0; i < sent[0].bytes; ++i) out += __builtin_popcount(sent[0].data[i]);
  EXPECT_EQ(out, in);
}

// 109 at mode 0: only the data pointer changes.
TEST_F(DotManagementElement, SecondExpansionAloneKeepsTheLinesPlace) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;
  v.descriptor = 109;
  v.planes = 9;
  ASSERT_EQ(StartPage(v), 1u);
  EXPECT_EQ(Element().m_b4FilterRasterKcmOnly, 1u);
  MakeRaster(9, 8, 4, 8, 40);
  EXPECT_EQ(harness.Push(&raster), 1u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].row, 4u);
  EXPECT_EQ(sent[0].first, 8u);
  EXPECT_EQ(sent[0].end, 40u);
  EXPECT_EQ(sent[0].pixels, 64u);
  EXPECT_EQ(sent[0].bytes, 9u * 8);
  EXPECT_NE(sent[0].data, data.data());
  EXPECT_EQ(sent[0].data,
            static_cast<RasterFilterBestGlossy*>(Element().m_pDotManagement->m_pRasterFilter.get())
                ->m_pbExpansionBuffer.get());
}

// 52 at mode 2: two lines, rows 2y and 2y + 1, through the one raster message.
TEST_F(DotManagementElement, TwoLinesPerInputLine) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;
  v.descriptor = 52;
  v.planes = 6;
  v.alternateMode = 2;
  ASSERT_EQ(StartPage(v), 1u);
  EXPECT_EQ(Element().m_bInputColorsPerRaster, 12);
  MakeRaster(12, 8, 7, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 1u);
  ASSERT_EQ(sent.size(), 2u);
  RasterFilterBase* f = Element().m_pDotManagement->m_pRasterFilter.get();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i].object, &Element().m_Raster);
    EXPECT_EQ(sent[i].row, 14u + i);
    EXPECT_EQ(sent[i].bytes, 6u * 16);
    EXPECT_EQ(sent[i].first, 0u);
    EXPECT_EQ(sent[i].end, 128u);
    EXPECT_EQ(sent[i].pixels, 128u);
  }
  EXPECT_EQ(sent[0].data, f->m_pbFilteredRaster.get());
  EXPECT_EQ(sent[1].data, f->GetSecondCurrentRaster());
  // A refused first line sends no second.
  sent.clear();
  harness.Output().SetResult(0);
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_EQ(sent.size(), 1u);
  harness.Output().SetResult(3);
  EXPECT_EQ(harness.Push(&raster), 3u);
}

// After a page's end its filter is gone: a page without a row passes its
// rasters unchanged.
TEST_F(DotManagementElement, EndPageEndsTheFilter) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  ASSERT_EQ(StartPage({}), 1u);
  EXPECT_EQ(Element().m_b4FilterActive, 1u);
  QEndPage end;
  EXPECT_EQ(harness.Push(&end), 1u);
  EXPECT_EQ(Element().m_pDotManagement->m_b4FilterActive, 0u);
  PageValues v;
  v.descriptor = 52;
  v.planes = 6;
  ASSERT_EQ(StartPage(v), 1u);
  EXPECT_EQ(Element().m_b4FilterActive, 0u);
  MakeRaster(6, 8, 0, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 1u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].object, &raster);
}

// A line the page's filter cannot take fails instead of being read past its
// planes.
TEST_F(DotManagementElement, ALineTheFilterCannotTakeFails) {
  ASSERT_EQ(harness.Start(), 1);
  RecordRasters();
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;
  v.planes = 6;  // descriptor 84 reads a seventh plane
  ASSERT_EQ(StartPage(v), 1u);
  MakeRaster(6, 8, 0, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_TRUE(sent.empty());
  // A page that says its lines carry more planes than the filter's output
  // line holds (the element hands on that many).
  PageValues more;
  more.descriptor = 83;
  more.planes = 12;
  more.slot1Res = 1200;
  ASSERT_EQ(StartPage(more), 1u);
  MakeRaster(12, 8, 0, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_TRUE(sent.empty());
  // An end pixel beyond the plane likewise.
  PageValues w;
  ASSERT_EQ(StartPage(w), 1u);
  MakeRaster(7, 8, 0, 0, 64);
  raster.m_b4XEndOffsetPixel = 100;
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_TRUE(sent.empty());
}

// The refusal reaches the caller with its reason: a pipeline error naming
// the element, with status 1 and a text, goes downstream before the push
// fails. A best-glossy page whose slot prints at its input resolution
// (binary input) has a line buffer of the undoubled line.
TEST_F(DotManagementElement, ARefusedLineSaysWhy) {
  ASSERT_EQ(harness.Start(), 1);
  struct Error {
    int id;
    std::string name, text;
  };
  std::vector<Error> errors;
  size_t rasters = 0;
  harness.Output().OnArrival([&](VCOM::QObject* m, Byte2Type) {
    if (m->m_b2TypeId == QCMYKBinaryRaster::kTypeId) ++rasters;
    if (m->m_b2TypeId != QError::kTypeId) return;
    Error e{};
    char text[600] = {};
    m->m_Properties.GetProperty("ErrorID", &e.id, -1);
    m->m_Properties.GetProperty("EObjectName", text, sizeof text, "");
    e.name = text;
    m->m_Properties.GetProperty("ErrorString", text, sizeof text, "");
    e.text = text;
    errors.push_back(e);
  });
  ASSERT_EQ(StartDocument(), 1u);
  PageValues v;
  v.descriptor = 83;
  v.planes = 6;
  v.slot1Res = v.slot2Res = v.inputRes = 2400;
  ASSERT_EQ(StartPage(v), 1u);
  ASSERT_EQ(Element().m_b4FilterActive, 1u);
  MakeRaster(6, 8, 0, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 0u);
  EXPECT_EQ(rasters, 0u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].id, 1);
  EXPECT_EQ(errors[0].name, "EDotManagement");
  EXPECT_NE(errors[0].text.find("line"), std::string::npos) << errors[0].text;
  // A line that fits sends no error.
  v.slot1Res = v.slot2Res = 2400;
  v.inputRes = 1200;
  ASSERT_EQ(StartPage(v), 1u);
  MakeRaster(6, 8, 0, 0, 64);
  EXPECT_EQ(harness.Push(&raster), 1u);
  EXPECT_EQ(rasters, 1u);
  EXPECT_EQ(errors.size(), 1u);
}

struct RowSizeCase {
  const char* name;
  PageValues page;
  Byte4Type bytesPerRow;
};

class RowSize : public DotManagementElement, public ::testing::WithParamInterface<RowSizeCase> {};

TEST_P(RowSize, FromTheWidthPlanesAndResolutions) {
  const RowSizeCase& c = GetParam();
  ASSERT_EQ(harness.Start(), 1);
  ASSERT_EQ(StartDocument("Recording"), 1u);
  ASSERT_EQ(StartPage(c.page), 1u);
  EXPECT_EQ(g_record.bytesPerRow, c.bytesPerRow);
  EXPECT_EQ(g_record.alternateMode, c.page.alternateMode);
  EXPECT_EQ(g_record.planes, static_cast<ByteType>(c.page.planes));
}

PageValues Page(Byte4Type width, Byte2Type left, Byte2Type right, Byte4Type planes, Byte4Type slot1, Byte4Type slot2,
                Byte4Type input, Byte2Type mode = 0) {
  PageValues v;
  v.printableWidth = width;
  v.leftOverspray = left;
  v.rightOverspray = right;
  v.planes = planes;
  v.slot1Res = slot1;
  v.slot2Res = slot2;
  v.inputRes = input;
  v.alternateMode = mode;
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowSize,
    ::testing::Values(
        RowSizeCase{"six_planes_2400", Page(4800, 0, 0, 6, 2400, 1200, 1200), 7200},
        RowSizeCase{"one_plane_takes_slot_2", Page(4800, 0, 0, 1, 2400, 1200, 1200), 600},
        // 4800 counts as twice, not four times, the input resolution.
        RowSizeCase{"slot_1_at_4800", Page(4800, 0, 0, 6, 4800, 1200, 1200), 7200},
        RowSizeCase{"slot_2_at_4800", Page(4800, 0, 0, 1, 2400, 4800, 1200, 2), 1200},
        // Oversprays widen the row, rounded up to whole bytes.
        RowSizeCase{"oversprays", Page(4800, 3, 6, 7, 2400, 2400, 1200), 602 * 7 * 2},
        // The plane count is the low byte of the number.
        RowSizeCase{"planes_low_byte", Page(80, 0, 0, 262, 1200, 1200, 1200), 60},
        RowSizeCase{"no_input_resolution", Page(4800, 0, 0, 6, 2400, 2400, 0), 0}),
    [](const ::testing::TestParamInfo<RowSizeCase>& i) { return std::string(i.param.name); });

// A document aborted inside a page: deleting the element deletes the
// dot-management object and the page's filter (the leak check sees both).
TEST(DotManagementAbort, DeletingTheElementFreesTheObjectAndFilter) {
  VCOM::FRAMEWORK framework;
  FACTORY::DotManagementBrakkanFactory brakkan;
  RecordingFactory recording;
  AddFactory(framework, &brakkan);
  AddFactory(framework, &recording);
  g_record = Recording{};
  {
    ElementHarness h(new EDotManagement, &framework);
    ASSERT_EQ(h.Start(), 1);
    QStartDoc doc;
    doc.m_Properties.SetProperty("DotManagementClassName", "BrakkanDotManagement", "Standard");
    ASSERT_EQ(h.Push(&doc), 1u);
    QStartPage page;
    FillPage(page, PageValues{});
    ASSERT_EQ(h.Push(&page), 1u);
    ASSERT_NE(static_cast<EDotManagement&>(h.Element()).m_pDotManagement->m_pRasterFilter, nullptr);
  }
  {
    ElementHarness h(new EDotManagement, &framework);
    ASSERT_EQ(h.Start(), 1);
    QStartDoc doc;
    doc.m_Properties.SetProperty("DotManagementClassName", "Recording", "Standard");
    ASSERT_EQ(h.Push(&doc), 1u);
    EXPECT_EQ(g_record.alive, 1);
  }
  EXPECT_EQ(g_record.alive, 0);
}

// Without a connection downstream the pushes report the broken pipe and
// give 0.
TEST(DotManagementBrokenPipe, PushesWithoutASinkGiveZero) {
  VCOM::FRAMEWORK framework;
  FACTORY::DotManagementBrakkanFactory brakkan;
  AddFactory(framework, &brakkan);
  EDotManagement element;
  element.m_pFramework = &framework;
  ASSERT_EQ(element.Initialize(), 1);
  QStartDoc doc;
  doc.m_Properties.SetProperty("DotManagementClassName", "BrakkanDotManagement", "Standard");
  EXPECT_EQ(element.DataArrived(&doc, 0), 0u);
  EXPECT_NE(framework.m_i4Failed, 0);
  QStartPage page;
  FillPage(page, PageValues{});
  EXPECT_EQ(element.DataArrived(&page, 0), 0u);
  QRGBContoneRaster other;
  EXPECT_EQ(element.DataArrived(&other, 0), 0u);
}

}  // namespace
}  // namespace vsd::test
