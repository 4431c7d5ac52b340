// The format objects of the colour-table reader. ReadLUT (ReadLUT.h) opens a
// colour-table file, recognises its format from the first four bytes and
// keeps one format object: ColorTableLUT2 for format 2 (a fixed five-
// dimension index) or ColorTableLUT3 for "LUT3" (dimensions, value letters
// and per-bin records described by the file). Both select a bin from the
// page's selection values, read it through the reader's MFColorTable and
// expand it with Decompress (their second base).
//
// Bins handed out are fwmalloc blocks owned by the caller until DeleteBin.
#pragma once

#include <cstdint>

#include "engine/image/colortable/ColorTableTypes.h"
#include "engine/image/colortable/Compression.h"
#include "framework/base/Types.h"

namespace VCOM {
class MFColorTable;
}

// Largest expanded bin that any layout has (9 planes of 17 x 17 x 17); a
// bin that claims more is refused before anything is allocated.
inline constexpr std::uint32_t kMaxExpandedBinBytes = 9 * 4913;

class ColorTableLUT {
public:
    ColorTableLUT();
    explicit ColorTableLUT(VCOM::MFColorTable* table);
    // Releases what the object still holds (header data, the last record).
    virtual ~ColorTableLUT();

    ColorTableLUT(const ColorTableLUT&) = delete;
    ColorTableLUT& operator=(const ColorTableLUT&) = delete;

    virtual int ReadLUTHeader() = 0;
    virtual int DeleteLUTHeader() = 0;
    virtual unsigned char* ReadBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) = 0;
    virtual unsigned char* ReadBin(unsigned int* indices) = 0;
    virtual unsigned char* ReadBin() = 0;
    virtual unsigned char* ReadBin(unsigned char* types, unsigned char* values, unsigned char count) = 0;
    virtual unsigned char* ReadBin(unsigned int offset) = 0;
    // '2' or '3'.
    virtual char GetLUTType() = 0;
    virtual int DeleteBin(unsigned char* bin) = 0;
    virtual int GetInfo(unsigned char key, unsigned char* value) = 0;
    virtual VCOM::Byte2Type GetNumberOfDimensions() = 0;
    virtual unsigned char GetDimensionSize(unsigned char dimension) = 0;
    virtual unsigned char GetDimensionType(unsigned char dimension) = 0;
    virtual unsigned char GetValidValues(unsigned char dimension, unsigned char index) = 0;

    // Stores the selection values; returns 1.
#if defined(VSD_FAMILY_M)
    int SetColorTableLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                   tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                   tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                   tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex);
#else
    int SetColorTableLUTProperties(ColorTableDescriptor descriptor, tagColorCartridgeSetType inkSet,
                                   tagHPEMediaType media, tagHPEColorPreferenceType preference,
                                   tagHPEPageIntentType intent, tagHPEOutputPrintQualityType quality,
                                   tagHPEPaperCharacteristicsType paper, tagHPEDuplexType duplex,
                                   tagSmartCopyType smartCopy);
#endif
    // Offset, stored size and expanded size of the last bin read; returns 1.
    int GetInfo(unsigned int* offset, unsigned int* storedSize, unsigned int* expandedSize);

    tagHPEColorPreferenceType GetColorPreference() const { return m_eColorPreference; }
    tagHPEPageIntentType GetPageIntent() const { return m_ePageIntent; }

protected:
    // Reads a bin of expandedSize bytes stored with storedSize bytes at the
    // file offset, expanding it when the sizes differ. Null on any failure.
    unsigned char* ReadStoredBin(std::uint32_t fileOffset, std::uint32_t storedSize,
                                 std::uint32_t expandedSize, Decompress& expander);

    VCOM::MFColorTable* m_pTable;  // not owned
    ColorTableDescriptor m_eDescriptor;
    tagColorCartridgeSetType m_eInkSet;
    tagHPEMediaType m_eMediaType;
    tagHPEColorPreferenceType m_eColorPreference;
    tagHPEPageIntentType m_ePageIntent;
    tagHPEOutputPrintQualityType m_ePrintQuality;
    tagHPEPaperCharacteristicsType m_ePaperCharacteristics;
    tagHPEDuplexType m_eDuplex;
#if !defined(VSD_FAMILY_M)
    tagSmartCopyType m_eSmartCopy;
#endif
    VCOM::Byte4Type m_b4LastOffset;
    VCOM::Byte4Type m_b4LastStoredSize;
    VCOM::Byte4Type m_b4LastExpandedSize;
};

// Format 2: word 0 of the index is the dimension count (5), then the five
// sizes, the bin offsets and the stored sizes, the last dimension fastest.
class ColorTableLUT2 : public ColorTableLUT, public Decompress {
public:
    ColorTableLUT2(VCOM::MFColorTable* table, VCOM::Byte4Type headerSize);
    ~ColorTableLUT2() override;

    int ReadLUTHeader() override;
    int DeleteLUTHeader() override;
    unsigned char* ReadBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) override;
    unsigned char* ReadBin(unsigned int* indices) override;
    unsigned char* ReadBin() override;
    unsigned char* ReadBin(unsigned char* types, unsigned char* values, unsigned char count) override;
    unsigned char* ReadBin(unsigned int offset) override;
    char GetLUTType() override { return '2'; }
    int DeleteBin(unsigned char* bin) override;
    int GetInfo(unsigned char key, unsigned char* value) override;
    VCOM::Byte2Type GetNumberOfDimensions() override { return 5; }
    unsigned char GetDimensionSize(unsigned char dimension) override;
    unsigned char GetDimensionType(unsigned char dimension) override;
    unsigned char GetValidValues(unsigned char dimension, unsigned char index) override;
    using ColorTableLUT::GetInfo;

    // Offset and stored size of the bin with the given value indices (count
    // of them); 1, or 0 when the index does not hold it.
    int vsColorGetTable2(const unsigned int* indices, unsigned int count, VCOM::Byte4Type* offset,
                         VCOM::Byte4Type* storedSize) const;

private:
    VCOM::Byte4Type IndexWord(std::uint32_t word) const;

    VCOM::Byte4Type m_b4HeaderSize;
    unsigned char* m_pbIndex;  // owned (fwmalloc), null when not read
    VCOM::Byte4Type m_b4ExpandedSize;
};

// One "LUT3" bin record as read from the file: the 20 fixed bytes, then the
// key and value letters (owned arrays of n bytes each).
struct CT3Header {
    VCOM::ByteType abReserved[4];
    VCOM::Byte4Type b4StoredRecordSize;
    VCOM::Byte4Type b4ExpandedRecordSize;
    VCOM::Byte2Type b2HeaderSize;  // L: the bin bytes start here
    VCOM::Byte4Type b4Unused;
    VCOM::Byte2Type b2PairCount;
    unsigned char* pbKeys;
    unsigned char* pbValues;
};

// The "LUT3" header fields from byte 34 on, with the four arrays it points to.
struct CT3FileHeader {
    VCOM::Byte2Type b2Dimensions;
    VCOM::Byte2Type b2SizesOffset;
    VCOM::Byte2Type b2TypesOffset;
    VCOM::Byte2Type b2ValuesOffset;
    VCOM::Byte2Type b2BinTableOffset;
    unsigned char* pbSizes;        // D bytes
    unsigned char* pbTypes;        // D bytes
    unsigned char* pbValues;       // S bytes
    VCOM::Byte4Type* pb4BinTable;  // P entries, host order
    VCOM::Byte2Type b2ValueCount;  // S
    VCOM::Byte2Type b2BinCount;    // P
};

class ColorTableLUT3 : public ColorTableLUT, public Decompress {
public:
    ColorTableLUT3();
    explicit ColorTableLUT3(VCOM::MFColorTable* table);
    ~ColorTableLUT3() override;

    int ReadLUTHeader() override;
    int DeleteLUTHeader() override;
    unsigned char* ReadBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) override;
    unsigned char* ReadBin(unsigned int* indices) override;
    unsigned char* ReadBin() override;
    unsigned char* ReadBin(unsigned char* types, unsigned char* values, unsigned char count) override;
    unsigned char* ReadBin(unsigned int offset) override;
    char GetLUTType() override { return '3'; }
    int DeleteBin(unsigned char* bin) override;
    int GetInfo(unsigned char key, unsigned char* value) override;
    VCOM::Byte2Type GetNumberOfDimensions() override;
    unsigned char GetDimensionSize(unsigned char dimension) override;
    unsigned char GetDimensionType(unsigned char dimension) override;
    unsigned char GetValidValues(unsigned char dimension, unsigned char index) override;
    using ColorTableLUT::GetInfo;

    // 1 when every letter of the key (one per dimension) is among its
    // dimension's values.
    int vsColorValidateParms3(const unsigned char* key) const;
    // File offset of the record of the bin with that key; 1 or 0.
    int vsColorGetTable3(const unsigned char* key, VCOM::Byte4Type* offset) const;

private:
    unsigned char* ReadBinByKey(const unsigned char* key);
    void DeleteRecord();

    CT3FileHeader* m_pHeader;  // owned, null when not read
    CT3Header* m_pRecord;      // owned, the last bin's record
};
