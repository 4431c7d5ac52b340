// EHalftoneModule: the halftoning element of the Brakkan platform (printer
// families q, u and m). It sits between raster expansion and dot
// management: each planar 8-bit CMYK contone line becomes one 1-bit binary
// raster of the page's plane set, every other message passes through.
//
// At a page start the page's binary descriptor (and "UseAlternateModes")
// picks a selection row (HalftoneSelection.h): the routine, the pixel
// repeat NumPix, the level shifts, the two-pass flag and the plane-set
// code; then the page buffers are allocated once. Every line runs the
// routine on the same buffers and sends the one outgoing raster, which
// points at the element's planes (the receiver is done with them when its
// DataArrived returns). A page that cannot be halftoned sends a QError
// (27: no row or unusable geometry; 8: no memory) and still passes its page
// start on; its lines then carry the error on instead of being halftoned.
//
// The pads, the passing on of other messages and the error carried by a
// failed page's lines are those of both platforms' elements
// (platform/common/halftone/HalftoneElement.h). The routines are thin named
// entries over the one error-diffusion engine (QdsdEngine.h): each runs its
// routine recipe on m_State.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/core/messages/QRaster.h"
#include "framework/base/Types.h"
#include "platform/brakkan/halftone/QdsdEngine.h"
#include "platform/common/halftone/HalftoneElement.h"

class QStartPage;
class QEndPage;

namespace brakkan_halftone {
struct SelectionRow;
}

class EHalftoneModule : public halftone_core::HalftoneElement {
 public:
  using Routine = VCOM::Byte4Type (EHalftoneModule::*)(VCOM::ByteType* line, VCOM::Byte4Type row,
                                                       VCOM::Byte4Type first, VCOM::Byte4Type end);

  static constexpr const char* kDefaultLogPath = "C:\\HTLog.txt";
  static constexpr const char* kDefaultDotCountPath = "/dotcounts.txt";
  // Output pixels a line may have; a page past it is refused (27) rather
  // than sizing buffers near the 32-bit limit.
  static constexpr std::uint64_t kMaxOutputWidth = 1u << 20;

  EHalftoneModule();
  ~EHalftoneModule() override;

  // Reads "WriteToFile" (section "EHalftoneModule") and makes one source
  // and one sink pad; 1 when both pads were made.
  int Initialize() override;

  // Takes the page's selection row: 1, or 0 (nothing changed) when the
  // descriptor has none or the page's geometry cannot be halftoned.
  int HalftoneGetRoutine(VCOM::Byte2Type alternateMode);
  // Allocates the zeroed page buffers of the row; 0 when one cannot be had.
  int HalftoneAllocateMemory(VCOM::Byte2Type alternateMode);
  // Frees the page buffers; 1.
  int HalftoneDeAllocateMemory();
  // Seeds the random index from the row and runs the page's routine.
  VCOM::ByteType HalftoneConvert(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                 VCOM::Byte4Type end);

  // The routines; each halftones input pixels first <= x < end of the line
  // and returns 1. Black only:
  VCOM::Byte4Type K2QDSD_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first, VCOM::Byte4Type end);
  VCOM::Byte4Type K2QDSD_50_Fast(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                 VCOM::Byte4Type end);
  VCOM::Byte4Type K2QDSD_25_4x1(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first, VCOM::Byte4Type end);
  VCOM::Byte4Type K2QDSD_25(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first, VCOM::Byte4Type end);
  VCOM::Byte4Type K2QDSD_6_25(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first, VCOM::Byte4Type end);
  // Full strength, merged dark and light levels:
  VCOM::Byte4Type CMY22QDSD_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first, VCOM::Byte4Type end);
  VCOM::Byte4Type CMYK22QDSD_100_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                     VCOM::Byte4Type end);
  VCOM::Byte4Type CMYKcm22QDSD_100_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                       VCOM::Byte4Type end);
  // Light inks, K outside the count:
  VCOM::Byte4Type CcMmYy22QDSD_100_50(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                      VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYy22QDSD_50_50(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                     VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYy22QDSD_25_25(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                     VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYy22QDSD_25_25_Fast(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                          VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYy22QDSD_50_50_1x2(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                         VCOM::Byte4Type end);
  // Light inks and K, all counted:
  VCOM::Byte4Type CcMmYyK22QDSD_25_25_50_Fast(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                              VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK22QDSD_25_25_50(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                         VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK22QDSD_50_50_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                          VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK22QDSD_25_25_25(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                         VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK22QDSD_50_50_50_1x2(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                             VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK22QDSD_50_50_50_2x1(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                             VCOM::Byte4Type end);
  // Plane pairs, one or two drops:
  VCOM::Byte4Type CcMmYy32QDSD_100_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyK32QDSD_100_100_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CCccMMmmYYyyKKccmm33QDSD_100_100_200(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  // Nine inks, the black group as cd, md, K:
  VCOM::Byte4Type CcMmYyKKccmm23QDSD_50_50_200(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyKKccmm23QDSD_25_25_50_Fast(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyKcm22QDSD_25_25_50(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyKcm22QDSD_50_50_100_1x2(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  // Coupled pairs:
  VCOM::Byte4Type CcMmYy22QDSD_25_50_Coupled(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYy22QDSD_12_5_25_Coupled(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyKcm22QDSD_25_50_100_Coupled(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);
  VCOM::Byte4Type CcMmYyKcm22QDSD_6_25_12_5_25_Coupled(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                  VCOM::Byte4Type end);

  VCOM::Byte4Type m_b4LogFlag;              // "WriteToFile"
  std::int32_t m_sb4Descriptor;             // the page's "CMYKBinaryDescriptor"
  VCOM::Byte4Type m_b4HorizontalResolution;  // the page's "HorizontalInputResolution"
  brakkan_halftone::HalftoneState m_State;  // what the routines work on (views of the buffers below)
  QCMYKBinaryRaster m_Raster;               // the one outgoing raster, refilled per line
  VCOM::Byte4Type m_b4DotCountFlag;         // the page's "DotCounts"
  Routine m_pRoutine;                       // the page's routine
  tagHPERasterFormatType m_ePlaneSetCode;
  // Where the debug log and the dot-count file are written.
  const char* m_pchLogPath;
  const char* m_pchDotCountPath;

 private:
  VCOM::Byte4Type StartPage(QStartPage* page) override;
  VCOM::Byte4Type EndPage(QEndPage* end) override;
  VCOM::Byte4Type ContoneLine(QCMYKContoneRaster* raster) override;
  // Sends error `id` and then the page start; 0.
  VCOM::Byte4Type FailPage(QStartPage* page, VCOM::Byte4Type id, const char* text);
  void OpenLog();
  void CloseLog();
  void WriteDotCounts();

  const brakkan_halftone::SelectionRow* m_pRow;  // the page's row; null before the first
  bool m_fPageReady;   // the page's routine and buffers are in place
  std::FILE* m_pLog;   // the open debug log, or null
  std::unique_ptr<std::uint16_t[]> m_pErrorRows[brakkan_halftone::kSlotCount];
  std::unique_ptr<std::uint8_t[]> m_pPlanes;
  std::unique_ptr<std::int16_t[]> m_pLaneRows;    // the vector engine's error rows
  std::unique_ptr<std::int16_t[]> m_pLaneParams;  // its parameters by ink and level
  std::unique_ptr<std::uint8_t[]> m_pLaneRepeats;  // where a line's levels repeat
};
