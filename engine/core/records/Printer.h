// The printer side of the engine's settings: the loaded media, the installed
// cartridges with their alignment values and colour-correction blocks, the
// printer id, serial number and colour-correction file name. Like PrintJob,
// the engine owns one for its whole life and hands it by pointer to the
// printer-specific settings object at document start.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"

struct Media {
    int32_t m_sb4LeftMargin = -2147483647;
    int32_t m_sb4TopMargin = -2147483647;
    uint32_t m_b4PrintableWidth = 0xFFFFFFFFu;  // pixels
    uint32_t m_b4PrintableHeight = 0xFFFFFFFFu;
    uint32_t m_b4PhysicalWidth = 0xFFFFFFFFu;
    tagHPEMediaType m_eMediaType = MT_NOT_SET;  // after the family's mapping
    // The caller's value before mapping; "not set" (0) until SetMediaType.
    tagHPEMediaType m_eRawMediaType = MT_NOT_SET;
    tagHPEPaperTrayLocationType m_ePaperTray = PT_NOT_SET;
    tagHPEPaperCharacteristicsType m_ePaperCharacteristics = PC_NORMAL;
    uint32_t m_fUseBothTrays = 0;
};

inline constexpr int kAlignmentValueCount = 37;  // alignment field ids 0 to 36

struct Cartridge {
    Cartridge();
    // Frees both colour-correction blocks.
    ~Cartridge();
    Cartridge(const Cartridge&) = delete;
    Cartridge& operator=(const Cartridge&) = delete;

    uint32_t m_ab4AlignmentValue[kAlignmentValueCount];  // index = alignment field id
    tagHPECartridgeType m_eSlot1CartridgeType = CT_NOT_SET;
    tagHPECartridgeType m_eSlot2CartridgeType = CT_NOT_SET;
    uint32_t m_fSlot1UseCartridge = 0;
    uint32_t m_fSlot2UseCartridge = 0;
    // Owned; allocated with the C allocator (fwmalloc), freed with fwfree/free.
    uint8_t* m_pbColorCoCoData = nullptr;
    uint32_t m_b4ColorCoCoDataLength = 0;
    uint8_t* m_pbPhotoCoCoData = nullptr;  // owned, as above
    uint32_t m_b4PhotoCoCoDataLength = 0;
};

inline constexpr int kSerialNumberMaxLength = 16;
inline constexpr int kCoCoFileNameSize = 550;

struct Printer {
    Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    Media m_Media;
    Cartridge m_Cartridge;
    uint32_t m_b4PrinterID = 0xFFFFFFFFu;  // set from the caller's id at document start
    char m_acSerialNumber[kSerialNumberMaxLength + 1];  // empty until set
    char m_acCoCoFileName[kCoCoFileNameSize];          // at most 549 characters, zero-filled
};
