// "LUT3" colour tables: the file describes its own dimensions (a type letter
// and a list of value letters each), a bin offset table indexed with the
// first dimension varying fastest, and a record per bin that carries
// key/value pairs (key "H": the bin's algorithm letter) before its bytes.
#include <climits>
#include <new>

#include "FamilySettings.h"
#include "engine/image/colortable/ColorTableLUT.h"
#include "framework/base/FwWrappers.h"
#include "framework/colortable/MFColorTable.h"

namespace {

// A bin table entry with this value has no bin, and vsColorGetTable3 fails on it.
constexpr VCOM::Byte4Type kAbsent = 0xFFFFFFFFu;
// The file header is read from offset 0; its last ten bytes hold five little-endian 16-bit fields.
constexpr int kFileHeaderBytes = 44;
// Each bin starts with a record header of this many bytes, which is followed by the key list and
// the value list.
constexpr int kRecordBytes = 20;

// Assembles the value from its bytes so that the host byte order does not matter.
VCOM::Byte2Type Le16(const unsigned char* p) {
    return static_cast<VCOM::Byte2Type>(p[0] | p[1] << 8);
}

VCOM::Byte4Type Le32(const unsigned char* p) {
    return static_cast<VCOM::Byte4Type>(p[0]) | static_cast<VCOM::Byte4Type>(p[1]) << 8 |
           static_cast<VCOM::Byte4Type>(p[2]) << 16 | static_cast<VCOM::Byte4Type>(p[3]) << 24;
}

// Stored sizes that a "LUT3" bin may have when it is stored plain: the
// curves and the 17-byte-plane tables, never a 3D grid.
bool PlainSizeAllowed(std::uint32_t size) {
    static const std::uint32_t kSizes[] = {256, 768, 1024, 1536, 1792, 2304, 51, 68, 102, 119, 153};
    for (std::uint32_t s : kSizes) {
        if (s == size) return true;
    }
    return false;
}

// Releases every array that ReadLUTHeader may have filled, so it also cleans up a header that was
// only partly read.
void FreeFileHeader(CT3FileHeader* header) {
    if (header == nullptr) return;
    VCOM::fwfree(header->pbSizes);
    VCOM::fwfree(header->pbTypes);
    VCOM::fwfree(header->pbValues);
    VCOM::fwfree(header->pb4BinTable);
    delete header;
}

}  // namespace

// With no table, ReadLUTHeader returns 0.
ColorTableLUT3::ColorTableLUT3() : ColorTableLUT3(nullptr) {}

ColorTableLUT3::ColorTableLUT3(VCOM::MFColorTable* table)
    : ColorTableLUT(table), m_pHeader(nullptr), m_pRecord(nullptr) {}

// The current record goes first, then the file header.
ColorTableLUT3::~ColorTableLUT3() {
    DeleteRecord();
    DeleteLUTHeader();
}

// The fixed header supplies the dimension count and the offsets of four arrays: the sizes, the
// type letters, the value letters and the bin table. The header is kept only when every step
// succeeds.
int ColorTableLUT3::ReadLUTHeader() {
    DeleteLUTHeader();
    if (m_pTable == nullptr) return 0;
    VCOM::ByteType* fixed = nullptr;
    if (!m_pTable->GetData(0, kFileHeaderBytes, &fixed)) return 0;

    CT3FileHeader* h = new (std::nothrow) CT3FileHeader{};
    if (h == nullptr) {
        m_pTable->DeleteData(fixed);
        return 0;
    }
    h->b2Dimensions = Le16(fixed + 34);
    h->b2SizesOffset = Le16(fixed + 36);
    h->b2TypesOffset = Le16(fixed + 38);
    h->b2ValuesOffset = Le16(fixed + 40);
    h->b2BinTableOffset = Le16(fixed + 42);
    m_pTable->DeleteData(fixed);

    const int d = h->b2Dimensions;
    // The limit of 255 dimensions lets every key fit the 256-byte key arrays built by the ReadBin
    // overloads.
    bool ok = d <= 255 && m_pTable->GetData(h->b2SizesOffset, d, &h->pbSizes) &&
              m_pTable->GetData(h->b2TypesOffset, d, &h->pbTypes);
    // The sum and the product of the sizes must fit their 16-bit counts
    // (at most 256 value letters, fewer than 65536 bins).
    std::uint32_t sum = 0;
    std::uint32_t product = 1;
    // Checking at each step keeps both 32-bit totals from overflowing. For example, sizes {4, 9,
    // 2} give 15 value letters, 72 bins and a 288-byte bin table.
    for (int i = 0; ok && i < d; ++i) {
        sum += h->pbSizes[i];
        product *= h->pbSizes[i];
        ok = sum <= 256 && product < 65536;
    }
    if (ok) {
        h->b2ValueCount = static_cast<VCOM::Byte2Type>(sum);
        h->b2BinCount = static_cast<VCOM::Byte2Type>(product);
        ok = m_pTable->GetData(h->b2ValuesOffset, static_cast<int>(sum), &h->pbValues);
    }
    VCOM::ByteType* table = nullptr;
    if (ok) {
        ok = m_pTable->GetData(h->b2BinTableOffset, static_cast<int>(4 * product), &table);
    }
    if (ok) {
        // The file's little-endian words are converted to host words so that lookups read the
        // table directly.
        h->pb4BinTable = static_cast<VCOM::Byte4Type*>(VCOM::fwmalloc(4 * product + 4));
        ok = h->pb4BinTable != nullptr;
        for (std::uint32_t i = 0; ok && i < product; ++i) {
            h->pb4BinTable[i] = Le32(table + 4 * i);
        }
    }
    m_pTable->DeleteData(table);
    // Any failure frees the partly filled header, which leaves m_pHeader null and makes every
    // later lookup fail.
    if (!ok) {
        FreeFileHeader(h);
        return 0;
    }
    m_pHeader = h;
    return 1;
}

int ColorTableLUT3::DeleteLUTHeader() {
    FreeFileHeader(m_pHeader);
    m_pHeader = nullptr;
    return 1;
}

VCOM::Byte2Type ColorTableLUT3::GetNumberOfDimensions() {
    return m_pHeader != nullptr ? m_pHeader->b2Dimensions : 0;
}

unsigned char ColorTableLUT3::GetDimensionSize(unsigned char dimension) {
    return m_pHeader != nullptr && dimension < m_pHeader->b2Dimensions ? m_pHeader->pbSizes[dimension] : 0;
}

unsigned char ColorTableLUT3::GetDimensionType(unsigned char dimension) {
    return m_pHeader != nullptr && dimension < m_pHeader->b2Dimensions ? m_pHeader->pbTypes[dimension] : 0;
}

// Value letters are stored back to back, dimension after dimension, so a dimension's letters start
// after the sum of the earlier sizes. The result is bounded only by the total value count.
unsigned char ColorTableLUT3::GetValidValues(unsigned char dimension, unsigned char index) {
    if (m_pHeader == nullptr || dimension >= m_pHeader->b2Dimensions) return 0;
    unsigned first = 0;
    for (unsigned i = 0; i < dimension; ++i) first += m_pHeader->pbSizes[i];
    const unsigned at = first + index;
    return at < m_pHeader->b2ValueCount ? m_pHeader->pbValues[at] : 0;
}

// Succeeds only when each key letter appears among the value letters of its own dimension.
int ColorTableLUT3::vsColorValidateParms3(const unsigned char* key) const {
    if (m_pHeader == nullptr || key == nullptr) return 0;
    unsigned first = 0;
    for (unsigned d = 0; d < m_pHeader->b2Dimensions; ++d) {
        const unsigned size = m_pHeader->pbSizes[d];
        bool found = false;
        for (unsigned i = 0; i < size && !found; ++i) found = m_pHeader->pbValues[first + i] == key[d];
        if (!found) return 0;
        first += size;
    }
    return 1;
}

// The first dimension varies fastest. For example, with sizes {4, 9, 2} and value positions 1, 3
// and 1, the entry is 1 + 4·(3 + 9·1) = 49.
int ColorTableLUT3::vsColorGetTable3(const unsigned char* key, VCOM::Byte4Type* offset) const {
    if (m_pHeader == nullptr || key == nullptr || offset == nullptr) return 0;
    // First dimension fastest: entry = i0 + s0 * (i1 + s1 * (i2 + ...)).
    std::uint32_t entry = 0;
    std::uint32_t stride = 1;
    unsigned first = 0;
    for (unsigned d = 0; d < m_pHeader->b2Dimensions; ++d) {
        const unsigned size = m_pHeader->pbSizes[d];
        unsigned i = 0;
        while (i < size && m_pHeader->pbValues[first + i] != key[d]) ++i;
        if (i == size) return 0;
        entry += i * stride;
        stride *= size;
        first += size;
    }
    // An absent entry fails here, so no record is read for it.
    if (entry >= m_pHeader->b2BinCount || m_pHeader->pb4BinTable[entry] == kAbsent) return 0;
    *offset = m_pHeader->pb4BinTable[entry];
    return 1;
}

// The key holds one letter per dimension in header order. The bin table offset found for it is
// passed to the offset overload.
unsigned char* ColorTableLUT3::ReadBinByKey(const unsigned char* key) {
    VCOM::Byte4Type offset = 0;
    if (!vsColorValidateParms3(key) || !vsColorGetTable3(key, &offset)) return nullptr;
    return ReadBin(static_cast<unsigned int>(offset));
}

// Builds one key letter from the object's state for each dimension type the file declares. Any
// type without a rule, or a state value without a letter, yields null.
unsigned char* ColorTableLUT3::ReadBin(tagHPEPageIntentType intent, tagHPEColorPreferenceType preference) {
    namespace fam = vsd::family;
    if (m_pHeader == nullptr) return nullptr;
    unsigned char key[256];
    for (unsigned d = 0; d < m_pHeader->b2Dimensions; ++d) {
        unsigned char letter = 0;
        switch (m_pHeader->pbTypes[d]) {
            case 'A': {
                const std::uint32_t q = m_ePrintQuality;
                if (q < 1 || q > 4) return nullptr;
                // Qualities 1 to 4 become the letters '0' to '3'.
                letter = static_cast<unsigned char>('0' + q - 1);
                break;
            }
            case 'B': {
                // Media 1 to 9 index the string "abcgihdef", so media 4 gives 'g'. Media 11 upward
                // continue from 'j', up to the family's limit.
                static const char kMedia[] = "abcgihdef";
                const std::uint32_t m = m_eMediaType;
                if (m >= 1 && m <= 9) {
                    letter = static_cast<unsigned char>(kMedia[m - 1]);
                } else if (m >= 11 && m <= 18 && static_cast<int>(m) <= fam::kLastLetteredMedia) {
                    letter = static_cast<unsigned char>('j' + (m - 11));
                } else {
                    return nullptr;
                }
                break;
            }
            case 'C':
                if (intent == PI_PHOTO) letter = 'M';
                else if (intent == PI_GRAPHIC) letter = 'N';
                else return nullptr;
                break;
            case 'D':
                // The ink-set value is the letter itself.
                letter = static_cast<unsigned char>(m_eInkSet);
                break;
            case 'F':
                if (preference == CP_VIVID) letter = 'V';
                else if (preference == CP_NATURAL) letter = 'N';
                else return nullptr;
                break;
#if !defined(VSD_FAMILY_M)
            case 'Q':
                // This dimension exists only in builds without VSD_FAMILY_M; in those builds a
                // file that declares it gets null from the default case.
                letter = static_cast<std::uint32_t>(m_eSmartCopy) == 1 ? 'S' : 'L';
                break;
#endif
            case 'R': {
                const std::uint32_t duplex = m_eDuplex;
                // Duplex values 2 and 3 select 'D', and every other value selects 'S'.
                letter = (duplex == 2 || duplex == 3) ? 'D' : 'S';
                break;
            }
            default:
                return nullptr;
        }
        key[d] = letter;
    }
    return ReadBinByKey(key);
}

// Uses the page intent and colour preference held by the object.
unsigned char* ColorTableLUT3::ReadBin() {
    return ReadBin(m_ePageIntent, m_eColorPreference);
}

// Bins cannot be read by index array in this format, so this call returns null.
unsigned char* ColorTableLUT3::ReadBin(unsigned int*) {
    return nullptr;
}

// The pairs may come in any order. For each dimension the first pair with a matching type gives
// the letter, and pairs with undeclared types are ignored.
unsigned char* ColorTableLUT3::ReadBin(unsigned char* types, unsigned char* values, unsigned char count) {
    if (m_pHeader == nullptr || types == nullptr || values == nullptr || count == 0) return nullptr;
    unsigned char key[256];
    for (unsigned d = 0; d < m_pHeader->b2Dimensions; ++d) {
        unsigned i = 0;
        while (i < count && types[i] != m_pHeader->pbTypes[d]) ++i;
        if (i == count) return nullptr;
        key[d] = values[i];
    }
    return ReadBinByKey(key);
}

// Drops the key/value pairs of the last record read, after which GetInfo returns 0.
void ColorTableLUT3::DeleteRecord() {
    if (m_pRecord == nullptr) return;
    VCOM::fwfree(m_pRecord->pbKeys);
    VCOM::fwfree(m_pRecord->pbValues);
    delete m_pRecord;
    m_pRecord = nullptr;
}

// The 20-byte record header holds a stored and an expanded record size at bytes 4 and 8, the
// header length L at byte 12 and the pair count n at byte 18. Then n keys follow, and after them n
// values.
unsigned char* ColorTableLUT3::ReadBin(unsigned int offset) {
    DeleteRecord();
    if (m_pTable == nullptr || offset > static_cast<unsigned int>(INT_MAX - kRecordBytes)) return nullptr;
    VCOM::ByteType* fixed = nullptr;
    if (!m_pTable->GetData(static_cast<int>(offset), kRecordBytes, &fixed)) return nullptr;
    CT3Header* r = new (std::nothrow) CT3Header{};
    if (r == nullptr) {
        m_pTable->DeleteData(fixed);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) r->abReserved[i] = fixed[i];
    r->b4StoredRecordSize = Le32(fixed + 4);
    r->b4ExpandedRecordSize = Le32(fixed + 8);
    r->b2HeaderSize = Le16(fixed + 12);
    r->b4Unused = Le32(fixed + 14);
    r->b2PairCount = Le16(fixed + 18);
    m_pTable->DeleteData(fixed);

    const int n = r->b2PairCount;
    const int listOffset = static_cast<int>(offset) + kRecordBytes;
    if (!m_pTable->GetData(listOffset, n, &r->pbKeys) ||
        listOffset > INT_MAX - n || !m_pTable->GetData(listOffset + n, n, &r->pbValues)) {
        VCOM::fwfree(r->pbKeys);
        VCOM::fwfree(r->pbValues);
        delete r;
        return nullptr;
    }
    // The record is kept from here on even if the size checks below fail, so GetInfo still answers
    // for it.
    m_pRecord = r;

    // The record's lengths include its header L; both must cover it.
    const std::uint32_t L = r->b2HeaderSize;
    // For example, sizes of 300 and 4933 with L = 40 leave 260 stored bytes and 4893 expanded
    // bytes starting at offset + 40.
    if (L > r->b4StoredRecordSize || L > r->b4ExpandedRecordSize) return nullptr;
    const std::uint32_t stored = r->b4StoredRecordSize - L;
    const std::uint32_t expanded = r->b4ExpandedRecordSize - L;
    m_b4LastOffset = offset;
    m_b4LastStoredSize = stored;
    m_b4LastExpandedSize = expanded;
    // Equal sizes mean the bin is stored plain, which only the sizes in PlainSizeAllowed may use.
    if (stored == expanded && !PlainSizeAllowed(expanded)) return nullptr;
    const std::uint64_t binOffset = static_cast<std::uint64_t>(offset) + L;
    if (binOffset > static_cast<std::uint64_t>(INT_MAX)) return nullptr;
    return ReadStoredBin(static_cast<std::uint32_t>(binOffset), stored, expanded, *this);
}

// Also drops the record, so GetInfo fails after a bin has been released.
int ColorTableLUT3::DeleteBin(unsigned char* bin) {
    DeleteRecord();
    if (bin == nullptr) return 0;
    VCOM::fwfree(bin);
    return 1;
}

// Returns the value of the first pair whose key matches; key 'H' gives the bin's algorithm letter.
int ColorTableLUT3::GetInfo(unsigned char key, unsigned char* value) {
    if (m_pRecord == nullptr || value == nullptr) return 0;
    for (unsigned i = 0; i < m_pRecord->b2PairCount; ++i) {
        if (m_pRecord->pbKeys[i] == key) {
            *value = m_pRecord->pbValues[i];
            return 1;
        }
    }
    return 0;
}
