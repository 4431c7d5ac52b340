// Fuzz target over the family-r EHalftoneModule: the input picks page
// settings (any descriptor with "DovoVovo" and "UseAlternateModes",
// resolutions including 0 and ones above a row's numerator, small widths
// with oversprays, the dilute test) and then contone rows whose row, span,
// byte count and levels all come from the input, with page ends and
// restarts between them. Nothing may read or write outside the row or the
// page buffers, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "platform/hollund/halftone/EHalftoneModule.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* d, std::size_t n) : mData(d), mSize(n) {}
  std::uint8_t U8() { return mAt < mSize ? mData[mAt++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
  bool Empty() const { return mAt >= mSize; }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mAt = 0;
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

const int kDescriptors[] = {2,  3,  4,  6,  48, 49,  50,  55,  65,  66,  69,  79,  80,  81,  85, 93, 100,
                            104, 116, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 149, 150,
                            5,  151, 0, -1};
const unsigned kResolutions[] = {0, 150, 300, 600, 1200, 2400, 4800, 7};
const unsigned kDovoVovo[] = {0, 1, 2, 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  VCOM::FRAMEWORK framework;
  hollund_halftone::EHalftoneModule element;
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
      page.m_Properties.SetProperty("DovoVovo", kDovoVovo[in.U8() % 4]);
      page.m_Properties.SetProperty("UseAlternateModes", unsigned(in.U8() % 3));
      page.m_Properties.SetProperty("DiluteTest", unsigned(in.U8() % 4));
      page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor",
                                         kDescriptors[in.U8() % (sizeof kDescriptors / sizeof kDescriptors[0])]);
      element.DataArrived(&page, 0);
    } else if (op % 8 == 1) {
      QEndPage end;
      element.DataArrived(&end, 0);
    } else {
      const unsigned width = in.U8() % 80;
      const unsigned planes = 1 + in.U8() % 7;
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
