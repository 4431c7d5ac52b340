// Test builds of the scan controller that run against the simulated scanner
// link this in place of the monotonic clock: the controller's time is the
// device's, which its transfers advance (ScannerSim.h). A scan that goes a
// minute without image data then takes a minute of the device's time and
// none of the test's.
#include "scanner/control/ScanClock.h"
#include "tests/scanner/standins/usbsim/ScannerSim.h"

namespace scanclock {
std::int64_t NowMs() { return scansim::ClockMs(); }
}  // namespace scanclock
