// The colour-table reader: opens the colour-table file that the caller named
// at document start, recognises its format (format 2 or "LUT3"), selects
// bins for the page's selection values and hands them out expanded. The
// input rasters (InputRaster.h) ask it for their bins and for each bin's
// algorithm letter (GetInfo with key "H").
//
// Calling order: OpenLUT, ReadLUTHeader, SetReadLUTProperties, GetBin and
// GetInfo as needed, DeleteLUTHeader, DeleteBin for every bin, destruction.
// A bin belongs to the caller until it is given back with DeleteBin.
//
// Every file size and offset is checked against the file before use; a
// damaged file or bin gives no bin (null), never a read outside the file.
#pragma once

#include <memory>

#include "engine/image/colortable/ColorTableLUT.h"
#include "engine/image/colortable/ColorTableTypes.h"
#include "framework/colortable/MFColorTable.h"

class ReadLUT {
public:
    ReadLUT();
    ~ReadLUT();

    ReadLUT(const ReadLUT&) = delete;
    ReadLUT& operator=(const ReadLUT&) = delete;

    // Opens "<name>.lut" (a trailing ".lut" of the name, in any case, is cut
    // off first; the name must fit in 200 bytes) and makes the format
    // object. 1 on success, 0 when the file does not open or holds fewer
    // than four bytes.
    int OpenLUT(const char* name);
    int OpenLUT(unsigned int) { return 0; }
    int OpenLUT(unsigned char*) { return 0; }

    int ReadLUTHeader();
    int DeleteLUTHeader();

    // Selection values. The ink set is a tagColorCartridgeSetType: pass a
    // letter as tagColorCartridgeSetType('C'), not as a plain char, which
    // would pick the descriptor overload.
#if !defined(VSD_FAMILY_M)
    int SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                             tagHPEMediaType media, tagHPEColorPreferenceType preference,
                             tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                             tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex,
                             tagSmartCopyType smartCopy);
#endif
    // Smart copy 2 (families with smart copy).
    int SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                             tagHPEMediaType media, tagHPEColorPreferenceType preference,
                             tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                             tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex);
    // Duplex 1.
    int SetReadLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                             tagHPEMediaType media, tagHPEColorPreferenceType preference,
                             tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                             tagHPEPaperCharacteristicsType paper);
    // Descriptor 0, duplex 1.
    int SetReadLUTProperties(tagColorCartridgeSetType inkSet, tagHPEMediaType media,
                             tagHPEColorPreferenceType preference, tagHPEPageIntentType intent,
                             tagHPEOutputPrintQualityType quality, tagHPEPaperCharacteristicsType paper);
    // Ink set "*", duplex 1.
    int SetReadLUTProperties(ColorTableDescriptor descriptor, tagHPEMediaType media,
                             tagHPEColorPreferenceType preference, tagHPEPageIntentType intent,
                             tagHPEOutputPrintQualityType quality, tagHPEPaperCharacteristicsType paper);

    // The bin for the arguments (or the stored values), by value indices
    // (format 2), by file offset of its record ("LUT3") or by type and value
    // letters; null when there is none.
    unsigned char* GetBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference);
    unsigned char* GetBin();
    unsigned char* GetBin(unsigned int* indices);
    unsigned char* GetBin(unsigned int offset);
    unsigned char* GetBin(unsigned char* types, unsigned char* values, unsigned char count);
    int DeleteBin(unsigned char* bin);

    char GetLUTType();
    VCOM::Byte2Type GetNumberOfDimensions();
    unsigned char GetDimensionSize(unsigned char dimension);
    unsigned char GetDimensionType(unsigned char dimension);
    unsigned char GetValidValues(unsigned char dimension, unsigned char index);

    tagHPEColorPreferenceType GetColorPreference();
    tagHPEPageIntentType GetPageIntent();

    // Per-bin value of a key letter of the last bin read ("H": its
    // algorithm letter). 1 or 0.
    int GetInfo(unsigned char key, unsigned char* value);
    // Offset, stored size and expanded size of the last bin read.
    int GetInfo(unsigned int* offset, unsigned int* storedSize, unsigned int* expandedSize);
    // Plane layout of an algorithm letter: plane count and the offset of each
    // plane in the bin (room for 9). 1, or 0 for a letter without a layout.
    // Needs no open file.
    static int GetInfo(unsigned char letter, unsigned int* planeOffsets, unsigned char* planeCount);

private:
    std::unique_ptr<ColorTableLUT> m_pLUT;  // the format object, null when no file is open
    VCOM::MFColorTable m_Table;
};
