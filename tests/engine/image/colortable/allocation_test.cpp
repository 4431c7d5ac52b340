// Failed allocations in the colour-table reader and the input rasters: a
// format object, a "LUT3" header record, a bin record or a converter that
// cannot be had makes the call fail with its error value (0 or null), gives
// back what it had loaded and throws nothing; a converter whose copy of a
// bin cannot be had reads the bin itself. The test binary replaces the
// global operator new with one that can be told to fail the n-th request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>

#include "ConvertReference.h"
#include "TableBuilders.h"
#include "engine/image/colortable/ColorConvert.h"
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

// The array forms too: converters allocate their copies of the bins with
// new[] (nothrow), which a sanitizer's runtime would otherwise serve itself.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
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

// Converters of several planes read a copy of each bin laid out point by
// point; when that copy cannot be allocated they read the bin itself, with
// the same bytes, and a cache hit then takes the slot's bytes even when the
// bin has changed since (as the one-plane converter always does).
TEST(AllocationFailure, ConvertersWithoutACopyOfTheBinReadTheBinItself) {
    std::mt19937 rng(5);
    for (char letter : {'C', 'G', 'U', 'V', 'W', 'Y'}) {
        SCOPED_TRACE(letter);
        const unsigned planes = PlanesOfLetter(letter);
        Bytes bin((IsGrid(letter) ? kGridPlane : 256) * planes);
        for (auto& v : bin) v = static_cast<std::uint8_t>(rng());
        std::unique_ptr<ColorConvert<RGBInputRaster>> c(
            ChooseConvertFunction<RGBInputRaster>(static_cast<tagColorAlgorithmType>(letter)));
        ASSERT_NE(nullptr, c);
        for (auto& e : c->m_pbBinList) e = bin.data();
        const unsigned width = 301;
        Bytes line(width * 3);
        for (unsigned i = 0; i < width; ++i)
            for (unsigned k = 0; k < 3; ++k)
                line[i * 3 + k] = static_cast<std::uint8_t>(i % 5 == 4 ? line[(i - 1) * 3 + k] : rng());
        Bytes out(planes * width);
        auto convert = [&](unsigned from, unsigned to) {
            RGBInputRaster raster;
            raster.m_pbLine = line.data();
            raster.m_pbNext = line.data();
            c->Convert(&raster, out.data(), from, to, width);
        };
        g_failed = false;
        g_allowed = 0;
        convert(0, width);
        g_allowed = -1;
        EXPECT_TRUE(g_failed);
        for (unsigned i = 0; i < width; ++i)
            for (unsigned p = 0; p < planes; ++p)
                ASSERT_EQ(ConvertOne(letter, bin.data(), line[i * 3], line[i * 3 + 1], line[i * 3 + 2], p),
                          out[p * width + i])
                    << i << "," << p;
        if (!IsGrid(letter)) continue;
        // The first pixel again after the bin changed: the cache's bytes.
        std::uint8_t before[9];
        for (unsigned p = 0; p < planes; ++p) before[p] = out[p * width];
        for (auto& v : bin) v = static_cast<std::uint8_t>(v + 1);
        convert(0, 1);
        for (unsigned p = 0; p < planes; ++p) EXPECT_EQ(before[p], out[p * width]);
    }
}
