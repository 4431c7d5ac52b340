// The transport's pauses and time-outs. Every wait of the chain goes through
// here so that a test can run the real timings faster: the scale divides
// every duration (1, the default, keeps the timings as they are).
#pragma once

#include <chrono>

namespace hostlink {
namespace clock {

// Test seam: every pause and time-out lasts milliseconds / divisor.
void SetTimeDivisor(unsigned divisor);
unsigned TimeDivisor();

std::chrono::microseconds Scaled(unsigned milliseconds);
void SleepMs(unsigned milliseconds);

}  // namespace clock
}  // namespace hostlink
