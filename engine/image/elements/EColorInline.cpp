// Colour conversion element (see EColorInline.h).
#include "engine/image/elements/EColorInline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"
#include "engine/image/elements/CoCoWrapper.h"
#include "engine/image/elements/ImageElementSupport.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

using image_elements::PushOn;

namespace {

// Maps an ink-set letter from kInkSetRows to the number of planes each output CMYK line holds. A
// letter with no case gives 0. For example, family 5 lists descriptor 55 under 'I', so the line
// has 6 planes, each PrintableWidth bytes long.
VCOM::Byte2Type PlanesForInkSet(std::int32_t letter) {
  switch (letter) {
    case 'A':
    case 'F': return 1;
    case 'G':
    case 'b': return 3;
    case 'H':
    case 'c': return 4;
    case 'I': return 6;
    case 'B':
    case 'C': return 7;
    case 'D': return 9;
    default: return 0;
  }
}

// The printer family whose descriptors may be missing from the tables. For it,
// GetColorCartridgeSetType, AllocateMemory and GetNumPix report success without a row and change
// nothing, so the earlier ink set and line repeat count stay.
constexpr std::int32_t kFamilyWithKeptLetter = 6;

// True when the converter is a 1D or a 3D converter of T with N planes. The dynamic_cast needs
// ColorConvert<T> to be polymorphic.
template <class T, unsigned N>
bool HasPlanes(ColorConvert<T>* c) {
  return dynamic_cast<ColorConvert1D<T, N>*>(c) != nullptr || dynamic_cast<ColorConvert3D<T, N>*>(c) != nullptr;
}

// Planes the input raster's converter writes (0 without a converter).
template <class T>
unsigned ConverterPlanes(InputRaster* raster) {
  // The static_cast assumes the raster is an InputRasterOf<T>. StartPage picks T from the same
  // raster format that chose the raster class.
  ColorConvert<T>* c = static_cast<InputRasterOf<T>*>(raster)->m_pColorConvert;
  if (c == nullptr) return 0;
  // Tested from the fewest planes up. A converter that matches none of 1, 3, 4, 6 or 7 counts as
  // 9, the largest count PlanesForInkSet gives.
  if (HasPlanes<T, 1>(c)) return 1;
  if (HasPlanes<T, 3>(c)) return 3;
  if (HasPlanes<T, 4>(c)) return 4;
  if (HasPlanes<T, 6>(c)) return 6;
  if (HasPlanes<T, 7>(c)) return 7;
  return 9;
}

}  // namespace

EColorInline::EColorInline()
    : m_pSourcePad(nullptr),
      m_pSinkPad(nullptr),
      m_b4PrintableWidth(0),
      m_b4AllocatedWidth(0),
      m_b4LineRepeat(1),
      m_b4VerticalInputResolution(0),
      m_b4RasterFormat(0),
      m_b2AlternateModes(0),
      m_eDescriptor(0),
      m_eMediaType(MT_NOT_SET),
      m_eRawMediaType(MT_NOT_SET),
      m_eColorPreference(CP_NOT_SET),
      m_ePageIntent(PI_NOT_SET),
      m_ePrintQuality(PQ_NOT_SET),
      m_ePaperCharacteristics(PC_NOT_SET),
      m_eInkSet(CCS_NOT_SET),
      m_eDuplexType(tagHPEDuplexType(0)),
      m_ePrinterFamily(0),
      m_ePrinterSubFamily(0),
      m_b8BufferSize(0),
      m_b2Planes(0),
      m_fPageFailed(false) {
  // The error message carries the object name too, so every QError this element sends is signed.
  m_Properties.SetProperty("EObjectType", "EColorInline");
  m_Properties.SetProperty("EObjectName", "EColorInline");
  m_Error.m_Properties.SetProperty("EObjectName", "EColorInline");
}

// ReleasePage returns the bins to the reader before the reader is destroyed. The buffer and any
// colour-correction object left without a QEndDoc go after it.
EColorInline::~EColorInline() {
  ReleasePage();
  ReleaseBuffer();
  m_pCoCo.reset();
}

int EColorInline::Initialize() {
  char name[32];
  if (m_Properties.GetProperty("Name", name, sizeof name, nullptr)) m_Error.m_Properties.SetProperty("Name", name);
  m_pSourcePad = new VCOM::SOURCEPAD(this);
  // A pad the element does not accept is deleted and its pointer cleared, so Initialize returns 0.
  if (!AddSourcePad(m_pSourcePad)) {
    delete m_pSourcePad;
    m_pSourcePad = nullptr;
  }
  m_pSinkPad = new VCOM::SINKPAD(this, 0);
  if (!AddSinkPad(m_pSinkPad)) {
    delete m_pSinkPad;
    m_pSinkPad = nullptr;
  }
  return m_pSourcePad != nullptr && m_pSinkPad != nullptr ? 1 : 0;
}

VCOM::Byte4Type EColorInline::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  if (message == nullptr) return 1;
  // An end-of-file message is passed on before its type is read, so it never reaches the handlers
  // below.
  if (message->GetEOF()) return PushOn(this, message);
  switch (message->m_b2TypeId) {
    case QStartDoc::kTypeId:
      return StartDoc(static_cast<QStartDoc*>(message));
    case QStartPage::kTypeId:
      return StartPage(static_cast<QStartPage*>(message));
    case QEndPage::kTypeId:
      // Page end drops bins, reader and output buffer, so a buffer survives into the next page
      // only when no QEndPage came between them. The cleared flag lets the next page's lines be
      // judged by that page's own set-up.
      ReleasePage();
      ReleaseBuffer();
      m_fPageFailed = false;
      return PushOn(this, message);
    case 4:  // QEndDoc
      m_pCoCo.reset();
      return PushOn(this, message);
    case QRGBContoneRaster::kTypeId:
      return Raster(static_cast<QRGBContoneRaster*>(message));
    default:
      return PushOn(this, message);
  }
}

VCOM::Byte4Type EColorInline::StartDoc(QStartDoc* doc) {
  // The QStartDoc goes down first, and its result is returned even when no correction object is
  // made.
  const VCOM::Byte4Type result = PushOn(this, doc);
  char className[550];
  doc->m_Properties.GetProperty("CoCoClassName", className, sizeof className, "");
  // An object left from an earlier document is released, not leaked.
  m_pCoCo.reset();
  // Without a framework, or when CreateObject gives null, m_pCoCo stays empty and every page skips
  // colour correction. CoCoWrapper.h says the untyped pointer is the CoCoWrapper pointer itself.
  if (m_pFramework != nullptr) m_pCoCo.reset(static_cast<CoCoWrapper*>(m_pFramework->CreateObject(className)));
  return result;
}

VCOM::Byte4Type EColorInline::StartPage(QStartPage* page) {
  // 1. Whatever the last page left.
  ReleasePage();
  m_fPageFailed = false;

  // 2, 3. The colour table.
  char tableName[256] = "";
  if (m_pFramework != nullptr)
    m_pFramework->m_Properties.GetProperty("ColorTableFilename", tableName, sizeof tableName, "");
  m_pReadLUT.reset(new (std::nothrow) ReadLUT);
  // With nothrow new, a failed allocation shows as an empty pointer. Until the header is read
  // there is nothing to delete, so these failures call Fail directly.
  if (!m_pReadLUT) return Fail(42, "Cannot create reader");
  if (!m_pReadLUT->OpenLUT(tableName)) return Fail(42, "Cannot open table");
  if (!m_pReadLUT->ReadLUTHeader()) return Fail(42, "Cannot read header");
  bool headerHeld = true;
  // After the header is read, failures go through this lambda, which also deletes the header while
  // headerHeld is true.
  auto failWithHeader = [&](VCOM::Byte4Type id, const char* text) {
    if (headerHeld) m_pReadLUT->DeleteLUTHeader();
    return Fail(id, text);
  };

  // 4. The page's values.
  VCOM::PROPERTIES& p = page->m_Properties;
  int value = 0;
  unsigned int number = 0;
  // Each property the page lacks reads as 0.
  p.GetProperty("HPERasterFormat", &number, 0u);
  m_b4RasterFormat = number;
  p.GetProperty("PaperCharacteristics", &value, 0);
  m_ePaperCharacteristics = tagHPEPaperCharacteristicsType(value);
  p.GetProperty("MediaType", &value, 0);
  m_eMediaType = tagHPEMediaType(value);
  p.GetProperty("RawMediaType", &value, 0);
  m_eRawMediaType = tagHPEMediaType(value);
  p.GetProperty("ColorPreference", &value, 0);
  m_eColorPreference = tagHPEColorPreferenceType(value);
  p.GetProperty("PageIntent", &value, 0);
  m_ePageIntent = tagHPEPageIntentType(value);
  p.GetProperty("PrintQuality", &value, 0);
  m_ePrintQuality = tagHPEOutputPrintQualityType(value);
  p.GetProperty("PrintableWidth", &m_b4PrintableWidth, 0u);
  p.GetProperty("VerticalInputResolution", &m_b4VerticalInputResolution, 0u);
  p.GetProperty("UseAlternateModes", &m_b2AlternateModes, VCOM::Byte2Type(0));
  p.GetProperty("PrinterFamily", &m_ePrinterFamily, 0);
  p.GetProperty("PrinterSubFamily", &m_ePrinterSubFamily, 0);
  p.GetProperty("DuplexType", &value, 0);
  m_eDuplexType = tagHPEDuplexType(value);
  page->m_DescriptorBlock.GetProperty("CMYKBinaryDescriptor", &m_eDescriptor, 0);

  // 5, 6. Ink set and the reader's selection.
  if (!GetColorCartridgeSetType()) return failWithHeader(42, "Cannot set cartridge types");
  m_pReadLUT->SetReadLUTProperties(m_eDescriptor, m_eInkSet, m_eRawMediaType, m_eColorPreference, m_ePageIntent,
                                   m_ePrintQuality, m_ePaperCharacteristics, m_eDuplexType);

  // 7, 8. Input raster, bins and converter.
  switch (m_b4RasterFormat) {
    case RF_RGBCONTONE_RGBRGB: m_pInputRaster.reset(new (std::nothrow) RGBInputRaster); break;
    case RF_RGBCONTONE_RGBMRGBM: m_pInputRaster.reset(new (std::nothrow) RGBMInputRaster); break;
    case RF_RGBCONTONE_GRAY: m_pInputRaster.reset(new (std::nothrow) GRAYInputRaster); break;
    default: return failWithHeader(42, "Invalid raster format");
  }
  if (!m_pInputRaster) return failWithHeader(42, "Invalid raster class");
  // GetBinList loads the page's bins through the open header, so the header may only be deleted
  // after it.
  if (!m_pInputRaster->GetBinList(m_pReadLUT.get())) return failWithHeader(42, "Cannot read color table from file");

  // 9. The header is needed no longer.
  m_pReadLUT->DeleteLUTHeader();
  headerHeld = false;

  // 10, 11. The output line.
  m_OutputRaster.m_eHPERasterFormatType = RF_CMYKCONTONE_CCCMMMYYYKKK;
  m_OutputRaster.m_b4PixelsPerRaster = m_b4PrintableWidth;
  const auto* inkRow =
      image_elements::FindDescriptorRow(image_elements::kInkSetRows, m_ePrinterFamily, m_eDescriptor);
  const VCOM::Byte2Type planes = inkRow ? PlanesForInkSet(inkRow->value) : 0;
  // A kept buffer serves only while it holds the new page's planes at its
  // width.
  if (!m_pbBuffer || m_b4PrintableWidth > m_b4AllocatedWidth ||
      uint64_t(planes) * m_b4PrintableWidth > m_b8BufferSize) {
    ReleaseBuffer();
    m_b4AllocatedWidth = m_b4PrintableWidth;
    // AllocateMemory returns 0 only for a family other than 6 that has no row. A size that is too
    // large or a failed allocation returns 1 and is caught at the empty-buffer check.
    if (!AllocateMemory()) return Fail(44, "EColorInline::m_eAlgorithmType not supported");
  } else if (planes != 0) {
    // With planes 0 (no ink-set row), a kept buffer keeps the previous page's plane count.
    m_b2Planes = planes;
  }
  if (!m_pbBuffer) return Fail(8, "Cannot create Color Object.");
  m_OutputRaster.m_pbRasterData = m_pbBuffer.get();
  m_OutputRaster.m_b4BytesPerRaster = m_b2Planes * m_b4PrintableWidth;
  // Only the bytes of this page's planes are zeroed. The rest of a larger kept buffer lies outside
  // the line.
  std::memset(m_pbBuffer.get(), 0, m_OutputRaster.m_b4BytesPerRaster);

  // The converter writes as many planes as its bins hold: they must fit the
  // line the ink set gives.
  unsigned binPlanes = 0;
  switch (m_b4RasterFormat) {
    case RF_RGBCONTONE_RGBRGB: binPlanes = ConverterPlanes<RGBInputRaster>(m_pInputRaster.get()); break;
    case RF_RGBCONTONE_RGBMRGBM: binPlanes = ConverterPlanes<RGBMInputRaster>(m_pInputRaster.get()); break;
    default: binPlanes = ConverterPlanes<GRAYInputRaster>(m_pInputRaster.get()); break;
  }
  // A converter with more planes than the line holds would write past the buffer. Fewer planes are
  // accepted.
  if (binPlanes > m_b2Planes) return Fail(44, "EColorInline::m_eAlgorithmType not supported");

  // 12. Line repeat count; a resolution of 0 cannot divide.
  const auto* repeatRow =
      image_elements::FindDescriptorRow(image_elements::kLineRepeatRows, m_ePrinterFamily, m_eDescriptor);
  // Only a row with a nonzero nominal resolution divides by the input resolution, so only then is
  // an input resolution of 0 an error.
  if (repeatRow && image_elements::NominalResolution(*repeatRow, m_b2AlternateModes) != 0 &&
      m_b4VerticalInputResolution == 0)
    return Fail(15, "VerticalInputResolution is set to zero");
  // The result is not used; the count it leaves is checked next. Family 5, descriptor 48: nominal
  // 1200 with input 300 gives 4 copies, and input 2400 gives 1200/2400 = 0.
  GetNumPix(m_b2AlternateModes);
  // Input rows finer than the mode's would each be repeated 0 times: every
  // line dropped and an empty page reported as printed.
  if (m_b4LineRepeat == 0) return Fail(15, "VerticalInputResolution is above the mode's");

  // 13. Colour correction (family r).
  VCOM::Byte2Type cocoOnOff = 0;
  p.GetProperty("CoCoOnOff", &cocoOnOff, VCOM::Byte2Type(0));
  // Correction needs both the document's object and the page's flag.
  if (m_pCoCo && cocoOnOff != 0) ColorCorrection(page);

  // 14.
  return PushOn(this, page);
}

int EColorInline::GetColorCartridgeSetType() {
  // The first row that lists this family and descriptor gives the letter, stored as the ink-set
  // type.
  const auto* row = image_elements::FindDescriptorRow(image_elements::kInkSetRows, m_ePrinterFamily, m_eDescriptor);
  if (row != nullptr) {
    m_eInkSet = tagColorCartridgeSetType(row->value);
    return 1;
  }
  // Family 6 keeps the letter it had for a descriptor it does not list.
  return m_ePrinterFamily == kFamilyWithKeptLetter ? 1 : 0;
}

int EColorInline::AllocateMemory() {
  const auto* row = image_elements::FindDescriptorRow(image_elements::kInkSetRows, m_ePrinterFamily, m_eDescriptor);
  if (row == nullptr) return m_ePrinterFamily == kFamilyWithKeptLetter ? 1 : 0;
  const VCOM::Byte2Type planes = PlanesForInkSet(row->value);
  const std::uint64_t size = std::uint64_t(planes) * m_b4PrintableWidth;
  // The size is computed in 64 bits. With 9 planes, any width above 477,218,588 exceeds UINT32_MAX
  // and leaves the buffer empty instead of wrapping.
  if (size > UINT32_MAX) return 1;  // no buffer: reported by the caller
  // Not cleared here: the page start clears the planes the page uses, all
  // of a new buffer.
  m_pbBuffer.reset(new (std::nothrow) VCOM::ByteType[size]);
  if (m_pbBuffer) {
    m_b8BufferSize = size;
    m_b2Planes = planes;
    // StartPage sets the output raster's data and length again after this call.
    m_OutputRaster.m_pbRasterData = m_pbBuffer.get();
    m_OutputRaster.m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(size);
  }
  return 1;
}

int EColorInline::GetNumPix(VCOM::Byte2Type alternateModes) {
  const auto* row =
      image_elements::FindDescriptorRow(image_elements::kLineRepeatRows, m_ePrinterFamily, m_eDescriptor);
  if (row == nullptr) return m_ePrinterFamily == kFamilyWithKeptLetter ? 1 : 0;
  const std::uint32_t nominal = image_elements::NominalResolution(*row, alternateModes);
  // A nominal resolution of 0 gives one copy per line without dividing.
  if (nominal == 0) {
    m_b4LineRepeat = 1;
  } else if (m_b4VerticalInputResolution != 0) {
    // Integer division truncates: nominal 1200 over input 500 gives 2.
    m_b4LineRepeat = nominal / m_b4VerticalInputResolution;
  } else {
    // An input resolution of 0 fails and leaves the previous count unchanged.
    return 0;
  }
  return 1;
}

void EColorInline::ColorCorrection(QStartPage* page) {
  unsigned char letter = 0;
  // When the reader has no 'H' info, the letter passed is 0.
  if (!m_pReadLUT->GetInfo('H', &letter)) letter = 0;  // ignored by the correction
  int subFamily = 0;
  VCOM::Byte2Type cocoTest = 0;
  page->m_Properties.GetProperty("PrinterSubFamily", &subFamily, 0);
  page->m_Properties.GetProperty("CoCoTest", &cocoTest, VCOM::Byte2Type(0));
  // Without the page's colour calibration block there is nothing to correct.
  if (page->m_pbColorCoCoData == nullptr || page->m_b4ColorCoCoDataLength == 0) return;

  char fileName[550] = "";
  if (m_pFramework != nullptr)
    m_pFramework->m_Properties.GetProperty("CoCoDataFilename", fileName, sizeof fileName, "");
  // A name that cannot be opened skips correction without an error.
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return;
  // The trailing () value-initialises the array, so it starts all zero.
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[kCoCoDataSize]());
  if (!data) {
    std::fclose(file);
    return;
  }
  // A short file is used as read: the rest of the zeroed data stays zero.
  std::fread(data.get(), 1, kCoCoDataSize, file);
  std::fclose(file);
  // ResetEnum restarts the enumeration, which ends when EnumBin yields null. ModifyBin's result is
  // not used.
  m_pInputRaster->ResetEnum();
  while (unsigned char* bin = m_pInputRaster->EnumBin()) {
    m_pCoCo->ModifyBin(page->m_pbColorCoCoData, page->m_b4ColorCoCoDataLength, page->m_pbPhotoCoCoData,
                       page->m_b4PhotoCoCoDataLength, data.get(), m_eMediaType, m_eInkSet, m_ePrintQuality, bin,
                       cocoTest, letter, tagPrinterSubFamily(subFamily));
  }
}

VCOM::Byte4Type EColorInline::Raster(QRGBContoneRaster* raster) {
  if (!m_pInputRaster || !m_pbBuffer) {
    // No page is set up: the lines of a page that failed carry its error on.
    if (!m_fPageFailed) image_elements::SetError(m_Error, 4, "Raster without a page set-up");
    PushOn(this, &m_Error);
    return 0;
  }
  QCMYKContoneRaster& out = m_OutputRaster;
  // Bytes per input pixel: 3 for RGB, 1 for gray, 4 for RGB with the selector byte.
  const unsigned int bpp = m_b4RasterFormat == RF_RGBCONTONE_RGBRGB ? 3 : m_b4RasterFormat == RF_RGBCONTONE_GRAY ? 1 : 4;
  // Never read past the input line nor write past a plane of the output.
  const VCOM::Byte4Type available = raster->m_pbRasterData ? raster->m_b4BytesPerRaster / bpp : 0;
  const VCOM::Byte4Type start = raster->m_b4XStartOffsetPixel;
  // With an input end of 1000, a width of 800 and 2100 RGB bytes, available is 700, so the line
  // converts pixels start to 700.
  const VCOM::Byte4Type end = std::min({raster->m_b4XEndOffsetPixel, m_b4PrintableWidth, available});
  out.m_b4XStart = raster->m_b4XStart;
  out.m_b4XStartOffsetPixel = start;
  out.m_b4XEndOffsetPixel = end;
  // Input row 5 with a line repeat count of 4 leaves as rows 20 to 23.
  out.m_b4YStart = raster->m_b4YStart * m_b4LineRepeat;
  // When start is not below end, nothing is converted and the buffer is sent as the last
  // conversion or the page start left it.
  if (start < end) m_pInputRaster->Convert(raster->m_pbRasterData, m_pbBuffer.get(), start, end, m_b4PrintableWidth);
  VCOM::Byte4Type result = 1;
  // The same buffer is sent once per copy, with only the row changing. The result of the last send
  // is returned.
  for (VCOM::Byte4Type i = 0; i < m_b4LineRepeat; ++i) {
    result = PushOn(this, &out);
    ++out.m_b4YStart;
  }
  return result;
}

void EColorInline::ReleasePage() {
  if (m_pInputRaster) {
    // DeleteBinList needs the reader, so the raster goes before the reader.
    m_pInputRaster->DeleteBinList(m_pReadLUT.get());
    m_pInputRaster.reset();
  }
  m_pReadLUT.reset();
}

void EColorInline::ReleaseBuffer() {
  m_OutputRaster.m_pbRasterData = nullptr;
  m_OutputRaster.m_b4BytesPerRaster = 0;
  m_pbBuffer.reset();
  m_b8BufferSize = 0;
  // A zero size and width force the next page start to allocate.
  m_b4AllocatedWidth = 0;
}

VCOM::Byte4Type EColorInline::Fail(VCOM::Byte4Type id, const char* text) {
  // The page's reader and bins are dropped but the buffer stays. The flag makes the page's lines
  // resend this error.
  ReleasePage();
  image_elements::SetError(m_Error, id, text);
  m_fPageFailed = true;
  PushOn(this, &m_Error);
  return 0;
}

namespace FACTORY {

const char* const ColorInlineEnhancedLUTFactory::kClassNames[] = {"EColorInline", nullptr};

VCOM::EObject* ColorInlineEnhancedLUTFactory::CreateElement(const char* className) {
  // FindClass gives the name's index in the null-terminated kClassNames. Any other name makes
  // nothing.
  switch (FindClass(kClassNames, className)) {
    case 0: return new EColorInline;
    default: return nullptr;
  }
}

}  // namespace FACTORY
