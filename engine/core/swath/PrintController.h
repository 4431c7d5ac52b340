// PrintController: the swath engine inside the swath builder element.
//
// The swath builder creates one controller per document and drives it by
// direct calls: SetDebugProperties and StartDocument once, then per page
// StartPage, OutputRaster for every binary CMYK raster line (SkipWhiteSpace
// first when rows were skipped), EndPage, and finally EndDocument. The
// controller cuts each line into colour layers, one per colour-layer queue
// of each print head, shingles them into passes, rotates them into nozzle
// order, fills the swath buffers and hands each finished swath record to the
// element's SendSwath, one swath after the record was made (a record carries
// the positions, direction and paper move of the swath that follows it).
//
// Every decision that depends on the print mode comes from the PrintModeInfo
// object: passes, shingle modes, paper advance, print direction, segments.
// Positions count output rows of the slot-1 head (input row r becomes output
// rows R*r .. R*r + R - 1); paper moves count 1/9600 inch, print positions
// 1/4800 inch.
//
// Ownership: the controller owns its queues, the shingle manager, the two
// swath buffers, the blank row, the split scratch and the clone heap. The
// print-mode object, its print heads and rotators, the movement object and
// the sender belong to the swath builder's side and are only borrowed.
//
// The implementation is split by job: page set-up (PrintController.cpp),
// raster intake (PrintControllerIntake.cpp) and swath building
// (PrintControllerSwath.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/interfaces/PrintModeInfo.h"
#include "engine/core/interfaces/PrinterCmdRecords.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/layers/ZeroedBytes.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class ColorLayerQueue;
class Movement;
class Printhead;
class SendSwath;
class ShingleManager;
namespace VCOM {
class PROPERTIES;
}

class PrintController {
 public:
  static constexpr int kMaxQueues = 24;
  static constexpr int kSlots = 2;
  static constexpr int kPageDotCounts = 12;
  // Per-swath dot counters, indexed by queue number within a head.
  static constexpr int kSwathDotCounters = 13;

  // The page as the swath builder describes it (filled from the start-of-page
  // message). Fields marked "carried" are for the printer-command side and
  // diagnostics; the controller does not read them.
  struct tagPrinterCntlPageInfo {
    std::int32_t ePrinterFamily;     // "PrinterFamily"
    std::int32_t ePrinterSubFamily;  // "PrinterSubFamily"
    VCOM::Byte4Type fDualHeadPrinting;  // "DualHeadPrinting"
    VCOM::Byte4Type fEdgeToEdge;        // "EdgeToEdge"
    VCOM::Byte4Type b4PageRows;         // page height in output rows
    VCOM::Byte4Type b4Slot1RowPixels;   // width of a slot-1 row in pixels
    VCOM::Byte4Type b4Slot2RowPixels;   // width of a slot-2 row in pixels
#if defined(VSD_FAMILY_M)
    VCOM::Byte2Type b2Slot1SkewPattern;  // carried
    VCOM::Byte2Type b2Slot2SkewPattern;  // carried
#else
    VCOM::ByteType bSlot1SkewPattern;  // carried
    VCOM::ByteType bSlot2SkewPattern;  // carried
#endif
    VCOM::Byte2Type b2Slot1SkewValue;
    VCOM::Byte2Type b2Slot2SkewValue;
    VCOM::Byte2Type b2NonDraftVerticalAlignment;  // (value + 4) >> 3
    VCOM::Byte2Type b2DraftVerticalAlignment;     // carried, (value + 4) >> 3
    VCOM::Byte4Type fFadeKEdgeToEdge;              // "FadeKEdgeToEdge"
    std::int32_t eCompression;                     // "Compression"
    VCOM::Byte4Type fUseAlternateModes;            // carried
    VCOM::Byte2Type ab2BidiAlignment[2][3];        // per slot: cyan, magenta, yellow
    VCOM::Byte2Type ab2FarBidiAlignment[2][3];
    VCOM::Byte2Type b2LeftOverSprayPixels;
    VCOM::Byte2Type b2RightOverSprayPixels;
    VCOM::ByteType bAlternateShingleMode;  // "AlternateShingleMode"
    VCOM::Byte2Type b2TopOverSprayPixels;     // carried
    VCOM::Byte2Type b2BottomOverSprayPixels;  // carried
    std::int32_t sb4LeftMargin;               // carried
    std::int32_t sb4TopMargin;                // carried
    std::int32_t ePaperCharacteristics;       // carried
    std::int32_t ePaperTrayLocation;          // carried
    std::int32_t eMediaType;                  // "MediaType"
    std::int32_t ePrintQuality;               // "PrintQuality"
    VCOM::Byte4Type fQuickPick;               // carried
    VCOM::Byte4Type fUseBothTrays;            // carried
    VCOM::Byte2Type b2DraftHorizontalAlignment;     // carried
    VCOM::Byte2Type b2NonDraftHorizontalAlignment;  // carried
    VCOM::Byte2Type b2HorizontalInputResolution;    // carried
    VCOM::Byte2Type b2Slot1DraftBidiAlignment;      // carried
    VCOM::Byte2Type b2Slot2DraftBidiAlignment;      // carried
    VCOM::Byte2Type b2VerticalInputResolution;      // carried
    VCOM::Byte4Type b4MaximumDualHeadMemory;        // carried
    VCOM::ByteType bCommandType;                    // carried
    VCOM::Byte2Type b2Slot1VerticalBidi;            // carried
    VCOM::Byte2Type b2Slot2VerticalBidi;            // carried
    VCOM::Byte2Type b2PhysicalWidth;                // carried
    VCOM::Byte2Type b2E2EStartPosOffsetAdjust;      // carried
    std::int32_t sb4LeftMarginAdjust;               // carried
    std::int32_t sb4TopMarginAdjust;                // carried
    std::int32_t sb4TopFormAdjust;                  // carried
    VCOM::Byte2Type b2FrontDistAfterInd;            // carried
    VCOM::Byte2Type b2FrontDistRev;                 // carried
    VCOM::Byte2Type b2RearDistAfterInd;             // carried
    VCOM::Byte2Type b2RearDistRev;                  // carried
    VCOM::Byte2Type b2TopForm;                      // carried
    VCOM::Byte4Type b4HeadToHeadOffsetKcm;          // carried
    VCOM::Byte4Type b4HeadToHeadOffsetK;            // carried
    VCOM::Byte2Type ab2ColorPrintheadHeight[2];     // "Slot1_/Slot2_Color_Printhead_Height"
  };

  PrintController();
  // Also releases what EndDocument would release, so a document that never
  // ended leaks nothing.
  ~PrintController();
  PrintController(const PrintController&) = delete;
  PrintController& operator=(const PrintController&) = delete;

  // --- document and page --------------------------------------------------
  // Not owned: the swath builder's property set ("UseOffsetModes",
  // "PrintCyanMarker" of section "ESwathBuilder").
  void SetDebugProperties(VCOM::PROPERTIES* properties) { m_pDebugProperties = properties; }
  // Keeps the sender and the print-mode object (both not owned) and hands
  // the movement object on to the print mode. 1; 0 without a print mode.
  VCOM::Byte4Type StartDocument(SendSwath* sender, PrintModeInfo* printMode, Movement* movement);
  // Page set-up. The result of the last queue set-up (or of SetMode when
  // there are no queues); 0 when the page cannot be printed: no print mode,
  // a head whose queues do not fit its colours or the queue arrays, a mode
  // with a zero resolution or split factor, or an allocation that failed.
  // After a 0 the controller ignores the page's rasters and page end (the
  // swath builder reports the failure).
  VCOM::Byte4Type StartPage(tagPrinterCntlPageInfo* page, tagBinaryDescriptorInfo* descriptor);
  // Prints out what is stored and sends the last record. 1. The argument
  // has no effect.
  VCOM::Byte4Type EndPage(VCOM::ByteType abort);
  // Releases queues, buffers and the shingle manager. 1.
  VCOM::Byte4Type EndDocument(VCOM::ByteType abort);
  // Restarts the paper schedule at input row `row`.
  void ResetPrinter(VCOM::Byte4Type row);

  // Why the last StartPage refused its page: 8 (HPE_INSUFFICIENT_MEMORY)
  // when a buffer, queue or shingler could not be had, else 1 (a page or
  // mode that cannot be printed).
  VCOM::Byte4Type GetSetUpError() const { return m_b4SetUpError; }
  VCOM::Byte4Type GetSwathByteSize() const { return m_b4SwathBufferSize; }
  // Copies the 12 page dot counts (slot 1 in 0..5, slot 2 in 6..11).
  void GetDotCountsForThePage(VCOM::Byte4Type* out) const;
  VCOM::Byte4Type* GetInkUsage();
  void ResizeScratchArea(VCOM::Byte2Type a, VCOM::Byte2Type b, VCOM::Byte2Type c);
  // Greatest common divisor of values[0] and values[1] (both non-zero).
  static VCOM::Byte4Type EuclidsAlgorithm(const VCOM::Byte4Type* values);
  VCOM::Byte4Type TestInvariant(char*, int) { return 1; }
  // Neighbouring eight-nozzle groups are rotated into the swath buffer
  // together where the head's layout allows, unless this is set to false;
  // both ways give the same bytes (tests compare them).
  void SetPairedRotation(bool paired) { m_fPairedRotation = paired; }
  // A swath built in the same layout as the last one in its buffer clears
  // only the columns each fire group wrote then and does not write now,
  // unless this is set to false (the whole written range is cleared first);
  // both ways leave the same bytes (tests compare them).
  void SetGroupClearing(bool byGroup) { m_fClearByGroup = byGroup; }

  // --- raster intake ----------------------------------------------------------
  // One input raster line: the planes of the slot-1 head followed by those of
  // the slot-2 head, each plane bytesPerRow[slot] bytes (the caller's
  // two-entry array, which may be rewritten for family-4 printers). data may
  // be null for a blank line (bounds 0). Always 1.
  VCOM::Byte4Type OutputRaster(VCOM::ByteType* data, VCOM::Byte4Type row, VCOM::Byte4Type startByte,
                               VCOM::Byte4Type endByte, VCOM::Byte4Type* bytesPerRow,
                               VCOM::Byte4Type bytesPerRaster);
  void StoreRaster(VCOM::ByteType* data, VCOM::Byte4Type row, VCOM::Byte4Type startByte, VCOM::Byte4Type endByte,
                   ColorLayerQueue** queues, VCOM::Byte4Type* bytesPerRow);
  // De-interleaves one plane in place: the even bit groups into the first
  // half, the odd ones into the second.
  void SplitMonoRasterData(VCOM::Byte2Type partBytes, VCOM::ByteType parts, VCOM::ByteType* rowStart,
                           VCOM::ByteType* rowEnd, VCOM::ByteType* first, VCOM::ByteType* end);
  void FadeKForEdgeToEdge(VCOM::ByteType* data, VCOM::Byte4Type startByte, VCOM::Byte4Type endByte,
                          VCOM::Byte4Type* bytesPerRow, VCOM::Byte4Type row);
  void ConvertKToCMY(VCOM::Byte4Type firstRow, VCOM::Byte4Type count);
  void ReassignShingler(tagHPECartridgeLocationType slot, VCOM::Byte4Type count, VCOM::Byte4Type firstRow);
  // The next line's row is `rows` beyond the expected one; returns the last
  // input row handed in.
  VCOM::Byte4Type SkipWhiteSpace(VCOM::Byte4Type rows);
  VCOM::Byte4Type GetMinimumLargeWhiteSpaceSkip();
  VCOM::Byte4Type SkipEmptyRasters();

  // --- swath building ---------------------------------------------------------
  void Print();
  VCOM::Byte4Type HeadCantWait(Printhead* head, ColorLayerQueue** headQueues, VCOM::Byte4Type mayWait);
  void BuildSwath(Printhead* head, ColorLayerQueue** headQueues, VCOM::Byte4Type* dotCounts);
  void ArrangeDotCounts(tagHPECartridgeLocationType slot, tagHPECartridgeType headType, VCOM::Byte4Type* dotCounts);
  void BuildSwathHeader(Printhead* head, VCOM::ByteType segment, VCOM::Byte4Type* dotCounts);
  void MarkCyanAtSwathBottom(VCOM::ByteType firegroupBytes);
  void PrintLastSwath();
  VCOM::Byte4Type NotFinishedPrinting();
  VCOM::Byte4Type FinishPrintingCurrentData();

  // --- members, in the order the system keeps them ------------------------------
  VCOM::PROPERTIES* m_pDebugProperties = nullptr;  // not owned
  ColorLayerDataHeap m_DataHeap;                   // clones of one swath
  std::unique_ptr<VCOM::ByteType[]> m_pbSplitScratch;
  VCOM::Byte4Type m_ab4PageDotCount[kPageDotCounts] = {};
  VCOM::Byte4Type m_b4SwathBufferSize = 0;
  VCOM::ByteType m_bQueueCount = 0;
  VCOM::Byte4Type m_fBeforeFirstPage = 1;
  ColorLayerQueue* m_apQueue[kMaxQueues] = {};  // owned
  VCOM::Byte4Type m_ab4ColourStart[3] = {};
  VCOM::Byte4Type m_ab4ColourEnd[3] = {};
  VCOM::Byte4Type m_b4SwathStart = 0;
  VCOM::Byte4Type m_b4SwathEnd = 0;
  VCOM::ByteType m_abReadsPerPass[kMaxQueues] = {};
  ZeroedBytes m_apbSwathBuffer[2];
  PrinterCommand::tagPrinterCmdSwathInfo m_aSwathInfo[2];
  std::unique_ptr<VCOM::ByteType[]> m_pbBlankRow;
  std::unique_ptr<VCOM::ByteType[]> m_pbPadRow;  // a split plane completed to whole pixel groups
  VCOM::Byte4Type m_b4VerticalMove = 0;
  VCOM::Byte4Type m_b4NextSwathRow = 0;
  VCOM::Byte4Type m_b4Advance = 0;
  VCOM::Byte4Type m_b4CurrentRow = 0;
  VCOM::Byte4Type m_b4LastInputRow = 0;
  VCOM::Byte4Type m_fSwathEmpty = 1;
  tagHPECompressionType m_eCompression = tagHPECompressionType(3);
  VCOM::Byte4Type m_fFirstSwath = 1;
  VCOM::Byte4Type m_fEndOfPage = 1;
  VCOM::ByteType m_bPendingRecords = 0;
  VCOM::ByteType m_bCurrentRecord = 0;
  VCOM::ByteType m_bPreviousRecord = 0;
  std::unique_ptr<ShingleManager> m_pShingleManager;
  VCOM::Byte4Type m_afDataPresent[kSlots] = {1, 1};
  VCOM::Byte4Type m_fFadeK = 0;
  VCOM::Byte2Type m_ab2SwathCount[kSlots] = {};
  VCOM::ByteType m_abOffsetShift[kSlots] = {};
  PrintModeInfo* m_pPrintModeInfo = nullptr;  // not owned
  SendSwath* m_pSendSwath = nullptr;          // not owned
  PrintModeInfo::JobInfo m_JobInfo[kSlots] = {};
  PrintModeInfo::PrinterInfo m_PrinterInfo = {};
  Printhead* m_apPrinthead[kSlots] = {};  // owned by the print mode
  VCOM::Byte4Type m_fDualHead = 0;
  VCOM::Byte4Type m_fEdgeToEdge = 0;
  VCOM::Byte4Type m_fHeadMayWait = 0;
  VCOM::Byte2Type m_b2LeftOverSpray = 0;
  VCOM::Byte2Type m_b2RightOverSpray = 0;
  VCOM::Byte4Type m_ab4ColumnScale[kSlots] = {};
  VCOM::Byte4Type m_ab4ColumnDivisor[kSlots] = {};
  VCOM::Byte4Type m_b4UnderfeedAdjust = 0;
  VCOM::Byte4Type m_fInJumpZone = 0;
  VCOM::ByteType m_bShingleGroupRow = 0;
  VCOM::Byte4Type m_b4ShingleGroupDots = 0;
  VCOM::Byte2Type m_b2RastersPerShingleGroup = 0;
  VCOM::ByteType m_bMaskSets = 0;
  VCOM::Byte4Type m_b4HalfRowBytes = 0;
  VCOM::Byte4Type m_b4EarlySwathRows = 0;
  VCOM::Byte4Type m_b4FirstDataRow = 0;
  VCOM::Byte4Type m_fEarlySwathArmed = 0;
  std::int32_t m_ePrintQuality = 0;
  std::int32_t m_eMediaType = 0;
  VCOM::Byte4Type m_ab4AlignmentAdjust[kSlots] = {};
#if !defined(VSD_FAMILY_M)
  VCOM::ByteType m_abSkewPattern[kSlots] = {};
#endif
  tagBinaryDescriptorInfo m_Descriptor = {};

 private:
  // Output rows per input row (R) and per nozzle step (N) of each slot, and
  // the queues of each head, worked out at page set-up so that the per-line
  // code divides by nothing it has not checked.
  VCOM::Byte4Type m_ab4RowsPerInputRow[kSlots] = {};
  VCOM::Byte4Type m_ab4RowsPerNozzle[kSlots] = {};
  VCOM::ByteType m_abHeadFirstQueue[kSlots] = {};
  VCOM::ByteType m_abHeadQueues[kSlots] = {};
  VCOM::Byte2Type m_b2Heads = 0;
  // Bytes held by the split scratch, the blank row and each swath buffer.
  VCOM::Byte4Type m_b4ScratchBytes = 0;
  VCOM::Byte4Type m_b4BlankRowBytes = 0;
  VCOM::Byte4Type m_b4PadRowBytes = 0;
  VCOM::Byte4Type m_ab4SwathBufferBytes[2] = {};
  // Byte range [low, high) of each swath buffer written since it was last
  // cleared: a swath clears only what an earlier swath wrote, not the
  // whole buffer (low above high: nothing written).
  VCOM::Byte4Type m_ab4SwathDirtyLow[2] = {};
  VCOM::Byte4Type m_ab4SwathDirtyHigh[2] = {};
  bool m_fPairedRotation = true;
  bool m_fClearByGroup = true;
  // Per swath buffer, when its bytes were last written by whole fire
  // groups in a known layout: the layout, and the pixel columns [low, high)
  // each group of each colour wrote (byte colourOffset + i * fireBytes + g
  // for column i of group g). Every non-zero byte of the buffer lies in
  // these columns, so a swath in the same layout need not clear the buffer
  // first: each group clears the columns it wrote last time and does not
  // write now. colours 0: nothing known.
  static constexpr int kTrackedColours = 3;
  static constexpr int kTrackedGroups = 128;
  struct GroupColumns {
    VCOM::Byte4Type colours = 0;
    VCOM::Byte4Type fireBytes = 0;
    VCOM::Byte4Type groups = 0;
    VCOM::Byte4Type multiplier = 0;
    VCOM::Byte4Type unit = 0;  // output bytes per rotator column
    VCOM::Byte4Type offset[kTrackedColours] = {};
    VCOM::Byte4Type low[kTrackedColours][kTrackedGroups] = {};
    VCOM::Byte4Type high[kTrackedColours][kTrackedGroups] = {};
  };
  GroupColumns m_aGroupColumns[2];
  // 1 between a successful StartPage and the next one.
  VCOM::Byte4Type m_fPageReady = 0;
  VCOM::Byte4Type m_b4SetUpError = 0;
  // Bytes of the line being stored (its bytesPerRaster), the bound of the
  // black fade; all ones outside OutputRaster. On family-4 pages the plane
  // width is derived from the line, and a plane the fade names may lie past
  // its end.
  VCOM::Byte4Type m_b4LineBytes = 0xFFFFFFFFu;

  void ReleaseDocument();
  // Notes a failed allocation as the page's set-up error; returns 0.
  VCOM::Byte4Type OutOfMemory();
  static constexpr VCOM::Byte4Type kSetUpFailed = 1;        // HPE_FAILED
  static constexpr VCOM::Byte4Type kSetUpOutOfMemory = 8;   // HPE_INSUFFICIENT_MEMORY
  // Page set-up steps; false when the page cannot be printed.
  bool SetUpQueues(VCOM::Byte4Type makeNew, VCOM::Byte4Type* result);
  bool SetUpBuffers();
  bool IsCompositeBlackMode(std::int32_t descriptor) const;
  VCOM::ByteType* SwathBuffer() { return m_apbSwathBuffer[m_bCurrentRecord].get(); }
  // Clears what the current swath buffer holds from earlier swaths.
  void ClearSwathBuffer();
  // The same for a buffer whose bytes are known group by group
  // (GroupColumns): only the colours' columns that groups wrote.
  void ClearKnownColumns();
  // Notes that bytes [from, to) of the current swath buffer are written.
  void MarkSwathBytes(VCOM::Byte4Type from, VCOM::Byte4Type to) {
    m_ab4SwathDirtyLow[m_bCurrentRecord] = std::min(m_ab4SwathDirtyLow[m_bCurrentRecord], from);
    m_ab4SwathDirtyHigh[m_bCurrentRecord] = std::max(m_ab4SwathDirtyHigh[m_bCurrentRecord], to);
  }
};
