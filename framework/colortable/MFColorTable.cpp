// Raw access to one colour-table file; see MFColorTable.h.
#include "framework/colortable/MFColorTable.h"

#include "framework/base/FwWrappers.h"

namespace VCOM {

namespace {
constexpr int kNameSize = 256;
const char kEnding[] = ".lut";
}  // namespace

MFColorTable::MFColorTable() : m_pStream(nullptr), m_lFileLength(-1) {
    fwmemset(m_szFilename, 0, kNameSize);
}

MFColorTable::~MFColorTable() {
    if (m_pStream != nullptr) {
        fwfclose(m_pStream);
        m_pStream = nullptr;
    }
}

int MFColorTable::SetFilename(const char* baseName) {
    if (baseName == nullptr) {
        return 0;
    }
    // A second call opens the new file in place of the first.
    if (m_pStream != nullptr) {
        fwfclose(m_pStream);
        m_pStream = nullptr;
    }
    // Base name cut to 255 characters, then the ending, the whole cut to 255.
    fwmemset(m_szFilename, 0, kNameSize);
    fwstrncpy(m_szFilename, baseName, kNameSize - 1);
    m_szFilename[kNameSize - 1] = '\0';
    int room = kNameSize - 1 - static_cast<int>(fwstrlen(m_szFilename));
    fwstrncat(m_szFilename, kEnding, room);

    m_pStream = fwfopen(m_szFilename, "rb");
    if (m_pStream == nullptr) {
        return 0;
    }
    // The length bounds every later read; a stream whose length cannot be
    // had is of no use to the reader.
    m_lFileLength = -1;
    if (fwfseek(m_pStream, 0, 2)) {
        m_lFileLength = fwftell(m_pStream);
    }
    if (m_lFileLength < 0 || !fwfseek(m_pStream, 0, 0)) {
        fwfclose(m_pStream);
        m_pStream = nullptr;
        return 0;
    }
    return 1;
}

bool MFColorTable::InFile(int offset, int count) const {
    if (m_pStream == nullptr || offset < 0 || count < 0) {
        return false;
    }
    return static_cast<long long>(offset) + count <= m_lFileLength;
}

int MFColorTable::GetHeaderSize(Byte4Type* headerSize) {
    if (headerSize == nullptr || !InFile(0, 4) || !SetPosition(0)) {
        return 0;
    }
    ByteType bytes[4];
    if (!GetBlock(bytes, 4)) {
        return 0;
    }
    *headerSize = static_cast<Byte4Type>(bytes[0]) | static_cast<Byte4Type>(bytes[1]) << 8 |
                  static_cast<Byte4Type>(bytes[2]) << 16 | static_cast<Byte4Type>(bytes[3]) << 24;
    return 1;
}

int MFColorTable::SetPosition(int offset) {
    if (m_pStream == nullptr || offset < 0) {
        return 0;
    }
    return fwfseek(m_pStream, offset, 0) ? 1 : 0;
}

int MFColorTable::GetBlock(ByteType* buffer, int count) {
    if (m_pStream == nullptr || buffer == nullptr || count < 0) {
        return 0;
    }
    std::size_t got = fwfread(buffer, 1, static_cast<std::size_t>(count), m_pStream);
    return got == static_cast<std::size_t>(count) ? 1 : 0;
}

int MFColorTable::GetData(int offset, int count, ByteType** data) {
    return GetData(offset, count, count, data);
}

int MFColorTable::GetData(int offset, int count, int size, ByteType** data) {
    if (data == nullptr) {
        return 0;
    }
    *data = nullptr;
    if (size < count || !InFile(offset, count) || !SetPosition(offset)) {
        return 0;
    }
    // Zero bytes still give a buffer of their own, so that a caller can
    // always give back what it got.
    ByteType* buffer = static_cast<ByteType*>(fwmalloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (buffer == nullptr) {
        return 0;
    }
    // The read fills the buffer's end; only the bytes before it are cleared.
    fwmemset(buffer, 0, size - count);
    if (!GetBlock(buffer + (size - count), count)) {
        fwfree(buffer);
        return 0;
    }
    *data = buffer;
    return 1;
}

void MFColorTable::DeleteData(ByteType* data) {
    fwfree(data);
}

}  // namespace VCOM
