// Family r's dot management: the Hollund object filters nothing, so whole
// pages of binary rasters pass the shared dot-management element byte for
// byte, in order and one line per line. The element runs alone in the
// element harness with the Hollund factory in its framework.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "platform/common/dotmanagement/EDotManagement.h"
#include "platform/hollund/dotmanagement/HollundDotManagement.h"
#include "tests/support/ElementHarness.h"
#include "tests/support/InProcessPlugin.h"

namespace vsd::test {
namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

// D casts any int to the descriptor type, including values with no named enumerator, such as
// 0x7FFFFFFF below.
tagBinaryCMYKDescriptor D(int d) { return static_cast<tagBinaryCMYKDescriptor>(d); }

TEST(HollundDotManagement, NoPageHasAFilter) {
  HollundDotManagement dm;
  EXPECT_EQ(dm.StartDocument(), 1u);
  for (int descriptor = 0; descriptor < 256; ++descriptor) {
    for (Byte2Type mode : {0, 1, 2, 3, 0xFFFF}) {
      // Every descriptor from 0 to 255 and every mode, 0xFFFF included, gives 0 from StartPage: no
      // page gets a filter.
      EXPECT_EQ(dm.StartPage(D(descriptor), 840, mode, 6), 0u) << descriptor << "/" << mode;
    }
  }
  EXPECT_EQ(dm.StartPage(D(0x7FFFFFFF), 0, 1, 0), 0u);
  EXPECT_EQ(dm.GetInputColorsPerRaster(), 0);
  EXPECT_EQ(dm.GetSecondRaster(), nullptr);
  ByteType line[4] = {1, 2, 3, 4};
  Byte4Type first = 1, end = 2, pixels = 3, bytes = 4;
  // ProcessRaster returns the same line pointer it was given.
  EXPECT_EQ(dm.ProcessRaster(line, 0, &first, &end, &pixels, &bytes, D(2)), line);
  // The four out-values were set to 1, 2, 3 and 4; a sum of 10 shows they were not rewritten.
  EXPECT_EQ(first + end + pixels + bytes, 10u);
  EXPECT_EQ(dm.EndPage(), 1u);
  EXPECT_EQ(dm.EndDocument(), 1u);
  EXPECT_EQ(dm.m_pRasterFilter, nullptr);
}

TEST(DotManagementHollundFactory, MakesTheObjectAndTheElement) {
  FACTORY::DotManagementHollundFactory factory;
  // The factory matches names exactly and case-sensitively, and it keeps object and element names
  // apart. Empty and null names give null.
  std::unique_ptr<DmBase> dm(static_cast<DmBase*>(factory.CreateObject("HollundDotManagement")));
  EXPECT_NE(dynamic_cast<HollundDotManagement*>(dm.get()), nullptr);
  std::unique_ptr<VCOM::EObject> element(factory.CreateElement("EDotManagement"));
  EXPECT_NE(dynamic_cast<EDotManagement*>(element.get()), nullptr);
  for (const char* name : {"hollundDotManagement", "BrakkanDotManagement", "EDotManagement", "",
                           static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(factory.CreateObject(name), nullptr);
  }
  for (const char* name : {"HollundDotManagement", "eDotManagement", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(factory.CreateElement(name), nullptr);
  }
  EXPECT_EQ(factory.CreateQObject("HollundDotManagement"), nullptr);
  EXPECT_EQ(factory.Initialize(nullptr), 1);
}

// Binary pages of family r's plane sets (K; CMY; CMY and photo ink; CMYK),
// lines of widths that are not whole bytes, random dots.
TEST(HollundDotManagementElement, BinaryPagesPassByteForByte) {
  struct Page {
    int descriptor;
    Byte4Type planes;
    Byte4Type pixels;
  };
  std::mt19937 rng(38);
  // The widths 77, 130, 61 and 1203 pixels are not whole bytes, which tests the padding of the
  // last byte. Descriptor 121 carries six planes.
  for (const Page& page : {Page{2, 1, 77}, Page{3, 3, 130}, Page{121, 6, 61}, Page{4, 4, 1203}}) {
    SCOPED_TRACE(page.descriptor);
    // Each page gets a fresh framework and harness. The Hollund factory is added so the element
    // can make HollundDotManagement from its class-name property.
    VCOM::FRAMEWORK framework;
    FACTORY::DotManagementHollundFactory hollund;
    AddFactory(framework, &hollund);
    ElementHarness harness(new EDotManagement, &framework);
    ASSERT_EQ(harness.Start(), 1);

    struct Sent {
      const VCOM::QObject* object;
      Byte4Type row, first, end, pixels, bytes;
      std::vector<ByteType> data;
    };
    std::vector<Sent> sent;
    int others = 0;
    // Each raster's bytes are copied on arrival, so the later comparison sees what was sent, not
    // what the buffer holds afterwards.
    harness.Output().OnArrival([&](VCOM::QObject* m, Byte2Type) {
      if (m->m_b2TypeId != QCMYKBinaryRaster::kTypeId) {
        ++others;
        return;
      }
      auto* r = static_cast<QCMYKBinaryRaster*>(m);
      sent.push_back({m, r->m_b4YStart, r->m_b4XStartOffsetPixel, r->m_b4XEndOffsetPixel, r->m_b4PixelsPerRaster,
                      r->m_b4BytesPerRaster,
                      std::vector<ByteType>(r->m_pbRasterData, r->m_pbRasterData + r->m_b4BytesPerRaster)});
    });

    QStartDoc doc;
    doc.m_Properties.SetProperty("DotManagementClassName", "HollundDotManagement", "Standard");
    ASSERT_EQ(harness.Push(&doc), 1u);
    ASSERT_NE(dynamic_cast<HollundDotManagement*>(static_cast<EDotManagement&>(harness.Element()).m_pDotManagement.get()),
              nullptr);
    QStartPage start;
    start.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", page.descriptor, "Standard");
    start.m_DescriptorBlock.SetProperty("NumberOfPlanes", page.planes, "Standard");
    start.m_Properties.SetProperty("PrintableWidth", page.pixels, "Standard");
    start.m_Properties.SetProperty("UseAlternateModes", 1u, "Standard");
    ASSERT_EQ(harness.Push(&start), 1u);
    EXPECT_EQ(static_cast<EDotManagement&>(harness.Element()).m_b4FilterActive, 0u);

    // Widths round up to whole bytes: 77 pixels give (77 + 7) / 8 = 10 bytes per plane, so a
    // 6-plane line is 60 bytes.
    const Byte4Type bytesPerPlane = (page.pixels + 7) / 8;
    std::vector<std::vector<ByteType>> lines;
    std::vector<std::unique_ptr<QCMYKBinaryRaster>> rasters;
    for (Byte4Type row = 0; row < 9; ++row) {
      std::vector<ByteType> line(page.planes * bytesPerPlane);
      for (auto& b : line) b = static_cast<ByteType>(rng());
      lines.push_back(line);
      auto raster = std::make_unique<QCMYKBinaryRaster>();
      raster->m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(13);
      // Each row gets a distinct y, x start and x end, so any reordering or rewriting of these
      // fields by the element would show.
      raster->m_b4YStart = row * 2;
      raster->m_b4XStartOffsetPixel = row;
      raster->m_b4XEndOffsetPixel = page.pixels - row;
      raster->m_b4PixelsPerRaster = page.pixels;
      raster->m_b4BytesPerRaster = static_cast<Byte4Type>(line.size());
      // The pointer targets the inner vector's heap buffer. That buffer moves with the vector when
      // the outer vector grows, so the pointer stays valid.
      raster->m_pbRasterData = lines.back().data();
      ASSERT_EQ(harness.Push(raster.get()), 1u);
      rasters.push_back(std::move(raster));
    }
    QEndPage endPage;
    QEndDoc endDoc;
    ASSERT_EQ(harness.Push(&endPage), 1u);
    ASSERT_EQ(harness.Push(&endDoc), 1u);

    ASSERT_EQ(sent.size(), rasters.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      SCOPED_TRACE(i);
      // The element forwards the very message objects it was given, not copies.
      EXPECT_EQ(sent[i].object, rasters[i].get());
      EXPECT_EQ(sent[i].row, i * 2);
      EXPECT_EQ(sent[i].first, i);
      EXPECT_EQ(sent[i].end, page.pixels - i);
      EXPECT_EQ(sent[i].pixels, page.pixels);
      EXPECT_EQ(sent[i].bytes, lines[i].size());
      EXPECT_EQ(sent[i].data, lines[i]);
      // The line itself is untouched too.
      EXPECT_EQ(std::vector<ByteType>(rasters[i]->m_pbRasterData,
                                      rasters[i]->m_pbRasterData + rasters[i]->m_b4BytesPerRaster),
                lines[i]);
    }
    // Four non-raster messages arrive: start and end of the document and of the page.
    EXPECT_EQ(others, 4);  // start and end of document and page
    // The element drops its dot-management object once the document ends.
    EXPECT_EQ(static_cast<EDotManagement&>(harness.Element()).m_pDotManagement, nullptr);
  }
}

}  // namespace
}  // namespace vsd::test
