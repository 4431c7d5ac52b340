// The family-r halftoning element (see EHalftoneModule.h).
#include "platform/hollund/halftone/EHalftoneModule.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Pads.h"
#include "platform/hollund/halftone/HalftoneSelection.h"

namespace hollund_halftone {

namespace {

std::uint32_t PlaneBytes(std::uint64_t columns) { return static_cast<std::uint32_t>(((columns - 1) >> 3) + 1); }

}  // namespace

EHalftoneModule::~EHalftoneModule() { ReleasePage(); }

VCOM::Byte4Type EHalftoneModule::StartPage(QStartPage* page) {
  // A page that starts before the last one ended drops that one's routine
  // and row.
  ReleasePage();

  std::uint32_t printable = 0, resolution = 0, dovoVovo = 0, alternate = 0;
  VCOM::Byte2Type left = 0, right = 0;
  int dotCounts = 0, dilute = 0, descriptor = 0;
  page->m_Properties.GetProperty("PrintableWidth", &printable, 0u);
  page->m_Properties.GetProperty("HorizontalInputResolution", &resolution, 0u);
  page->m_Properties.GetProperty("LeftOverSprayPixels", &left, VCOM::Byte2Type{0});
  page->m_Properties.GetProperty("RightOverSprayPixels", &right, VCOM::Byte2Type{0});
  page->m_Properties.GetProperty("DotCounts", &dotCounts, 0);
  page->m_Properties.GetProperty("DiluteTest", &dilute, 0);
  page->m_Properties.GetProperty("DovoVovo", &dovoVovo, 0u);
  page->m_Properties.GetProperty("UseAlternateModes", &alternate, 0u);
  page->m_DescriptorBlock.GetProperty("CMYKBinaryDescriptor", &descriptor, 0);
  mDotCounts = static_cast<std::uint16_t>(dotCounts);
  mDiluteTest = static_cast<std::uint16_t>(dilute);
  mDescriptor = descriptor;
  const std::uint64_t width = std::uint64_t(printable) + left + right;
  mPageWidth = static_cast<std::uint32_t>(width);

  const SelectionRow* row = FindSelectionRow(mDescriptor, dovoVovo, alternate);
  if (row == nullptr) return 0;
  const ConstructionRow& construction = ConstructionOf(row->routine);
  if (construction.build == nullptr) return 0;  // its routine is not built yet

  // A page whose pixels cannot be counted would size its planes from a
  // pixel repeat of 0 and print nothing: refused, saying why.
  char text[160];
  if (resolution == 0 || resolution > row->numerator) {
    std::snprintf(text, sizeof text,
                  "Input resolution %u dpi does not fit the %u dpi of this print mode (descriptor %d).",
                  static_cast<unsigned>(resolution), static_cast<unsigned>(row->numerator), mDescriptor);
    return SendPageError(27, text);
  }
  const std::uint32_t m = row->numerator / resolution;
  const std::uint64_t columns = width * m;
  if (width == 0 || columns * (row->doubleWidthCMY ? 2 : 1) > kMaxOutputWidth) {
    std::snprintf(text, sizeof text, "A page of %llu input pixels cannot be halftoned at %u output pixels each.",
                  static_cast<unsigned long long>(width), static_cast<unsigned>(m));
    return SendPageError(27, text);
  }
  // A lattice routine steps its error rows one entry per column of a phase:
  // with a repeat its phases cannot share evenly it would run past their
  // ends. Such a page is refused like one of an unsupported mode, saying why.
  if (!construction.repeats.Takes(m)) {
    std::snprintf(text, sizeof text,
                  "Input resolution %u dpi gives %u output pixels per input pixel, which %s cannot halftone "
                  "(descriptor %d).",
                  static_cast<unsigned>(resolution), static_cast<unsigned>(m), construction.name, mDescriptor);
    return SendPageError(27, text);
  }
  mPixelRepeat = m;

  const std::uint32_t planeBytes = PlaneBytes(columns);
  PageValues values{};
  values.pixelRepeat = m;
  values.inputWidth = mPageWidth;
  values.algorithmId = construction.algorithmId;
  values.planeBytes[0] = row->doubleWidthCMY ? PlaneBytes(2 * columns) : planeBytes;
  values.planeBytes[1] = planeBytes;
  values.outputRowBytes =
      row->doubleWidthCMY ? 3 * values.planeBytes[0] + planeBytes : std::uint32_t(row->planes) * planeBytes;
  mOutput.m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(row->format);
  mOutput.m_b4BytesPerRaster = values.outputRowBytes;
  mContonePlanes = InkCount(construction.inks);

  mRoutine.reset(construction.build(values, construction.phaseSplit));
  // A routine without its error rows must not run: the page is refused.
  if (!mRoutine || mRoutine->Initialize() != 1) {
    ReleasePage();
    return SendPageError(8, "Can not create Halftone Buffer.");
  }
  mOutputRow.reset(new (std::nothrow) std::uint8_t[values.outputRowBytes]());
  if (!mOutputRow) {
    ReleasePage();
    return SendPageError(8, "Can not create Halftone Buffer.");
  }
  mOutput.m_pbRasterData = mOutputRow.get();
  // The page's rows come one by one from here on and nothing else touches
  // the routine between them: where it can, it halftones them in pairs.
  mRoutine->HoldRowPairs();
  return Push(page);
}

VCOM::Byte4Type EHalftoneModule::ContoneLine(QCMYKContoneRaster* raster) {
  // Rows of a page that could not be set up carry its error on.
  if (!mRoutine) return CarryPageError();
  const std::uint32_t width = mPageWidth;
  const std::uint32_t end = std::min(raster->m_b4XEndOffsetPixel, width);
  const std::uint32_t first = std::min(raster->m_b4XStartOffsetPixel, end);
  const std::uint32_t m = mPixelRepeat;
  mOutput.m_b4XStart = raster->m_b4XStart;
  mOutput.m_b4YStart = raster->m_b4YStart;
  mOutput.m_b4XStartOffsetPixel = first * m;
  mOutput.m_b4XEndOffsetPixel = end * m;
  mOutput.m_b4PixelsPerRaster = width * m;
  if (mDiluteTest != 0 && raster->m_pbRasterData != nullptr)
    DiluteTest(raster->m_pbRasterData, raster->m_b4BytesPerRaster);
  // The routine reads every plane of its inks across the span: a row
  // without those bytes is refused.
  const std::uint64_t needed = std::uint64_t(mContonePlanes - 1) * width + end;
  if (first < end && (raster->m_pbRasterData == nullptr || needed > raster->m_b4BytesPerRaster))
    return FailLine(13, "Raster does not fit the halftone page");
  mRoutine->Convert(raster->m_pbRasterData, mOutputRow.get(), raster->m_b4YStart, first, end);
  return Push(&mOutput);
}

VCOM::Byte4Type EHalftoneModule::EndPage(QEndPage* end) {
  if (mRoutine) {
    if (mDotCounts != 0) mRoutine->WriteDotCounts();
    mRoutine.reset();
  }
  const VCOM::Byte4Type result = Push(end);
  mOutputRow.reset();
  mOutput.m_pbRasterData = nullptr;
  return result;
}

void EHalftoneModule::ReleasePage() {
  mRoutine.reset();
  mOutputRow.reset();
  mOutput.m_pbRasterData = nullptr;
}

}  // namespace hollund_halftone
