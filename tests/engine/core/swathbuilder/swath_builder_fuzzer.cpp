// Fuzz target of the swath builder element: any bytes as a document of
// small pages for one of the stand-in modes. The bytes choose the mode, the
// page's size, planes, resolutions, quality, media and printer family, and
// then a run of events: raster lines with any row, length, data and marked
// span, page ends and new pages. Every line arrives in a buffer of exactly
// its length, so a read or write past it shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/swathbuilder/ESwathBuilder.h"
#include "framework/core/Pads.h"
#include "tests/engine/core/swathbuilder/SwathBuilderFixture.h"

namespace {

using vsd::test::StandInMode;
using vsd::test::TestObjects;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  unsigned Pick(const std::vector<unsigned>& values) { return values[Byte() % values.size()]; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// Swallows everything.
class Drain : public VCOM::EObject {
 public:
  Drain() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override { return 1; }
};

std::unique_ptr<QStartPage> Page(Input& in) {
  auto page = vsd::test::MakeStartPage(1 + in.Byte() % 64, 1 + in.Byte() % 48);
  VCOM::PROPERTIES& p = page->m_Properties;
  p.SetProperty("HorizontalInputResolution", in.Pick({0, 300, 600, 1200}));
  p.SetProperty("VerticalInputResolution", in.Pick({0, 300, 600}));
  p.SetProperty("LeftOverSprayPixels", in.Pick({0, 0, 3, 9}));
  p.SetProperty("RightOverSprayPixels", in.Pick({0, 0, 5}));
  p.SetProperty("TopOverSprayPixels", in.Pick({0, 2}));
  p.SetProperty("PrinterFamily", in.Pick({2, 4, 5}));
  p.SetProperty("PrintQuality", in.Pick({1, 2, 3, 4}));
  p.SetProperty("MediaType", in.Pick({1, 3}));
  p.SetProperty("BuildSwaths", in.Pick({1, 1, 1, 0}));
  VCOM::PROPERTIES& d = page->m_DescriptorBlock;
  d.SetProperty("Slot1NumberOfPlanes", in.Pick({3, 3, 0, 1, 2, 4}));
  d.SetProperty("Slot2NumberOfPlanes", in.Pick({0, 1, 2}));
  d.SetProperty("Slot2Type", in.Pick({1, 2, 3}));
  d.SetProperty("CMYKBinaryDescriptor", in.Pick({1, 116, 20}));
  d.SetProperty("Slot1HorizontalInputRes", in.Pick({600, 300, 1200, 0}));
  d.SetProperty("Slot2HorizontalInputRes", in.Pick({600, 300}));
  d.SetProperty("Slot2VerticalRes", in.Pick({600, 1200, 0}));
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  switch (in.Byte() % 3) {
    case 0: TestObjects::mode = StandInMode::OnePassColour(8); break;
    case 1: TestObjects::mode = StandInMode::TwoPassColour(8); break;
    default: TestObjects::mode = StandInMode::TwoHeads(8); break;
  }
  TestObjects::failDropCounts = false;
  auto framework = vsd::test::MakeFramework();
  ESwathBuilder builder;
  builder.m_pFramework = framework.get();
  Drain drain;
  if (builder.Initialize() != 1) return 0;
  builder.GetSourcePad(0)->m_pPeer = drain.GetSinkPad(0);

  auto startDoc = vsd::test::MakeStartDoc();
  builder.DataArrived(startDoc.get(), 0);
  auto page = Page(in);
  builder.DataArrived(page.get(), 0);
  unsigned row = 0;
  for (int events = 0; events < 200 && !in.Empty(); ++events) {
    const std::uint8_t event = in.Byte();
    if (event < 0xF0) {
      // A raster line: usually the next row, sometimes a jump or a repeat.
      const std::uint8_t step = in.Byte();
      row = step < 200 ? row + (step & 3) : step < 250 ? row + step : step & 7;
      std::vector<VCOM::ByteType> line(in.Byte() % 64);
      for (auto& b : line) b = in.Byte();
      const unsigned pixels = in.Byte();
      auto raster = vsd::test::MakeRaster(row, line, pixels);
      raster->m_b4XStartOffsetPixel = in.Byte() % 80;
      raster->m_b4XEndOffsetPixel = in.Byte() % 80;
      if ((event & 7) == 7) raster->m_pbRasterData = nullptr;
      builder.DataArrived(raster.get(), 0);
    } else if (event < 0xF8) {
      auto end = vsd::test::MakeEndPage(event & 1);
      builder.DataArrived(end.get(), 0);
      page = Page(in);
      builder.DataArrived(page.get(), 0);
      row = 0;
    } else {
      auto end = vsd::test::MakeEndPage();
      builder.DataArrived(end.get(), 0);
      QEndDoc endDoc;
      builder.DataArrived(&endDoc, 0);
      builder.DataArrived(startDoc.get(), 0);
      page = Page(in);
      builder.DataArrived(page.get(), 0);
      row = 0;
    }
  }
  auto end = vsd::test::MakeEndPage();
  builder.DataArrived(end.get(), 0);
  QEndDoc endDoc;
  builder.DataArrived(&endDoc, 0);
  return 0;
}
