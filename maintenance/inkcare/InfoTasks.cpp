// Ink levels, printer status and printer information: see InfoTasks.h.
#include "maintenance/inkcare/InfoTasks.h"

#include "maintenance/devstat/IPrintEngine.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/UserIO.h"
#include "maintenance/inkcare/Messages.h"

#include <algorithm>

bool InfoTask::Fetch(int key, int& value)
{
    // A missing dictionary or a non-zero FetchInt result counts as no value, so callers preset
    // value with the default they want.
    return m_dictionary && m_dictionary->FetchInt(key, &value) == 0;
}

void InfoTask::Show(int message)
{
    // Without a user interface the message is dropped and nothing is reported.
    if (m_ui)
        m_ui->ShowMessage(message, 0);
}

void InfoTask::ShowValue(int message, int kind, int value)
{
    if (m_ui)
        m_ui->ShowValue(message, kind, value);
}

void InkLevels::PerformTask()
{
    if (m_engine)
        m_engine->GetPrinterInfo();
    Show(inkcare::msg::kInkLevels);
    // A slot type that cannot be read counts as no cartridge known.
    int slot1 = 0;
    int slot2 = 0;
    Fetch(5, slot1);
    Fetch(16, slot2);
    // Keys 62 to 71 fill m_levels[0] to m_levels[9]; an unreadable level keeps the 255 it was
    // built with.
    for (int i = 0; i < 10; ++i) {
        int level = 0;
        if (Fetch(62 + i, level))
            m_levels[i] = static_cast<unsigned>(level);
    }
    DisplayInkLevels(slot1, slot2);
}

void InkLevels::DisplayInkLevels(int slot1Type, int slot2Type)
{
    const unsigned s1 = static_cast<unsigned>(slot1Type);
    const unsigned s2 = static_cast<unsigned>(slot2Type);
    // The smallest of three neighbouring levels: lowest(1) with levels 40, 25 and 255 at indices 1
    // to 3 gives 25.
    auto lowest = [this](int first) {
        return static_cast<int>(std::min({m_levels[first], m_levels[first + 1], m_levels[first + 2]}));
    };
    // Only the high nibble of slot 1 is compared, so 0x52 >> 4 is 0x5 and shows a percent; exactly
    // 0x20 picks 60, and any other value, including an unread 0, picks 61.
    if ((s1 >> 4) == 0x5)
        ShowValue(59, UserIO::kValuePercent, lowest(1));
    else
        Show(s1 == 0x20 ? 60 : 61);
    // Slot 2 with high nibble 0x3 shows level 0 alone, and with 0x7 the lowest of levels 4 to 6.
    if ((s2 >> 4) == 0x3)
        ShowValue(62, UserIO::kValuePercent, static_cast<int>(m_levels[0]));
    else if ((s2 >> 4) == 0x7)
        ShowValue(63, UserIO::kValuePercent, lowest(4));
    else
        Show(s2 == 0x20 ? 64 : 65);
    // Shown after both slot lines whenever either exact value is found.
    if (s1 == 0x80 || s2 == 0x8F)
        Show(inkcare::msg::kSecondCartridgeKind);
}

void PrinterStatus::PerformTask()
{
    if (m_engine)
        m_engine->GetPrinterInfo();
    int status = 0;
    // An unreadable status shows nothing, and so does any value the switch does not list.
    if (!Fetch(0, status))
        return;
    switch (status) {
    case 0: Show(66); break;
    case 3: Show(67); break;
    case 4: Show(68); break;
    case 1: Show(69); break;
    case 2: Show(70); break;
    case 5: Show(inkcare::msg::kPrinterNotCommunicating); break;
    default: break;
    }
}

void PrinterInfo::PerformTask()
{
    if (m_engine)
        m_engine->GetPrinterInfo();
    struct Row {
        int key;
        int message;
    };
    // Each row pairs a dictionary key with the message id it is shown under, in table order.
    static const Row kRows[] = {
        {0, 95},   {91, 96},  {97, 97},  {98, 98},  {95, 99},  {5, 100},  {16, 101},
        {7, 102},  {18, 103}, {13, 104}, {24, 105}, {9, 106},  {20, 107}, {15, 108},
        {26, 109}, {6, 110},  {17, 111}, {88, 112}, {62, 113}, {63, 114}, {64, 115},
        {65, 116}, {66, 117}, {67, 118}, {68, 119}, {69, 120}, {70, 121}, {71, 122},
    };
    for (const Row& row : kRows) {
        int value = 0;
        // Unreadable keys are skipped, so the output may have fewer rows than the table.
        if (!Fetch(row.key, value))
            continue;
        const unsigned v = static_cast<unsigned>(value);
        // Unknown cartridge kinds are shown as 0x10.
        if (row.key == 5 && !(v == 0x20 || v == 0x10 || (v >> 4) == 0x5))
            value = 0x10;
        if (row.key == 16 && !(v == 0x20 || v == 0x10 || (v >> 4) == 0x3 || (v >> 4) == 0x7))
            value = 0x10;
        ShowValue(row.message, UserIO::kValueRaw, value);
    }
}
