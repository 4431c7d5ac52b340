// The Brakkan halftoning element (see EHalftoneModule.h).
#include "platform/brakkan/halftone/EHalftoneModule.h"

#include <algorithm>
#include <bitset>
#include <new>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/base/FwWrappers.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/halftone/HalftoneSelection.h"
#include "platform/brakkan/halftone/HalftoneTables.h"
#include "platform/common/halftone/PrivateFile.h"

using brakkan_halftone::kSlotCount;
using brakkan_halftone::SelectionRow;

namespace {

constexpr const char* kDotCountFormats[kSlotCount] = {"Ccount=%u\n", "ccount=%u\n", "Mcount=%u\n",
                                                      "mcount=%u\n", "Ycount=%u\n", "ycount=%u\n",
                                                      "Kcount=%u\n", "cdcount=%u\n", "mdcount=%u\n"};

}  // namespace

EHalftoneModule::EHalftoneModule()
    : m_b4LogFlag(0),
      m_sb4Descriptor(0),
      m_b4HorizontalResolution(0),
      m_b4DotCountFlag(0),
      m_pRoutine(nullptr),
      m_ePlaneSetCode(static_cast<tagHPERasterFormatType>(0)),
      m_pchLogPath(kDefaultLogPath),
      m_pchDotCountPath(kDefaultDotCountPath),
      m_pRow(nullptr),
      m_fPageReady(false),
      m_pLog(nullptr) {}

EHalftoneModule::~EHalftoneModule() {
  HalftoneDeAllocateMemory();
  CloseLog();
}

int EHalftoneModule::Initialize() {
  m_Properties.GetProperty("WriteToFile", &m_b4LogFlag, 0u, "EHalftoneModule");
  return HalftoneElement::Initialize();
}

VCOM::Byte4Type EHalftoneModule::StartPage(QStartPage* page) {
  // A page that starts before the last one ended drops that one's buffers.
  HalftoneDeAllocateMemory();
  m_fPageReady = false;
  std::fill(std::begin(m_State.running), std::end(m_State.running), std::int16_t{0});

  unsigned int printable = 0;
  VCOM::Byte2Type left = 0, right = 0, alternate = 0;
  page->m_Properties.GetProperty("PrintableWidth", &printable, 0u);
  page->m_Properties.GetProperty("HorizontalInputResolution", &m_b4HorizontalResolution, 0u);
  page->m_Properties.GetProperty("LeftOverSprayPixels", &left, VCOM::Byte2Type{0});
  page->m_Properties.GetProperty("RightOverSprayPixels", &right, VCOM::Byte2Type{0});
  page->m_Properties.GetProperty("UseAlternateModes", &alternate, VCOM::Byte2Type{0});
  page->m_Properties.GetProperty("DotCounts", &m_b4DotCountFlag, 0u);
  int descriptor = 0;
  page->m_DescriptorBlock.GetProperty("CMYKBinaryDescriptor", &descriptor, 0);
  m_sb4Descriptor = descriptor;

  const std::uint64_t width = std::uint64_t(printable) + left + right;
  // A width past 32 bits is as unusable as one of 0: HalftoneGetRoutine
  // refuses both.
  m_State.inputWidth = width > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(width);

  if (m_b4LogFlag != 0) OpenLog();
  if (!HalftoneGetRoutine(alternate)) return FailPage(page, 27, "This print mode is not supported yet.");
  if (!HalftoneAllocateMemory(alternate)) {
    HalftoneDeAllocateMemory();
    return FailPage(page, 8, "Can not create Halftone Buffer.");
  }
  m_fPageReady = true;
  return Push(page);
}

int EHalftoneModule::HalftoneGetRoutine(VCOM::Byte2Type alternateMode) {
  const SelectionRow* row = brakkan_halftone::FindSelectionRow(m_sb4Descriptor, alternateMode);
  if (row == nullptr) return 0;
  // A page whose pixels cannot be counted (no resolution, a resolution
  // above the row's, no width) or whose buffers would pass a sane size has
  // no usable geometry: it is refused like an unknown mode.
  if (m_b4HorizontalResolution == 0) return 0;
  const std::uint32_t numPix = row->numerator / m_b4HorizontalResolution;
  const std::uint64_t outWidth = std::uint64_t(m_State.inputWidth) * numPix;
  if (numPix == 0 || m_State.inputWidth == 0 || outWidth > kMaxOutputWidth) return 0;

  m_pRow = row;
  m_pRoutine = row->routine;
  m_State.numPix = numPix;
  m_State.twoPass = row->twoPass;
  m_State.shiftK = row->shiftK;
  if (!row->blackOnly) {
    m_State.shiftCMY = row->shiftCMY;
    m_State.shiftcmy = row->shiftcmy;
  }
  m_ePlaneSetCode = row->planeSetCode;

  if (m_pLog != nullptr) {
    for (const char* text : row->debugLines)
      if (text != nullptr) VCOM::fwfprintf(m_pLog, "%s\n", text);
    VCOM::fwfprintf(m_pLog, "NumPix   = %u\n", m_State.numPix);
    VCOM::fwfprintf(m_pLog, "ShiftCMY = %u\n", unsigned{m_State.shiftCMY});
    VCOM::fwfprintf(m_pLog, "Shiftcmy = %u\n", unsigned{m_State.shiftcmy});
    VCOM::fwfprintf(m_pLog, "ShiftK   = %u\n", unsigned{m_State.shiftK});
    VCOM::fwflush(m_pLog);
  }
  return 1;
}

int EHalftoneModule::HalftoneAllocateMemory(VCOM::Byte2Type alternateMode) {
  const SelectionRow* row = brakkan_halftone::FindSelectionRow(m_sb4Descriptor, alternateMode);
  if (row == nullptr) return 0;
  const std::size_t outWidth = std::size_t(m_State.inputWidth) * m_State.numPix;
  // Only a geometry HalftoneGetRoutine accepted has buffers.
  if (outWidth == 0 || outWidth > kMaxOutputWidth) return 0;
  const std::uint32_t planeBytes = static_cast<std::uint32_t>(((outWidth - 1) >> 3) + 1);
  m_State.planeBytes = planeBytes;

  m_pPlanes.reset(new (std::nothrow) std::uint8_t[std::size_t(row->planes) * planeBytes]());
  if (!m_pPlanes) return 0;
  m_State.planes = m_pPlanes.get();
  m_Raster.m_pbRasterData = m_State.planes;

  for (std::uint8_t slot = 0; slot < kSlotCount; ++slot) {
    if ((row->errorRows & (1u << slot)) == 0) continue;
    const bool wide = row->wideColourRows && slot != brakkan_halftone::kSlotK;
    // The wide rows hold 4 bytes an output pixel and 8 more: twice the
    // 16-bit entries the routines use.
    const std::size_t entries = wide ? 2 * outWidth + 4 : outWidth + 2;
    m_pErrorRows[slot].reset(new (std::nothrow) std::uint16_t[entries]());
    if (!m_pErrorRows[slot]) return 0;
    m_State.errorRows[slot] = m_pErrorRows[slot].get();
  }
  // The vector engine's buffers: without them the routines run on the
  // scalar engine with the same output, so a page does not fail for them.
  const std::size_t lanes = std::bitset<kSlotCount>(row->errorRows).count() > 8 ? 16 : 8;
  m_State.lanes = brakkan_halftone::LaneBuffers{};
  m_pLaneRows.reset(new (std::nothrow) std::int16_t[(outWidth + 2) * lanes]());
  m_pLaneParams.reset(new (std::nothrow)
                          std::int16_t[std::size_t(brakkan_halftone::kMaxLanes) * 256 * brakkan_halftone::kLaneFields]);
  m_pLaneRepeats.reset(new (std::nothrow) std::uint8_t[std::size_t(m_State.inputWidth) + 1]());
  if (m_pLaneRows && m_pLaneParams && m_pLaneRepeats) {
    m_State.lanes.rows = m_pLaneRows.get();
    m_State.lanes.params = m_pLaneParams.get();
    m_State.lanes.repeats = m_pLaneRepeats.get();
    m_State.lanes.capacity = static_cast<std::uint8_t>(lanes);
  }
  return 1;
}

int EHalftoneModule::HalftoneDeAllocateMemory() {
  m_pPlanes.reset();
  m_State.planes = nullptr;
  m_Raster.m_pbRasterData = nullptr;
  for (std::uint8_t slot = 0; slot < kSlotCount; ++slot) {
    m_pErrorRows[slot].reset();
    m_State.errorRows[slot] = nullptr;
  }
  m_State.lanes = brakkan_halftone::LaneBuffers{};
  m_pLaneRows.reset();
  m_pLaneParams.reset();
  m_pLaneRepeats.reset();
  return 1;
}

VCOM::ByteType EHalftoneModule::HalftoneConvert(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                                VCOM::Byte4Type end) {
  m_State.randomIndex = static_cast<std::uint32_t>(brakkan_halftone::rand_nos[row & 1023u] % 1024);
  return static_cast<VCOM::ByteType>((this->*m_pRoutine)(line, row, first, end));
}

VCOM::Byte4Type EHalftoneModule::ContoneLine(QCMYKContoneRaster* raster) {
  // Lines of a page that could not be set up carry its error on.
  if (!m_fPageReady) return CarryPageError();
  const std::uint32_t width = m_State.inputWidth;
  const std::uint32_t end = std::min(raster->m_b4XEndOffsetPixel, width);
  const std::uint32_t first = std::min(raster->m_b4XStartOffsetPixel, end);
  // The routine reads every plane it needs across the whole span, plane p
  // at p page widths into the line: a line of another width than the page
  // (a landscape edge-to-edge page is not widened by its overspray) has
  // its planes elsewhere and is refused, as is one without those bytes.
  const std::uint64_t needed =
      std::uint64_t(m_pRow->contonePlanes - 1) * width + end;
  if (raster->m_b4PixelsPerRaster != width ||
      (first < end && (raster->m_pbRasterData == nullptr || needed > raster->m_b4BytesPerRaster)))
    return FailLine(13, "Raster does not fit the halftone page");

  const std::uint32_t numPix = m_State.numPix;
  m_Raster.m_eHPERasterFormatType = m_ePlaneSetCode;
  m_Raster.m_b4XStart = raster->m_b4XStart;
  m_Raster.m_b4YStart = raster->m_b4YStart;
  m_Raster.m_b4XStartOffsetPixel = first * numPix;
  m_Raster.m_b4XEndOffsetPixel = end * numPix;
  m_Raster.m_b4PixelsPerRaster = width * numPix;
  m_Raster.m_pbRasterData = m_State.planes;
  HalftoneConvert(raster->m_pbRasterData, raster->m_b4YStart, first, end);
  m_Raster.m_b4BytesPerRaster = m_State.bytesPerRaster;
  return Push(&m_Raster);
}

VCOM::Byte4Type EHalftoneModule::EndPage(QEndPage* end) {
  HalftoneDeAllocateMemory();
  m_fPageReady = false;
  const VCOM::Byte4Type result = Push(end);
  if (m_b4DotCountFlag != 0) WriteDotCounts();
  return result;
}

VCOM::Byte4Type EHalftoneModule::FailPage(QStartPage* page, VCOM::Byte4Type id, const char* text) {
  SendPageError(id, text);
  Push(page);
  return 0;
}

void EHalftoneModule::OpenLog() {
  CloseLog();
  m_pLog = halftone_core::OpenPrivateFileForWriting(m_pchLogPath);
}

void EHalftoneModule::CloseLog() {
  if (m_pLog != nullptr) VCOM::fwfclose(m_pLog);
  m_pLog = nullptr;
}

void EHalftoneModule::WriteDotCounts() {
  std::FILE* f = halftone_core::OpenPrivateFileForWriting(m_pchDotCountPath);
  if (f == nullptr) return;
  for (std::size_t i = 0; i < kSlotCount; ++i) VCOM::fwfprintf(f, kDotCountFormats[i], m_State.dots[i]);
  VCOM::fwfclose(f);
}
