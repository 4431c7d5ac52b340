// Fuzz target of the dot-management element with the Brakkan object: any
// bytes as a document of pages. The bytes choose each page's descriptor,
// alternate mode, plane count, width, oversprays and resolutions, then a run
// of raster lines with any row, pixel offsets, pixel count and byte count.
// Every line arrives in a buffer of exactly its byte count, and the sink
// reads every byte that each output line claims, so a read or write past a
// buffer on either side shows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/dotmanagement/BrakkanDotManagement.h"
#include "platform/common/dotmanagement/EDotManagement.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::uint32_t Word() { return Byte() | static_cast<std::uint32_t>(Byte()) << 8; }
  template <typename T, std::size_t N>
  T Pick(const T (&values)[N]) {
    return values[Byte() % N];
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// Reads every byte an output raster claims.
class Reader : public VCOM::EObject {
 public:
  Reader() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    if (message->m_b2TypeId == QCMYKBinaryRaster::kTypeId) {
      auto* r = static_cast<QCMYKBinaryRaster*>(message);
      for (VCOM::Byte4Type i = 0; i < r->m_b4BytesPerRaster && r->m_pbRasterData != nullptr; ++i) {
        sum += r->m_pbRasterData[i];
      }
    }
    return 1;
  }
  volatile unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  EDotManagement element;
  if (element.Initialize() != 1) return 0;
  Reader reader;
  element.m_pSourcePad->m_pPeer = reader.GetSinkPad(0);
  element.m_pDotManagement.reset(new BrakkanDotManagement);

  static const int kDescriptors[] = {52, 54, 83, 84, 108, 109, 53, 0};
  static const std::uint32_t kResolutions[] = {0, 300, 600, 1200, 2400, 4800};
  std::vector<std::uint8_t> line;
  while (!in.Empty()) {
    QStartPage page;
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", in.Pick(kDescriptors), "Standard");
    page.m_DescriptorBlock.SetProperty("NumberOfPlanes", static_cast<std::uint32_t>(in.Byte() % 24), "Standard");
    page.m_DescriptorBlock.SetProperty("Slot1HorizontalRes", in.Pick(kResolutions), "Standard");
    page.m_DescriptorBlock.SetProperty("Slot2HorizontalRes", in.Pick(kResolutions), "Standard");
    page.m_Properties.SetProperty("PrintableWidth", in.Word() % 2048, "Standard");
    page.m_Properties.SetProperty("LeftOverSprayPixels", static_cast<std::uint16_t>(in.Byte()), "Standard");
    page.m_Properties.SetProperty("RightOverSprayPixels", static_cast<std::uint16_t>(in.Byte()), "Standard");
    page.m_Properties.SetProperty("HorizontalInputResolution", in.Pick(kResolutions), "Standard");
    page.m_Properties.SetProperty("UseAlternateModes", static_cast<std::uint16_t>(in.Byte() % 4), "Standard");
    element.DataArrived(&page, 0);

    const int lines = in.Byte() % 16;
    for (int i = 0; i < lines && !in.Empty(); ++i) {
      QCMYKBinaryRaster raster;
      const std::uint32_t bytes = in.Word() % 4096;
      line.assign(bytes, 0);
      for (auto& b : line) b = in.Byte();
      // An exactly sized copy, so that reading past it shows.
      std::vector<std::uint8_t> exact(line.begin(), line.end());
      raster.m_b4BytesPerRaster = bytes;
      raster.m_pbRasterData = exact.empty() ? nullptr : exact.data();
      raster.m_b4YStart = in.Word();
      raster.m_b4XStartOffsetPixel = in.Word() % 8192;
      raster.m_b4XEndOffsetPixel = in.Word() % 8192;
      raster.m_b4PixelsPerRaster = in.Word();
      element.DataArrived(&raster, 0);
    }
    QEndPage end;
    if (in.Byte() % 4 != 0) element.DataArrived(&end, 0);
  }
  QEndDoc endDoc;
  element.DataArrived(&endDoc, 0);
  return 0;
}
