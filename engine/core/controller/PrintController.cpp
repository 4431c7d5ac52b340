// Page set-up of the print controller: the document and page events, the
// queues, shinglers and buffers a page's mode needs, and the paper-schedule
// restart. Raster intake and swath building live in the two files beside
// this one.
#include "engine/core/swath/PrintController.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/heads/Printhead.h"
#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/shingling/ShingleManager.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// v - (v mod 2) + 1 with a signed remainder: even values go up by one, odd
// values stay, -1 becomes 1.
Byte4Type RoundUpOdd(Byte4Type value) {
  const std::int32_t v = static_cast<std::int32_t>(value);
  return static_cast<Byte4Type>(v - v % 2 + 1);
}

// The system's swath buffers, clone blocks and blank row are at least this
// many bytes wide.
constexpr Byte4Type kWidestRow = 4800;

}  // namespace

PrintController::PrintController() {
  m_aSwathInfo[0] = PrinterCommand::tagPrinterCmdSwathInfo();
  m_aSwathInfo[1] = PrinterCommand::tagPrinterCmdSwathInfo();
}

PrintController::~PrintController() { ReleaseDocument(); }

Byte4Type PrintController::StartDocument(SendSwath* sender, PrintModeInfo* printMode, Movement* movement) {
  m_bPendingRecords = 0;
  m_pPrintModeInfo = printMode;
  m_pSendSwath = sender;
  if (printMode == nullptr) return 0;
  printMode->StartDocument(movement);
  return 1;
}

Byte4Type PrintController::StartPage(tagPrinterCntlPageInfo* page, tagBinaryDescriptorInfo* descriptor) {
  m_fPageReady = 0;
  m_b4SetUpError = kSetUpFailed;
  if (page == nullptr || descriptor == nullptr || m_pPrintModeInfo == nullptr) return 0;
  PrintModeInfo& mode = *m_pPrintModeInfo;

  // 1-4: page values.
  const std::int32_t previousMode = m_Descriptor.CMYKBinaryDescriptor;
  m_fInJumpZone = 0;
  m_fBeforeFirstPage = 0;
  m_Descriptor = *descriptor;
  Byte2Type bytesPerRow[2] = {static_cast<Byte2Type>((page->b4Slot1RowPixels + 7) / 8),
                              static_cast<Byte2Type>((page->b4Slot2RowPixels + 7) / 8)};
  m_fFirstSwath = 1;
  m_fEndOfPage = 0;
  m_fFadeK = page->fFadeKEdgeToEdge;
  m_b2LeftOverSpray = page->b2LeftOverSprayPixels;
  m_b2RightOverSpray = page->b2RightOverSprayPixels;
  m_bPendingRecords = 0;
  mode.SetPrinterFamily(static_cast<tagPrinterFamily>(page->ePrinterFamily));
  mode.SetPrinterSubFamily(static_cast<tagPrinterSubFamily>(page->ePrinterSubFamily));
  m_fEdgeToEdge = page->fEdgeToEdge;
  m_fDualHead = page->fDualHeadPrinting;
  m_afDataPresent[0] = m_afDataPresent[1] = 0;
  m_bCurrentRecord = 0;
  m_bPreviousRecord = 1;
  m_eCompression = static_cast<tagHPECompressionType>(page->eCompression);

  // 5: another mode needs new shinglers and new queues.
  Byte4Type makeNew = 0;
  if (descriptor->CMYKBinaryDescriptor != previousMode) {
    m_pShingleManager.reset();
    makeNew = 1;
  }
  if (!m_pShingleManager) {
    m_pShingleManager.reset(new (std::nothrow) ShingleManager);
    if (!m_pShingleManager) return OutOfMemory();
  }

  // 6-9: the mode.
  m_b4VerticalMove = 0;
  m_b4UnderfeedAdjust = 0;
  mode.SetSkewAdjust(CL_SLOT1, page->b2Slot1SkewValue);
  mode.SetSkewAdjust(CL_SLOT2, page->b2Slot2SkewValue);
  Byte4Type result = mode.SetMode(m_Descriptor, bytesPerRow, page->b2NonDraftVerticalAlignment, page->b4PageRows,
                                  m_fEdgeToEdge, m_eCompression, m_fDualHead, page->bAlternateShingleMode,
                                  page->ab2ColorPrintheadHeight, static_cast<tagHPEMediaType>(page->eMediaType));
  // A mode that cannot configure itself for the page refuses it: the
  // queues' own results must not turn that into a page that goes on.
  if (result == 0) return 0;
#if !defined(VSD_FAMILY_M)
  mode.GetSkewPattern(CL_SLOT1, &m_abSkewPattern[0]);
  mode.GetSkewPattern(CL_SLOT2, &m_abSkewPattern[1]);
#endif
  mode.GetJobInfo(m_JobInfo);
  mode.GetPrinterInfo(&m_PrinterInfo);
  mode.SetAlignmentAdjust(page->ab2BidiAlignment, page->ab2FarBidiAlignment, m_ab4AlignmentAdjust);
  m_apPrinthead[0] = m_apPrinthead[1] = nullptr;
  mode.GetPrintheads(m_apPrinthead);

  // 10: shinglers of both directions.
  for (ByteType s = 0; s < 2; ++s) {
    for (ByteType c = 0; c < 3; ++c) {
      for (Byte4Type d = 0; d < 2; ++d) {
        // Mode 0 asks for no shingler; any other mode without its shingler
        // would print every dot in one pass.
        const ByteType first = mode.GetShingleMode(s, c, d);
        const ByteType second = mode.GetSecondShingleMode(s, c, d);
        if (!m_pShingleManager->SetShingler(s, c, first, d) && first != 0) return OutOfMemory();
        if (!m_pShingleManager->SetSecondShingler(s, c, second, d) && second != 0) return OutOfMemory();
      }
    }
  }

  // 11-12.
  m_bQueueCount = 0;
  m_abOffsetShift[0] = m_abOffsetShift[1] = 0;
  std::fill(std::begin(m_ab4PageDotCount), std::end(m_ab4PageDotCount), 0u);
  m_ab2SwathCount[0] = m_ab2SwathCount[1] = 0;
  // The clone pool: one block per nozzle row and drop of the two groups
  // that are rotated together. Its blocks are as wide as the widest split
  // row when a page is wider than the usual 4800 bytes, so that no column
  // of such a page is lost. A clone is shifted by as much as a shift can
  // move a line, whatever the printer's alignment values, and is read over
  // its group's columns, at most the row and twice its margin: the guard
  // bytes hold both, so that a clone shifted far neither clears nor reads
  // the clone in the block beside it.
  {
    Byte4Type widest = kWidestRow;
    Byte4Type margin = 0;
    for (const PrintModeInfo::JobInfo& j : m_JobInfo) {
      if (j.b2BytesPerUnit != 0) widest = std::max<Byte4Type>(widest, j.b2BytesPerRow / j.b2BytesPerUnit);
      margin = std::max<Byte4Type>(margin, j.bMarginUnits);
    }
    ResizeScratchArea(32, static_cast<Byte2Type>(widest),
                      static_cast<Byte2Type>(2 * margin + ColorLayerDataHeap::kSlack));
    if (m_DataHeap.m_fOutOfMemory) return OutOfMemory();
    if (m_DataHeap.m_pbPool == nullptr || m_DataHeap.m_b2BlockCount == 0) return 0;
  }

  // The ratios every later step divides by. A mode with a zero resolution or
  // split factor on a printing slot cannot be printed.
  m_b2Heads = std::min<Byte2Type>(m_PrinterInfo.b2NumberOfHeads, kSlots);
  for (int s = 0; s < kSlots; ++s) {
    const PrintModeInfo::JobInfo& j = m_JobInfo[s];
    m_ab4RowsPerInputRow[s] = j.b2VerticalInputRes != 0 ? j.b2VerticalRes / j.b2VerticalInputRes : 0;
    m_ab4RowsPerNozzle[s] = j.b2NozzleRes != 0 ? j.b2VerticalRes / j.b2NozzleRes : 0;
  }

  // Paper and swath positions count output rows of the slot-1 head: a mode
  // without them would never reach a swath row and print nothing.
  if (m_b2Heads != 0 && m_ab4RowsPerInputRow[0] == 0) return 0;

  // 13-15, 17: queues, buffers and column scale.
  if (!SetUpQueues(makeNew, &result)) return 0;
  if (!SetUpBuffers()) return 0;

  // 16: the paper schedule.
  m_b4CurrentRow = static_cast<Byte4Type>(-1);
  m_b4LastInputRow = static_cast<Byte4Type>(-1);
  m_b4Advance = mode.GetVerticalMovement(-1);
  m_b4NextSwathRow = RoundUpOdd(m_b4Advance - 1);

  // 18.
  m_fHeadMayWait = 1;
  m_b2RastersPerShingleGroup = static_cast<Byte2Type>(mode.GetNumOfRastersInOneShingleGroup());
  m_bMaskSets = static_cast<ByteType>(mode.GetTotalNumOfMaskSets());
  m_bShingleGroupRow = 0;
  m_b4ShingleGroupDots = 0;
  m_b4EarlySwathRows = mode.GetShingleRange() * 50 / 100;
  m_b4FirstDataRow = static_cast<Byte4Type>(-1);
  m_fEarlySwathArmed = 1;
  m_ePrintQuality = page->ePrintQuality;
  m_eMediaType = page->eMediaType;

  m_fPageReady = result != 0 ? 1 : 0;
  return result;
}

Byte4Type PrintController::OutOfMemory() {
  m_b4SetUpError = kSetUpOutOfMemory;
  return 0;
}

bool PrintController::SetUpQueues(Byte4Type makeNew, Byte4Type* result) {
  ByteType next = 0;
  bool ok = true;
  for (Byte2Type h = 0; h < m_b2Heads; ++h) {
    Printhead* head = m_apPrinthead[h];
    m_abHeadFirstQueue[h] = next;
    m_abHeadQueues[h] = 0;
    if (head == nullptr) {
      // A printing slot without a head (its creation failed) has nothing to
      // print with.
      return false;
    }
    const ByteType queues = head->GetNumberOfQueuesNeeded();
    if (queues == 0) continue;
    const Byte2Type colours = head->GetNumberOfColorsOnHead();
    const PrintModeInfo::JobInfo& job = m_JobInfo[h];
    // Each colour owns queues / colours consecutive queues: a head with fewer
    // queues than colours (or none) has no such split, and the arrays hold
    // kMaxQueues queues in all and Printhead::kMaxQueues per head.
    if (colours == 0 || queues < colours || queues > Printhead::kMaxQueues || next + queues > kMaxQueues) return false;
    if (m_ab4RowsPerInputRow[h] == 0 || m_ab4RowsPerNozzle[h] == 0 || job.b2BytesPerUnit == 0) return false;
    const ByteType perColour = static_cast<ByteType>(queues / colours);
    m_bQueueCount = static_cast<ByteType>(m_bQueueCount + queues);
    m_abHeadQueues[h] = queues;
    ByteType colour = 0xFF;
    for (ByteType q = 0; q < queues; ++q) {
      if (q % perColour == 0) ++colour;
      const int i = next + q;
      if (makeNew || m_apQueue[i] == nullptr) {
        delete m_apQueue[i];
        m_apQueue[i] = new (std::nothrow) ColorLayerQueue(head->GetSlotType(), colour);
      }
      m_abReadsPerPass[i] = head->GetReadsPerPass();
      if (m_apQueue[i] == nullptr) {
        OutOfMemory();
        ok = false;
        continue;
      }
      const Byte2Type rows = static_cast<Byte2Type>(m_ab4RowsPerNozzle[h] * head->GetQueueSize(q) +
                                                    head->GetVerticalAdjust() + 16);
      *result = m_apQueue[i]->InitializeQueue(rows, job.b2BytesPerRow, job.bMarginUnits,
                                              static_cast<ByteType>(job.b2BytesPerUnit),
                                              static_cast<Byte2Type>(job.b2BytesPerRow / job.b2BytesPerUnit),
                                              &m_DataHeap);
      if (*result == 0) {
        if (m_apQueue[i]->m_fOutOfMemory) OutOfMemory();
        ok = false;
      }
    }
    next = static_cast<ByteType>(next + queues);
  }
  // Queues of an earlier page's mode beyond this page's count are left alone
  // (EndDocument releases them).
  if (!ok) *result = 0;
  return ok;
}

bool PrintController::SetUpBuffers() {
  // 14: widest split row and overflow of the two slots.
  Byte4Type rowBytes = 0;
  Byte4Type overflow = 0;
  for (int s = 0; s < kSlots; ++s) {
    const PrintModeInfo::JobInfo& j = m_JobInfo[s];
    if (j.b2BytesPerUnit != 0) rowBytes = std::max<Byte4Type>(rowBytes, j.b2BytesPerRow / j.b2BytesPerUnit);
    overflow = std::max<Byte4Type>(overflow, j.bMarginUnits);
  }
  const Byte4Type wide = rowBytes + 2 * overflow;
  const Byte4Type scratch = wide * 8;
  if (!m_pbSplitScratch || m_b4ScratchBytes < scratch) {
    m_pbSplitScratch.reset(new (std::nothrow) ByteType[scratch == 0 ? 1 : scratch]);
    m_b4ScratchBytes = m_pbSplitScratch ? scratch : 0;
    if (!m_pbSplitScratch) return OutOfMemory();
  }
  // A mode whose swath buffer would not fit the 32-bit size the records
  // carry cannot be printed.
  const std::uint64_t wantedSize = static_cast<std::uint64_t>(wide) * 8 * m_PrinterInfo.b2ColumnByteSize;
  if (wantedSize > 0xFFFFFFFFu) return false;
  const Byte4Type size = static_cast<Byte4Type>(wantedSize);
  for (int b = 0; b < 2; ++b) {
    if (!m_apbSwathBuffer[b] || m_ab4SwathBufferBytes[b] < size) {
      m_apbSwathBuffer[b] = AllocateZeroedBytes(size);
      m_ab4SwathBufferBytes[b] = m_apbSwathBuffer[b] ? size : 0;
      m_ab4SwathDirtyLow[b] = m_ab4SwathBufferBytes[b];
      m_ab4SwathDirtyHigh[b] = 0;
      // The new buffer holds nothing: the columns noted for the old one
      // may lie beyond its end.
      m_aGroupColumns[b] = GroupColumns{};
      if (!m_apbSwathBuffer[b]) return OutOfMemory();
    }
  }
  m_b4SwathBufferSize = size;

  // 15: column scale.
  const Byte4Type in[2] = {m_Descriptor.Slot1HorizontalInputRes, m_Descriptor.Slot2HorizontalInputRes};
  if (in[0] != 0 && in[1] != 0) {
    const Byte4Type g = EuclidsAlgorithm(in);
    const Byte4Type divisor = std::min(in[0], in[1]) / g;
    for (int s = 0; s < kSlots; ++s) {
      m_ab4ColumnScale[s] = in[s] / g;
      m_ab4ColumnDivisor[s] = divisor;
    }
  } else {
    const Byte4Type larger = std::max(in[0], in[1]);
    for (int s = 0; s < kSlots; ++s) {
      // Neither slot naming a resolution leaves the columns as they are.
      m_ab4ColumnScale[s] = larger != 0 ? in[s] / larger : 1;
      m_ab4ColumnDivisor[s] = 1;
    }
  }

  // A split plane that ends within a pixel group is read from a copy whose
  // last group is completed blank (at most 4 parts).
  Byte4Type planeBytes = 0;
  for (int s = 0; s < kSlots; ++s) {
    const PrintModeInfo::JobInfo& j = m_JobInfo[s];
    planeBytes = std::max<Byte4Type>(planeBytes, Byte4Type{j.b2BytesPerRow} * (j.b2BytesPerUnit != 0 ? j.b2BytesPerUnit : 1) + 4);
  }
  if (!m_pbPadRow || m_b4PadRowBytes < planeBytes) {
    m_pbPadRow.reset(new (std::nothrow) ByteType[planeBytes]);
    m_b4PadRowBytes = m_pbPadRow ? planeBytes : 0;
    if (!m_pbPadRow) return OutOfMemory();
  }

  // 17: the blank row is kept for the document and grows with a wider page,
  // so that no page reads past it.
  const Byte4Type blank = std::max(kWidestRow, rowBytes) + 2 * overflow + ColorLayerDataHeap::kSlack;
  if (!m_pbBlankRow || m_b4BlankRowBytes < blank) {
    m_pbBlankRow.reset(new (std::nothrow) ByteType[blank]);
    m_b4BlankRowBytes = m_pbBlankRow ? blank : 0;
    if (!m_pbBlankRow) return OutOfMemory();
  }
  std::memset(m_pbBlankRow.get(), 0, m_b4BlankRowBytes);
  m_b4HalfRowBytes = rowBytes / 2;
  return true;
}

void PrintController::ResetPrinter(Byte4Type row) {
  const Byte4Type r = m_ab4RowsPerInputRow[0];
  m_b4LastInputRow = row - 1;
  m_b4CurrentRow = r * row - 1;
  m_pPrintModeInfo->ResetPrinter();
  m_b4Advance = m_pPrintModeInfo->GetVerticalMovement(static_cast<std::int32_t>(m_b4CurrentRow));
  m_b4NextSwathRow = RoundUpOdd(m_b4Advance == 0 ? r * row : r * row - 1 + m_b4Advance);
  m_ab2SwathCount[0] = m_ab2SwathCount[1] = 0;
  m_fHeadMayWait = 1;
  m_pPrintModeInfo->SetCurrentSegment(CL_SLOT1, 0);
  m_pPrintModeInfo->SetCurrentSegment(CL_SLOT2, 0);
  m_b2RastersPerShingleGroup = static_cast<Byte2Type>(m_pPrintModeInfo->GetNumOfRastersInOneShingleGroup());
  m_bMaskSets = static_cast<ByteType>(m_pPrintModeInfo->GetTotalNumOfMaskSets());
  m_b4ShingleGroupDots = 0;
  m_bShingleGroupRow = 0;
}

Byte4Type PrintController::EndPage(ByteType) {
  if (!m_fPageReady) return 1;
  m_fEndOfPage = 1;
  FinishPrintingCurrentData();
  PrintLastSwath();
  return 1;
}

Byte4Type PrintController::EndDocument(ByteType) {
  ReleaseDocument();
  m_fPageReady = 0;
  return 1;
}

void PrintController::ReleaseDocument() {
  // Every queue ever made, not only this page's count: a page with fewer
  // queues than an earlier one leaves the others behind.
  for (ColorLayerQueue*& queue : m_apQueue) {
    delete queue;
    queue = nullptr;
  }
  m_apbSwathBuffer[0].reset();
  m_apbSwathBuffer[1].reset();
  m_ab4SwathBufferBytes[0] = m_ab4SwathBufferBytes[1] = 0;
  m_ab4SwathDirtyLow[0] = m_ab4SwathDirtyLow[1] = 0;
  m_ab4SwathDirtyHigh[0] = m_ab4SwathDirtyHigh[1] = 0;
  m_aGroupColumns[0] = m_aGroupColumns[1] = GroupColumns{};
  m_pbBlankRow.reset();
  m_b4BlankRowBytes = 0;
  m_pShingleManager.reset();
  m_pbSplitScratch.reset();
  m_b4ScratchBytes = 0;
  m_pbPadRow.reset();
  m_b4PadRowBytes = 0;
}

void PrintController::GetDotCountsForThePage(Byte4Type* out) const {
  std::memcpy(out, m_ab4PageDotCount, sizeof m_ab4PageDotCount);
}

Byte4Type* PrintController::GetInkUsage() {
  if (m_pPrintModeInfo != nullptr) {
    PrintModeInfo::PrinterInfo info;
    m_pPrintModeInfo->GetPrinterInfo(&info);
  }
  return m_ab4PageDotCount;
}

void PrintController::ResizeScratchArea(Byte2Type a, Byte2Type b, Byte2Type c) { m_DataHeap.InitializePool(b, a, c); }

Byte4Type PrintController::EuclidsAlgorithm(const Byte4Type* values) {
  Byte4Type a = values[0];
  Byte4Type b = values[1];
  while (b != 0) {
    const Byte4Type t = a % b;
    a = b;
    b = t;
  }
  return a;
}
