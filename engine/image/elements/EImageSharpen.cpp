// Luminance sharpening element (see EImageSharpen.h).
#include "engine/image/elements/EImageSharpen.h"

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/image/elements/ImageElementSupport.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

using image_elements::PushOn;

// m_pFilter starts at FilterA, so Filter always has a target before the first page sets one.
EImageSharpen::EImageSharpen()
    : m_b4Sharpening(0),
      m_b4RowCount(0),
      m_b4PreviousRow(0),
      m_b4PrintableWidth(0),
      m_b4RowBytes(0),
      m_pFilter(&EImageSharpen::FilterA),
      m_fPageFailed(false) {
  m_Properties.SetProperty("EObjectType", "EImageSharpen");
  m_Properties.SetProperty("EObjectName", "EImageSharpen");
}

EImageSharpen::~EImageSharpen() = default;

// A pad the element does not accept is deleted, and Initialize returns 1 in every case.
int EImageSharpen::Initialize() {
  VCOM::SOURCEPAD* source = new VCOM::SOURCEPAD(this);
  if (!AddSourcePad(source)) delete source;
  VCOM::SINKPAD* sink = new VCOM::SINKPAD(this, 0);
  if (!AddSinkPad(sink)) delete sink;
  return 1;
}

VCOM::Byte4Type EImageSharpen::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  if (message == nullptr) return 1;
  switch (message->m_b2TypeId) {
    case QStartPage::kTypeId:
      return StartPage(static_cast<QStartPage*>(message));
    case QRGBContoneRaster::kTypeId:
      // Lines are sharpened only while a page is set up. If the page's set-up failed, each line
      // resends its error; otherwise lines pass unchanged.
      if (m_b4Sharpening) return Raster(static_cast<QRGBContoneRaster*>(message));
      if (m_fPageFailed) return FailRaster();
      return PushOn(this, message);
    case QEndPage::kTypeId:
      // The failure flag is cleared at page end, so it lasts only for that page's lines.
      m_fPageFailed = false;
      if (m_b4Sharpening) return EndPage(static_cast<QEndPage*>(message));
      return PushOn(this, message);
    default:
      return PushOn(this, message);
  }
}

VCOM::Byte4Type EImageSharpen::StartPage(QStartPage* page) {
  // A page that starts before the last one ended drops what that one held.
  ClosePage();
  m_fPageFailed = false;

  int level = 0;
  page->m_Properties.GetProperty("ImageSharpeningLevel", &level, 0);
  // Levels 1 to 11 switch sharpening on at kLevelStrength. An element "Sharpness" property
  // switches it on whatever the page's level, and sets the strength.
  bool on = level >= 1 && level <= 11;
  unsigned int strength = SharpenFilter::kLevelStrength;
  unsigned int sharpness = 0;
  if (m_Properties.GetProperty("Sharpness", &sharpness, 0u, "EImageSharpen")) {
    on = true;
    strength = sharpness;
  }
  if (!on) return PushOn(this, page);

  int format = 0;
  unsigned int width = 0;
  page->m_Properties.GetProperty("HPERasterFormat", &format, 0);
  page->m_Properties.GetProperty("PrintableWidth", &width, 0u);
  const SharpenFilter::Layout layout = SharpenFilter::LayoutForFormat(static_cast<uint32_t>(format));
  // A negative format, or one with no layout, passes the page on unsharpened.
  if (format < 0 || layout == SharpenFilter::Layout::kNone) return PushOn(this, page);

  switch (layout) {
    case SharpenFilter::Layout::kA: m_pFilter = &EImageSharpen::FilterA; break;
    case SharpenFilter::Layout::kB: m_pFilter = &EImageSharpen::FilterB; break;
    case SharpenFilter::Layout::kC: m_pFilter = &EImageSharpen::FilterC; break;
    case SharpenFilter::Layout::kD: m_pFilter = &EImageSharpen::FilterD; break;
    default: m_pFilter = &EImageSharpen::FilterE; break;
  }
  m_b4RowCount = 0;
  m_b4PreviousRow = 0;
  m_b4PrintableWidth = width;

  // The page is sharpened only if Start returns 1 and the framework makes a message of the raster
  // type. Any other message it makes is deleted.
  bool ready = m_filter.Start(layout, width, strength) == 1;
  if (ready && m_pFramework != nullptr) {
    VCOM::QObject* made = m_pFramework->CreateQObject("QRGBContoneRaster");
    if (made != nullptr && made->m_b2TypeId == QRGBContoneRaster::kTypeId) {
      m_pOutput.reset(static_cast<QRGBContoneRaster*>(made));
    } else {
      delete made;
    }
  }
  if (!ready || !m_pOutput) {
    // Without its buffers the page cannot be sharpened: the page start stops
    // here, and the error says why instead of a silent 0.
    ClosePage();
    // An error without an element name would not count at the pipeline's
    // end: an unnamed element signs with its type.
    char name[32];
    m_Properties.GetProperty("Name", name, sizeof name, "");
    if (name[0] == 0) m_Properties.GetProperty("EObjectType", name, sizeof name, "EImageSharpen");
    image_elements::SetError(m_Error, 8, "Cannot allocate the sharpening buffers", name);
    m_fPageFailed = true;
    PushOn(this, &m_Error);
    return 0;
  }
  // RowBytes is read only after Start has succeeded.
  m_b4RowBytes = m_filter.RowBytes();
  m_b4Sharpening = 1;
  return PushOn(this, page);
}

VCOM::Byte4Type EImageSharpen::Raster(QRGBContoneRaster* raster) {
  const VCOM::Byte4Type n = m_b4RowCount;
  SharpenRowFields fields;
  fields.format = raster->m_eHPERasterFormatType;
  fields.xStart = raster->m_b4XStart;
  fields.yStart = raster->m_b4YStart;
  fields.xStartOffsetPixel = raster->m_b4XStartOffsetPixel;
  fields.xEndOffsetPixel = raster->m_b4XEndOffsetPixel;
  fields.pixelsPerRaster = raster->m_b4PixelsPerRaster;
  fields.bytesPerRaster = raster->m_b4BytesPerRaster;
  m_filter.StoreRow(n, raster->m_pbRasterData, fields);

  // The first kDelay rows of a run are only stored, so output runs kDelay rows behind input.
  if (n < SharpenFilter::kDelay) {
    m_b4PreviousRow = raster->m_b4YStart;
    m_b4RowCount = n + 1;
    return 1;
  }
  // A row that follows the last one runs the filter on even counts from 2 * kDelay upward, then
  // sends the row kDelay back. A failed send leaves the count as it was, so the next row is stored
  // in the same slot.
  if (raster->m_b4YStart == m_b4PreviousRow + 1) {
    if (n % 2 == 0 && n >= 2 * SharpenFilter::kDelay) Filter();
    const VCOM::Byte4Type result = SendRow(n - SharpenFilter::kDelay);
    if (result) {
      ++m_b4PreviousRow;
      m_b4RowCount = n + 1;
    }
    return result;
  }
  // A gap: the held rows and the new one leave as they are.
  m_b4RowCount = 0;
  VCOM::Byte4Type result = 1;
  for (VCOM::Byte4Type i = n - SharpenFilter::kDelay; i <= n; ++i) {
    result = SendRow(i);
    if (!result) return 0;
  }
  return result;
}

VCOM::Byte4Type EImageSharpen::EndPage(QEndPage* end) {
  unsigned int abort = 0;
  end->m_Properties.GetProperty("AbortFlag", &abort, 0u);
  // An aborted page drops its held rows unsent.
  if (abort == 0) {
    const VCOM::Byte4Type n = m_b4RowCount;
    // Flushes the last kDelay held rows, or every row from 0 when fewer were stored.
    for (VCOM::Byte4Type i = n >= SharpenFilter::kDelay ? n - SharpenFilter::kDelay : 0; i < n; ++i) {
      if (!SendRow(i)) {
        // The page is over either way: nothing is left for the next one.
        ClosePage();
        return 0;
      }
    }
  }
  ClosePage();
  return PushOn(this, end);
}

VCOM::Byte4Type EImageSharpen::SendRow(VCOM::Byte4Type runIndex) {
  // Each row leaves with the fields stored with it, and its data points at the filter's slot.
  const SharpenRowFields& f = m_filter.SlotFields(runIndex);
  QRGBContoneRaster* out = m_pOutput.get();
  out->m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(f.format);
  out->m_b4XStart = f.xStart;
  out->m_b4YStart = f.yStart;
  out->m_b4XStartOffsetPixel = f.xStartOffsetPixel;
  out->m_b4XEndOffsetPixel = f.xEndOffsetPixel;
  out->m_b4PixelsPerRaster = f.pixelsPerRaster;
  out->m_b4BytesPerRaster = f.bytesPerRaster;
  out->m_pbRasterData = m_filter.SlotData(runIndex);
  return PushOn(this, out);
}

void EImageSharpen::ClosePage() {
  m_filter.Stop();
  // The data pointer points into the filter's storage and is cleared before the message is
  // destroyed.
  if (m_pOutput) m_pOutput->m_pbRasterData = nullptr;
  m_pOutput.reset();
  m_b4Sharpening = 0;
  m_b4RowCount = 0;
}

VCOM::Byte4Type EImageSharpen::FailRaster() {
  PushOn(this, &m_Error);
  return 0;
}

// Calls, through the member pointer, the filter variant StartPage chose for the layout.
int EImageSharpen::Filter() { return (this->*m_pFilter)(); }

int EImageSharpen::FilterA() {
  m_filter.FilterA(m_b4RowCount);
  return 1;
}
int EImageSharpen::FilterB() {
  m_filter.FilterB(m_b4RowCount);
  return 1;
}
int EImageSharpen::FilterC() {
  m_filter.FilterC(m_b4RowCount);
  return 1;
}
int EImageSharpen::FilterD() {
  m_filter.FilterD(m_b4RowCount);
  return 1;
}
int EImageSharpen::FilterE() {
  m_filter.FilterE(m_b4RowCount);
  return 1;
}

namespace FACTORY {

const char* const ImageSharpenFactory::kClassNames[] = {"EImageSharpen", nullptr};

// FindClass gives the name's index in the null-terminated kClassNames. Any other name makes
// nothing.
VCOM::EObject* ImageSharpenFactory::CreateElement(const char* className) {
  switch (FindClass(kClassNames, className)) {
    case 0: return new EImageSharpen;
    default: return nullptr;
  }
}

}  // namespace FACTORY
