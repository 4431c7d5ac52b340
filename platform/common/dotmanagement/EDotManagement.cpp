// EDotManagement: message handling, page set-up and the filtered lines.
#include "platform/common/dotmanagement/EDotManagement.h"

#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/status/HPEStatus.h"
#include "framework/core/Framework.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// Output resolution per input resolution of a slot; the 4800-dpi modes
// print every other column of their grid, so they count half.
Byte4Type ResolutionRatio(Byte4Type slotResolution, Byte4Type inputResolution) {
  // A zero input resolution gives a ratio of 0 instead of dividing by zero, so the page's row size
  // then comes out 0.
  if (inputResolution == 0) return 0;
  // Integer division truncates. Slot 1200 over input 600 gives 2. Slot 4800 over input 600 gives
  // 8, which the next line halves to 4.
  Byte4Type ratio = slotResolution / inputResolution;
  if (slotResolution == 4800) ratio >>= 1;
  return ratio;
}

}  // namespace

// Filtering starts off, so rasters pass through unchanged until a page start turns a filter on;
// both pads stay null until Initialize adds them.
EDotManagement::EDotManagement()
    : m_bPlanes(0),
      m_bInputColorsPerRaster(0),
      m_eDescriptor(tagBinaryCMYKDescriptor{}),
      m_b4FilterActive(0),
      m_b4FilterRasterKcmOnly(0),
      m_pSourcePad(nullptr),
      m_pSinkPad(nullptr) {
  m_Properties.SetProperty("EObjectType", "EDotManagement", "Standard");
  m_Properties.SetProperty("Name", "EDotManagement", "Standard");
}

EDotManagement::~EDotManagement() = default;

int EDotManagement::Initialize() {
  // The pad is deleted here only when adding it fails; once added, the element's pad list holds
  // it.
  auto* source = new VCOM::SOURCEPAD(this);
  if (!AddSourcePad(source)) {
    delete source;
    return 0;
  }
  m_pSourcePad = source;
  auto* sink = new VCOM::SINKPAD(this, 0);
  // If the sink pad cannot be added, the source pad has already been added and stays recorded in
  // m_pSourcePad.
  if (!AddSinkPad(sink)) {
    delete sink;
    return 0;
  }
  m_pSinkPad = sink;
  return 1;
}

Byte4Type EDotManagement::Forward(VCOM::QObject* message) {
  // Until Initialize has added a source pad, every forward reports the broken pipe and returns 0.
  if (m_pSourcePad == nullptr) {
    ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  return m_pSourcePad->Push(message);
}

Byte4Type EDotManagement::Fail(Byte4Type id, const char* text) {
  char name[kMaxClassName + 1];
  m_Properties.GetProperty("Name", name, sizeof name, "EDotManagement", "Standard");
  QError error;
  error.m_Properties.SetProperty("ErrorID", static_cast<unsigned int>(id));
  error.m_Properties.SetProperty("EObjectName", name);
  error.m_Properties.SetProperty("ErrorString", text);
  // The push result is ignored: Fail returns 0 in every case, so the caller's own push fails.
  Forward(&error);
  return 0;
}

Byte4Type EDotManagement::DataArrived(VCOM::QObject* message, Byte2Type) {
  // A null message counts as handled.
  if (message == nullptr) return 1;
  // An end-of-file message is passed on before any type dispatch, so the dot-management object
  // never sees it.
  if (message->GetEOF() != 0) return Forward(message);
  switch (message->m_b2TypeId) {
    case QStartDoc::kTypeId:
      return StartDocument(static_cast<QStartDoc*>(message));
    case QStartPage::kTypeId:
      // The page is set up before its message goes on, so the filter state is ready for the page's
      // first raster.
      StartPage(static_cast<QStartPage*>(message));
      return Forward(message);
    case QEndPage::kTypeId:
      // Without an object the page end simply passes; an object that fails EndPage stops the
      // message here.
      if (m_pDotManagement && m_pDotManagement->EndPage() == 0) return 0;
      return Forward(message);
    case QEndDoc::kTypeId: {
      // The object goes whether or not it could end the document.
      const Byte4Type ended = m_pDotManagement ? m_pDotManagement->EndDocument() : 1;
      m_pDotManagement.reset();
      if (ended == 0) return 0;
      return Forward(message);
    }
    case QCMYKBinaryRaster::kTypeId:
      // The colour count is checked because FilterRaster divides by it.
      if (m_b4FilterActive == 1 && m_pDotManagement && m_bInputColorsPerRaster != 0) {
        return FilterRaster(static_cast<QCMYKBinaryRaster*>(message));
      }
      return Forward(message);
    default:
      return Forward(message);
  }
}

Byte4Type EDotManagement::StartDocument(QStartDoc* message) {
  char name[kMaxClassName + 1];
  message->m_Properties.GetProperty("DotManagementClassName", name, sizeof name, "", "Standard");
  // A document that starts again without its end drops the old object.
  m_pDotManagement.reset();
  m_b4FilterActive = 0;
  // Without a framework the object stays null and the document start fails; the cast assumes the
  // named class derives from DmBase.
  if (m_pFramework != nullptr) m_pDotManagement.reset(static_cast<DmBase*>(m_pFramework->CreateObject(name)));
  if (!m_pDotManagement) return 0;
  // An object that cannot start is dropped at once, so no later page or document end reaches it.
  if (m_pDotManagement->StartDocument() == 0) {
    m_pDotManagement.reset();
    return 0;
  }
  return Forward(message);
}

void EDotManagement::StartPage(QStartPage* page) {
  int descriptor = 0;
  Byte4Type planes = 0;
  Byte4Type slot1Resolution = 0;
  Byte4Type slot2Resolution = 0;
  // Properties missing from the page keep their defaults of 0.
  page->m_DescriptorBlock.GetProperty("CMYKBinaryDescriptor", &descriptor, 0, "Standard");
  page->m_DescriptorBlock.GetProperty("NumberOfPlanes", &planes, 0u, "Standard");
  page->m_DescriptorBlock.GetProperty("Slot1HorizontalRes", &slot1Resolution, 0u, "Standard");
  page->m_DescriptorBlock.GetProperty("Slot2HorizontalRes", &slot2Resolution, 0u, "Standard");
  Byte2Type leftOverspray = 0;
  Byte2Type rightOverspray = 0;
  Byte2Type alternateMode = 0;
  Byte4Type printableWidth = 0;
  Byte4Type inputResolution = 0;
  page->m_Properties.GetProperty("LeftOverSprayPixels", &leftOverspray, Byte2Type{0}, "Standard");
  page->m_Properties.GetProperty("RightOverSprayPixels", &rightOverspray, Byte2Type{0}, "Standard");
  page->m_Properties.GetProperty("PrintableWidth", &printableWidth, 0u, "Standard");
  page->m_Properties.GetProperty("HorizontalInputResolution", &inputResolution, 0u, "Standard");
  page->m_Properties.GetProperty("UseAlternateModes", &alternateMode, Byte2Type{0}, "Standard");

  const Byte4Type ratio1 = ResolutionRatio(slot1Resolution, inputResolution);
  const Byte4Type ratio2 = ResolutionRatio(slot2Resolution, inputResolution);
  // Pixels are rounded up to whole bytes: a width of 1000 with 4 and 4 overspray pixels gives
  // (1008 + 7) / 8 = 126.
  const Byte4Type inputBytes = (printableWidth + leftOverspray + rightOverspray + 7) / 8;
  // Only the low byte of the plane count is kept.
  const ByteType planeCount = static_cast<ByteType>(planes);
  // A one-plane page uses the slot 2 ratio, any other the slot 1 ratio for all planes: 126 bytes,
  // 4 planes, ratio 2 gives 1008.
  const Byte4Type bytesPerRow = planeCount == 1 ? inputBytes * ratio2 : inputBytes * planeCount * ratio1;

  m_eDescriptor = static_cast<tagBinaryCMYKDescriptor>(descriptor);
  m_bPlanes = planeCount;
  if (!m_pDotManagement) {
    m_b4FilterActive = 0;
    return;
  }
  m_b4FilterActive = m_pDotManagement->StartPage(m_eDescriptor, bytesPerRow, alternateMode, planeCount);
  // Both values are read after StartPage, since that is where the object sets them for the page.
  m_b4FilterRasterKcmOnly = m_pDotManagement->m_b4FilterRasterKcmOnly;
  m_bInputColorsPerRaster = m_pDotManagement->GetInputColorsPerRaster();
}

Byte4Type EDotManagement::FilterRaster(QCMYKBinaryRaster* in) {
  // Start rounds down and end rounds up: pixels 3 to 20 become bytes 0 to 3.
  Byte4Type startByte = in->m_b4XStartOffsetPixel / 8;
  Byte4Type endByte = (in->m_b4XEndOffsetPixel + 7) / 8;
  Byte4Type pixels = in->m_b4PixelsPerRaster;
  Byte4Type bytesPerPlane = in->m_b4BytesPerRaster / m_bInputColorsPerRaster;
  // The four counts come back changed to describe the output line.
  ByteType* data = m_pDotManagement->ProcessRaster(in->m_pbRasterData, in->m_b4YStart, &startByte, &endByte,
                                                   &pixels, &bytesPerPlane, m_eDescriptor);
  // A line the filter cannot take fails rather than reaching the printer
  // half-made.
  if (data == nullptr) {
    return Fail(HPE_FAILED,
                "The raster filter cannot take the line: its filtered line does not fit the page's line buffer.");
  }
  ByteType* second = m_pDotManagement->GetSecondRaster();

  // The data points into the filter's buffer, which holds only until the next line, so it is
  // forwarded before returning.
  m_Raster.m_pbRasterData = data;
  m_Raster.m_eHPERasterFormatType = in->m_eHPERasterFormatType;
  m_Raster.m_b4XStart = in->m_b4XStart;
  m_Raster.m_b4PixelsPerRaster = pixels;
  m_Raster.m_b4BytesPerRaster = m_bPlanes * bytesPerPlane;
  if (m_b4FilterRasterKcmOnly) {
    m_Raster.m_b4XStartOffsetPixel = in->m_b4XStartOffsetPixel;
    m_Raster.m_b4XEndOffsetPixel = in->m_b4XEndOffsetPixel;
  } else {
    // A filter that doubles the whole line doubles its pixel offsets too.
    m_Raster.m_b4XStartOffsetPixel = 2 * in->m_b4XStartOffsetPixel;
    m_Raster.m_b4XEndOffsetPixel = 2 * in->m_b4XEndOffsetPixel;
  }
  // With a second line the rows double: input row 5 goes out as rows 10 and 11.
  m_Raster.m_b4YStart = second != nullptr ? 2 * in->m_b4YStart : in->m_b4YStart;
  const Byte4Type result = Forward(&m_Raster);
  // The second line goes out only when the first push succeeded.
  if (result == 0 || second == nullptr) return result;
  m_Raster.m_b4YStart = 2 * in->m_b4YStart + 1;
  m_Raster.m_pbRasterData = second;
  return Forward(&m_Raster);
}
