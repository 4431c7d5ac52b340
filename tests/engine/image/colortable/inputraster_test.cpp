// Input rasters: pixel layouts, bin lists by colour preference and page
// intent, the RGBM photo-bin widening and the family rule for RGBM
// selectors, enumeration of distinct bins and giving them back once.
// Built for families u, q and m.
#include <gtest/gtest.h>

#include <memory>

#include "FamilySettings.h"
#include "TableBuilders.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"

using namespace colourtest;

namespace {

constexpr int kPlane = 4913;

// A grid bin whose first grid point (white) is the marker in every plane.
Lut3Record Grid(char letter, unsigned planes, std::uint8_t marker) {
    Bytes rows = {0x80};
    for (int i = 0; i < 17; ++i) rows.push_back(marker);
    ZeroRows(rows, 288);
    for (unsigned p = 1; p < planes; ++p) {
        rows.push_back(0x80);
        for (int i = 0; i < 17; ++i) rows.push_back(marker);
        ZeroRows(rows, 288);
    }
    return Lut3Record{{'H'}, {static_cast<std::uint8_t>(letter)}, RowCode(Bytes(planes, 0), rows),
                      planes * kPlane};
}

// "F" (N V) x "C" (M N): natural photo, vivid photo, natural graphic, vivid
// graphic, with letters and markers as given.
struct Table {
    TempDir dir;
    std::string path;
    ReadLUT reader;
    Table(const Lut3Record& np, const Lut3Record& vp, const Lut3Record& ng, const Lut3Record& vg) {
        Lut3File f("FC", {"NV", "MN"});
        f.entries[0] = f.AddRecord(np);
        f.entries[1] = f.AddRecord(vp);
        f.entries[2] = f.AddRecord(ng);
        f.entries[3] = f.AddRecord(vg);
        dir.Write("t.lut", f.Build());
        EXPECT_EQ(1, reader.OpenLUT((dir.path() + "/t").c_str()));
        EXPECT_EQ(1, reader.ReadLUTHeader());
    }
    void Page(int preference, int intent) {
        reader.SetReadLUTProperties(0, static_cast<tagColorCartridgeSetType>('B'), MT_PLAIN,
                                    static_cast<tagHPEColorPreferenceType>(preference),
                                    static_cast<tagHPEPageIntentType>(intent), PQ_NORMAL, PC_NORMAL);
    }
};

Table FourGrids() {
    return Table(Grid('V', 4, 1), Grid('V', 4, 2), Grid('V', 4, 3), Grid('V', 4, 4));
}

// Converts one white pixel with the selector and returns plane 0.
template <class R>
int WhiteThrough(R& raster, std::uint8_t selector = 0) {
    Bytes px = {255, 255, 255, selector};
    px.resize(R::kBytesPerPixel);
    Bytes out(9, 0);
    raster.Convert(px.data(), out.data(), 0, 1, 1);
    return out[0];
}

}  // namespace

TEST(InputRaster, PixelLayouts) {
    Bytes rgb = {10, 20, 30, 40, 50, 60};
    Bytes rgbm = {1, 2, 3, 200, 4, 5, 6, 7};
    Bytes gray = {77, 78, 79, 80, 81, 82};
    unsigned char r, g, b, s;
    RGBInputRaster a;
    a.m_pbLine = rgb.data();
    a.Offset(0);
    a.GetData(&r, &g, &b, &s);
    EXPECT_EQ((Bytes{10, 20, 30, 0}), (Bytes{r, g, b, s}));
    a.GetData(&r, &g, &b, &s);
    EXPECT_EQ((Bytes{40, 50, 60, 0}), (Bytes{r, g, b, s}));
    RGBMInputRaster m;
    m.m_pbLine = rgbm.data();
    m.Offset(0);
    m.GetData(&r, &g, &b, &s);
    EXPECT_EQ((Bytes{1, 2, 3, 200}), (Bytes{r, g, b, s}));
    GRAYInputRaster y;
    y.m_pbLine = gray.data();
    y.Offset(5);  // the sixth pixel
    y.GetData(&r, &g, &b, &s);
    EXPECT_EQ((Bytes{82, 82, 82, 0}), (Bytes{r, g, b, s}));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(1, y.m_fBinPending[i]);
}

TEST(InputRaster, SingleBinByPreferenceAndIntent) {
    struct Case {
        int preference, intent, marker;  // marker 0: GetBinList fails
    };
    // Markers: 1 natural photo, 2 vivid photo, 3 natural graphic, 4 vivid graphic.
    const Case cases[] = {
        {1, 1, 2}, {1, 2, 4}, {1, 0, 2}, {2, 1, 1}, {2, 2, 3}, {2, 3, 1},
        {3, 1, 1}, {3, 2, 4}, {3, 0, 1}, {0, 1, 0}, {4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.preference) + "/" + std::to_string(c.intent));
        Table t = FourGrids();
        t.Page(c.preference, c.intent);
        RGBInputRaster rgb;
        GRAYInputRaster gray;
        ASSERT_EQ(c.marker != 0, rgb.GetBinList(&t.reader) == 1);
        ASSERT_EQ(c.marker != 0, gray.GetBinList(&t.reader) == 1);
        if (c.marker == 0) {
            EXPECT_EQ(nullptr, rgb.m_pColorConvert);
            continue;
        }
        EXPECT_EQ(c.marker, WhiteThrough(rgb));
        EXPECT_EQ(c.marker, WhiteThrough(gray));
        EXPECT_EQ(1, rgb.DeleteBinList(&t.reader));
        EXPECT_EQ(1, gray.DeleteBinList(&t.reader));
    }
}

TEST(InputRaster, FailuresGiveEveryBinBack) {
    // Letters without a converter, a missing bin, a null reader.
    Table t(Grid('V', 4, 1), Grid('V', 4, 2), Lut3Record{{'H'}, {'O'}, Bytes(51, 0), 51},
            Lut3Record{{'J'}, {'x'}, MarkedCurve(1), 256});
    t.Page(CP_NATURAL, PI_GRAPHIC);  // "O": no converter
    RGBInputRaster a;
    EXPECT_EQ(0, a.GetBinList(&t.reader));
    EXPECT_EQ(nullptr, a.m_pColorConvert);
    t.Page(CP_VIVID, PI_GRAPHIC);  // no key "H"
    EXPECT_EQ(0, a.GetBinList(&t.reader));
    EXPECT_EQ(0, a.GetBinList(nullptr));
    EXPECT_EQ(0, a.DeleteBinList(nullptr));
    EXPECT_EQ(1, a.DeleteBinList(&t.reader));  // no converter: nothing to give back
    // A bin smaller than its letter's layout never reaches a converter.
    Table small(Grid('U', 3, 1), Lut3Record{{'H'}, {'V'}, MarkedCurve(1), 256}, Grid('V', 3, 3),
                Grid('V', 4, 4));
    small.Page(CP_VIVID, PI_PHOTO);  // "V" of 256 bytes
    EXPECT_EQ(0, a.GetBinList(&small.reader));
    small.Page(CP_NATURAL, PI_GRAPHIC);  // "V" of three planes only
    EXPECT_EQ(0, a.GetBinList(&small.reader));
    RGBMInputRaster m;
    small.Page(CP_NATURAL, PI_PHOTO);  // photo "U" fits, graphic "V" does not
    EXPECT_EQ(0, m.GetBinList(&small.reader));
    EXPECT_EQ(nullptr, m.m_pColorConvert);
    EXPECT_EQ(0, a.SetupColorConvert(static_cast<tagColorAlgorithmType>('B')));
    EXPECT_EQ(1, a.SetupColorConvert(CAT_3D_17x4));
    EXPECT_EQ(nullptr, a.EnumBin());  // empty list
}

TEST(InputRaster, KeyedBinList) {
    Table t = FourGrids();
    GRAYInputRaster g;
    unsigned char types[] = "CF";
    unsigned char values[] = "NV";
    ASSERT_EQ(1, g.GetBinList(&t.reader, types, values, 2));
    EXPECT_EQ(4, WhiteThrough(g));
    EXPECT_EQ(1, g.DeleteBinList(&t.reader));
    unsigned char bad[] = "XV";
    EXPECT_EQ(0, g.GetBinList(&t.reader, types, bad, 2));
}

TEST(InputRaster, EnumerationAndGivingBack) {
    Table t = FourGrids();
    t.Page(CP_NATURAL, PI_PHOTO);
    RGBInputRaster a;
    ASSERT_EQ(1, a.GetBinList(&t.reader));
    a.ResetEnum();
    unsigned char* first = a.EnumBin();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, a.EnumBin());  // one bin in all 256 entries
    a.ResetEnum();
    EXPECT_EQ(first, a.EnumBin());
    EXPECT_EQ(1, a.DeleteBinList(&t.reader));
    for (auto* e : a.m_pColorConvert->m_pbBinList) EXPECT_EQ(nullptr, e);
    EXPECT_EQ(nullptr, a.EnumBin());
    EXPECT_EQ(1, a.DeleteBinList(&t.reader));  // nothing left to give back
}

TEST(InputRaster, RgbmWidensThePhotoBin) {
    // Photo "U" (3 planes), graphic "V" (4 planes): the photo bin becomes
    // 19652 bytes with a fourth plane of zeros; the converter is 17x4.
    Table t(Grid('U', 3, 1), Grid('U', 3, 2), Grid('V', 4, 3), Grid('V', 4, 4));
    t.Page(CP_NATURAL, 0);
    RGBMInputRaster m;
    ASSERT_EQ(1, m.GetBinList(&t.reader));
    ASSERT_NE(nullptr, dynamic_cast<_3D_17x4ColorConvert<RGBMInputRaster>*>(m.m_pColorConvert));
    m.ResetEnum();
    unsigned char* photo = m.EnumBin();
    unsigned char* graphic = m.EnumBin();
    ASSERT_NE(nullptr, photo);
    ASSERT_NE(nullptr, graphic);
    EXPECT_EQ(nullptr, m.EnumBin());
    EXPECT_EQ(1, photo[2 * kPlane]);
    for (int i = 3 * kPlane; i < 4 * kPlane; ++i) ASSERT_EQ(0, photo[i]) << i;
    Bytes px = {255, 255, 255, 0};
    Bytes out(4, 0xEE);
    m.Convert(px.data(), out.data(), 0, 1, 1);
    EXPECT_EQ((Bytes{1, 1, 1, 0}), out);
    EXPECT_EQ(1, m.DeleteBinList(&t.reader));
}

TEST(InputRaster, RgbmRefusesPairsOutsideTheWideningTable) {
    struct Case {
        Lut3Record photo, graphic;
    };
    Table wider(Grid('W', 6, 1), Grid('W', 6, 2), Grid('V', 4, 3), Grid('V', 4, 4));
    wider.Page(CP_NATURAL, PI_PHOTO);
    RGBMInputRaster m;
    EXPECT_EQ(0, m.GetBinList(&wider.reader));
    EXPECT_EQ(nullptr, m.m_pColorConvert);
    // "O"/"P" widen but have no converter.
    Table rows(Lut3Record{{'H'}, {'O'}, Bytes(51, 1), 51}, Lut3Record{{'H'}, {'O'}, Bytes(51, 1), 51},
               Lut3Record{{'H'}, {'P'}, Bytes(68, 2), 68}, Lut3Record{{'H'}, {'P'}, Bytes(68, 2), 68});
    rows.Page(CP_VIVID, PI_PHOTO);
    EXPECT_EQ(0, m.GetBinList(&rows.reader));
    rows.Page(CP_NOT_SET, PI_PHOTO);
    EXPECT_EQ(0, m.GetBinList(&rows.reader));
}

TEST(InputRaster, RgbmSelectorsByPageIntentAndFamily) {
    // CP_AUTOMATIC: photo bin = natural photo (1), graphic bin = vivid graphic (4).
    struct Case {
        int intent;
        int sel0, sel1, sel2, sel255;
    };
    const bool byIntent = vsd::family::kRgbmBinsByPageIntent;
    const Case cases[] = {
        {PI_PHOTO, 1, 1, byIntent ? 1 : 4, byIntent ? 1 : 4},
        {PI_GRAPHIC, byIntent ? 4 : 1, byIntent ? 4 : 1, 4, 4},
        {PI_NOT_SET, 1, 1, 4, 4},
        {7, 1, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        Table t = FourGrids();
        t.Page(CP_AUTOMATIC, c.intent);
        RGBMInputRaster m;
        ASSERT_EQ(1, m.GetBinList(&t.reader));
        EXPECT_EQ(c.sel0, WhiteThrough(m, 0));
        EXPECT_EQ(c.sel1, WhiteThrough(m, 1));
        EXPECT_EQ(c.sel2, WhiteThrough(m, 2));
        EXPECT_EQ(c.sel255, WhiteThrough(m, 255));
        EXPECT_EQ(1, m.DeleteBinList(&t.reader));
    }
}
