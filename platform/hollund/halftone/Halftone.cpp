// See Halftone.h.
#include "platform/hollund/halftone/Halftone.h"

#include "framework/base/FwWrappers.h"
#include "platform/common/halftone/PrivateFile.h"

namespace hollund_halftone {

Halftone::~Halftone() = default;

// Writes one "name = count" line per counter in DotCounter order (C, M, Y, K, c, m), then the
// algorithm id; the counts are not reset, so a second call writes the same totals.
void Halftone::WriteDotCounts() {
  std::FILE* f = halftone_core::OpenPrivateFileForWriting(kDotCountPath);
  // A file that cannot be opened is skipped silently.
  if (f == nullptr) return;
  static constexpr const char* kLines[kCounterCount] = {"C = %u\n", "M = %u\n", "Y = %u\n",
                                                        "K = %u\n", "c = %u\n", "m = %u\n"};
  for (unsigned i = 0; i < kCounterCount; ++i) VCOM::fwfprintf(f, kLines[i], mDotCounts[i]);
  VCOM::fwfprintf(f, "Algorithm = %d\n", mAlgorithmId);
  VCOM::fwfclose(f);
}

}  // namespace hollund_halftone
