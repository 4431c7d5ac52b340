// Format-2 colour tables: a fixed index of five dimensions (ink-set class,
// media, colour preference, print quality, page intent), the last dimension
// varying fastest, then the bin data.
#include <climits>

#include "engine/image/colortable/ColorTableLUT.h"
#include "framework/base/FwWrappers.h"
#include "framework/colortable/MFColorTable.h"

namespace {

constexpr unsigned kDimensions = 5;
constexpr VCOM::Byte4Type kAbsent = 0xFFFFFFFFu;
constexpr unsigned char kTypes[kDimensions] = {'D', 'B', 'F', 'A', 'C'};
constexpr unsigned char kSizes[kDimensions] = {4, 6, 2, 4, 2};
const char* const kValues[kDimensions] = {"ABCD", "abcgih", "NV", "0123", "MN"};

constexpr std::uint32_t kCurveBytes = 256;
constexpr std::uint32_t k7PlaneBytes = 34391;
constexpr std::uint32_t k9PlaneBytes = 44217;

// Expanded size of a bin by its index in dimension "D".
std::uint32_t ExpandedSizeOfClass(unsigned index) {
    // An index of 4 or more yields 0, which ReadBin(indices) treats as an unknown class and
    // answers with null.
    switch (index) {
        case 0: return kCurveBytes;
        case 1:
        case 2: return k7PlaneBytes;
        case 3: return k9PlaneBytes;
        default: return 0;
    }
}

// Value index of a letter in dimension d; -1 when the dimension has none.
int LetterIndex(unsigned d, unsigned char letter) {
    // Media letters 'd', 'e' and 'f' share index 2 with 'c', just as media types 7 to 9 share
    // index 2 with type 3 in ReadBin(intent, preference); 'h' and 'i' get the same positions the
    // table scan would give them.
    if (d == 1) {
        switch (letter) {
            case 'c': case 'd': case 'e': case 'f': return 2;
            case 'h': return 5;
            case 'i': return 4;
            default: break;
        }
    }
    // Every other letter is found by its position in the dimension's value string, so in dimension
    // 0 the letter 'C' gives 2.
    for (int i = 0; kValues[d][i] != '\0'; ++i) {
        if (static_cast<unsigned char>(kValues[d][i]) == letter) return i;
    }
    return -1;
}

// The list ends at 0, so the value 0 itself is never found.
bool Contains(const int* list, int value) {
    for (; *list != 0; ++list) {
        if (*list == value) return true;
    }
    return false;
}

}  // namespace

// The index stays unloaded until ReadLUTHeader succeeds; headerSize is the byte length of the
// index read from table offset 4.
ColorTableLUT2::ColorTableLUT2(VCOM::MFColorTable* table, VCOM::Byte4Type headerSize)
    : ColorTableLUT(table), m_b4HeaderSize(headerSize), m_pbIndex(nullptr), m_b4ExpandedSize(0) {}

ColorTableLUT2::~ColorTableLUT2() {
    DeleteLUTHeader();
}

// Reads word number word of the index as little-endian whatever the host byte order is. It checks
// no bounds, so callers may only pass words that ReadLUTHeader proved present.
VCOM::Byte4Type ColorTableLUT2::IndexWord(std::uint32_t word) const {
    const unsigned char* p = m_pbIndex + 4u * word;
    return static_cast<VCOM::Byte4Type>(p[0]) | static_cast<VCOM::Byte4Type>(p[1]) << 8 |
           static_cast<VCOM::Byte4Type>(p[2]) << 16 | static_cast<VCOM::Byte4Type>(p[3]) << 24;
}

int ColorTableLUT2::ReadLUTHeader() {
    DeleteLUTHeader();
    // Fewer than four bytes cannot hold word 0, and GetData takes the length as an int.
    if (m_pTable == nullptr || m_b4HeaderSize < 4 || m_b4HeaderSize > static_cast<VCOM::Byte4Type>(INT_MAX)) {
        return 0;
    }
    VCOM::ByteType* index = nullptr;
    if (!m_pTable->GetData(4, static_cast<int>(m_b4HeaderSize), &index)) {
        return 0;
    }
    m_pbIndex = index;
    // The index must hold its own word 0, the sizes it announces and an
    // offset and a stored size for every bin they span.
    const std::uint64_t words = m_b4HeaderSize / 4;
    // Word 0 is the dimension count n, and words 1 to n are the sizes. With n = 2 and sizes 3 and
    // 4 there are 12 bins, so the index needs 1 + 2 + 2·12 = 27 words, which is at least 108
    // bytes.
    const std::uint64_t n = IndexWord(0);
    bool valid = 1 + n <= words;
    std::uint64_t bins = 1;
    for (std::uint64_t d = 0; valid && d < n; ++d) {
        bins *= IndexWord(static_cast<std::uint32_t>(1 + d));
        // Stopping as soon as the running product exceeds the word count keeps it far below 64-bit
        // overflow, since every factor is under 2^32.
        valid = bins <= words;
    }
    valid = valid && 1 + n + 2 * bins <= words;
    if (!valid) {
        // A failed check frees the index, so every later lookup returns 0 at its null test.
        DeleteLUTHeader();
        return 0;
    }
    return 1;
}

int ColorTableLUT2::DeleteLUTHeader() {
    VCOM::fwfree(m_pbIndex);
    m_pbIndex = nullptr;
    return 1;
}

// Computes the bin's entry with the last dimension varying fastest. Offsets start at word 1 +
// count, and the stored sizes follow all the offsets. With sizes {4, 6, 2, 4, 2} and indices {1,
// 2, 0, 3, 1}, the entry is 135 of 384 bins, so the offset is word 141 and the stored size is word
// 525.
int ColorTableLUT2::vsColorGetTable2(const unsigned int* indices, unsigned int count, VCOM::Byte4Type* offset,
                                     VCOM::Byte4Type* storedSize) const {
    if (m_pbIndex == nullptr || indices == nullptr || IndexWord(0) != count) {
        return 0;
    }
    // ReadLUTHeader made sure that every word addressed here is in the index.
    std::uint32_t entry = 0;
    std::uint32_t bins = 1;
    for (unsigned d = 0; d < count; ++d) {
        const std::uint32_t size = IndexWord(1 + d);
        // An out-of-range index fails before any offset word is read, which keeps entry below
        // bins.
        if (indices[d] >= size) return 0;
        entry = entry * size + indices[d];
        bins *= size;
    }
    *offset = IndexWord(1 + count + entry);
    *storedSize = IndexWord(1 + count + bins + entry);
    return 1;
}

unsigned char* ColorTableLUT2::ReadBin(unsigned int* indices) {
    if (indices == nullptr) return nullptr;
    // The first index, the ink-set class, alone decides the expanded size.
    const std::uint32_t expanded = ExpandedSizeOfClass(indices[0]);
    if (expanded == 0) return nullptr;
    VCOM::Byte4Type offset = 0;
    VCOM::Byte4Type stored = 0;
    if (!vsColorGetTable2(indices, kDimensions, &offset, &stored)) return nullptr;
    // These are set before the absence test, so GetInfo describes the requested class even when
    // the bin holds no data.
    m_b4LastOffset = offset;
    m_b4LastStoredSize = stored;
    m_b4LastExpandedSize = expanded;
    m_b4ExpandedSize = expanded;
    if (offset == kAbsent || stored == kAbsent) return nullptr;
    // Only a curve may be stored plain.
    if (stored == expanded && expanded != kCurveBytes) return nullptr;
    // Offsets count from the end of the index, which is 4 leading bytes plus m_b4HeaderSize bytes.
    const std::uint64_t fileOffset = 4ull + m_b4HeaderSize + offset;
    if (fileOffset > static_cast<std::uint64_t>(INT_MAX)) return nullptr;
    return ReadStoredBin(static_cast<std::uint32_t>(fileOffset), stored, expanded, *this);
}

unsigned char* ColorTableLUT2::ReadBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) {
    // Each list is zero-terminated and gives the descriptors of one ink-set class index, 0 to 3 in
    // order.
    static const int kClassA[] = {5, 8, 14, 41, 48, 79, 112, 0};
    static const int kClassB[] = {6, 19, 33, 51, 52, 83, 113, 0};
    static const int kClassC[] = {7, 20, 34, 53, 54, 114, 0};
    static const int kClassD[] = {104, 106, 108, 109, 111, 115, 0};
    unsigned int idx[kDimensions];

    const int descriptor = m_eDescriptor;
    if (Contains(kClassA, descriptor)) {
        idx[0] = 0;
    } else if (Contains(kClassB, descriptor)) {
        idx[0] = 1;
    } else if (Contains(kClassC, descriptor)) {
        idx[0] = m_ePaperCharacteristics == PC_ENVELOPE ? 1 : 2;
    } else if (Contains(kClassD, descriptor)) {
        idx[0] = 3;
    } else {
        return nullptr;
    }
    // Media types map to positions in the value string "abcgih".
    switch (static_cast<std::uint32_t>(m_eMediaType)) {
        case 1: idx[1] = 0; break;
        case 2: idx[1] = 1; break;
        case 3: case 7: case 8: case 9: idx[1] = 2; break;
        case 4: idx[1] = 3; break;
        case 5: idx[1] = 4; break;
        case 6: idx[1] = 5; break;
        default: return nullptr;
    }
    // The indices follow the value string "NV", so natural is 0 and vivid is 1.
    switch (preference) {
        case CP_VIVID: idx[2] = 1; break;
        case CP_NATURAL: idx[2] = 0; break;
        default: return nullptr;
    }
    const std::uint32_t quality = m_ePrintQuality;
    // Qualities 1 to 4 become 0 to 3, which are the positions of the letters "0123".
    if (quality < 1 || quality > 4) return nullptr;
    idx[3] = quality - 1;
    // Photo and graphic become 0 and 1, the positions of 'M' and 'N' in "MN".
    switch (intent) {
        case PI_PHOTO: idx[4] = 0; break;
        case PI_GRAPHIC: idx[4] = 1; break;
        default: return nullptr;
    }
    // Descriptor 7 on envelopes takes class "B" but keeps the size of its
    // own class, which is the same.
    return ReadBin(idx);
}

// Uses the page intent and colour preference held by the object.
unsigned char* ColorTableLUT2::ReadBin() {
    return ReadBin(m_ePageIntent, m_eColorPreference);
}

// For example, types "DBFAC" with values "BcN1M" give the indices {1, 2, 0, 1, 0}.
unsigned char* ColorTableLUT2::ReadBin(unsigned char* types, unsigned char* values, unsigned char count) {
    if (types == nullptr || values == nullptr || count != kDimensions) return nullptr;
    unsigned int idx[kDimensions];
    for (unsigned d = 0; d < kDimensions; ++d) {
        if (types[d] != kTypes[d]) return nullptr;
        int i = LetterIndex(d, values[d]);
        if (i < 0) return nullptr;
        idx[d] = static_cast<unsigned int>(i);
    }
    return ReadBin(idx);
}

// Bins cannot be addressed by offset in this format, so this call returns null.
unsigned char* ColorTableLUT2::ReadBin(unsigned int) {
    return nullptr;
}

int ColorTableLUT2::DeleteBin(unsigned char* bin) {
    if (bin == nullptr) return 0;
    VCOM::fwfree(bin);
    return 1;
}

// The answer depends only on the expanded size kept from the last ReadBin(indices). Before any
// such call that size is 0, so every key fails and leaves the value set to 0.
int ColorTableLUT2::GetInfo(unsigned char key, unsigned char* value) {
    if (value == nullptr) return 0;
    *value = 0;
    const std::uint32_t size = m_b4ExpandedSize;
    const int kind = size == kCurveBytes ? 0 : size == k7PlaneBytes ? 1 : size == k9PlaneBytes ? 2 : -1;
    if (kind < 0) return 0;
    switch (key) {
        // 'A', 'X' and 'Y' are the tagColorAlgorithmType letters of a 256-byte curve and of 3D
        // grids with 7 and 9 planes.
        case 'H': *value = "AXY"[kind]; return 1;
        case 'I': *value = 's'; return 1;
        case 'J': *value = "afg"[kind]; return 1;
        default: return 0;
    }
}

unsigned char ColorTableLUT2::GetDimensionSize(unsigned char dimension) {
    return dimension < kDimensions ? kSizes[dimension] : 0;
}

unsigned char ColorTableLUT2::GetDimensionType(unsigned char dimension) {
    return dimension < kDimensions ? kTypes[dimension] : 0;
}

// An index past the dimension's size returns 0 rather than a letter.
unsigned char ColorTableLUT2::GetValidValues(unsigned char dimension, unsigned char index) {
    if (dimension >= kDimensions || index >= kSizes[dimension]) return 0;
    return static_cast<unsigned char>(kValues[dimension][index]);
}
