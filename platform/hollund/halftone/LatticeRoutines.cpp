// The lattice family-r routines (LatticeRoutines.h): each runs its recipe on
// the sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/LatticeRoutines.h"

#include "platform/hollund/halftone/PhaseSplit.h"
#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RoutineShell.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// The second argument is the error-row length each routine's Initialize asks for: input width x
// repeat, or that shifted right by 1 or 2 for lattices whose rows walk a half or a quarter of the
// columns. For example, width 1000 at repeat 2 gives 2000, 1000 or 500.
HOLLUND_ROUTINE_BODY(K2_100_DovoVovo_2, mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(K2_050_DovoVovo_4, mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMY2_100_DovoVovo_2, mInputWidth * mPixelRepeat, true)
HOLLUND_ROUTINE_BODY(CMY2_50_DovoVovo_2, (mInputWidth * mPixelRepeat) >> 1, true)
HOLLUND_ROUTINE_BODY(CMY2_100_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMY2_50_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMY2_25_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMY2_50_DovoVovo_8, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_ROUTINE_BODY(CMY2_25_DovoVovo_16, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_ROUTINE_BODY(CMYK22_100050_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMYK22_100075_Mixed_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMYK22_100100_Mixed_DovoVovo_2, mInputWidth * mPixelRepeat, true)
HOLLUND_ROUTINE_BODY(CMYK22_050100_Mixed_DovoVovo_2, mInputWidth * mPixelRepeat, true)

void CMYK22_050100_Mixed_DovoVovo_4::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes,
                                             std::uint32_t row, std::uint32_t first, std::uint32_t end) {
  // Every row runs at repeat 1 whatever repeat the routine was given, while Initialize sizes its
  // rows by the repeat it holds when called.
  mPixelRepeat = 1;
  // Rows go through the pair holder only after HoldRowPairs succeeded; otherwise each row runs
  // alone on the sweep engine.
  if (mHoldPairs)
    mPairs.Run<recipes::kCMYK22_050100_Mixed_DovoVovo_4>(*this, contoneRow, outPlanes, row, first, end);
  else
    RunRow<recipes::kCMYK22_050100_Mixed_DovoVovo_4>(*this, contoneRow, outPlanes, row, first, end);
}

int CMYK22_050100_Mixed_DovoVovo_4::Initialize() {
  // Clearing pair mode here means rows are paired only if HoldRowPairs is called after Initialize
  // and succeeds.
  mHoldPairs = false;
  const std::uint32_t n = mInputWidth * mPixelRepeat;
  return AllocateErrorBuffers(n, n);
}

bool CMYK22_050100_Mixed_DovoVovo_4::HoldRowPairs() {
  // Short-circuit order matters: the holder is allocated only when lanes exist and the error rows
  // are already allocated. The std::size_t cast keeps kInks x width from wrapping in 32 bits.
  mHoldPairs = lanes::kHaveLanes && HasErrorRows() && mPairs.Allocate(*this, std::size_t(kInks) * mInputWidth);
  return mHoldPairs;
}

CMY2_50_DovoVovo_8::CMY2_50_DovoVovo_8(std::uint32_t pixelRepeat, std::uint32_t outputRowBytes,
                                       std::uint32_t inputWidth, std::uint32_t planeBytes) {
  // For example, level 10 deals 80: phase 0 takes 32, phase 4 takes 32, phase 2 takes 16, and the
  // rest stay 0.
  FillPhaseSplit(mPhaseSplit.data(), PhaseSplitRule{8, 32, DealOrder::kEight});
  mPixelRepeat = pixelRepeat;
  mOutputRowBytes = outputRowBytes;
  mInputWidth = inputWidth;
  mPlaneBytes[0] = planeBytes;
  // This is the number the dot-count file reports for this routine.
  mAlgorithmId = kAlgorithmId;
}

}  // namespace hollund_halftone
