// The family-r halftoning element in the element harness, with the page
// starts and contone rows the tests push into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "platform/hollund/halftone/EHalftoneModule.h"
#include "tests/support/ElementHarness.h"

namespace hollund_test {

// Values for one test page; Fill writes each into the start-page property of the same name, and
// the defaults give a 64-pixel, 300-dpi page with descriptor 2.
struct Page {
  int descriptor = 2;
  unsigned width = 64;
  unsigned resolution = 300;
  unsigned dovoVovo = 0;
  unsigned alternate = 0;
  unsigned left = 0, right = 0;
  int dotCounts = 0;
  int dilute = 0;
  bool withDescriptor = true;
};

inline void Fill(QStartPage& p, const Page& g) {
  p.m_Properties.SetProperty("PrintableWidth", g.width);
  p.m_Properties.SetProperty("HorizontalInputResolution", g.resolution);
  p.m_Properties.SetProperty("LeftOverSprayPixels", g.left);
  p.m_Properties.SetProperty("RightOverSprayPixels", g.right);
  p.m_Properties.SetProperty("DotCounts", g.dotCounts);
  p.m_Properties.SetProperty("DiluteTest", g.dilute);
  p.m_Properties.SetProperty("DovoVovo", g.dovoVovo);
  p.m_Properties.SetProperty("UseAlternateModes", g.alternate);
  // Only when withDescriptor is set, so a test can start a page whose descriptor block lacks
  // CMYKBinaryDescriptor.
  if (g.withDescriptor) p.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", g.descriptor);
}

// The element in a harness, started; what reaches its sink is recorded,
// and for every binary row the bytes it carried.
struct Fixture {
  Fixture() : h(new hollund_halftone::EHalftoneModule) {
    start = h.Start();
    // Copies the m_b4BytesPerRaster bytes of each binary raster into rows, in arrival order; other
    // types add nothing to rows.
    h.Output().OnArrival([this](VCOM::QObject* m, VCOM::Byte2Type) {
      if (m->m_b2TypeId == QCMYKBinaryRaster::kTypeId) {
        const auto* r = static_cast<QCMYKBinaryRaster*>(m);
        rows.emplace_back(r->m_pbRasterData, r->m_pbRasterData + r->m_b4BytesPerRaster);
      }
    });
  }
  // The downcast holds because the constructor gave the harness an EHalftoneModule.
  hollund_halftone::EHalftoneModule& E() { return static_cast<hollund_halftone::EHalftoneModule&>(h.Element()); }
  VCOM::Byte4Type StartPage(const Page& g) {
    QStartPage p;
    Fill(p, g);
    return h.Push(&p);
  }
  // data must stay alive for the push; m_b4XStart is always 5 and the byte count comes from
  // data.size().
  VCOM::Byte4Type Row(std::vector<std::uint8_t>& data, std::uint32_t y, std::uint32_t first, std::uint32_t end,
                      std::uint32_t pixels) {
    QCMYKContoneRaster r;
    r.m_b4YStart = y;
    r.m_b4XStart = 5;
    r.m_b4XStartOffsetPixel = first;
    r.m_b4XEndOffsetPixel = end;
    r.m_b4PixelsPerRaster = pixels;
    r.m_b4BytesPerRaster = static_cast<std::uint32_t>(data.size());
    r.m_pbRasterData = data.data();
    const VCOM::Byte4Type result = h.Push(&r);
    // Cleared after the push so the raster no longer points into the caller's vector once Row
    // returns.
    r.m_pbRasterData = nullptr;
    return result;
  }
  VCOM::Byte4Type EndPage() {
    QEndPage e;
    return h.Push(&e);
  }
  // Arrivals of type id `type`.
  std::size_t Count(VCOM::Byte2Type type) {
    std::size_t n = 0;
    // Each match adds the bool as 1.
    for (std::size_t i = 0; i < h.Output().Count(); ++i) n += h.Output().At(i).typeId == type;
    return n;
  }
  std::string LastError(const char* key) {
    // Tests then decrements, so i runs from Count - 1 down to 0, newest arrival first, and stops
    // at zero without wrapping; with no type-11 arrival the empty string is returned.
    for (std::size_t i = h.Output().Count(); i-- > 0;)
      if (h.Output().At(i).typeId == 11) return h.Output().Property(i, key);
    return "";
  }

  vsd::test::ElementHarness h;
  int start = 0;
  std::vector<std::vector<std::uint8_t>> rows;
};

}  // namespace hollund_test
