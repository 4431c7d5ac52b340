// A new engine starts from these settings; "not set" markers must read back
// as the stated bit patterns, and family m's job record has no smart copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"

namespace {

// A new PrintJob record must hold these values before anything sets it.
TEST(PrintJobRecord, StartsWithItsDefaults)
{
    PrintJob job;
    struct Case {
        const char* field;
        // Each field is compared as uint32_t, so enum and flag fields are checked by their numeric
        // value.
        uint32_t actual;
        uint32_t expected;
    } cases[] = {
        {"horizontal input resolution", job.m_b4HorizontalInputResolution, 0xFFFFFFFFu},
        {"vertical input resolution", job.m_b4VerticalInputResolution, 0xFFFFFFFFu},
        {"duplex dry time delay", job.m_eDuplexDryTimeDelay, 0},
        {"print quality", job.m_ePrintQuality, 0},
        {"requested print quality", job.m_eRequestedPrintQuality, 0},
        {"colour preference", job.m_eColorPreference, 3},
        {"halftone algorithm", job.m_eHalftoneAlgorithm, 0},
        {"raster format", job.m_eHPERasterFormat, 0},
        {"page intent", job.m_ePageIntent, 0},
        {"colour content", job.m_eColorContent, 0},
        {"edge detection", job.m_fEdgeDetection, 0},
        {"quick pick", job.m_fQuickPick, 0},
        {"edge to edge", job.m_fEdgeToEdge, 0},
        {"grayscale output", job.m_eGrayscaleOutput, 1},
#if !defined(VSD_FAMILY_M)
        {"smart copy", job.m_eSmartCopy, 2},
#endif
        {"image sharpening level", job.m_eImageSharpeningLevel, 0},
        {"page characteristics", job.m_ePageCharacteristics, 1},
        {"print maximum resolution", job.m_fPrintMaximumResolution, 0},
        {"paper size set", job.m_fPaperSizeSet, 0},
        {"duplex type", job.m_eDuplexType, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
#if defined(VSD_FAMILY_M)
    // 21 fields less the smart copy.
    EXPECT_EQ(sizeof(PrintJob), 20 * sizeof(uint32_t));
#else
    // The size check ties the record to exactly 21 four-byte words, so adding or removing a field
    // fails here until the expected count is updated.
    EXPECT_EQ(sizeof(PrintJob), 21 * sizeof(uint32_t));
#endif
}

TEST(PrinterRecord, StartsWithItsDefaults)
{
    Printer printer;
    const Media& media = printer.m_Media;
    // -2147483647 is INT32_MIN + 1. The next line checks the top margin against the same bit
    // pattern, 0x80000001, read as unsigned.
    EXPECT_EQ(media.m_sb4LeftMargin, -2147483647);
    EXPECT_EQ(uint32_t(media.m_sb4TopMargin), 0x80000001u);
    EXPECT_EQ(media.m_b4PrintableWidth, 0xFFFFFFFFu);
    EXPECT_EQ(media.m_b4PrintableHeight, 0xFFFFFFFFu);
    EXPECT_EQ(media.m_b4PhysicalWidth, 0xFFFFFFFFu);
    EXPECT_EQ(media.m_eMediaType, MT_NOT_SET);
    EXPECT_EQ(media.m_ePaperTray, PT_NOT_SET);
    EXPECT_EQ(media.m_ePaperCharacteristics, PC_NORMAL);
    EXPECT_EQ(media.m_fUseBothTrays, 0u);

    const Cartridge& cartridge = printer.m_Cartridge;
    // All 37 alignment slots start at the all-ones "not set" pattern, not just the first one.
    for (int id = 0; id < kAlignmentValueCount; ++id) {
        EXPECT_EQ(cartridge.m_ab4AlignmentValue[id], 0xFFFFFFFFu) << id;
    }
    EXPECT_EQ(kAlignmentValueCount, 37);
    EXPECT_EQ(cartridge.m_eSlot1CartridgeType, CT_NOT_SET);
    EXPECT_EQ(cartridge.m_eSlot2CartridgeType, CT_NOT_SET);
    EXPECT_EQ(cartridge.m_fSlot1UseCartridge, 0u);
    EXPECT_EQ(cartridge.m_fSlot2UseCartridge, 0u);
    // A new cartridge record owns no colour-correction blocks, and both lengths are 0.
    EXPECT_EQ(cartridge.m_pbColorCoCoData, nullptr);
    EXPECT_EQ(cartridge.m_b4ColorCoCoDataLength, 0u);
    EXPECT_EQ(cartridge.m_pbPhotoCoCoData, nullptr);
    EXPECT_EQ(cartridge.m_b4PhotoCoCoDataLength, 0u);

    EXPECT_EQ(printer.m_b4PrinterID, 0xFFFFFFFFu);
    EXPECT_STREQ(printer.m_acSerialNumber, "");
    // The serial number buffer is 17 bytes and starts as an empty string.
    EXPECT_EQ(sizeof printer.m_acSerialNumber, 17u);
    ASSERT_EQ(sizeof printer.m_acCoCoFileName, 550u);
    // Every one of the 550 bytes must be zero, not just the first, so the file name is cleared
    // across the whole buffer.
    for (char c : printer.m_acCoCoFileName) {
        ASSERT_EQ(c, 0);
    }
}

// The cartridge record owns its colour-correction blocks: the leak checker
// fails this test if the destructor forgets one.
TEST(PrinterRecord, CartridgeFreesItsBlocks)
{
    Printer printer;
    // Both blocks come from std::malloc and are never freed by the test. The Printer record's
    // destruction at the end of the scope is expected to release them.
    printer.m_Cartridge.m_pbColorCoCoData = static_cast<uint8_t*>(std::malloc(10));
    printer.m_Cartridge.m_b4ColorCoCoDataLength = 10;
    printer.m_Cartridge.m_pbPhotoCoCoData = static_cast<uint8_t*>(std::malloc(3));
    printer.m_Cartridge.m_b4PhotoCoCoDataLength = 3;
}

}  // namespace
