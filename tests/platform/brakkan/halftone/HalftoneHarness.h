// EHalftoneModule in an ElementHarness, with page starts and contone lines
// built from plain settings, and every outgoing binary raster recorded with
// all planes of the element's buffer (also those outside the byte count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/HalftoneSelection.h"
#include "tests/support/ElementHarness.h"

namespace halftone_test {

// Defaults for a page start; StartPage copies every field into a start-page property, and the
// descriptor and alternate also pick the selection row whose plane count sizes each recorded
// raster.
struct PageSetup {
  int descriptor = 5;
  unsigned alternate = 0;
  unsigned resolution = 300;
  unsigned printable = 100;
  unsigned left = 0, right = 0;
  unsigned dotCounts = 0;
};

// The header fields of one outgoing binary raster; planes holds allocatedPlanes × planeBytes bytes
// rather than the raster's byte count, and stays empty when the raster carries no data.
struct Sent {
  unsigned format, xStart, yStart, xs, xe, pixels, bytes;
  std::vector<std::uint8_t> planes;  // every plane of the buffer
};

class HalftoneHarness {
 public:
  // Any WriteToFile value is set on the element's properties before Start runs, so the element
  // sees it from the start. The arrival hook logs the type of every message. For errors it also
  // fills errors, errorTexts and errorNames together, so those three vectors stay index-aligned.
  explicit HalftoneHarness(unsigned writeToFile = 0) : h(new EHalftoneModule) {
    if (writeToFile) E().m_Properties.SetProperty("WriteToFile", writeToFile, "EHalftoneModule");
    start = h.Start();
    h.Output().KeepCopies(false);
    h.Output().OnArrival([this](VCOM::QObject* m, VCOM::Byte2Type) {
      types.push_back(m->m_b2TypeId);
      if (m->m_b2TypeId == QError::kTypeId) {
        unsigned id = 0;
        char text[128];
        m->m_Properties.GetProperty("ErrorID", &id, 0u);
        m->m_Properties.GetProperty("ErrorString", text, sizeof text, "");
        errors.push_back(id);
        errorTexts.push_back(text);
        char name[64];
        m->m_Properties.GetProperty("EObjectName", name, sizeof name, "");
        errorNames.push_back(name);
      }
      // Only binary rasters go into sent; every other type appears only in types.
      if (m->m_b2TypeId != QCMYKBinaryRaster::kTypeId) return;
      auto* r = static_cast<QCMYKBinaryRaster*>(m);
      Sent s{unsigned(r->m_eHPERasterFormatType), r->m_b4XStart, r->m_b4YStart, r->m_b4XStartOffsetPixel,
             r->m_b4XEndOffsetPixel, r->m_b4PixelsPerRaster, r->m_b4BytesPerRaster, {}};
      // The copy length uses allocatedPlanes from the latest StartPage and the element's
      // planeBytes at arrival, so a descriptor with no selection row records no plane bytes.
      if (r->m_pbRasterData != nullptr)
        s.planes.assign(r->m_pbRasterData, r->m_pbRasterData + std::size_t(allocatedPlanes) * E().m_State.planeBytes);
      sent.push_back(std::move(s));
    });
  }

  // Valid because the constructor hands the harness a new EHalftoneModule.
  EHalftoneModule& E() { return static_cast<EHalftoneModule&>(h.Element()); }

  VCOM::Byte4Type StartPage(const PageSetup& s) {
    QStartPage page;
    VCOM::PROPERTIES& p = page.m_Properties;
    p.SetProperty("PrintableWidth", s.printable);
    p.SetProperty("HorizontalInputResolution", s.resolution);
    p.SetProperty("LeftOverSprayPixels", s.left);
    p.SetProperty("RightOverSprayPixels", s.right);
    p.SetProperty("UseAlternateModes", s.alternate);
    p.SetProperty("DotCounts", s.dotCounts);
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", s.descriptor);
    // A missing selection row leaves allocatedPlanes at 0.
    const auto* row = brakkan_halftone::FindSelectionRow(s.descriptor, static_cast<std::uint16_t>(s.alternate));
    allocatedPlanes = row != nullptr ? row->planes : 0;
    return h.Push(&page);
  }

  // A contone line of `planes` planes of the page's input width.
  VCOM::Byte4Type Line(const std::vector<std::uint8_t>& data, unsigned row, unsigned first, unsigned end,
                       unsigned pixels = ~0u, unsigned bytes = ~0u) {
    QCMYKContoneRaster r;
    r.m_b4XStart = 0;
    r.m_b4YStart = row;
    r.m_b4XStartOffsetPixel = first;
    r.m_b4XEndOffsetPixel = end;
    // The ~0u defaults stand for the page's input width and the data's size; empty data sends a
    // null data pointer.
    r.m_b4PixelsPerRaster = pixels == ~0u ? E().m_State.inputWidth : pixels;
    r.m_b4BytesPerRaster = bytes == ~0u ? static_cast<unsigned>(data.size()) : bytes;
    r.m_pbRasterData = data.empty() ? nullptr : const_cast<std::uint8_t*>(data.data());
    const VCOM::Byte4Type result = h.Push(&r);
    // The pointer into the caller's vector is cleared once the push returns, so r does not keep it
    // past this call.
    r.m_pbRasterData = nullptr;
    return result;
  }

  VCOM::Byte4Type EndPage() {
    QEndPage end;
    return h.Push(&end);
  }

  vsd::test::ElementHarness h;
  int start = 0;
  unsigned allocatedPlanes = 0;
  std::vector<unsigned> types;
  std::vector<unsigned> errors;
  std::vector<std::string> errorTexts;
  std::vector<std::string> errorNames;
  std::vector<Sent> sent;
};

// Bit of output pixel p in plane `plane` of a recorded line.
inline bool Bit(const Sent& s, unsigned planeBytes, unsigned plane, unsigned p) {
  // Pixels are MSB-first: p = 10 reads byte 1 of the plane, bit 5 (mask 0x20).
  return (s.planes[std::size_t(plane) * planeBytes + p / 8] >> (7 - p % 8)) & 1u;
}

}  // namespace halftone_test
