// Message ids the maintenance tasks show through the user interface.
#pragma once

namespace inkcare::msg {

// Ids without a name here are passed as literals by the tasks, such as 59 to 65 in InkLevels and
// 95 to 122 in PrinterInfo.
inline constexpr int kNoBlastFile = 10;
inline constexpr int kPrinterNotCommunicating = 36;
// InkLevels also uses 59 as the literal id of its slot 1 percent value.
inline constexpr int kSecondCartridgeKind = 59;
inline constexpr int kAlignmentEnterValues = 71;
inline constexpr int kAlignmentBadValue = 72;
inline constexpr int kAlignmentPrinting = 82;
inline constexpr int kScanbackAlignment = 83;
inline constexpr int kAlignmentNotAvailable = 85;
inline constexpr int kAlignmentDone = 86;
inline constexpr int kAlignmentFailed = 87;
inline constexpr int kCleaning = 88;
inline constexpr int kCleaningDone = 89;
inline constexpr int kCleaningFailed = 90;
inline constexpr int kTestPagePrinted = 91;
inline constexpr int kTestPageFailed = 92;
inline constexpr int kInkLevels = 93;

}  // namespace inkcare::msg
