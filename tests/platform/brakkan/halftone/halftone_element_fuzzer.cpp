// Fuzz target over EHalftoneModule: the input picks page settings (any
// descriptor and alternate mode, resolutions including 0 and ones above a
// row's numerator, small widths with oversprays) and then contone lines
// whose row, span, pixel count, byte count and levels all come from the
// input, with page ends and restarts between them. Nothing may read or
// write outside the line or the page buffers, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"

namespace {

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

const int kDescriptors[] = {5,  6,  7,  8,  14, 19, 20,  33,  34,  41,  48,  51,  52,  53, 54,
                            79, 83, 104, 106, 108, 109, 111, 112, 113, 114, 115, 12, 0, -1};
const unsigned kResolutions[] = {0, 150, 300, 600, 1200, 2400, 4800, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  VCOM::FRAMEWORK framework;
  EHalftoneModule element;
  element.m_pFramework = &framework;
  element.Initialize();
  Sink sink;
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);

  std::vector<std::uint8_t> line;
  while (!in.Empty()) {
    const std::uint8_t op = in.U8();
    if (op % 8 == 0) {
      QStartPage page;
      page.m_Properties.SetProperty("PrintableWidth", unsigned(in.U8() % 64));
      page.m_Properties.SetProperty("LeftOverSprayPixels", unsigned(in.U8() % 8));
      page.m_Properties.SetProperty("RightOverSprayPixels", unsigned(in.U8() % 8));
      page.m_Properties.SetProperty("HorizontalInputResolution", kResolutions[in.U8() % 8]);
      page.m_Properties.SetProperty("UseAlternateModes", unsigned(in.U8() % 4));
      page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor",
                                         kDescriptors[in.U8() % (sizeof kDescriptors / sizeof kDescriptors[0])]);
      element.DataArrived(&page, 0);
    } else if (op % 8 == 1) {
      QEndPage end;
      element.DataArrived(&end, 0);
    } else {
      const unsigned width = in.U8() % 80;
      const unsigned planes = 1 + in.U8() % 9;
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
  }
  return 0;
}
