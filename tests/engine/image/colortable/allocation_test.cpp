// Failed allocations in the colour-table reader and the input rasters: a
// format object, a "LUT3" header record, a bin record or a converter that
// cannot be had makes the call fail with its error value (0 or null), gives
// back what it had loaded and throws nothing. The test binary replaces the
// global operator new with one that can be told to fail the n-th request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "TableBuilders.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"

namespace {
int g_allowed = -1;      // requests still granted before one fails; -1: never fail
bool g_failed = false;  // a request was refused since the last Arm
}  // namespace

void* operator new(std::size_t size) {
    if (g_allowed == 0) {
        g_allowed = -1;
        g_failed = true;
        throw std::bad_alloc();
    }
    if (g_allowed > 0) --g_allowed;
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace colourtest;

namespace {

constexpr int kPlane = 4913;

// A "LUT3" file of one dimension "F" (N V): a curve "A" and a grid "V".
struct Table {
    TempDir dir;
    std::string path;
    Table() {
        Lut3File f("F", {"NV"});
        f.entries[0] = f.AddRecord(Lut3Record{{'H'}, {'A'}, MarkedCurve(7), 256});
        Bytes rows = {0x80};
        rows.insert(rows.end(), 17, 9);
        ZeroRows(rows, 4 * 289 - 1);
        f.entries[1] = f.AddRecord(Lut3Record{{'H'}, {'V'}, RowCode(Bytes(4, 0), rows), 4 * kPlane});
        dir.Write("t.lut", f.Build());
        path = dir.path() + "/t";
    }
};

void Page(ReadLUT& reader, tagHPEColorPreferenceType preference) {
    reader.SetReadLUTProperties(0, static_cast<tagColorCartridgeSetType>('B'), MT_PLAIN, preference, PI_PHOTO,
                                PQ_NORMAL, PC_NORMAL);
}

struct Case {
    const char* name;
    // Prepares the reader (allocations granted) before the call under test.
    std::function<void(ReadLUT&, const std::string&)> setUp;
    // The call under test: true when it succeeded. It must check that a
    // failed call left nothing behind.
    std::function<bool(ReadLUT&)> call;
};

}  // namespace

TEST(AllocationFailure, EveryRequestMayFailWithoutThrowingOrLeaking) {
    auto opened = [](ReadLUT& r, const std::string& path) {
        ASSERT_EQ(1, r.OpenLUT(path.c_str()));
    };
    auto withHeader = [](ReadLUT& r, const std::string& path) {
        ASSERT_EQ(1, r.OpenLUT(path.c_str()));
        ASSERT_EQ(1, r.ReadLUTHeader());
    };
    const Case cases[] = {
        {"format object",
         [](ReadLUT&, const std::string&) {},
         nullptr},
        {"header record", opened,
         [](ReadLUT& r) {
             if (r.ReadLUTHeader() == 1) return true;
             EXPECT_EQ(0, r.GetNumberOfDimensions());
             return false;
         }},
        {"bin record", withHeader,
         [](ReadLUT& r) {
             Page(r, CP_VIVID);
             unsigned char* bin = r.GetBin();
             if (bin != nullptr) {
                 r.DeleteBin(bin);
                 return true;
             }
             unsigned char v = 0;
             EXPECT_EQ(0, r.GetInfo('H', &v));
             return false;
         }},
        {"RGB converter", withHeader,
         [](ReadLUT& r) {
             Page(r, CP_VIVID);
             RGBInputRaster raster;
             if (raster.GetBinList(&r) == 1) {
                 raster.DeleteBinList(&r);
                 return true;
             }
             EXPECT_EQ(nullptr, raster.m_pColorConvert);
             return false;
         }},
        {"RGBM converter", withHeader,
         [](ReadLUT& r) {
             Page(r, CP_NATURAL);  // photo and graphic bin: the curve, read twice
             RGBMInputRaster raster;
             if (raster.GetBinList(&r) == 1) {
                 raster.DeleteBinList(&r);
                 return true;
             }
             EXPECT_EQ(nullptr, raster.m_pColorConvert);
             return false;
         }},
    };
    Table table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool succeeded = false;
        for (int granted = 0; granted < 8 && !succeeded; ++granted) {
            SCOPED_TRACE(granted);
            ReadLUT reader;
            c.setUp(reader, table.path);
            g_failed = false;
            g_allowed = granted;
            bool ok = false;
            try {
                ok = c.call ? c.call(reader) : reader.OpenLUT(table.path.c_str()) == 1;
            } catch (const std::bad_alloc&) {
                g_allowed = -1;
                ADD_FAILURE() << "bad_alloc escaped";
                break;
            }
            g_allowed = -1;
            if (!c.call && !ok) {
                EXPECT_EQ(0, reader.GetLUTType());
            }
            EXPECT_EQ(!g_failed, ok);
            succeeded = ok;
        }
        EXPECT_TRUE(succeeded);
    }
}
