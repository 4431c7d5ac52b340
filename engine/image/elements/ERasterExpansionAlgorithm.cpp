// Edge-to-edge expansion element (see ERasterExpansionAlgorithm.h).
#include "engine/image/elements/ERasterExpansionAlgorithm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/image/elements/ImageElementSupport.h"
#include "framework/core/Pads.h"

using image_elements::PushOn;

namespace {
constexpr VCOM::Byte2Type kPlanes = 7;
constexpr VCOM::Byte2Type kPlanesKcm = 9;
constexpr unsigned int kCartridgeKcm = 2;  // CT_Kcm
}  // namespace

ERasterExpansionAlgorithm::ERasterExpansionAlgorithm()
    : m_b4EdgeToEdge(0),
      m_b4ExpandRasters(0),
      m_b4PrintableHeight(0),
      m_b4PrintableWidth(0),
      m_b2TopOverSpray(0),
      m_b2BottomOverSpray(0),
      m_b2LeftOverSpray(0),
      m_b2RightOverSpray(0),
      m_b4Scale(0),
      m_b4ExpandedWidth(0),
      m_b4KeptHeight(0),
      m_b2TopTrim(0),
      m_sb4Descriptor(0),
      m_b4RowFactor(1),
      m_b2PlaneCapacity(0),
      m_fExpanded(false),
      m_fPageFailed(false) {
  m_Properties.SetProperty("EObjectType", "ERasterExpansionAlgorithm");
  m_Properties.SetProperty("Name", "ERasterExpansionAlgorithm");
}

ERasterExpansionAlgorithm::~ERasterExpansionAlgorithm() { m_OutputRaster.m_pbRasterData = nullptr; }

int ERasterExpansionAlgorithm::Initialize() {
  VCOM::SOURCEPAD* source = new VCOM::SOURCEPAD(this);
  if (!AddSourcePad(source)) delete source;
  VCOM::SINKPAD* sink = new VCOM::SINKPAD(this, 0);
  if (!AddSinkPad(sink)) delete sink;
  return 1;
}

VCOM::Byte4Type ERasterExpansionAlgorithm::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  if (message == nullptr) return 1;
  if (message->GetEOF()) return PushOn(this, message);
  switch (message->m_b2TypeId) {
    case QStartPage::kTypeId:
      return StartPage(static_cast<QStartPage*>(message));
    case QCMYKContoneRaster::kTypeId:
      if (m_fExpanded) return ExpandRow(static_cast<QCMYKContoneRaster*>(message));
      if (m_fPageFailed) {
        PushOn(this, &m_Error);
        return 0;
      }
      // A line the next elements refuse fails here too: a page they cannot
      // print (a landscape edge-to-edge page is not expanded, while the
      // halftoning takes its width with the overspray) must not pass as
      // printed.
      return PushOn(this, message);
    case QEndPage::kTypeId: {
      const VCOM::Byte4Type result = PushOn(this, message);
      ClosePage();
      m_fPageFailed = false;
      return result;
    }
    case 1:  // QStartDoc
    case 4:  // QEndDoc
      return PushOn(this, message);
    default:
      PushOn(this, message);
      return 1;
  }
}

VCOM::Byte4Type ERasterExpansionAlgorithm::StartPage(QStartPage* page) {
  ClosePage();
  m_fPageFailed = false;
  VCOM::PROPERTIES& p = page->m_Properties;
  unsigned int resolution = 0;
  VCOM::Byte2Type alternateModes = 0;
  int printerFamily = 0;
  int descriptor = 0;
  p.GetProperty("EdgeToEdge", &m_b4EdgeToEdge, 0u);
  p.GetProperty("ExpandRasters", &m_b4ExpandRasters, 0u);
  p.GetProperty("PrintableHeight", &m_b4PrintableHeight, 0u);
  p.GetProperty("PrintableWidth", &m_b4PrintableWidth, 0u);
  p.GetProperty("TopOverSprayPixels", &m_b2TopOverSpray, VCOM::Byte2Type(0));
  p.GetProperty("BottomOverSprayPixels", &m_b2BottomOverSpray, VCOM::Byte2Type(0));
  p.GetProperty("LeftOverSprayPixels", &m_b2LeftOverSpray, VCOM::Byte2Type(0));
  p.GetProperty("RightOverSprayPixels", &m_b2RightOverSpray, VCOM::Byte2Type(0));
  p.GetProperty("VerticalInputResolution", &resolution, 0u);
  p.GetProperty("UseAlternateModes", &alternateModes, VCOM::Byte2Type(0));
  p.GetProperty("PrinterFamily", &printerFamily, 0);
  page->m_DescriptorBlock.GetProperty("CMYKBinaryDescriptor", &descriptor, 0);
  m_sb4Descriptor = descriptor;

  // Row factor; a family or descriptor outside the table keeps the last one.
  // A resolution of 0 cannot divide: the factor is kept as well, and an
  // expanded page refuses it below.
  bool resolutionMissing = false;
  if (const auto* row = image_elements::FindDescriptorRow(image_elements::kRowFactorRows, printerFamily,
                                                          descriptor)) {
    const std::uint32_t nominal = image_elements::NominalResolution(*row, alternateModes);
    if (nominal == 0) {
      m_b4RowFactor = 1;
    } else if (resolution == 0) {
      resolutionMissing = true;
    } else {
      m_b4RowFactor = nominal / resolution;
    }
  }

  const VCOM::Byte4Type H = m_b4PrintableHeight;
  const VCOM::Byte4Type W = m_b4PrintableWidth;
  if (H == 0) {
    if (m_b4EdgeToEdge == 1) return Fail(19, "PrintableHeight in StartPage is set to zero");
    return PushOn(this, page);
  }
  if (!(m_b4EdgeToEdge == 1 && m_b4ExpandRasters == 1 && H > W && W != 0)) return PushOn(this, page);
  if (resolutionMissing) return Fail(15, "VerticalInputResolution in StartPage is set to zero");

  unsigned int slot2Cartridge = 0;
  p.GetProperty("Slot2CartridgeType", &slot2Cartridge, 0u);
  const VCOM::Byte2Type T = m_b2TopOverSpray, B = m_b2BottomOverSpray;
  const VCOM::Byte2Type L = m_b2LeftOverSpray, R = m_b2RightOverSpray;
  m_b4Scale = H * 1000 / W;
  m_b4ExpandedWidth = W + L + R;
  const VCOM::Byte4Type t = m_b4ExpandedWidth * m_b4Scale;
  const VCOM::Byte4Type q = t / 1000;
  m_b4KeptHeight = H + T + B;
  m_b2TopTrim = 0;
  if (q > m_b4KeptHeight) {
    // The excess rows are cut so that the image stays centred on the
    // printable area: the top loses the offset between the two centres, but
    // never less than nothing and never more than the excess.
    const std::int32_t extra = static_cast<std::int16_t>(q - m_b4KeptHeight);
    const std::int32_t offset = static_cast<std::int16_t>(t / 2000 - H / 2 - T);
    m_b2TopTrim = static_cast<VCOM::Byte2Type>(std::clamp(offset, 0, std::max(extra, 0)));
  }
  // Fewer expanded rows than printable rows (the scale's rounding lost one)
  // means no vertical growth, not a wrapped count.
  const VCOM::Byte2Type extraRows = q > H ? static_cast<VCOM::Byte2Type>(q - H) : 0;
  m_Expansion.Initialize(extraRows, static_cast<VCOM::Byte2Type>(m_b4ExpandedWidth - W), W, H, m_b4ExpandedWidth,
                         m_b4KeptHeight, T, L, R, B);

  m_b2PlaneCapacity = slot2Cartridge == kCartridgeKcm ? kPlanesKcm : kPlanes;
  // An expanded width that wrapped past 32 bits would size the buffer
  // smaller than the rows expanded into it, and a row's byte count must fit
  // its 32-bit field: such a page gets no buffer.
  const std::uint64_t fullWidth = std::uint64_t(W) + L + R;
  if (fullWidth * m_b2PlaneCapacity > UINT32_MAX) {
    ClosePage();
    return Fail(8, "Cannot allocate the expansion buffer");
  }
  m_pbPlaneBuffer.reset(new (std::nothrow) VCOM::ByteType[std::size_t(m_b2PlaneCapacity) * m_b4ExpandedWidth]);
  if (!m_pbPlaneBuffer) {
    ClosePage();
    return Fail(8, "Cannot allocate the expansion buffer");
  }
  m_OutputRaster.m_pbRasterData = m_pbPlaneBuffer.get();
  m_fExpanded = true;
  return PushOn(this, page);
}

VCOM::Byte4Type ERasterExpansionAlgorithm::ExpandRow(QCMYKContoneRaster* raster) {
  const VCOM::Byte4Type W = m_b4PrintableWidth;
  const VCOM::Byte4Type pixels = raster->m_b4PixelsPerRaster;
  const VCOM::Byte2Type planes = pixels ? static_cast<VCOM::Byte2Type>(raster->m_b4BytesPerRaster / pixels) : 0;
  const VCOM::Byte4Type xs = raster->m_b4XStartOffsetPixel;
  const VCOM::Byte4Type xe = std::min(raster->m_b4XEndOffsetPixel, pixels);
  // A row must fit the page it belongs to: planes the buffer holds, no more
  // pixels than the printable width, every plane inside the row's bytes.
  if (planes == 0 || planes > m_b2PlaneCapacity || pixels > W || raster->m_pbRasterData == nullptr ||
      uint64_t(planes - 1) * W + xe > raster->m_b4BytesPerRaster)
    return Fail(13, "Raster does not fit the expanded page");

  std::memset(m_pbPlaneBuffer.get(), 0, std::size_t(planes) * m_b4ExpandedWidth);
  QCMYKContoneRaster& out = m_OutputRaster;
  out.m_eHPERasterFormatType = raster->m_eHPERasterFormatType;
  out.m_b4XStart = raster->m_b4XStart;
  out.m_b4YStart = raster->m_b4YStart;
  out.m_b4PixelsPerRaster = pixels + m_b2LeftOverSpray + m_b2RightOverSpray;
  out.m_b4BytesPerRaster = out.m_b4PixelsPerRaster * planes;
  out.m_pbRasterData = m_pbPlaneBuffer.get();
  m_Expansion.HorizontalExpansionAlgorithm(raster->m_pbRasterData, xs, xe, m_pbPlaneBuffer.get(),
                                           &out.m_b4XStartOffsetPixel, &out.m_b4XEndOffsetPixel, planes, W);

  uint32_t row = 0;
  const int twice = m_Expansion.VerticalExpansionAlgorithm(raster->m_b4YStart, &row);
  const uint64_t trim = uint64_t(m_b2TopTrim) * m_b4RowFactor;
  const uint64_t kept = uint64_t(m_b4KeptHeight) * m_b4RowFactor;
  if (row < trim) return 1;
  row = static_cast<uint32_t>(row - trim);
  if (row >= kept) return 1;
  out.m_b4YStart = row;
  VCOM::Byte4Type result = PushOn(this, &out);
  if (twice) {
    ++out.m_b4YStart;
    if (out.m_b4YStart < kept) result = PushOn(this, &out);
  }
  return result;
}

VCOM::Byte4Type ERasterExpansionAlgorithm::Fail(VCOM::Byte4Type id, const char* text) {
  char name[32];
  m_Properties.GetProperty("Name", name, sizeof name, "");
  image_elements::SetError(m_Error, id, text, name);
  m_fPageFailed = true;
  PushOn(this, &m_Error);
  return 0;
}

void ERasterExpansionAlgorithm::ClosePage() {
  m_OutputRaster.m_pbRasterData = nullptr;
  m_pbPlaneBuffer.reset();
  m_b2PlaneCapacity = 0;
  m_fExpanded = false;
}

namespace FACTORY {

const char* const REAFactory::kClassNames[] = {"ERasterExpansionAlgorithm", nullptr};

VCOM::EObject* REAFactory::CreateElement(const char* className) {
  switch (FindClass(kClassNames, className)) {
    case 0: return new ERasterExpansionAlgorithm;
    default: return nullptr;
  }
}

}  // namespace FACTORY
