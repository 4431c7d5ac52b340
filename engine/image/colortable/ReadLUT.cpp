// The colour-table reader; see ReadLUT.h.
#include "engine/image/colortable/ReadLUT.h"

#include <cstring>
#include <new>

#include "framework/base/FwWrappers.h"

namespace {
constexpr std::size_t kNameBytes = 200;  // the name with its terminator
constexpr VCOM::Byte4Type kLut3Magic = 0x3354554Cu;  // "LUT3"
}  // namespace

ReadLUT::ReadLUT() = default;

ReadLUT::~ReadLUT() = default;

// A null name, or one of 200 bytes or more, fails before anything changes, so a reader already
// open stays as it was. Example: "Photo.LUT" (length 9) becomes "Photo", while ".lut" alone
// (length 4) is kept whole because the cut needs more than four characters.
int ReadLUT::OpenLUT(const char* name) {
    if (name == nullptr) return 0;
    const std::size_t length = VCOM::fwstrlen(name);
    if (length >= kNameBytes) return 0;
    char base[kNameBytes];
    // Copying length + 1 bytes carries the terminator, and length < kNameBytes guarantees it fits
    // in base.
    std::memcpy(base, name, length + 1);
    // The last four characters are compared without regard to case, so ".LUT" and ".Lut" are cut
    // too.
    if (length > 4 && VCOM::fwstricmp(base + length - 4, ".lut") == 0) {
        base[length - 4] = '\0';
    }
    // A reader is opened once; a second open starts over with a fresh file.
    m_pLUT.reset();
    // The old format object was already released, so when the file does not open, every later call
    // sees no object and returns 0 or null.
    if (!m_Table.SetFilename(base)) return 0;
    VCOM::Byte4Type first = 0;
    // A file of fewer than four bytes holds no table of either format.
    if (!m_Table.GetHeaderSize(&first)) return 0;
    // The first four bytes, read as one value, choose the format: only an exact match with
    // kLut3Magic selects the LUT3 object, and any other value is taken as format 2 and handed to
    // that object.
    if (first == kLut3Magic) {
        // With nothrow new, a failed allocation leaves m_pLUT null instead of throwing, and the
        // return below reports it as 0.
        m_pLUT.reset(new (std::nothrow) ColorTableLUT3(&m_Table));
    } else {
        m_pLUT.reset(new (std::nothrow) ColorTableLUT2(&m_Table, first));
    }
    // Without a format object the reader is as if the file had not opened.
    return m_pLUT ? 1 : 0;
}

// This and the calls below forward to the format object and return 0, null or the NOT_SET value
// when OpenLUT has not succeeded.
int ReadLUT::ReadLUTHeader() {
    return m_pLUT ? m_pLUT->ReadLUTHeader() : 0;
}

int ReadLUT::DeleteLUTHeader() {
    return m_pLUT ? m_pLUT->DeleteLUTHeader() : 0;
}

#if !defined(VSD_FAMILY_M)
int ReadLUT::SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                  tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                  tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                  tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex,
                                  tagSmartCopyType smartCopy) {
    if (!m_pLUT) return 0;
    return m_pLUT->SetColorTableLUTProperties(descriptor, inkSet, media, preference, intent, quality, paper,
                                              duplex, smartCopy);
}

int ReadLUT::SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                  tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                  tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                  tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex) {
    // Adds smart copy 2 and goes on to the nine-value overload, which does the null check.
    return SetReadLUTProperties(descriptor, inkSet, media, preference, intent, quality, paper, duplex,
                                static_cast<tagSmartCopyType>(2));
}
#else
// In the VSD_FAMILY_M build, the eight-value form reaches the format object directly, with no
// smart copy value.
int ReadLUT::SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                  tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                  tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                  tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex) {
    if (!m_pLUT) return 0;
    return m_pLUT->SetColorTableLUTProperties(descriptor, inkSet, media, preference, intent, quality, paper,
                                              duplex);
}
#endif

int ReadLUT::SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                  tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                  tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                  tagHPEPaperCharacteristicsType paper) {
    // Adds duplex 1 and goes through the eight-value form, so smart copy 2 is also added where
    // that form has it.
    return SetReadLUTProperties(descriptor, inkSet, media, preference, intent, quality, paper,
                                static_cast<tagHPEDuplexType>(1));
}

int ReadLUT::SetReadLUTProperties(tagColorCartridgeSetType inkSet, tagHPEMediaType media,
                                  tagHPEColorPreferenceType preference, tagHPEPageIntentType intent,
                                  tagHPEOutputPrintQualityType quality, tagHPEPaperCharacteristicsType paper) {
    // Passes descriptor 0 and then takes the same chain, adding duplex 1 and then smart copy 2.
    return SetReadLUTProperties(0, inkSet, media, preference, intent, quality, paper);
}

int ReadLUT::SetReadLUTProperties(ColorTableDescriptor descriptor, tagHPEMediaType media,
                                  tagHPEColorPreferenceType preference, tagHPEPageIntentType intent,
                                  tagHPEOutputPrintQualityType quality, tagHPEPaperCharacteristicsType paper) {
    return SetReadLUTProperties(descriptor, CCS_NOT_SET, media, preference, intent, quality, paper);
}

unsigned char* ReadLUT::GetBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) {
    return m_pLUT ? m_pLUT->ReadBin(intent, preference) : nullptr;
}

unsigned char* ReadLUT::GetBin() {
    return m_pLUT ? m_pLUT->ReadBin() : nullptr;
}

unsigned char* ReadLUT::GetBin(unsigned int* indices) {
    return m_pLUT ? m_pLUT->ReadBin(indices) : nullptr;
}

unsigned char* ReadLUT::GetBin(unsigned int offset) {
    return m_pLUT ? m_pLUT->ReadBin(offset) : nullptr;
}

unsigned char* ReadLUT::GetBin(unsigned char* types, unsigned char* values, unsigned char count) {
    return m_pLUT ? m_pLUT->ReadBin(types, values, count) : nullptr;
}

// Without a format object the bin is not handed anywhere and 0 is returned.
int ReadLUT::DeleteBin(unsigned char* bin) {
    return m_pLUT ? m_pLUT->DeleteBin(bin) : 0;
}

char ReadLUT::GetLUTType() {
    return m_pLUT ? m_pLUT->GetLUTType() : 0;
}

VCOM::Byte2Type ReadLUT::GetNumberOfDimensions() {
    return m_pLUT ? m_pLUT->GetNumberOfDimensions() : 0;
}

unsigned char ReadLUT::GetDimensionSize(unsigned char dimension) {
    return m_pLUT ? m_pLUT->GetDimensionSize(dimension) : 0;
}

unsigned char ReadLUT::GetDimensionType(unsigned char dimension) {
    return m_pLUT ? m_pLUT->GetDimensionType(dimension) : 0;
}

unsigned char ReadLUT::GetValidValues(unsigned char dimension, unsigned char index) {
    return m_pLUT ? m_pLUT->GetValidValues(dimension, index) : 0;
}

tagHPEColorPreferenceType ReadLUT::GetColorPreference() {
    return m_pLUT ? m_pLUT->GetColorPreference() : CP_NOT_SET;
}

tagHPEPageIntentType ReadLUT::GetPageIntent() {
    return m_pLUT ? m_pLUT->GetPageIntent() : PI_NOT_SET;
}

int ReadLUT::GetInfo(unsigned char key, unsigned char* value) {
    return m_pLUT ? m_pLUT->GetInfo(key, value) : 0;
}

int ReadLUT::GetInfo(unsigned int* offset, unsigned int* storedSize, unsigned int* expandedSize) {
    return m_pLUT ? m_pLUT->GetInfo(offset, storedSize, expandedSize) : 0;
}

int ReadLUT::GetInfo(unsigned char letter, unsigned int* planeOffsets, unsigned char* planeCount) {
    // Only the five letters of each group are read; the terminator is not. A letter's position
    // sets the plane count from kPlanes, and its group sets the spacing from kDistance.
    static const char kGroups[4][6] = {"CDEFG", "OPQRS", "UVWXY", "abcde"};
    static const unsigned kDistance[4] = {256, 17, 4913, 729};
    static const unsigned char kPlanes[5] = {3, 4, 6, 7, 9};
    unsigned char planes = 0;
    unsigned distance = 0;
    // 'A' and 'T' get one plane with spacing 0, so their only offset is 0.
    if (letter == 'A' || letter == 'T') {
        planes = 1;
    } else {
        // The break leaves only the inner loop; the planes == 0 test stops the outer one once a
        // letter matches.
        for (int g = 0; g < 4 && planes == 0; ++g) {
            for (int i = 0; i < 5; ++i) {
                if (static_cast<unsigned char>(kGroups[g][i]) == letter) {
                    planes = kPlanes[i];
                    distance = kDistance[g];
                    break;
                }
            }
        }
    }
    // For a letter in no group, 0 is returned and neither output is written.
    if (planes == 0) return 0;
    if (planeCount != nullptr) *planeCount = planes;
    if (planeOffsets != nullptr) {
        // Offsets step by the group's spacing. Example: 'E' (group 0, position 2) gives 6 planes
        // at 0, 256, 512, 768, 1024 and 1280.
        for (unsigned p = 0; p < planes; ++p) planeOffsets[p] = p * distance;
    }
    return 1;
}
