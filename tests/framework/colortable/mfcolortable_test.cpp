// MFColorTable: opening by base name, the header number, the two GetData
// forms, and reads refused at or past the end of the file.
#include <gtest/gtest.h>

#include "framework/base/FwWrappers.h"
#include "framework/colortable/MFColorTable.h"
#include "tests/engine/image/colortable/ColourTestFiles.h"

using colourtest::Bytes;
using VCOM::ByteType;
using VCOM::MFColorTable;

namespace {

// Byte i holds i cut to eight bits, so in files of up to 256 bytes each byte equals its own
// offset; the expected vectors below rely on this.
Bytes Counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}

}  // namespace

// SetFilename adds ".lut" to the name it is given and returns 1 only when that file exists. So
// "table" opens table.lut, while "table.lut" and "absent" both give 0.
TEST(MFColorTable, OpensTheBaseNameWithTheEndingAdded) {
    colourtest::TempDir dir;
    dir.Write("table.lut", Counting(16));
    MFColorTable byBase;
    EXPECT_EQ(1, byBase.SetFilename((dir.path() + "/table").c_str()));
    MFColorTable withEnding;  // looks for "table.lut.lut"
    EXPECT_EQ(0, withEnding.SetFilename((dir.path() + "/table.lut").c_str()));
    MFColorTable missing;
    EXPECT_EQ(0, missing.SetFilename((dir.path() + "/absent").c_str()));
}

// GetHeaderSize reads the first four bytes as a little-endian number. For f2, the bytes 0x18,
// 0x0C, 0, 0 give 0x0C18 = 3096. A three-byte file gives 0, and v is then not checked.
TEST(MFColorTable, HeaderSizeIsTheFirstFourBytesLittleEndian) {
    colourtest::TempDir dir;
    dir.Write("lut3.lut", {'L', 'U', 'T', '3', 9, 9});
    dir.Write("f2.lut", {0x18, 0x0C, 0, 0, 7});
    dir.Write("short.lut", {1, 2, 3});
    struct Case {
        const char* name;
        int result;
        VCOM::Byte4Type value;
    };
    const Case cases[] = {{"lut3", 1, 0x3354554Cu}, {"f2", 1, 3096}, {"short", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MFColorTable t;
        ASSERT_EQ(1, t.SetFilename((dir.path() + "/" + c.name).c_str()));
        VCOM::Byte4Type v = 0;
        EXPECT_EQ(c.result, t.GetHeaderSize(&v));
        if (c.result == 1) {
            EXPECT_EQ(c.value, v);
        }
    }
}

// With four arguments, GetData gives a buffer of size bytes with the count bytes from offset at
// its end and zeros before them. Here 10 - 4 = 6 zeros come first, then bytes 8 to 11 of the file.
// With three arguments, the buffer is exactly count bytes.
TEST(MFColorTable, GetDataPlacesTheBytesInTheTailOfALargerBuffer) {
    colourtest::TempDir dir;
    Bytes file = Counting(16);
    file[8] = 1;
    file[9] = 2;
    file[10] = 3;
    file[11] = 4;
    dir.Write("t.lut", file);
    MFColorTable t;
    ASSERT_EQ(1, t.SetFilename((dir.path() + "/t").c_str()));

    ByteType* data = nullptr;
    ASSERT_EQ(1, t.GetData(8, 4, 10, &data));
    EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 0, 1, 2, 3, 4}), Bytes(data, data + 10));
    t.DeleteData(data);

    ASSERT_EQ(1, t.GetData(12, 4, &data));
    EXPECT_EQ(Bytes({12, 13, 14, 15}), Bytes(data, data + 4));
    t.DeleteData(data);
    // DeleteData also accepts a null pointer.
    t.DeleteData(nullptr);
}

// "count past the end" asks for 10 + 7 = 17 bytes of a 16-byte file. Every case must return 0.
TEST(MFColorTable, RefusedReadsLeaveNoBuffer) {
    colourtest::TempDir dir;
    dir.Write("t.lut", Counting(16));
    MFColorTable t;
    ASSERT_EQ(1, t.SetFilename((dir.path() + "/t").c_str()));
    struct Case {
        const char* name;
        int offset, count, size;
    };
    const Case cases[] = {
        {"offset past the end", 20, 1, 1},
        {"count past the end", 10, 7, 7},
        {"size smaller than count", 0, 4, 3},
        {"negative offset", -1, 1, 1},
        {"negative count", 0, -4, 4},
        {"huge count", 0, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer starts non-null so that the check below shows GetData clearing it on
        // refusal.
        ByteType* data = reinterpret_cast<ByteType*>(&t);  // must be reset
        EXPECT_EQ(0, t.GetData(c.offset, c.count, c.size, &data));
        EXPECT_EQ(nullptr, data);
    }
    // A null output pointer is refused with 0.
    EXPECT_EQ(0, t.GetData(0, 1, nullptr));
    // The whole file is still readable.
    ByteType* data = nullptr;
    // Refused reads leave the table usable: all 16 bytes still come back.
    ASSERT_EQ(1, t.GetData(0, 16, &data));
    EXPECT_EQ(Counting(16), Bytes(data, data + 16));
    t.DeleteData(data);
}

// GetBlock reads from the position set last. Position 5 plus 3 bytes ends exactly at the 8-byte
// end and is accepted. Position 6 plus 4 bytes would need 10 bytes and gives 0.
TEST(MFColorTable, PositionAndBlockReads) {
    colourtest::TempDir dir;
    dir.Write("t.lut", Counting(8));
    MFColorTable t;
    ASSERT_EQ(1, t.SetFilename((dir.path() + "/t").c_str()));
    ByteType buf[4] = {};
    ASSERT_EQ(1, t.SetPosition(5));
    EXPECT_EQ(1, t.GetBlock(buf, 3));
    EXPECT_EQ(Bytes({5, 6, 7}), Bytes(buf, buf + 3));
    ASSERT_EQ(1, t.SetPosition(6));
    EXPECT_EQ(0, t.GetBlock(buf, 4));
}
