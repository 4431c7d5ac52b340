// Colour converters: the 1D index, the tetrahedral interpolation with the
// worked pixel, the cache (hits, eviction, the empty-slot marker), output
// placement, and a slow reference written from the formulas that must agree
// with every converter kind on every pixel of random images.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ColourTestFiles.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/InputRaster.h"

using colourtest::Bytes;

namespace {

constexpr int kPlane = 4913;

template <class T>
std::unique_ptr<ColorConvert<T>> Make(char letter) {
    return std::unique_ptr<ColorConvert<T>>(ChooseConvertFunction<T>(static_cast<tagColorAlgorithmType>(letter)));
}

// Runs a converter over one line through an input raster of its kind.
template <class T>
void ConvertLine(ColorConvert<T>& c, Bytes line, Bytes& out, unsigned start, unsigned end, unsigned stride) {
    T raster;
    raster.m_pbLine = line.data();
    raster.m_pbNext = line.data();
    c.Convert(&raster, out.data(), start, end, stride);
}

// ---- Reference, straight from the formulas ----------------------------------

unsigned Planes(char letter) {
    switch (letter) {
        case 'A': case 'T': return 1;
        case 'C': case 'U': return 3;
        case 'D': case 'V': return 4;
        case 'E': case 'W': return 6;
        case 'F': case 'X': return 7;
        default: return 9;
    }
}

bool Is3D(char letter) {
    return letter >= 'T' && letter <= 'Y';
}

int Reference(char letter, const std::uint8_t* bin, int R, int G, int B, unsigned p) {
    if (!Is3D(letter)) {
        const int index = (3 * R + 4 * G + B) >> 3;
        return Planes(letter) == 1 ? bin[255 - index] : bin[p * 256 + index];
    }
    const int v[3] = {255 - R, 255 - G, 255 - B};
    int cell[3], f[3];
    for (int a = 0; a < 3; ++a) {
        cell[a] = v[a] >> 4;
        f[a] = v[a] * 4096 / 255 - cell[a] * 256;
    }
    const int origin = cell[0] * 289 + cell[1] * 17 + cell[2];
    const int c000 = 0, c100 = 289, c010 = 17, c001 = 1, c110 = 306, c101 = 290, c011 = 18, c111 = 307;
    const int fR = f[0], fG = f[1], fB = f[2];
    int k1, k2, f1, f2, f3;
    if (fR >= fG && fG >= fB) { k1 = c100; k2 = c110; f1 = fR; f2 = fG; f3 = fB; }
    else if (fR >= fB && fB >= fG) { k1 = c100; k2 = c101; f1 = fR; f2 = fB; f3 = fG; }
    else if (fB >= fR && fR >= fG) { k1 = c001; k2 = c101; f1 = fB; f2 = fR; f3 = fG; }
    else if (fG >= fR && fR >= fB) { k1 = c010; k2 = c110; f1 = fG; f2 = fR; f3 = fB; }
    else if (fG >= fB && fB >= fR) { k1 = c010; k2 = c011; f1 = fG; f2 = fB; f3 = fR; }
    else { k1 = c001; k2 = c011; f1 = fB; f2 = fG; f3 = fR; }
    const std::uint8_t* plane = bin + p * kPlane + origin;
    const int a0 = plane[c000], a1 = plane[k1], a2 = plane[k2], a3 = plane[c111];
    const int sum = a0 * 256 + (a1 - a0) * f1 + (a2 - a1) * f2 + (a3 - a2) * f3;
    EXPECT_GE(sum, 0);
    EXPECT_LE(sum, 65280);
    return sum >> 8;
}

}  // namespace

TEST(Convert1D, LuminanceIndex) {
    Bytes bin(3 * 256);
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 256; ++i) bin[p * 256 + i] = static_cast<std::uint8_t>(i + 50 * p);
    Bytes one(256);
    for (int i = 0; i < 256; ++i) one[i] = static_cast<std::uint8_t>(i);
    struct Case {
        int r, g, b, index;
    };
    const Case cases[] = {{100, 150, 200, 137}, {255, 0, 0, 95}, {0, 255, 0, 127},
                          {0, 0, 255, 31},      {255, 255, 255, 255}, {0, 0, 0, 0}};
    auto c3 = Make<RGBInputRaster>('C');
    auto c1 = Make<RGBInputRaster>('A');
    for (auto& e : c3->m_pbBinList) e = bin.data();
    for (auto& e : c1->m_pbBinList) e = one.data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Bytes line = {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)};
        Bytes out(3);
        ConvertLine(*c3, line, out, 0, 1, 1);
        EXPECT_EQ(Bytes({static_cast<std::uint8_t>(c.index), static_cast<std::uint8_t>(c.index + 50),
                         static_cast<std::uint8_t>(c.index + 100)}),
                  out);
        Bytes out1(1);
        ConvertLine(*c1, line, out1, 0, 1, 1);
        EXPECT_EQ(255 - c.index, out1[0]);  // pixel 100,150,200 reads byte 118
    }
    // A gray pixel g gives index g.
    auto g3 = Make<GRAYInputRaster>('C');
    for (auto& e : g3->m_pbBinList) e = bin.data();
    Bytes out(3);
    ConvertLine(*g3, Bytes{77}, out, 0, 1, 1);
    EXPECT_EQ(77, out[0]);
}

TEST(Convert3D, WorkedPixel) {
    // 100, 150, 200: inverted 155, 105, 55; cells 9, 6, 3; fractions 185,
    // 150, 115; origin 2706; first tetrahedron with corners 2706, 2995, 3012,
    // 3013 holding 0, 100, 150, 200: sum 31750, output 124.
    Bytes bin(kPlane, 0);
    bin[2706] = 0;
    bin[2995] = 100;
    bin[3012] = 150;
    bin[3013] = 200;
    auto c = Make<RGBInputRaster>('T');
    for (auto& e : c->m_pbBinList) e = bin.data();
    Bytes out(1);
    ConvertLine(*c, Bytes{100, 150, 200}, out, 0, 1, 1);
    EXPECT_EQ(124, out[0]);
}

TEST(Convert3D, WhiteAndBlackAreTheGridEnds) {
    Bytes bin(3 * kPlane);
    for (std::size_t i = 0; i < bin.size(); ++i) bin[i] = static_cast<std::uint8_t>(i * 31);
    auto c = Make<RGBInputRaster>('U');
    for (auto& e : c->m_pbBinList) e = bin.data();
    Bytes out(6);
    ConvertLine(*c, Bytes{255, 255, 255, 0, 0, 0}, out, 0, 2, 2);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(bin[p * kPlane], out[p * 2]);
        EXPECT_EQ(bin[p * kPlane + 4912], out[p * 2 + 1]);
    }
}

TEST(Convert3D, CacheHitsEvictionAndSelectors) {
    Bytes bin0(kPlane, 10);
    Bytes bin1(kPlane, 20);
    auto c = Make<RGBMInputRaster>('T');
    for (auto& e : c->m_pbBinList) e = bin0.data();
    c->m_pbBinList[1] = bin1.data();
    auto one = [&](Bytes px) {
        Bytes out(1);
        ConvertLine(*c, px, out, 0, 1, 1);
        return static_cast<int>(out[0]);
    };
    EXPECT_EQ(10, one({1, 2, 3, 0}));
    // Slot 0x123 now holds the pixel: a changed bin is not seen for it.
    std::fill(bin0.begin(), bin0.end(), 11);
    EXPECT_EQ(10, one({1, 2, 3, 0}));
    EXPECT_EQ(0x00010203u, c->m_b4CacheKey[0x123]);
    // The same pixel with another selector shares the slot and evicts it.
    EXPECT_EQ(20, one({1, 2, 3, 1}));
    EXPECT_EQ(0x01010203u, c->m_b4CacheKey[0x123]);
    EXPECT_EQ(11, one({1, 2, 3, 0}));
    // Another pixel with the same low nibbles evicts it as well.
    std::fill(bin0.begin(), bin0.end(), 12);
    EXPECT_EQ(12, one({0x11, 0x22, 0x33, 0}));
    EXPECT_EQ(12, one({1, 2, 3, 0}));
}

// Without selectors the one-plane converter skips the look at a hit's bytes
// while its bin holds what it held at the first line; however the bin comes
// to differ (edited in place, another bin in the list, edited and put back),
// a slot filled before still gives its own bytes, and a miss the bin's.
TEST(Convert3D, OnePlaneSlotsOutliveEveryKindOfBinChange) {
    enum Change { kEditInPlace, kOtherBin, kEditAndRestore };
    for (Change change : {kEditInPlace, kOtherBin, kEditAndRestore}) {
        SCOPED_TRACE("change " + std::to_string(change));
        Bytes bin0(kPlane, 10);
        Bytes bin1(kPlane, 20);
        auto c = Make<RGBInputRaster>('T');
        c->m_pbBinList[0] = bin0.data();
        auto one = [&](Bytes px) {
            Bytes line;
            for (int k = 0; k < 300; ++k) line.insert(line.end(), px.begin(), px.end());
            Bytes out(300);
            ConvertLine(*c, line, out, 0, 300, 300);
            for (int k = 1; k < 300; ++k) EXPECT_EQ(out[0], out[k]);
            return static_cast<int>(out[0]);
        };
        EXPECT_EQ(10, one({1, 2, 3}));
        EXPECT_EQ(10, one({1, 2, 3}));
        int now = 11;
        switch (change) {
            case kEditInPlace:
                bin0[1234] = 77;
                std::fill(bin0.begin(), bin0.end(), 11);
                break;
            case kOtherBin:
                c->m_pbBinList[0] = bin1.data();
                now = 20;
                break;
            case kEditAndRestore:
                std::fill(bin0.begin(), bin0.end(), 11);
                EXPECT_EQ(11, one({4, 5, 6}));
                std::fill(bin0.begin(), bin0.end(), 10);
                EXPECT_EQ(11, one({4, 5, 6}));
                now = 10;
                break;
        }
        EXPECT_EQ(10, one({1, 2, 3}));
        EXPECT_EQ(now, one({0x11, 0x22, 0x33}));
        EXPECT_EQ(now, one({1, 2, 3}));
        EXPECT_EQ(0x00010203u, c->m_b4CacheKey[0x123]);
        EXPECT_EQ(now, c->m_bCacheValue[0x123][0]);
    }
}

TEST(Convert3D, EmptySlotMatchesNoPixel) {
    // RGBM 0, 0, 0 with selector 255 has the key 0xFF000000 and slot 0: a
    // fresh converter must interpolate it (black: the grid's last point).
    Bytes bin(kPlane, 0);
    bin[4912] = 99;
    auto c = Make<RGBMInputRaster>('T');
    for (auto& e : c->m_pbBinList) e = bin.data();
    for (unsigned s = 1; s < 4096; ++s) EXPECT_EQ(0xFF000000u, c->m_b4CacheKey[s]);
    const VCOM::Byte4Type slot0 = c->m_b4CacheKey[0];
    EXPECT_NE(0u, slot0 & 0xFFF);  // names another slot than 0
    Bytes out(1);
    ConvertLine(*c, Bytes{0, 0, 0, 255}, out, 0, 1, 1);
    EXPECT_EQ(99, out[0]);
}

TEST(Convert, OnlyThePixelRangeOfEachPlaneIsWritten) {
    Bytes bin(4 * kPlane, 0);
    for (int p = 0; p < 4; ++p) bin[p * kPlane] = static_cast<std::uint8_t>(p + 1);  // white
    auto c = Make<RGBInputRaster>('V');
    for (auto& e : c->m_pbBinList) e = bin.data();
    Bytes line(3 * 10, 255);
    Bytes out(4 * 12, 0xEE);
    ConvertLine(*c, line, out, 3, 7, 12);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 12; ++i) {
            const int expect = (i >= 3 && i < 7) ? p + 1 : 0xEE;
            EXPECT_EQ(expect, out[p * 12 + i]) << p << "," << i;
        }
    Bytes before = out;
    ConvertLine(*c, line, out, 7, 7, 12);
    ConvertLine(*c, line, out, 8, 2, 12);
    EXPECT_EQ(before, out);
}

TEST(Convert, LettersWithoutAConverter) {
    for (char l : {'A', 'C', 'D', 'E', 'F', 'G', 'T', 'U', 'V', 'W', 'X', 'Y'}) {
        EXPECT_NE(nullptr, Make<RGBInputRaster>(l)) << l;
        EXPECT_NE(nullptr, Make<GRAYInputRaster>(l)) << l;
        auto c = Make<RGBMInputRaster>(l);
        ASSERT_NE(nullptr, c) << l;
        for (auto* e : c->m_pbBinList) EXPECT_EQ(nullptr, e);
    }
    for (char l : {'B', 'O', 'e', 'H', 'S', 'a', '\0'}) EXPECT_EQ(nullptr, Make<RGBInputRaster>(l)) << int(l);
}

namespace {

template <class T>
void CompareWithReference(char letter, unsigned bytesPerPixel, std::mt19937& rng, bool repetitive) {
    SCOPED_TRACE(std::string("letter ") + letter + (repetitive ? " repetitive" : " noise"));
    const unsigned planes = Planes(letter);
    const std::size_t binSize = Is3D(letter) ? planes * kPlane : planes * 256;
    std::uniform_int_distribution<int> byte(0, 255);
    // Four bins for the selectors (only RGBM pixels pick another than 0).
    std::vector<Bytes> bins(4, Bytes(binSize));
    for (auto& b : bins)
        for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
    const unsigned width = 2000;
    Bytes line(width * bytesPerPixel);
    std::vector<Bytes> palette;
    for (int i = 0; i < 24; ++i) {
        Bytes px(bytesPerPixel);
        for (auto& v : px) v = static_cast<std::uint8_t>(byte(rng));
        palette.push_back(px);
    }
    for (unsigned i = 0; i < width; ++i)
        for (unsigned k = 0; k < bytesPerPixel; ++k)
            line[i * bytesPerPixel + k] =
                repetitive ? palette[i % 7 == 0 ? byte(rng) % 24 : (i / 13) % 24][k] : static_cast<std::uint8_t>(byte(rng));
    if (bytesPerPixel == 4) {
        line[4] = line[5] = line[6] = 0;
        line[7] = 255;  // the pixel whose key equals the old empty-slot marker
    }
    for (bool freshEachPixel : {false, true}) {
        auto c = Make<T>(letter);
        for (unsigned s = 0; s < 256; ++s) c->m_pbBinList[s] = bins[s % 4].data();
        Bytes out(planes * width, 0);
        if (freshEachPixel) {
            // No cache: a new converter for every pixel.
            for (unsigned i = 0; i < width; ++i) {
                auto one = Make<T>(letter);
                std::copy(std::begin(c->m_pbBinList), std::end(c->m_pbBinList), one->m_pbBinList);
                ConvertLine(*one, line, out, i, i + 1, width);
            }
        } else {
            // One converter for the whole image, in three calls.
            ConvertLine(*c, line, out, 0, 700, width);
            ConvertLine(*c, line, out, 700, 1500, width);
            ConvertLine(*c, line, out, 1500, width, width);
            ConvertLine(*c, line, out, 0, width, width);  // the second pass mostly from the cache
        }
        for (unsigned i = 0; i < width; ++i) {
            const std::uint8_t* px = line.data() + i * bytesPerPixel;
            const int R = px[0];
            const int G = bytesPerPixel == 1 ? px[0] : px[1];
            const int B = bytesPerPixel == 1 ? px[0] : px[2];
            const int S = bytesPerPixel == 4 ? px[3] : 0;
            for (unsigned p = 0; p < planes; ++p) {
                ASSERT_EQ(Reference(letter, bins[S % 4].data(), R, G, B, p), out[p * width + i])
                    << "pixel " << i << " plane " << p << (freshEachPixel ? " (no cache)" : " (cache)");
            }
        }
    }
}

}  // namespace

TEST(Convert, EveryKindAgreesWithTheReference) {
    std::mt19937 rng(4711);
    for (char letter : {'A', 'C', 'D', 'E', 'F', 'G', 'T', 'U', 'V', 'W', 'X', 'Y'}) {
        for (bool repetitive : {false, true}) {
            CompareWithReference<RGBInputRaster>(letter, 3, rng, repetitive);
            CompareWithReference<RGBMInputRaster>(letter, 4, rng, repetitive);
            CompareWithReference<GRAYInputRaster>(letter, 1, rng, repetitive);
        }
    }
}
