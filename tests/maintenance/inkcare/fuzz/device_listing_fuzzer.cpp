// The printer number read from the device-listing program's output, on
// any output (the program's first 4096 bytes are what is read), and the
// device node named from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/inkcare/UsbPrinterNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string output(reinterpret_cast<const char*>(data), size);
  if (std::optional<int> n = inkcare::ParsePrinterNumber(output)) {
    if (*n <= 0) __builtin_trap();  // only positive numbers name a printer
    (void)inkcare::UsbDeviceNode(*n);
  }
  return 0;
}
