// The lattice family-r routines (LatticeRoutines.h): each runs its recipe on
// the sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/LatticeRoutines.h"

#include "platform/hollund/halftone/PhaseSplit.h"
#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// `repeatOne`: the routine works at repeat 1 from its first row on.
#define HOLLUND_LATTICE_ROUTINE(name, length, repeatOne)                                                     \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    if (repeatOne) mPixelRepeat = 1;                                                                         \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (length);                                                                        \
    return AllocateErrorBuffers(n, n);                                                                       \
  }

HOLLUND_LATTICE_ROUTINE(K2_100_DovoVovo_2, mInputWidth * mPixelRepeat, false)
HOLLUND_LATTICE_ROUTINE(K2_050_DovoVovo_4, mInputWidth * mPixelRepeat, false)
HOLLUND_LATTICE_ROUTINE(CMY2_100_DovoVovo_2, mInputWidth * mPixelRepeat, true)
HOLLUND_LATTICE_ROUTINE(CMY2_50_DovoVovo_2, (mInputWidth * mPixelRepeat) >> 1, true)
HOLLUND_LATTICE_ROUTINE(CMY2_100_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_LATTICE_ROUTINE(CMY2_50_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_LATTICE_ROUTINE(CMY2_25_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_LATTICE_ROUTINE(CMY2_50_DovoVovo_8, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_LATTICE_ROUTINE(CMY2_25_DovoVovo_16, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_LATTICE_ROUTINE(CMYK22_100050_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_LATTICE_ROUTINE(CMYK22_100075_Mixed_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_LATTICE_ROUTINE(CMYK22_050100_Mixed_DovoVovo_4, mInputWidth * mPixelRepeat, true)
HOLLUND_LATTICE_ROUTINE(CMYK22_100100_Mixed_DovoVovo_2, mInputWidth * mPixelRepeat, true)
HOLLUND_LATTICE_ROUTINE(CMYK22_050100_Mixed_DovoVovo_2, mInputWidth * mPixelRepeat, true)

#undef HOLLUND_LATTICE_ROUTINE

CMY2_50_DovoVovo_8::CMY2_50_DovoVovo_8(std::uint32_t pixelRepeat, std::uint32_t outputRowBytes,
                                       std::uint32_t inputWidth, std::uint32_t planeBytes) {
  FillPhaseSplit(mPhaseSplit.data(), PhaseSplitRule{8, 32, DealOrder::kEight});
  mPixelRepeat = pixelRepeat;
  mOutputRowBytes = outputRowBytes;
  mInputWidth = inputWidth;
  mPlaneBytes[0] = planeBytes;
  mAlgorithmId = kAlgorithmId;
}

}  // namespace hollund_halftone
