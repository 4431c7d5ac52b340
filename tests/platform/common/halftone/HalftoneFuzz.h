// What the fuzz targets over both platforms' halftoning elements share: the
// reader that takes values from the fuzz input (0 once it runs out), the
// next element that reads every byte a binary raster claims, and the
// page geometry and contone lines built from the input. Each target picks
// its own page modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

namespace halftone_fuzz {

class Bytes {
 public:
  Bytes(const std::uint8_t* d, std::size_t n) : m_d(d), m_n(n) {}
  std::uint8_t U8() { return m_i < m_n ? m_d[m_i++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
  bool Empty() const { return m_i >= m_n; }

 private:
  const std::uint8_t* m_d;
  std::size_t m_n;
  std::size_t m_i = 0;
};

class Sink : public VCOM::EObject {
 public:
  Sink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    if (m != nullptr && m->m_b2TypeId == QCMYKBinaryRaster::kTypeId) {
      // Read every byte the raster claims, as the next element would.
      const auto* r = static_cast<QCMYKBinaryRaster*>(m);
      for (std::uint32_t i = 0; i < r->m_b4BytesPerRaster; ++i) sum += r->m_pbRasterData[i];
    }
    return 1;
  }
  unsigned sum = 0;
};

// Initializes `element` in `framework` and sends what it pushes to `sink`.
inline void Connect(VCOM::EObject& element, VCOM::FRAMEWORK& framework, Sink& sink) {
  element.m_pFramework = &framework;
  element.Initialize();
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
}

// The page start's geometry from the input: a small printable width with
// small oversprays, and a resolution among common ones, 0 and an odd one.
inline void SetPageGeometry(QStartPage& page, Bytes& in) {
  static const unsigned kResolutions[] = {0, 150, 300, 600, 1200, 2400, 4800, 7};
  page.m_Properties.SetProperty("PrintableWidth", unsigned(in.U8() % 64));
  page.m_Properties.SetProperty("LeftOverSprayPixels", unsigned(in.U8() % 8));
  page.m_Properties.SetProperty("RightOverSprayPixels", unsigned(in.U8() % 8));
  page.m_Properties.SetProperty("HorizontalInputResolution", kResolutions[in.U8() % 8]);
}

// Sends `element` one contone line whose width (below 80), plane count (1
// to maxPlanes), levels, row and span come from the input; `line` holds its
// bytes.
inline void SendContoneLine(VCOM::EObject& element, Bytes& in, unsigned maxPlanes, std::vector<std::uint8_t>& line) {
  const unsigned width = in.U8() % 80;
  const unsigned planes = 1 + in.U8() % maxPlanes;
  line.assign(std::size_t(width) * planes, 0);
  for (auto& v : line) v = in.U8();
  QCMYKContoneRaster r;
  r.m_b4YStart = in.U16();
  r.m_b4XStartOffsetPixel = in.U8();
  r.m_b4XEndOffsetPixel = in.U8() % 2 ? 0xFFFFFFFFu : in.U8();
  r.m_b4PixelsPerRaster = width;
  r.m_b4BytesPerRaster = static_cast<std::uint32_t>(line.size());
  r.m_pbRasterData = line.empty() ? nullptr : line.data();
  element.DataArrived(&r, 0);
  r.m_pbRasterData = nullptr;
}

}  // namespace halftone_fuzz
