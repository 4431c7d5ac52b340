// The monotonic clock of the scan controller (see ScanClock.h).
#include "scanner/control/ScanClock.h"

#include <chrono>

namespace scanclock {
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace scanclock
