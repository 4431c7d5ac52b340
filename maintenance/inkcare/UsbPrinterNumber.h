// Reads the queue's USB printer number from the device-listing program's
// output ("Printer#<n>:"), and names the device node of that printer.
#pragma once

#include <optional>
#include <string>

namespace inkcare {

// The printer number: the leading decimal digits of the text between
// "Printer#" and the output's first ":". Nothing when the marker or the
// digits are missing, or the number is not positive.
std::optional<int> ParsePrinterNumber(const std::string& output);

// The device node of printer n: the numbering of the nodes starts at 0.
std::string UsbDeviceNode(int printerNumber);

}  // namespace inkcare
