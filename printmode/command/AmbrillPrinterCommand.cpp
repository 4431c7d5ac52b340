// Printer command object: construction, the document and page flow and the
// paper moves (see AmbrillPrinterCommand.h). The command layouts are in
// AmbrillPageCommands.cpp, the adjustment values and position corrections
// in AmbrillAdjustments.cpp.
#include "printmode/command/AmbrillPrinterCommand.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "CommandSettings.h"
#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "framework/base/Properties.h"
#include "printmode/command/CommandBytes.h"
#include "printmode/command/SendCommand.h"

namespace settings = vsd::family::command;
using command_bytes::InList;
using vsd::command::Convert;
using vsd::command::GridPixel;
using vsd::command::PixelScale;

namespace {

// Section name under which StartPage reads its debug properties.
constexpr const char* kSection = "EPrintCommandGenerator";
constexpr std::uint32_t kGlossy = MT_GLOSSY;

}  // namespace

// Gives every member a default that does not depend on a page; StartPage overwrites the page
// values. Buffer pointers start null with zero capacity, so the first AllocateSwathBuffers call
// allocates them.
AmbrillPrinterCommand::AmbrillPrinterCommand()
    : m_pSendCommand(nullptr),
      m_pDebugProperties(nullptr),
      m_DescriptorInfo{},
      m_ePrintQuality(PQ_NORMAL),
      m_eMediaType(MT_PLAIN),
      m_eRawMediaType(MT_PLAIN),
      m_ePaperCharacteristics(tagHPEPaperCharacteristicsType(1)),
      m_eDuplexType(tagHPEDuplexType(1)),
      m_eDuplexDryTimeDelay(tagHPEDuplexDryTimeDelayType(2)),
      m_ePrinterFamily(PF_NOT_SET),
      m_ePrinterSubFamily(PSF_NOT_SET),
      m_fEdgeToEdge(0),
      m_fDualHeadPrinting(0),
      m_b4MaximumDualHeadMemory(0xFFFFFFFFu),
      m_b4PrintableHeight(0),
      m_b2PrintHeadSet(0),
      m_b2ResolutionFactor(1),
      m_InputScale{},
      m_b2NominalHorizontalAlignment(112),
      m_b2MaxHorizontalAlignment(224),
      m_ab2MaxDraftBidi{80, 80},
      m_ab2MaxNonDraftBidi{{80, 80, 80}, {80, 80, 80}},
      m_ab2DraftBidi{80, 80},
      m_b2NonDraftVerticalAlignment(0),
      m_b2NonDraftHorizontalAlignment(112),
      m_ab2NonDraftBidi{{80, 80, 80}, {80, 80, 80}},
      m_bSkewValue(0),
      m_bSlot2SwathParam(0),
      m_ab2ColorOffset{},
      m_b4TopMargin(0),
      m_b4LeftMargin(0),
      m_ab4HorizontalOffset{},
      m_bE2EStartOffset(0),
      m_b4E2ELoadMode(1),
      m_ab2PaperDistance{},
      m_fFirstMove(1),
      m_fSheetLoaded(0),
      m_fDuplexBackSide(0),
      m_b4SwathByteSize(0),
      m_pbSplitSwath(nullptr),
      m_pbCompressBuffer(nullptr),
      m_b4SplitSwathCapacity(0),
      m_b4CompressBufferSize(0),
      m_aSwath{},
      m_ab2CmyStartPos{},
      m_ab2KcmStartPos{},
      m_b4CompressedBytes(0),
      m_b4PairingAllowed(0),
      m_b4SwayPosition(0),
      m_b4SwayTotal(0),
      m_ab4SwayLimitRtoL{},
      m_ab4SwayLimitLtoR{},
      m_ab2AdjustA{},
      m_ab4AdjustB{},
      m_ab2AdjustC{},
      m_fRasterPageOpen(0),
      m_fSendDataByRasters(0),
      m_fCompressRasters(1),
      m_b4NumberRastersToBuffer(settings::kRastersToBuffer),
      m_b4BufferedRasters(0),
      m_b4NextRasterRow(0),
      m_b4BandXStart(0),
      m_b4BandYStart(0),
      m_b4BandXStartOffset(0),
      m_b4BandXEndOffset(0),
      m_b4BandPixels(0),
      m_b4BandBytesPerRaster(0),
      m_b4RasterWidth(0),
      m_fRasterDuplex(0),
      m_b4VerticalFactor(0),
      m_b4HorizontalFactor(0),
      m_fSendOk(1),
      m_fSwathOk(1) {
  // Every segment of every slot starts with no buffer. Each slot starts as a slot 1 CMY swath with
  // no stepped advance.
  for (tagSWATH& slot : m_aSwath) {
    for (tagSEGMENTHEADER& segment : slot.m_aSegment) {
      segment.m_pbData = nullptr;
      segment.m_b4Capacity = 0;
    }
    ResetSwath(slot);
    slot.m_SwathInfo.m_ePrintHead = CT_CMY;
    slot.m_SwathInfo.m_eSlotType = CL_SLOT1;
    slot.m_SwathInfo.m_eNextSlotType = CL_SLOT1;
    slot.m_SwathInfo.m_b4AdvanceInSteps = 0;
  }
}

// Frees the split, coder and segment buffers. EndDocument has usually done this already, which is
// harmless because every pointer is nulled after deletion.
AmbrillPrinterCommand::~AmbrillPrinterCommand() { ReleaseSwathBuffers(); }

// Only stores the sender and always returns 1. Until it is called with a sender, every Send clears
// m_fSendOk.
AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::StartDocument(SendCommand* sender) {
  m_pSendCommand = sender;
  return 1;
}

void AmbrillPrinterCommand::SetDebugProperties(VCOM::PROPERTIES* properties) { m_pDebugProperties = properties; }

void AmbrillPrinterCommand::TestInvariant(char*, Byte2) {}

void AmbrillPrinterCommand::Send(Byte* bytes, Byte4 count) {
  // A missing sender or a failed send clears m_fSendOk. StartPage, EndPage and EndDocument set it
  // to 1 on entry and return it, so a failed send during them shows in their result.
  if (m_pSendCommand == nullptr || !m_pSendCommand->SendPrintCommand(bytes, count)) m_fSendOk = 0;
}

bool AmbrillPrinterCommand::IsPickPage() const {
  const std::uint32_t s = m_ePrinterSubFamily;
  // Outside family 5, only sub-families 23, 24 and 28 pick pages. In family 5, every sub-family
  // except kFamily5NonPickSubFamily does.
  if (m_ePrinterFamily != 5) return s == 23 || s == 24 || s == 28;
  return s != settings::kFamily5NonPickSubFamily;
}

bool AmbrillPrinterCommand::At300AboveQuickPrint(Byte4 resolution, tagHPEOutputPrintQualityType quality) {
  // True for 300 dpi at any quality other than quick print.
  return quality != PQ_QUICK_PRINT && resolution == 300;
}

AmbrillPrinterCommand::InputScale AmbrillPrinterCommand::InputScaleOf(const PageInfo& page,
                                                                     tagHPEOutputPrintQualityType quality) {
  // Binary raster formats scale each axis by the grid pixel of its input resolution. The down
  // scale and the third member both use the vertical resolution.
  if (vsd::IsBinaryRasterFormat(page.HPERasterFormat)) {
    const PixelScale down = GridPixel(page.VerticalInputResolution);
    return {GridPixel(page.HorizontalInputResolution), down, down};
  }
  const bool quick = quality == PQ_QUICK_PRINT;
  auto contone = [&](Byte4 resolution) {
    // Contone input scales by 2 at quick print or at 300 dpi, and by 1 otherwise. At quick print
    // the third member is a default PixelScale.
    return PixelScale{quick || At300AboveQuickPrint(resolution, quality) ? 2u : 1u, 1};
  };
  const PixelScale down = contone(page.VerticalInputResolution);
  return {contone(page.HorizontalInputResolution), down, quick ? PixelScale{} : down};
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::StartPage(PageInfo* page) {
  // With no page, it returns 0 and sends nothing.
  if (page == nullptr) return 0;
  m_fSendOk = 1;
  const PageInfo& p = *page;

  m_DescriptorInfo = p.DescriptorInfo;
  m_ePrintQuality = p.PrintQuality;
  m_eDuplexType = p.DuplexType;
  m_eDuplexDryTimeDelay = p.DuplexDryTimeDelay;

  // The current values go with each lookup. StartPage never resets these three settings, so
  // whatever is set persists from page to page.
  if (m_pDebugProperties != nullptr) {
    m_pDebugProperties->GetProperty("SendDataByRasters", &m_fSendDataByRasters, m_fSendDataByRasters, kSection);
    m_pDebugProperties->GetProperty("CompressRasters", &m_fCompressRasters, m_fCompressRasters, kSection);
    m_pDebugProperties->GetProperty("NumberRastersToBuffer", &m_b4NumberRastersToBuffer, m_b4NumberRastersToBuffer,
                                    kSection);
  }

  const std::int32_t descriptor = m_DescriptorInfo.CMYKBinaryDescriptor;
  // Descriptors 112 to 115 force normal quality. This happens before the resolution factor and
  // input scale are derived from the quality.
  if (descriptor >= 112 && descriptor <= 115) m_ePrintQuality = PQ_NORMAL;

  m_eMediaType = p.MediaType;
#if !defined(VSD_FAMILY_Q) && !defined(VSD_FAMILY_M)
  m_eRawMediaType = p.RawMediaType;
#endif
  m_ePrinterFamily = p.PrinterFamily;
  m_ePrinterSubFamily = p.PrinterSubFamily;
  m_fEdgeToEdge = p.EdgeToEdge;
  m_ePaperCharacteristics = p.PaperCharacteristics;
  // The factor is 2 only at quick print on non-glossy media. Below, it multiplies the edge-to-edge
  // shift and the left margin adjustment and forces the skew values.
  m_b2ResolutionFactor = (m_ePrintQuality == PQ_QUICK_PRINT && m_eMediaType != kGlossy) ? 2 : 1;
  m_b2PrintHeadSet = p.PrintHeadSet;
  const Byte2 rf = m_b2ResolutionFactor;
  // The page's margins, overspray and sizes come in its own pixels; the
  // page commands count 600-dpi pixels, or units of the factor.
  m_InputScale = InputScaleOf(p, m_ePrintQuality);
  const PixelScale across = m_InputScale.across, down = m_InputScale.down;

  // Families other than 5 and 6 get fixed slot 1 color offsets of 97, 55 and 0, with zeros for
  // slot 2. Families 5 and 6 leave the offsets unchanged here.
  if (m_ePrinterFamily != 5 && m_ePrinterFamily != 6) {
    const Byte2 offsets[2][3] = {{97, 55, 0}, {0, 0, 0}};
    std::copy(&offsets[0][0], &offsets[0][0] + 6, &m_ab2ColorOffset[0][0]);
  }

  m_b4PrintableHeight = p.PrintableHeight;
  // Family 6 skips SetAdjustmentValues, so its adjustment arrays keep their earlier values, which
  // are zero from the constructor on the first page.
  if (m_ePrinterFamily != 6) SetAdjustmentValues();

  // Alignment; 16-bit sums wrap before they are limited.
  m_ab2DraftBidi[0] = std::min<Byte2>(Byte2(p.Slot1DraftBidiAlignment + m_ab2AdjustC[1]), m_ab2MaxDraftBidi[0]);
  // For example, a page value of 70 plus an adjustment of 20 makes 90, which the limit cuts to 80.
  // A page value of 5 plus an adjustment of 65535 wraps to 4.
  m_ab2DraftBidi[1] = std::min<Byte2>(Byte2(p.Slot2DraftBidiAlignment + m_ab2AdjustC[2]), m_ab2MaxDraftBidi[1]);
  m_b2NonDraftVerticalAlignment = p.NonDraftVerticalAlignment;
  // The horizontal alignment is only limited, to 224 by default, and gets no adjustment.
  m_b2NonDraftHorizontalAlignment = std::min(p.NonDraftHorizontalAlignment, m_b2MaxHorizontalAlignment);
  // Take a page value of 100, a maximum of 80 and an adjustment of 5. Slot 1 limits to 80 and then
  // adds 5, giving 85 above the maximum. Slot 2 gives min(105, 80) = 80.
  for (int c = 0; c < 3; ++c) {
    // Slot 1 adds its adjustment after the limit, slot 2 before it.
    m_ab2NonDraftBidi[0][c] =
        Byte2(std::min(p.Slot1NonDraftBidi[c], m_ab2MaxNonDraftBidi[0][c]) + m_ab2AdjustA[0]);
    m_ab2NonDraftBidi[1][c] =
        std::min<Byte2>(Byte2(p.Slot2NonDraftBidi[c] + m_ab2AdjustA[1]), m_ab2MaxNonDraftBidi[1][c]);
  }

  // Sway limits restart at zero for each page.
  std::fill(std::begin(m_ab4SwayLimitRtoL), std::end(m_ab4SwayLimitRtoL), 0u);
  std::fill(std::begin(m_ab4SwayLimitLtoR), std::end(m_ab4SwayLimitLtoR), 0u);

  // Marks the next FormFeed as the page's first move, which positions the carriage and loads or
  // picks the sheet.
  m_fFirstMove = 1;
  m_b4MaximumDualHeadMemory = p.MaximumDualHeadMemory;
  m_fDualHeadPrinting = p.DualHeadPrinting;
  // Pairing starts allowed exactly when dual-head printing is on.
  m_b4PairingAllowed = m_fDualHeadPrinting;
  m_b4CompressedBytes = 0;

  // Edge-to-edge start offset, in 8-bit arithmetic, in units of the factor
  // (the swath header multiplies it by the factor). The overspray comes in
  // the page's pixels; the edge-to-edge shift and the adjustment are the
  // printer's own.
  Byte o = static_cast<Byte>(Convert(p.LeftOverSprayPixels, across, PixelScale{rf, 1}));
  Byte4 e = 0;
  if (m_fEdgeToEdge) {
    // Load mode 2 is chosen when there is overspray, and 1 otherwise. In mode 2, FormFeed shortens
    // a first move longer than 336 by 336.
    m_b4E2ELoadMode = o != 0 ? 2 : 1;
    // The extra shift depends on quality: 80 at best, 10 at normal, 0 otherwise. Overspray 20 at
    // best gives 100, while 200 plus 80 wraps to 24.
    e = m_ePrintQuality == PQ_BEST ? 80 : m_ePrintQuality == PQ_NORMAL ? 10 : 0;
    o = static_cast<Byte>(o + e);
  }
  // The page's start adjustment is added whether or not the page is edge-to-edge, also in 8 bits.
  o = static_cast<Byte>(o + static_cast<Byte>(p.E2EStartPosOffsetAdjust));
  m_bE2EStartOffset = o;

  // Skew.
  m_bSlot2SwathParam = 0;
  m_bSkewValue = static_cast<Byte>(p.Slot2SkewValue);
  // A skew outside 5 to 11 becomes 8 on family 5. Other families keep the raw skew and set slot
  // 2's parameter to 0xF0.
  if (m_bSkewValue < 5 || m_bSkewValue > 11) {
    if (m_ePrinterFamily == 5)
      m_bSkewValue = 8;
    else
      m_bSlot2SwathParam = 0xF0;
  }
  // Factor 2 overrides both: no slot 2 parameter, and skew 8.
  if (rf == 2) {
    m_bSlot2SwathParam = 0;
    m_bSkewValue = 8;
  }
  m_b4SwayPosition = 0;
  m_b4SwayTotal = 0;

  // Margins, in 32-bit unsigned arithmetic (a negative margin wraps as the
  // printer expects): 8 units a 600-dpi pixel across, 16 down. They come in
  // the page's pixels; the edge-to-edge shift is in the factor's (it is 0
  // at quick print).
  m_b4TopMargin = static_cast<Byte4>(Convert(std::int64_t{p.TopMargin} * 16, down));
  m_b4LeftMargin = static_cast<Byte4>(Convert(std::int64_t{p.LeftMargin} * 8, across));
  // The edge-to-edge shift also moves the left margin, at 8 units a pixel times the factor. A
  // shift of 80 at factor 1 adds 640.
  if (m_fEdgeToEdge) m_b4LeftMargin += e * 8u * rf;
  m_b4LeftMargin += m_ab4AdjustB[0] + static_cast<Byte4>(p.LeftMarginAdjust) * 8u * rf;
  // The top margin adjustment counts 16 units a pixel with no factor. A negative adjustment wraps
  // in the same way as the margin.
  m_b4TopMargin += static_cast<Byte4>(p.TopMarginAdjust) * 16u;

  // Slot 0 holds the signed top-form adjustment as raw 16 bits. Slots 1 to 5 hold the distances
  // PaperInformationCmd sends, where zero in slots 1, 2 and 5 selects a default.
  m_ab2PaperDistance[0] = static_cast<Byte2>(p.TopFormAdjust);
  m_ab2PaperDistance[1] = p.FrontDistAfterInd;
  m_ab2PaperDistance[2] = p.FrontDistRev;
  m_ab2PaperDistance[3] = p.RearDistAfterInd;
  m_ab2PaperDistance[4] = p.RearDistRev;
  m_ab2PaperDistance[5] = p.TopForm;

  // A page without its horizontal input resolution has no width: it fails
  // before anything of it is sent.
  if (p.HorizontalInputResolution == 0) return 0;

  // Every buffer of the page is had before the first command of the page
  // goes out, so a page that cannot be printed sends nothing.
  m_b4SwathByteSize = p.SwathByteSize;
  if (!AllocateSwathBuffers(p.SwathByteSize)) return 0;
  // A zero swath size selects the raster path. It prepares its state here and sends its page start
  // through StartRasterPage at the end.
  if (m_b4SwathByteSize == 0 && !PrepareRasterPage(p)) return 0;

  // Horizontal offsets.
  Byte4 kcm = 5648, k = 5368;
  // Head-to-head defaults by family. Each is replaced by the page's own value when that value is
  // nonzero.
  if (m_ePrinterFamily == 5) {
    kcm = 5822;
    k = 5702;
  } else if (m_ePrinterFamily == 6) {
    kcm = 5858;
    k = 552;
  }
  if (p.HeadToHeadOffsetKcm != 0) kcm = p.HeadToHeadOffsetKcm;
  if (p.HeadToHeadOffsetK != 0) k = p.HeadToHeadOffsetK;
  // Slot 1 uses the Kcm distance plus AdjustB[1] only when slot 2 is a Kcm head, and the K
  // distance otherwise. It then adds the left margin and the alignment's distance from nominal,
  // which wraps in 32 bits when negative: alignment 100 against 112 subtracts 12. Last it adds
  // AdjustB[2].
  m_ab4HorizontalOffset[0] = m_DescriptorInfo.Slot2Type == CT_Kcm ? kcm + m_ab4AdjustB[1] : k;
  m_ab4HorizontalOffset[0] += m_b4LeftMargin;
  m_ab4HorizontalOffset[0] += static_cast<Byte4>(static_cast<std::int32_t>(m_b2NonDraftHorizontalAlignment) -
                                                 static_cast<std::int32_t>(m_b2NominalHorizontalAlignment));
  m_ab4HorizontalOffset[0] += m_ab4AdjustB[2];
  // Slot 2 starts at the left margin alone.
  m_ab4HorizontalOffset[1] = m_b4LeftMargin;

  // The division is done first in integers. At 600 dpi output, a 300 input doubles the printable
  // width, while a 400 input gives a factor of 1. The result is cut to 16 bits when passed on.
  const Byte4 width = (m_DescriptorInfo.Slot1HorizontalRes / p.HorizontalInputResolution) * p.PrintableWidth;
  const std::int16_t nozzleAdjust[8] = {
      p.Slot1_EvenNozzleOffsetAdjustLTOR, p.Slot1_EvenNozzleOffsetAdjustRTOL, p.Slot1_OddNozzleOffsetAdjustLTOR,
      p.Slot1_OddNozzleOffsetAdjustRTOL,  p.Slot2_EvenNozzleOffsetAdjustLTOR, p.Slot2_EvenNozzleOffsetAdjustRTOL,
      p.Slot2_OddNozzleOffsetAdjustLTOR,  p.Slot2_OddNozzleOffsetAdjustRTOL};
  // Job information goes out first on both paths.
  JobInformationCmd(0, 0, m_DescriptorInfo.FileType, static_cast<Byte2>(width), static_cast<Byte2>(p.PrintableHeight),
                    m_b4LeftMargin, m_b4TopMargin, nozzleAdjust);

  // Swath pages send paper and page information here. Raster pages hand over to StartRasterPage,
  // whose result becomes the page's result.
  if (m_b4SwathByteSize != 0) {
    PaperInformationCmd(p.PaperTrayLocation, p.PhysicalWidth);
    PageInformationCmd();
    return m_fSendOk;
  }
  return StartRasterPage(p);
}

// With a zero size it returns true and changes nothing. Split and coder buffers are reallocated
// only when the current capacity is too small. The coder buffer is 6/5 of the swath size, rounded
// down, so 1000 gives 1200. The size is computed in 64 bits so it cannot wrap.
bool AmbrillPrinterCommand::AllocateSwathBuffers(Byte4 swathByteSize) {
  if (swathByteSize == 0) return true;  // a raster page uses none of them
  if (m_pbSplitSwath == nullptr || m_b4SplitSwathCapacity < swathByteSize) {
    delete[] m_pbSplitSwath;
    delete[] m_pbCompressBuffer;
    m_pbSplitSwath = nullptr;
    m_pbCompressBuffer = nullptr;
    m_b4SplitSwathCapacity = 0;
    m_b4CompressBufferSize = 0;
    const std::uint64_t compressSize = static_cast<std::uint64_t>(swathByteSize) * 6 / 5;
    // A coder size over 32 bits fails with both buffers already freed and both capacities zero.
    if (compressSize > 0xFFFFFFFFu) return false;
    m_pbSplitSwath = new (std::nothrow) Byte[swathByteSize];
    m_pbCompressBuffer = new (std::nothrow) Byte[compressSize];
    // If either allocation fails, both buffers are freed and the capacities are left at zero, so
    // the next page tries again from scratch.
    if (m_pbSplitSwath == nullptr || m_pbCompressBuffer == nullptr) {
      delete[] m_pbSplitSwath;
      delete[] m_pbCompressBuffer;
      m_pbSplitSwath = nullptr;
      m_pbCompressBuffer = nullptr;
      return false;
    }
    m_b4SplitSwathCapacity = swathByteSize;
    m_b4CompressBufferSize = static_cast<Byte4>(compressSize);
  }
  // The segment buffers are kept from page to page and grown when a page's
  // planes (at most its swath size, coded at most its coder buffer) need
  // more than they hold.
  const Byte4 segmentSize = std::max(kSegmentBufferSize, m_b4CompressBufferSize);
  for (tagSWATH& slot : m_aSwath) {
    for (int i = 0; i < kSegmentBuffersPerSwath; ++i) {
      tagSEGMENTHEADER& segment = slot.m_aSegment[i];
      // A segment already large enough is kept. A failed allocation leaves that segment null with
      // capacity 0 and returns false, while segments allocated earlier keep their new buffers.
      if (segment.m_pbData != nullptr && segment.m_b4Capacity >= segmentSize) continue;
      delete[] segment.m_pbData;
      segment.m_b4Capacity = 0;
      segment.m_pbData = new (std::nothrow) Byte[segmentSize];
      if (segment.m_pbData == nullptr) return false;
      segment.m_b4Capacity = segmentSize;
    }
  }
  return true;
}

void AmbrillPrinterCommand::ReleaseSwathBuffers() {
  // Leaves every buffer null with zero capacity, so the next AllocateSwathBuffers call allocates
  // everything anew.
  delete[] m_pbSplitSwath;
  delete[] m_pbCompressBuffer;
  m_pbSplitSwath = nullptr;
  m_pbCompressBuffer = nullptr;
  m_b4SplitSwathCapacity = 0;
  m_b4CompressBufferSize = 0;
  for (tagSWATH& slot : m_aSwath) {
    for (tagSEGMENTHEADER& segment : slot.m_aSegment) {
      delete[] segment.m_pbData;
      segment.m_pbData = nullptr;
      segment.m_b4Capacity = 0;
    }
  }
}

void AmbrillPrinterCommand::FormFeed(SwathInfo& swath) {
  Byte4 n = swath.m_b4VertMoveBeforePrint;
  // On glossy media or at factor 2, the move is first corrected for carrier sway, and the
  // corrected value is written back into the swath.
  if (m_eMediaType == kGlossy || m_b2ResolutionFactor == 2) {
    n = AdjustVertMoveForCarrierSway(swath);
    swath.m_b4VertMoveBeforePrint = n;
  }
  // The page's first move positions the carriage, then loads or picks the sheet with the move. It
  // then clears m_fFirstMove so that later swaths only advance.
  if (m_fFirstMove) {
    PrePostitionWhilePick(&swath);
    // In edge-to-edge load mode 2, a move over 336 loses 336, so 500 becomes 164. A move of 336 or
    // less is sent whole.
    const Byte4 move = (m_fEdgeToEdge && m_b4E2ELoadMode == 2 && n > 336) ? n - 336 : n;
    // Non-pick printers always load. Pick printers load only when no sheet is held. After that
    // they use the auto-duplex move for a family 5, duplex type 3 back side, and eject-and-pick
    // otherwise.
    if (!IsPickPage()) {
      LoadPaperMoveCmd(move);
    } else if (m_fSheetLoaded == 0) {
      m_fSheetLoaded = 1;
      LoadPaperMoveCmd(move);
    } else if (m_ePrinterFamily == 5 && m_eDuplexType == 3 && m_fDuplexBackSide == 1) {
      AutoDuplexPaperCmd(move);
    } else {
      EjectPickPaperCmd(move);
    }
    m_fFirstMove = 0;
    return;
  }
  // Without stepping, the whole move goes in one command.
  if (swath.m_b4AdvanceInSteps == 0) {
    AdvancePaperCmd(n);
    return;
  }
  // Stepped moves go out in pieces of at most 80, so 200 sends 80, 80 and 40. An exact multiple
  // such as 160 ends with a 0 that AdvancePaperCmd drops.
  while (n > 80) {
    AdvancePaperCmd(80);
    n -= 80;
  }
  AdvancePaperCmd(n);
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::EndPage(Byte4 abortFlag) {
  m_fSendOk = 1;
  // Raster pages end through EndRasterPage. Swath pages send their swaths, take the sheet if no
  // first move happened, then eject or track the duplex side.
  if (m_b4SwathByteSize == 0) return EndRasterPage(abortFlag);

  SendSwathsToPrinter(nullptr);
  const bool pick = IsPickPage();
  if (m_fFirstMove) {
    // A page without swaths still takes its sheet.
    if (!pick) {
      LoadPaperCmd();
    } else if (m_fSheetLoaded == 0) {
      LoadPaperCmd();
      m_fSheetLoaded = 1;
    } else if (m_ePrinterFamily == 5 && m_eDuplexType == 3 && m_fDuplexBackSide == 1) {
      // These zero moves still add the top margin, so they send nothing only when that margin is
      // 0.
      AutoDuplexPaperCmd(0);
    } else {
      EjectPickPaperCmd(0);
    }
    m_fFirstMove = 0;
  }
  // Non-pick printers eject every page. The sheet counts as released only when kEjectReleasesSheet
  // is set.
  if (!pick) {
    EjectPaperCmd();
    if (settings::kEjectReleasesSheet) m_fSheetLoaded = 0;
  } else if (m_ePrinterFamily == 5) {
    if (settings::kEjectReleasesSheet && m_eDuplexType == 2) {
      if (!InList(settings::kDuplex2KeepsSheet, m_ePrinterSubFamily)) {
        EjectPaperCmd();
        m_fSheetLoaded = 0;
      }
    } else {
      m_fDuplexBackSide = (m_eDuplexType == 3 && m_fDuplexBackSide == 0) ? 1 : 0;
    }
  }
  return m_fSendOk;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::EndDocument(Byte4 abortFlag) {
  m_fSendOk = 1;
  // A pick printer still holding a sheet ejects it. Then the raster document ends, the end-of-job
  // command goes out (skipped on abort flag 1) and the buffers are released.
  if (IsPickPage() && m_fSheetLoaded == 1) EjectPaperCmd();
  EndRasterDocument(abortFlag);
  EndOfJobCmd(abortFlag);
  ReleaseSwathBuffers();
  return m_fSendOk;
}
