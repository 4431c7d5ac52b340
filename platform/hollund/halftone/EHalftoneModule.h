// EHalftoneModule: the halftoning element of family r. It sits between the
// image elements and dot management: each contone CMYK row becomes one
// 1-bit binary row of the page's plane set; every other message passes
// through.
//
// At a page start the page's descriptor (with "DovoVovo" and
// "UseAlternateModes") picks a selection row (HalftoneSelection.h); the
// element builds that row's routine with the page's values, lets it
// allocate its error rows, asks it to halftone the rows of a doubled
// contone row in pairs where it can (RowPairs.h: what it gives for each
// row, and when, stays the same), sizes one output row and passes the page
// start on. Every contone row runs the routine's Convert into that one output row
// and sends the element's one binary raster, which points at it (the
// receiver is done with it when its DataArrived returns). At the page end
// the element writes the dot counts when the page asks for them, deletes
// the routine and frees the row.
//
// A page start whose descriptor has no row (or whose routine is not built
// yet) is refused: result 0, nothing passed on. A page whose values cannot
// be halftoned (no resolution, a resolution above the row's, no width, a
// row too wide) or whose routine or buffers cannot be had is refused the
// same way and also sends a QError saying why, which reaches the engine's
// caller. Contone rows while no routine is in place are dropped and send
// the kept error again. The pads, the passing on of other messages and that
// kept error are those of both platforms' elements
// (platform/common/halftone/HalftoneElement.h).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/messages/QRaster.h"
#include "framework/base/Types.h"
#include "platform/common/halftone/HalftoneElement.h"
#include "platform/hollund/halftone/Halftone.h"

class QStartPage;
class QEndPage;

namespace hollund_halftone {

struct SelectionRow;

class EHalftoneModule : public halftone_core::HalftoneElement {
 public:
  // Output pixels a plane row may have; a page past it is refused rather
  // than sizing buffers near the 32-bit limit.
  static constexpr std::uint64_t kMaxOutputWidth = 1u << 20;

  EHalftoneModule() = default;
  ~EHalftoneModule() override;

  // Overwrites a six-ink contone row of `length` bytes with the test
  // patches of the page's "DiluteTest" mode (only inside the row); 1.
  int DiluteTest(std::uint8_t* contoneRow, std::uint32_t length);
  // Rows DiluteTest has seen in this process.
  static std::uint32_t DiluteLineCount();

  // The current page's routine, or null.
  Halftone* Routine() const { return mRoutine.get(); }
  const QCMYKBinaryRaster& Output() const { return mOutput; }

 private:
  VCOM::Byte4Type StartPage(QStartPage* page) override;
  VCOM::Byte4Type EndPage(QEndPage* end) override;
  VCOM::Byte4Type ContoneLine(QCMYKContoneRaster* raster) override;
  void ReleasePage();

  std::int32_t mDescriptor = 0;           // "CMYKBinaryDescriptor" of the current page
  std::uint32_t mPixelRepeat = 0;         // output pixels per input pixel
  std::uint32_t mPageWidth = 0;           // input pixels per row, oversprays included
  QCMYKBinaryRaster mOutput;              // the one message sent for every row
  std::uint16_t mDotCounts = 0;           // "DotCounts" of the current page
  std::uint16_t mDiluteTest = 0;          // "DiluteTest" of the current page
  std::unique_ptr<Halftone> mRoutine;     // the current page's routine
  std::unique_ptr<std::uint8_t[]> mOutputRow;  // its output row, mOutput's data
  std::uint32_t mContonePlanes = 0;       // inks of a contone row for the routine
};

}  // namespace hollund_halftone
