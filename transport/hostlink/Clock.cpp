// Scaled pauses of the transport.
#include "transport/hostlink/Clock.h"

#include <atomic>
#include <thread>

namespace hostlink {
namespace clock {

namespace {
std::atomic<unsigned> g_divisor{1};
}

// A divisor of 0 is taken as 1, so Scaled never divides by zero.
void SetTimeDivisor(unsigned divisor) { g_divisor.store(divisor == 0 ? 1 : divisor); }
unsigned TimeDivisor() { return g_divisor.load(); }

std::chrono::microseconds Scaled(unsigned milliseconds) {
  // Microseconds keep short scaled pauses from truncating to zero. For example, 2000 ms with
  // divisor 1000 gives 2000 µs.
  return std::chrono::microseconds(static_cast<long long>(milliseconds) * 1000 / g_divisor.load());
}

void SleepMs(unsigned milliseconds) { std::this_thread::sleep_for(Scaled(milliseconds)); }

}  // namespace clock
}  // namespace hostlink
