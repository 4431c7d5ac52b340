// The clock behind the scan controller's time bounds (how long a scan may go
// without image data, how long a cancel may drain): milliseconds of a
// monotonic clock. It has a file of its own so that the tests can link the
// simulated scanner's clock in its place and check bounds of a minute
// without waiting one.
#pragma once

#include <cstdint>

namespace scanclock {
std::int64_t NowMs();
}  // namespace scanclock
