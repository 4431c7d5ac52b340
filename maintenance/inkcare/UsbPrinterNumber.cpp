// USB printer number of a queue: see UsbPrinterNumber.h.
#include "maintenance/inkcare/UsbPrinterNumber.h"

#include "maintenance/inkcare/InkcarePaths.h"

namespace inkcare {
namespace {

constexpr char kMarker[] = "Printer#";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
// More digits than any machine has printers: the number is refused.
constexpr std::size_t kMaxDigits = 6;

}  // namespace

std::optional<int> ParsePrinterNumber(const std::string& output)
{
    const std::size_t marker = output.find(kMarker);
    if (marker == std::string::npos)
        return std::nullopt;
    const std::size_t start = marker + kMarkerLength;
    // Up to the first ":" of the whole output; when that one stands before
    // the marker, the rest of the output.
    std::size_t end = output.find(':');
    if (end == std::string::npos || end < start)
        end = output.size();
    const std::string text = output.substr(start, end - start);
    // The number is the text's leading decimal digits.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > kMaxDigits)
        return std::nullopt;
    int number = std::stoi(text.substr(0, digits));
    if (number < 1)
        return std::nullopt;
    return number;
}

std::string UsbDeviceNode(int printerNumber)
{
    return std::string(kUsbDevicePrefix) + std::to_string(printerNumber - 1);
}

}  // namespace inkcare
