// What both colour-table formats share: the selection values, the record of
// the last bin read and the checked read of one stored bin.
#include "engine/image/colortable/ColorTableLUT.h"

#include <climits>

#include "framework/base/FwWrappers.h"
#include "framework/colortable/MFColorTable.h"

ColorTableLUT::ColorTableLUT() : ColorTableLUT(nullptr) {}

ColorTableLUT::ColorTableLUT(VCOM::MFColorTable* table)
    : m_pTable(table),
      m_eDescriptor(0),
      m_eInkSet(CCS_NOT_SET),
      m_eMediaType(MT_NOT_SET),
      m_eColorPreference(CP_NATURAL),
      m_ePageIntent(PI_PHOTO),
      m_ePrintQuality(PQ_NOT_SET),
      m_ePaperCharacteristics(PC_NOT_SET),
      // Not set until SetColorTableLUTProperties; start as the overloads
      // without these values fill them in.
      m_eDuplex(static_cast<tagHPEDuplexType>(1)),
#if !defined(VSD_FAMILY_M)
      m_eSmartCopy(static_cast<tagSmartCopyType>(2)),
#endif
      m_b4LastOffset(0),
      m_b4LastStoredSize(0),
      m_b4LastExpandedSize(0) {
}

ColorTableLUT::~ColorTableLUT() = default;

#if defined(VSD_FAMILY_M)
int ColorTableLUT::SetColorTableLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                              tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                              tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                              tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex) {
#else
int ColorTableLUT::SetColorTableLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                              tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                              tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                              tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex,
                                              tagSmartCopyType smartCopy) {
    m_eSmartCopy = smartCopy;
#endif
    m_eDescriptor = descriptor;
    m_eInkSet = inkSet;
    m_eMediaType = media;
    m_eColorPreference = preference;
    m_ePageIntent = intent;
    m_ePrintQuality = quality;
    m_ePaperCharacteristics = paper;
    m_eDuplex = duplex;
    return 1;
}

int ColorTableLUT::GetInfo(unsigned int* offset, unsigned int* storedSize, unsigned int* expandedSize) {
    if (offset != nullptr) *offset = m_b4LastOffset;
    if (storedSize != nullptr) *storedSize = m_b4LastStoredSize;
    if (expandedSize != nullptr) *expandedSize = m_b4LastExpandedSize;
    return 1;
}

unsigned char* ColorTableLUT::ReadStoredBin(std::uint32_t fileOffset, std::uint32_t storedSize,
                                            std::uint32_t expandedSize, Decompress& expander) {
    // Sizes come from the file: a bin larger than any layout, stored in more
    // bytes than it expands to, or beyond the file is refused before any
    // allocation (MFColorTable checks the file's length).
    if (m_pTable == nullptr || storedSize == 0 || expandedSize > kMaxExpandedBinBytes ||
        storedSize > expandedSize || fileOffset > static_cast<std::uint32_t>(INT_MAX)) {
        return nullptr;
    }
    const int offset = static_cast<int>(fileOffset);
    const int stored = static_cast<int>(storedSize);
    const int expanded = static_cast<int>(expandedSize);
    VCOM::ByteType* block = nullptr;
    if (stored == expanded) {
        return m_pTable->GetData(offset, stored, &block) ? block : nullptr;
    }
    if (!m_pTable->GetData(offset, stored, expanded, &block)) {
        return nullptr;
    }
    if (expander.deCompressTable(block, expanded, stored) == 0) {
        m_pTable->DeleteData(block);
        return nullptr;
    }
    return block;
}
