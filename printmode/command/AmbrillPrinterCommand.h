// AmbrillPrinterCommand: the printer command object of the print path.
//
// The command generator element creates it by class name at the start of
// the document and drives it through the PrinterCommand interface: per page
// StartPage, then PrintSwath per swath (the swath path) or
// SendRasterToPrinter per line (the raster path), then EndPage; EndDocument
// at the end. It turns these events into the printer's command stream:
// job, paper and page information, pre-position and paper moves, swath
// headers, segments and end-of-print commands, the end of job. Every
// command is built whole in a buffer of this object and handed to the
// element's SendCommand in one call (a segment's data in a second call).
//
// Control commands begin with 1B 2A; numbers are big-endian except the
// 16-bit fields of the job information command. Values that differ between
// the family builds (sub-family numbering, paper-path defaults, page end)
// come from CommandSettings.h of the build's family folder.
//
// The members are public, as the interface's records are: the command
// generator, the swath path and the tests read them directly.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/interfaces/PrinterCmdRecords.h"
#include "framework/base/Types.h"
#include "printmode/command/CRDRECompress.h"
#include "printmode/command/PixelScale.h"

class SendCommand;

// Density code (0 to 15) of a swath colour by its dot density in percent,
// 0 to 100; sent in the swath header.
extern const std::uint8_t Ambrill_DENSITY_DEFINE[101];

namespace VCOM {
class PROPERTIES;
}

class AmbrillPrinterCommand : public PrinterCommand {
 public:
  using Byte = VCOM::ByteType;
  using Byte2 = VCOM::Byte2Type;
  using Byte4 = VCOM::Byte4Type;
  using SwathInfo = PrinterCommand::tagPrinterCmdSwathInfo;
  using PageInfo = PrinterCommand::tagPrinterCmdPageInfo;

  // Each of the first three segment buffers of a slot holds at least this
  // many bytes; a page whose coded planes can be larger grows them.
  static constexpr Byte4 kSegmentBufferSize = 600000;
  static constexpr int kSegmentsPerSwath = 15;
  static constexpr int kSegmentBuffersPerSwath = 3;

  // One stored plane of a queued swath.
  struct tagSEGMENTHEADER {
    Byte* m_pbData;        // owned by the object; kept from page to page
    Byte4 m_b4Size;        // the plane's raw bytes (compressions 1, 2), coded bytes (3)
    Byte4 m_b4DataSize;    // bytes held in m_pbData and sent
    tagHPECompressionType m_eCompression;
    Byte4 m_b4Capacity;    // bytes m_pbData can hold
  };

  // One slot of the two-slot swath queue.
  struct tagSWATH {
    Byte4 m_fFree;
    SwathInfo m_SwathInfo;
    tagHPECartridgeType m_eHeadType;
    tagSEGMENTHEADER m_aSegment[kSegmentsPerSwath];
    Byte2 m_ab2FiregroupCount[3];
    Byte m_abSegmentCount[3];
    Byte m_abSegmentColor[kSegmentsPerSwath];
  };

  AmbrillPrinterCommand();
  ~AmbrillPrinterCommand() override;

  // The PrinterCommand slots. Each returns 0 when a command could not be
  // handed on (the downstream element refused it) or, for StartPage, when
  // the page's buffers could not be had or the page cannot be described.
  Byte4 EndPage(Byte4 abortFlag) override;
  Byte4 EndDocument(Byte4 abortFlag) override;
  Byte4 StartPage(PageInfo* page) override;
  Byte4 StartDocument(SendCommand* sender) override;
  Byte4 PrintSwath(SwathInfo* swath) override;
  Byte4 SendRasterToPrinter(Byte4 xStart, Byte4 row, Byte4 firstPixel, Byte4 endPixel, Byte4 pixels,
                            Byte4 bytes, Byte* data) override;
  void TestInvariant(char* text, Byte2 value) override;
  void SetDebugProperties(VCOM::PROPERTIES* properties) override;

  // Document, page and paper commands.
  void JobInformationCmd(Byte2, Byte2, std::int32_t fileType, Byte2 width, Byte2 height, Byte4 leftMargin,
                         Byte4 topMargin, const std::int16_t nozzleAdjust[8]);
  void PageInformationCmd();
  void PaperInformationCmd(tagHPEPaperTrayLocationType tray, Byte2 physicalWidth);
  void PrePostitionWhilePick(const SwathInfo* swath);
  void FormFeed(SwathInfo& swath);
  void AdvancePaperCmd(Byte4 n);
  void LoadPaperMoveCmd(Byte4 n);
  void EjectPickPaperCmd(Byte4 n);
  void AutoDuplexPaperCmd(Byte4 n);
  void LoadPaperCmd();
  void EjectPaperCmd();
  void EndOfJobCmd(Byte4 abortFlag);
  static Byte2 GetNumberOfBitsPerPixel(std::int32_t fileType);
  static Byte2 GetNumberOfColorPlanes(std::int32_t fileType);

  // Position corrections and adjustment values shared with the swath path.
  void SetAdjustmentValues();
  void AdjustForHorizontalOffset(SwathInfo* swath);
  void AdjustForBidiAlign(SwathInfo* swath);
  Byte2 AdjustSwathEndPosition(const SwathInfo* swath) const;
  Byte4 AdjustVertMoveForCarrierSway(SwathInfo& swath);

  // The swath queue.
  Byte4 EnqueueSwath(SwathInfo* swath, Byte2 nozzleByteSize, Byte overflow, Byte4);
  void SendSwathsToPrinter(SwathInfo* next);
  void BuildPrintCommandHeader(const SwathInfo* swath, const Byte2* firegroupCounts, const Byte* segmentCounts,
                               Byte secondSlotParam, Byte* segmentColors, const SwathInfo* next);
  void SendSegmentsToPrinter(tagSWATH& slot);
  void SegmentHeaderCmd(tagSEGMENTHEADER& segment, Byte color);
  void EndPrintCmd(Byte4 paired);
  void PopulateCurrentSwathInformation(const SwathInfo* from, SwathInfo& to);
  void PopulateNextSwathInformation(SwathInfo& swath, Byte4, const SwathInfo* next);
  void ResetSwath(tagSWATH& slot);
  // Stores one plane in a segment: the word coder's output, or the plane
  // raw when that is not smaller or the compression is not 2. False when
  // the segment cannot hold it.
  bool PopulateSegment(const Byte* data, tagSEGMENTHEADER& segment, Byte4 size, tagHPECompressionType compression,
                       Byte direction, Byte);
  // Unit coder A (printer family 4), unit coder B with its padding (other
  // families, raises the count), one padding unit, and the word coder.
  Byte4 Compress(Byte* out, const Byte* in, Byte4 size, Byte direction, Byte bytesPerFireGroup, Byte);
  Byte4 Compress(Byte* out, const Byte* in, Byte2& firegroupCount, Byte bytesPerFireGroup, Byte direction);
  void CreateCompressionUnit(Byte4 header, Byte* out, Byte size);
  Byte4 Compress(Byte* out, const Byte* in, Byte4 size, Byte direction);

  // A page is a pick page when its sheet stays in the printer at the page
  // end and the next page's first move ejects it while picking the next.
  bool IsPickPage() const;

  // Output.
  SendCommand* m_pSendCommand;            // not owned
  VCOM::PROPERTIES* m_pDebugProperties;   // not owned

  // The page, copied at each StartPage.
  tagBinaryDescriptorInfo m_DescriptorInfo;
  tagHPEOutputPrintQualityType m_ePrintQuality;
  tagHPEMediaType m_eMediaType;
  tagHPEMediaType m_eRawMediaType;
  tagHPEPaperCharacteristicsType m_ePaperCharacteristics;
  tagHPEDuplexType m_eDuplexType;
  tagHPEDuplexDryTimeDelayType m_eDuplexDryTimeDelay;
  tagPrinterFamily m_ePrinterFamily;
  tagPrinterSubFamily m_ePrinterSubFamily;
  Byte4 m_fEdgeToEdge;
  Byte4 m_fDualHeadPrinting;
  Byte4 m_b4MaximumDualHeadMemory;
  Byte4 m_b4PrintableHeight;
  Byte2 m_b2PrintHeadSet;

  // 2 at quick print on media other than glossy, else 1: scales margins and
  // positions.
  Byte2 m_b2ResolutionFactor;
  // What a pixel of the page measures, in 600-dpi pixels (InputScaleOf):
  // across for the left margin, the overspray and the paper width, down for
  // the top margin; `rows` for the sub-family height limit.
  struct InputScale {
    vsd::command::PixelScale across, down, rows;
  };
  InputScale m_InputScale;

  // Alignment limits and the page's alignment values.
  Byte2 m_b2NominalHorizontalAlignment;
  Byte2 m_b2MaxHorizontalAlignment;
  Byte2 m_ab2MaxDraftBidi[2];
  Byte2 m_ab2MaxNonDraftBidi[2][3];
  Byte2 m_ab2DraftBidi[2];
  Byte2 m_b2NonDraftVerticalAlignment;
  Byte2 m_b2NonDraftHorizontalAlignment;
  Byte2 m_ab2NonDraftBidi[2][3];

  Byte m_bSkewValue;
  Byte m_bSlot2SwathParam;
  Byte2 m_ab2ColorOffset[2][3];

  // Positions of the page.
  Byte4 m_b4TopMargin;
  Byte4 m_b4LeftMargin;
  Byte4 m_ab4HorizontalOffset[2];
  Byte m_bE2EStartOffset;
  Byte4 m_b4E2ELoadMode;
  Byte2 m_ab2PaperDistance[6];

  // Sheet state.
  Byte4 m_fFirstMove;
  Byte4 m_fSheetLoaded;
  Byte4 m_fDuplexBackSide;

  // Swath path.
  Byte4 m_b4SwathByteSize;
  Byte* m_pbSplitSwath;         // owned; holds a colour plane read past its end (OwnPlaneBytes)
  Byte* m_pbCompressBuffer;     // owned
  Byte4 m_b4SplitSwathCapacity;
  Byte4 m_b4CompressBufferSize;
  tagSWATH m_aSwath[2];
  Byte2 m_ab2CmyStartPos[3];
  Byte2 m_ab2KcmStartPos[3];
  Byte4 m_b4CompressedBytes;
  Byte4 m_b4PairingAllowed;
  Byte4 m_b4SwayPosition;
  Byte4 m_b4SwayTotal;
  Byte4 m_ab4SwayLimitRtoL[2];
  Byte4 m_ab4SwayLimitLtoR[2];
  Byte2 m_ab2AdjustA[3];
  Byte4 m_ab4AdjustB[3];
  Byte2 m_ab2AdjustC[3];

  // Raster path.
  Byte4 m_fRasterPageOpen;
  Byte4 m_fSendDataByRasters;
  Byte4 m_fCompressRasters;
  Byte4 m_b4NumberRastersToBuffer;

  // The compressor and buffers of one raster page, for rows of R bytes and
  // bands of N rows; all made before the page sends anything.
  struct RasterPage {
    std::unique_ptr<CRDRECompress> compressor;
    std::unique_ptr<Byte[]> previousRow;    // R bytes: the last line, or the planes' seed rows
    std::unique_ptr<Byte[]> store;          // R x N: the lines of the band
    std::unique_ptr<Byte4[]> rowDotCount;   // N
    std::unique_ptr<Byte[]> dotCountBytes;  // 4 x N
    std::unique_ptr<Byte[]> planeBuffer;    // R x N: one plane of the band
    std::unique_ptr<Byte[]> output;         // the compressor's output for a band
    Byte4 rowBytes = 0;                     // R
    Byte4 rows = 0;                         // N
    Byte4 outputBytes = 0;
    // The page's own plane layout and sub-family: its last band may go out
    // after the next page's values have been taken over.
    tagBinaryDescriptorInfo layout{};
    tagPrinterSubFamily subFamily{};
  };
  RasterPage m_Raster;
  RasterPage m_PendingRaster;  // made by the page start, taken over after the previous page's end
  Byte4 m_b4BufferedRasters;
  Byte4 m_b4NextRasterRow;
  Byte4 m_b4BandXStart, m_b4BandYStart, m_b4BandXStartOffset, m_b4BandXEndOffset, m_b4BandPixels,
      m_b4BandBytesPerRaster;
  Byte4 m_b4RasterWidth;
  Byte4 m_fRasterDuplex;
  Byte4 m_b4VerticalFactor, m_b4HorizontalFactor;

  // Raster commands.
  void RasterStartPageCmd(const PageInfo* page);
  void RasterEndPageCmd(Byte4 abortFlag, Byte4 more);
  void SendBuffer(Byte4 xStart, Byte4 yStart, Byte4 xStartOffset, Byte4 xEndOffset, Byte4 pixels, Byte4 bytesPerRaster);
  void SendBufferByPlane(Byte4 xStart, Byte4 yStart, Byte4 xStartOffset, Byte4 xEndOffset, Byte4 pixels,
                         Byte4 bytesPerRaster);
  void SendRasterDotCount(Byte4 bytes, const Byte* data);
  static Byte4 CountRasterDots(Byte4 bytes, const Byte* data);

  // 0 once a command of the current call could not be handed on.
  Byte4 m_fSendOk;
  // 0 once a swath of the current call did not fit its buffers.
  Byte4 m_fSwathOk;

 private:
  // Hands one command to the sender; remembers a refusal in m_fSendOk.
  void Send(Byte* bytes, Byte4 count);
  // The paper-path defaults A (front distance), B (reverse front distance)
  // and T (top form) of the page's paper class.
  void PaperDefaults(Byte2* a, Byte2* b, Byte2* t) const;
  // Swath buffers and segment buffers of the page; false when one could
  // not be had.
  bool AllocateSwathBuffers(Byte4 swathByteSize);
  void ReleaseSwathBuffers();
  // Slot-1 start position of a swath in this direction (job information).
  Byte2 SlotOneStartPosition(tagPrintDirection direction);
  // The raster path's share of the page start (buffers first, commands
  // after the job information), page end and document end.
  bool PrepareRasterPage(const PageInfo& page);
  Byte4 StartRasterPage(const PageInfo& page);
  Byte4 EndRasterPage(Byte4 abortFlag);
  void EndRasterDocument(Byte4 abortFlag);
  // The swath's planes lie inside the swath buffer its record names.
  bool PlaneInsideSwath(const SwathInfo& s, const Byte* data, Byte4 size) const;
  // The size bytes of a colour plane from data, with those past planeEnd
  // (a byte offset in the swath buffer; 0: no end) blank; null when they
  // do not fit the spare buffer.
  const Byte* OwnPlaneBytes(const SwathInfo& s, const Byte* data, Byte4 size, std::uint64_t planeEnd);
  bool IsPairStart(const SwathInfo& s) const;
  // What a pixel of the page measures, across and down, in 600-dpi pixels
  // at print quality `quality`. A pre-separated page (binary raster format)
  // comes on its mode's grid: 600 / its input resolution on each axis (2 at
  // 300 dpi, 1/2 at 1200, 1/4 at 2400), its rows counted the same way. A
  // contone page's pixels are 300-dpi ones at quick print (counted so by the
  // resolution factor, or on glossy paper by the quick glossy doubling) and
  // on an axis where it comes at 300 above quick print, else 600-dpi ones;
  // its rows count as 600-dpi ones only above quick print.
  static InputScale InputScaleOf(const PageInfo& page, tagHPEOutputPrintQualityType quality);
  // True where a page above quick print comes at 300 dpi on an axis of
  // `resolution` (glossy paper takes contone pages so at normal quality).
  static bool At300AboveQuickPrint(Byte4 resolution, tagHPEOutputPrintQualityType quality);
  // Pixels per raster line of the page: printable width x horizontal
  // factor x the doubling of a page at 300 dpi (quick glossy, or 300 across
  // above quick print); false when it does not fit 32 bits.
  static bool RasterWidthOf(const PageInfo& page, Byte4* width);
  // Sends the held band (as whole lines or per plane) and empties it.
  void FlushBand();
  // The byte lengths of the planes of a line of B bytes.
  void PlaneGeometry(Byte4 bytesPerRaster, Byte4 planes, Byte4* length, Byte4* lastLength) const;
  Byte HeadCode(tagHPECartridgeType head) const;
};
