// Raw access to one colour-table file (".lut"). The framework knows nothing
// of what the file holds: it opens the file by its base name, gives its first
// four bytes as a number and reads blocks at given offsets into buffers it
// allocates. The engine's colour-table reader (ReadLUT) interprets them.
//
// A colour-table file is outside input: every read is checked against the
// file's length before anything is allocated, so a size or offset taken from
// a damaged file can neither make a huge allocation nor read past the end.
#pragma once

#include "framework/base/Types.h"

namespace VCOM {

class MFColorTable {
public:
    MFColorTable();
    // Closes the file when one is open.
    ~MFColorTable();

    MFColorTable(const MFColorTable&) = delete;
    MFColorTable& operator=(const MFColorTable&) = delete;

    // Opens "<baseName>.lut" (the base name cut to 255 characters, the whole
    // name cut to 255) for reading in binary mode. 1 when open, else 0.
    // Called once per object.
    int SetFilename(const char* baseName);

    // The first four bytes of the file as a little-endian number. 1 when the
    // four bytes were read; the out value is valid only then.
    int GetHeaderSize(Byte4Type* headerSize);

    // Moves to the offset from the start of the file. 1 or 0.
    int SetPosition(int offset);

    // Reads count bytes at the current position. 1 when all were read.
    int GetBlock(ByteType* buffer, int count);

    // Allocates count bytes (fwmalloc) and reads them from the offset. On
    // success *data owns the buffer (give it back with DeleteData) and the
    // result is 1; on any failure *data is null and the result 0.
    int GetData(int offset, int count, ByteType** data);

    // As above, but allocates size bytes (size >= count), sets them to 0 and
    // reads the count bytes into the buffer's last count bytes, so that data
    // stored compressed can be expanded in the same buffer.
    int GetData(int offset, int count, int size, ByteType** data);

    // Frees a buffer returned by GetData; null is ignored.
    void DeleteData(ByteType* data);

private:
    // 1 when count bytes from offset lie inside the file.
    bool InFile(int offset, int count) const;

    char m_szFilename[256];
    void* m_pStream;
    long m_lFileLength;  // length of the open file, -1 when unknown
};

}  // namespace VCOM
