// The default colour table that the package ships through its writer: both
// formats open, every ink set has bins, and the conversion is plausible
// (white takes no ink, black is mostly black ink, grays stay neutral, a
// saturated red takes magenta and yellow, the gray curve rises).
#include <gtest/gtest.h>

#include "ColourTestFiles.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"
#include "tools/make-colortable/ColorTableWriter.h"

using colourtest::Bytes;
using vsd::colortable::TableFormat;

namespace {

// The table of each format, written once for all tests.
const std::string& TablePath(TableFormat format) {
    // These are static, so each format's table is written once per process and shared by every
    // test. Slot 1 holds Lut3 and slot 0 holds Format2.
    static colourtest::TempDir dir;
    static std::string paths[2];
    std::string& path = paths[format == TableFormat::Lut3 ? 1 : 0];
    // An empty path means this format has not been written yet. EXPECT is used because the
    // function must still return the path.
    if (path.empty()) {
        std::string error;
        path = dir.path() + (format == TableFormat::Lut3 ? "/lut3.lut" : "/format2.lut");
        EXPECT_TRUE(vsd::colortable::WriteDefaultColorTable(path, format, &error)) << error;
    }
    return path;
}

struct Page {
    ReadLUT reader;
    RGBInputRaster raster;
    bool ok = false;
    Page(TableFormat format, int descriptor, char inkSet, int preference, int intent) {
        // The && chain stops at the first step that fails, and ok stays false.
        ok = reader.OpenLUT(TablePath(format).c_str()) == 1 && reader.ReadLUTHeader() == 1 &&
             reader.SetReadLUTProperties(descriptor, static_cast<tagColorCartridgeSetType>(inkSet), MT_PLAIN,
                                         static_cast<tagHPEColorPreferenceType>(preference),
                                         static_cast<tagHPEPageIntentType>(intent), PQ_NORMAL, PC_NORMAL) == 1 &&
             raster.GetBinList(&reader) == 1;
        // The header is deleted in every case once the bin list is taken, and the destructor gives
        // the bins back.
        reader.DeleteLUTHeader();
    }
    ~Page() { raster.DeleteBinList(&reader); }
    // Converts RGB pixels; returns planes x count bytes.
    Bytes Convert(const Bytes& pixels, unsigned planes) {
        const unsigned n = static_cast<unsigned>(pixels.size() / 3);
        Bytes line = pixels;
        // The output is laid out plane by plane: pixel i of plane p lands at p × n + i.
        Bytes out(planes * n, 0);
        raster.Convert(line.data(), out.data(), 0, n, n);
        return out;
    }
};

}  // namespace

TEST(DefaultTable, EveryInkSetOfTheLut3TableConverts) {
    struct Case {
        char inkSet;
        unsigned planes;
        int kPlane;  // the black plane, -1 for none
        int cPlane, mPlane, yPlane;
    };
    // The plane count and the black, cyan, magenta and yellow plane indices for each ink set, with
    // -1 where the set lacks that ink. In sets of six planes or more, cyan, magenta and yellow sit
    // at 0, 2 and 4.
    const Case cases[] = {
        {'A', 1, 0, -1, -1, -1}, {'F', 1, 0, -1, -1, -1}, {'G', 3, -1, 0, 1, 2}, {'b', 3, -1, 0, 1, 2},
        {'H', 4, 3, 0, 1, 2},    {'c', 4, 3, 0, 1, 2},    {'I', 6, 5, 0, 2, 4},  {'B', 7, 6, 0, 2, 4},
        {'C', 7, 6, 0, 2, 4},    {'D', 9, 6, 0, 2, 4},
    };
    for (const Case& c : cases) {
        for (int preference : {CP_VIVID, CP_NATURAL, CP_AUTOMATIC}) {
            for (int intent : {PI_PHOTO, PI_GRAPHIC}) {
                SCOPED_TRACE(std::string(1, c.inkSet) + " " + std::to_string(preference) + "/" + std::to_string(intent));
                Page page(TableFormat::Lut3, 0, c.inkSet, preference, intent);
                ASSERT_TRUE(page.ok);
                // white, black, mid gray, red
                const Bytes out = page.Convert({255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0}, c.planes);
                // There are four pixels, so pixel j of plane p is out[p × 4 + j].
                auto at = [&](int plane, int pixel) { return static_cast<int>(out[plane * 4 + pixel]); };
                for (unsigned p = 0; p < c.planes; ++p) EXPECT_EQ(0, at(p, 0)) << "white, plane " << p;
                if (c.kPlane >= 0) {
                    EXPECT_GE(at(c.kPlane, 1), 200) << "black";
                }
                if (c.cPlane >= 0) {
                    if (c.kPlane < 0) {
                        EXPECT_GE(at(c.cPlane, 1), 200);  // no black ink: composite black
                    }
                    EXPECT_NEAR(at(c.cPlane, 2), at(c.mPlane, 2), 40) << "gray stays neutral";
                    EXPECT_LE(at(c.cPlane, 3), 10) << "red takes no cyan";
                    // With six planes or more, magenta is summed with the plane that follows it.
                    EXPECT_GE(at(c.mPlane, 3) + at(c.mPlane + (c.planes >= 6 ? 1 : 0), 3), 150) << "red takes magenta";
                    EXPECT_GE(at(c.yPlane, 3), 150) << "red takes yellow";
                }
            }
        }
    }
}

TEST(DefaultTable, GrayCurveRisesFromWhiteToBlack) {
    Page page(TableFormat::Lut3, 0, 'A', CP_NATURAL, PI_PHOTO);
    ASSERT_TRUE(page.ok);
    Bytes ramp;
    // The ramp runs from white to black, so output i belongs to input 255 − i.
    for (int v = 255; v >= 0; --v) ramp.insert(ramp.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                                             static_cast<std::uint8_t>(v)});
    const Bytes out = page.Convert(ramp, 1);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(255, out[255]);
    // Ink must never drop as the input darkens.
    for (int i = 1; i < 256; ++i) EXPECT_GE(out[i], out[i - 1]) << i;
}

TEST(DefaultTable, Format2ServesItsFourClasses) {
    struct Case {
        int descriptor;
        unsigned planes;
    };
    const Case cases[] = {{5, 1}, {6, 7}, {7, 7}, {104, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        Page page(TableFormat::Format2, c.descriptor, '*', CP_NATURAL, PI_PHOTO);
        ASSERT_TRUE(page.ok);
        const Bytes out = page.Convert({255, 255, 255, 0, 0, 0}, c.planes);
        for (unsigned p = 0; p < c.planes; ++p) EXPECT_EQ(0, out[p * 2]);
        // Pixel 1 is black. Its strongest plane is checked: plane 6 when there are several planes,
        // plane 0 when there is one.
        EXPECT_GE(out[(c.planes == 1 ? 0 : 6) * 2 + 1], 200);
    }
}
