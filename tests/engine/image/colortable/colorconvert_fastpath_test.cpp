// Colour converters against a model written from the formulas that also
// keeps the conversion cache: every kind, every input raster, lines of odd
// widths converted in pieces, flat runs, few colours and noise; after every
// call the output (and the bytes around it) and the whole cache state must
// be the model's. Also the two ways of locating pixels in the grid (one at a
// time, eight at a time) against the formulas.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ColourTestFiles.h"
#include "ConvertReference.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/GridRun.h"
#include "engine/image/colortable/PixelKeys.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/RankedSpread.h"
#include "engine/image/colortable/WeighRun.h"

using colourtest::Bytes;

namespace {

using colourtest::Interpolate;
using colourtest::kGridPlane;
constexpr int kPlane = kGridPlane;

unsigned PlanesOf(char letter) {
    return colourtest::PlanesOfLetter(letter);
}

bool Is3D(char letter) {
    return colourtest::IsGrid(letter);
}

// A converter as written: pixel by pixel, the cache consulted before each
// interpolation, the bins read as they are at that moment.
struct Model {
    char letter;
    unsigned planes;
    std::uint32_t keys[4096];
    std::uint8_t values[4096][9];
    bool filled[4096] = {};
    const std::uint8_t* bins[256];

    // The initial keys are the converter's own (its empty-slot marking is
    // tested elsewhere); from then on the model keeps its own. An empty
    // slot's bytes mean nothing and are never compared.
    template <class T>
    Model(char l, const ColorConvert<T>& fresh) : letter(l), planes(PlanesOf(l)) {
        std::memcpy(keys, fresh.m_b4CacheKey, sizeof keys);
        std::memcpy(bins, fresh.m_pbBinList, sizeof bins);
    }

    // Every key, and the planes of every slot the model has filled.
    template <class T>
    ::testing::AssertionResult SameCache(const ColorConvert<T>& c) const {
        for (unsigned s = 0; s < 4096; ++s) {
            if (keys[s] != c.m_b4CacheKey[s])
                return ::testing::AssertionFailure() << "key of slot " << s << ": " << c.m_b4CacheKey[s]
                                                     << " for " << keys[s];
            for (unsigned p = 0; filled[s] && p < planes; ++p)
                if (values[s][p] != c.m_bCacheValue[s][p])
                    return ::testing::AssertionFailure() << "slot " << s << " plane " << p << ": "
                                                         << int(c.m_bCacheValue[s][p]) << " for " << int(values[s][p]);
        }
        return ::testing::AssertionSuccess();
    }

    void Pixel(int R, int G, int B, int S, std::uint8_t* out, std::size_t stride) {
        const std::uint8_t* bin = bins[S];
        if (!Is3D(letter)) {
            const int index = (3 * R + 4 * G + B) >> 3;
            for (unsigned p = 0; p < planes; ++p)
                out[p * stride] = planes == 1 ? bin[255 - index] : bin[p * 256 + index];
            return;
        }
        const unsigned slot = (R & 15) << 8 | (G & 15) << 4 | (B & 15);
        const std::uint32_t key = std::uint32_t(S) << 24 | R << 16 | G << 8 | B;
        if (keys[slot] != key) {
            keys[slot] = key;
            filled[slot] = true;
            for (unsigned p = 0; p < planes; ++p)
                values[slot][p] = static_cast<std::uint8_t>(Interpolate(bin + p * kPlane, R, G, B));
        }
        for (unsigned p = 0; p < planes; ++p) out[p * stride] = values[slot][p];
    }
};

template <class T>
struct Layout;
template <>
struct Layout<RGBInputRaster> {
    static constexpr unsigned kBytes = 3;
};
template <>
struct Layout<RGBMInputRaster> {
    static constexpr unsigned kBytes = 4;
};
template <>
struct Layout<GRAYInputRaster> {
    static constexpr unsigned kBytes = 1;
};

// A line of one of five kinds: noise, flat runs, a few colours (the cache
// hits and evicts), a smooth ramp with grain, and runs of the grid's edge
// values (0, 1, 254, 255) whose lengths step through those around the
// vector widths. RGBM selectors pick among the four bins, and now and then
// the pixel 0, 0, 0 with selector 255, whose key is the initial key of the
// cache.
Bytes MakeLine(unsigned width, unsigned bytesPerPixel, int kind, std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes line(width * bytesPerPixel);
    Bytes palette(8 * bytesPerPixel);
    for (auto& v : palette) v = static_cast<std::uint8_t>(byte(rng));
    Bytes px(bytesPerPixel);
    unsigned left = 0;
    for (unsigned i = 0; i < width; ++i) {
        switch (kind) {
            case 0:
                for (auto& v : px) v = static_cast<std::uint8_t>(byte(rng));
                break;
            case 1:
                if (left == 0) {
                    for (auto& v : px) v = static_cast<std::uint8_t>(byte(rng));
                    left = 1 + byte(rng) % 40;
                }
                --left;
                break;
            case 2:
                std::memcpy(px.data(), &palette[(byte(rng) % 8) * bytesPerPixel], bytesPerPixel);
                break;
            case 3:
                for (unsigned k = 0; k < bytesPerPixel; ++k)
                    px[k] = static_cast<std::uint8_t>((i * (k + 1)) / 3 + byte(rng) % 3);
                break;
            default: {
                static const unsigned kLengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 3, 63, 64, 65};
                static const std::uint8_t kEdges[] = {0, 1, 254, 255};
                if (left == 0) {
                    for (auto& v : px) v = kEdges[byte(rng) % 4];
                    left = kLengths[byte(rng) % 15];
                }
                --left;
                break;
            }
        }
        std::memcpy(&line[i * bytesPerPixel], px.data(), bytesPerPixel);
        if (bytesPerPixel == 4) {
            std::uint8_t& s = line[i * 4 + 3];
            if (kind != 1 && kind != 4) s = static_cast<std::uint8_t>(s % 4);
            if (byte(rng) < 4) {
                line[i * 4] = line[i * 4 + 1] = line[i * 4 + 2] = 0;
                s = 255;
            }
        }
    }
    return line;
}

template <class T>
void Check(char letter, std::mt19937& rng, bool editMidPage) {
    const unsigned planes = PlanesOf(letter);
    const unsigned bpp = Layout<T>::kBytes;
    SCOPED_TRACE(std::string("letter ") + letter + " bytes/pixel " + std::to_string(bpp));
    std::uniform_int_distribution<int> byte(0, 255);
    const std::size_t binSize = (Is3D(letter) ? kPlane : 256) * planes;
    std::vector<Bytes> bins(4, Bytes(binSize));
    for (auto& b : bins)
        for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
    std::unique_ptr<ColorConvert<T>> c(ChooseConvertFunction<T>(static_cast<tagColorAlgorithmType>(letter)));
    ASSERT_NE(nullptr, c);
    for (unsigned s = 0; s < 256; ++s) c->m_pbBinList[s] = bins[s % 4].data();
    // Bins are edited in place before the first line, as the colour
    // element's correction does.
    for (auto& b : bins)
        for (int k = 0; k < 50; ++k) b[byte(rng) * binSize / 256] ^= static_cast<std::uint8_t>(byte(rng));
    Model model(letter, *c);

    // Widths of one run and less, and of several runs with a piece over.
    for (unsigned width : {1u, 15u, 17u, 255u, 257u, 600u, 1001u, 2 * colorconvert::kRun + 3}) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE("width " + std::to_string(width) + " kind " + std::to_string(kind));
            Bytes line = MakeLine(width, bpp, kind, rng);
            const unsigned stride = width + 5;
            Bytes out(planes * stride, 0xEE);
            Bytes expect = out;
            // The line in up to three pieces, then whole again (mostly
            // from the cache).
            const unsigned cut1 = width == 1 ? 1 : 1 + byte(rng) % (width - 1);
            const unsigned cut2 = cut1 + (width - cut1) / 2;
            const unsigned pieces[][2] = {{0, cut1}, {cut1, cut2}, {cut2, width}, {0, width}};
            for (const auto& piece : pieces) {
                T raster;
                raster.m_pbLine = line.data();
                raster.m_pbNext = line.data();
                c->Convert(&raster, out.data(), piece[0], piece[1], stride);
                EXPECT_EQ(line.data() + std::size_t(piece[1] > piece[0] ? piece[1] : piece[0]) * bpp, raster.m_pbNext);
                for (unsigned i = piece[0]; i < piece[1]; ++i) {
                    const std::uint8_t* px = &line[i * bpp];
                    const int R = px[0], G = px[bpp == 1 ? 0 : 1], B = px[bpp == 1 ? 0 : 2];
                    model.Pixel(R, G, B, bpp == 4 ? px[3] : 0, &expect[i], stride);
                }
                ASSERT_EQ(expect, out) << "pixels " << piece[0] << " to " << piece[1];
                ASSERT_TRUE(model.SameCache(*c));
            }
            if (editMidPage) {
                // One-plane converters read the bin itself: an edit made
                // between lines shows at once in what is interpolated, and
                // not in what the cache still holds.
                for (auto& b : bins)
                    for (int k = 0; k < 200; ++k) b[byte(rng) * binSize / 256] = static_cast<std::uint8_t>(byte(rng));
            }
        }
    }
}

}  // namespace

TEST(ConvertFastPaths, EveryKindMatchesTheModelOutputAndCache) {
    // Each way of cutting runs down to their new pixels (the second only
    // where the processor has AVX2).
    const bool wide = colorconvert::WideRuns();
    for (bool wideRuns : {false, true}) {
        if (wideRuns && !colorconvert::HasWideLocate()) continue;
        SCOPED_TRACE(wideRuns ? "runs cut by bit sets" : "runs cut by ranks");
        colorconvert::SetWideRuns(wideRuns);
        ASSERT_EQ(wideRuns, colorconvert::WideRuns());
        std::mt19937 rng(2026);
        for (char letter : {'A', 'C', 'D', 'E', 'F', 'G', 'T', 'U', 'V', 'W', 'X', 'Y'}) {
            const bool editMidPage = PlanesOf(letter) == 1;
            Check<RGBInputRaster>(letter, rng, editMidPage);
            Check<RGBMInputRaster>(letter, rng, editMidPage);
            Check<GRAYInputRaster>(letter, rng, editMidPage);
        }
    }
    colorconvert::SetWideRuns(wide);
}

TEST(ConvertFastPaths, BothWaysOfLocatingMatchTheFormulas) {
    // Every pixel whose three values include a tie (where the choice of
    // tetrahedron is decided by the order of the tests), every grey, and
    // random pixels; the located corners and weights must give the
    // step-by-step interpolation on a random plane.
    std::mt19937 rng(77);
    Bytes plane(kPlane);
    for (auto& v : plane) v = static_cast<std::uint8_t>(rng());
    std::vector<std::uint32_t> keys;
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            keys.push_back(a << 16 | a << 8 | b);
            keys.push_back(a << 16 | b << 8 | a);
            keys.push_back(b << 16 | a << 8 | a);
        }
    for (int i = 0; i < 300000; ++i) keys.push_back(static_cast<std::uint32_t>(rng()));
    const bool wide = colorconvert::HasWideLocate();
    colorconvert::GridRun narrow, eight;
    for (std::size_t first = 0; first < keys.size(); first += colorconvert::kRun) {
        std::uint32_t run[colorconvert::kRun] = {};
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(colorconvert::kRun, keys.size() - first));
        std::copy(keys.begin() + first, keys.begin() + first + count, run);
        colorconvert::LocateRunNarrow(run, count, narrow);
        if (wide) colorconvert::LocateRunWide(run, count, eight);
        for (unsigned j = 0; j < count; ++j) {
            const int R = run[j] >> 16 & 255, G = run[j] >> 8 & 255, B = run[j] & 255;
            const int expect = Interpolate(plane.data(), R, G, B);
            ASSERT_EQ(static_cast<std::uint32_t>((R & 15) << 8 | (G & 15) << 4 | (B & 15)), narrow.slot[j]);
            for (const colorconvert::GridRun* g : {&narrow, &eight}) {
                if (g == &eight && !wide) continue;
                const std::uint8_t* c = plane.data() + g->origin[j];
                const std::uint32_t w0 = g->w01[j] & 0xFFFF, w1 = g->w01[j] >> 16;
                const std::uint32_t w2 = g->w23[j] & 0xFFFF, w3 = g->w23[j] >> 16;
                ASSERT_EQ(256u, w0 + w1 + w2 + w3) << R << "," << G << "," << B;
                const std::uint32_t sum = c[0] * w0 + c[g->c1[j]] * w1 + c[g->c2[j]] * w2 + c[307] * w3;
                ASSERT_EQ(expect, static_cast<int>(sum >> 8))
                    << R << "," << G << "," << B << (g == &eight ? " (eight at a time)" : " (one at a time)");
            }
            if (wide) {
                ASSERT_EQ(narrow.slot[j], eight.slot[j]);
                ASSERT_EQ(narrow.origin[j], eight.origin[j]);
                ASSERT_EQ(narrow.w01[j], eight.w01[j]);
                ASSERT_EQ(narrow.w23[j], eight.w23[j]);
            }
        }
    }
}

TEST(ConvertFastPaths, PixelKeysAndIndicesBothWaysFromEveryLayout) {
    // Runs of every length up to a little over sixteen pixels and a whole
    // run, each in a buffer that ends with its last pixel (a read past it
    // is an error under the address sanitizer).
    std::mt19937 rng(31);
    for (unsigned bpp : {1u, 3u, 4u}) {
        for (unsigned count = 0; count <= colorconvert::kRun; count = count < 20 ? count + 1 : count + 59) {
            SCOPED_TRACE(std::to_string(bpp) + " bytes, " + std::to_string(count) + " pixels");
            std::unique_ptr<std::uint8_t[]> line(new std::uint8_t[count * bpp + (count == 0 ? 1 : 0)]);
            for (unsigned i = 0; i < count * bpp; ++i) line[i] = static_cast<std::uint8_t>(rng());
            std::uint32_t fast[colorconvert::kRun] = {}, narrow[colorconvert::kRun] = {};
            colorconvert::KeysOfPixels(line.get(), count, bpp, fast);
            colorconvert::KeysOfPixelsNarrow(line.get(), count, bpp, narrow);
            for (unsigned j = 0; j < count; ++j) {
                const std::uint8_t* px = line.get() + j * bpp;
                const std::uint32_t R = px[0], G = px[bpp == 1 ? 0 : 1], B = px[bpp == 1 ? 0 : 2];
                const std::uint32_t S = bpp == 4 ? px[3] : 0;
                const std::uint32_t key = S << 24 | R << 16 | G << 8 | B;
                ASSERT_EQ(key, fast[j]) << j;
                ASSERT_EQ(key, narrow[j]) << j;
            }
            // The 1D index of each, times a point size.
            std::uint32_t wideIndex[colorconvert::kRun], narrowIndex[colorconvert::kRun];
            colorconvert::LuminanceIndices(fast, count, 8, wideIndex);
            colorconvert::LuminanceIndicesNarrow(fast, count, 8, narrowIndex);
            for (unsigned j = 0; j < count; ++j) {
                const std::uint32_t index = (3 * (fast[j] >> 16 & 255) + 4 * (fast[j] >> 8 & 255) + (fast[j] & 255)) >> 3;
                ASSERT_EQ(index * 8, wideIndex[j]) << j;
                ASSERT_EQ(index * 8, narrowIndex[j]) << j;
            }
        }
    }
}

TEST(ConvertFastPaths, NewPixelsOfARunBothWays) {
    // Runs of every length up to a little over sixteen and whole runs, of
    // flat stretches of random lengths (one pixel to most of a run) and of
    // few keys; the new pixels and ranks (and the bit set of new pixels) must
    // be those found one by one from the definition, whatever the keys past
    // the run hold.
    std::mt19937 rng(41);
    for (int trial = 0; trial < 400; ++trial) {
        const unsigned count = trial < 40 ? static_cast<unsigned>(trial % 20) : 1 + rng() % colorconvert::kRun;
        std::uint32_t keys[colorconvert::kRun];
        for (auto& k : keys) k = static_cast<std::uint32_t>(rng());
        const unsigned longest = trial % 3 == 0 ? 1 : trial % 3 == 1 ? 9 : 200;
        for (unsigned j = 0; j < count;) {
            const std::uint32_t key = static_cast<std::uint32_t>(rng() % (trial % 2 ? 3 : 1u << 31));
            for (unsigned n = 1 + rng() % longest; n > 0 && j < count; --n) keys[j++] = key;
        }
        std::vector<std::uint32_t> expectNews;
        std::vector<std::uint16_t> expectRank;
        for (unsigned j = 0; j < count; ++j) {
            if (j == 0 || keys[j] != keys[j - 1]) expectNews.push_back(keys[j]);
            expectRank.push_back(static_cast<std::uint16_t>(expectNews.size() - 1));
        }
        // As a bit set, both ways, and the keys it picks.
        std::uint64_t masks[2][colorconvert::kMaskWords];
        const unsigned found[2] = {colorconvert::NewPixelMask(keys, count, masks[0]),
                                   colorconvert::NewPixelMaskNarrow(keys, count, masks[1])};
        for (int way = 0; way < 2; ++way) {
            ASSERT_EQ(expectNews.size(), found[way]) << "trial " << trial;
            for (unsigned b = 0; b < 64 * colorconvert::kMaskWords; ++b) {
                const bool isNew = b < count && (b == 0 || keys[b] != keys[b - 1]);
                ASSERT_EQ(isNew, (masks[way][b / 64] >> (b % 64) & 1) != 0) << "trial " << trial << " bit " << b;
            }
        }
        std::uint32_t picked[colorconvert::kRun];
        colorconvert::KeysOfNewPixels(keys, masks[0], picked);
        ASSERT_EQ(expectNews, std::vector<std::uint32_t>(picked, picked + found[0])) << "trial " << trial;
        for (bool wide : {true, false}) {
            std::uint32_t news[colorconvert::kRun + 8];
            std::uint16_t rank[colorconvert::kRun];
            const unsigned n = wide ? colorconvert::NewPixels(keys, count, news, rank)
                                    : colorconvert::NewPixelsNarrow(keys, count, news, rank);
            ASSERT_EQ(expectNews.size(), n) << "trial " << trial << (wide ? " (fast)" : " (narrow)");
            ASSERT_EQ(expectNews, std::vector<std::uint32_t>(news, news + n)) << "trial " << trial;
            ASSERT_EQ(expectRank, std::vector<std::uint16_t>(rank, rank + count)) << "trial " << trial;
        }
    }
}

namespace {

// Runs cut down to their new pixels, spread back one pixel at a time by
// ranks (the portable way) and by shuffles from the bit set of new pixels
// (where the processor has AVX2), against
// the definition: plane p of pixel j is byte p of new pixel rank[j]. Runs of
// every length up to past two shuffle steps and near a whole run, stretches
// of repeats from one pixel to the whole run, into planes of a stride that
// is not a multiple of eight, with guard bytes around each plane.
template <unsigned N, unsigned Point>
void CheckRankedSpread(std::mt19937& rng) {
    SCOPED_TRACE(std::to_string(N) + " planes, " + std::to_string(Point) + " bytes a point");
    using colorconvert::kRun;
    std::vector<unsigned> counts;
    for (unsigned c = 0; c <= 70; ++c) counts.push_back(c);
    for (unsigned c : {95u, 96u, 97u, 127u, 128u, 129u, 200u, 240u, 241u, 254u, 255u, 256u, 257u, kRun - 1, kRun})
        counts.push_back(c);
    for (unsigned count : counts) {
        for (unsigned longest : {1u, 2u, 5u, 16u, 17u, 40u, kRun}) {
            std::uint16_t rank[kRun];
            unsigned newCount = 0;
            for (unsigned j = 0; j < count;) {
                ++newCount;
                for (unsigned n = 1 + rng() % longest; n > 0 && j < count; --n)
                    rank[j++] = static_cast<std::uint16_t>(newCount - 1);
            }
            // As much of it as the converters hold: a read past that is
            // caught.
            Bytes fresh(kRun * Point + (Point == 1 ? colorconvert::kRankedSlack : 0));
            for (auto& v : fresh) v = static_cast<std::uint8_t>(rng());
            const std::size_t stride = count + 3 + rng() % 9, lead = 5;
            Bytes expect(N * stride + 2 * lead, 0xEE);
            for (unsigned p = 0; p < N; ++p)
                for (unsigned j = 0; j < count; ++j) expect[lead + p * stride + j] = fresh[rank[j] * Point + p];
            Bytes narrow(expect.size(), 0xEE);
            colorconvert::SpreadRankedNarrow<N, Point>(fresh.data(), rank, count, narrow.data() + lead, stride);
            ASSERT_EQ(expect, narrow) << count << " pixels, " << newCount << " new (one at a time)";
            if (!colorconvert::HasWideLocate()) continue;
            // The bit set of the same run, with the spare word.
            std::uint64_t mask[colorconvert::kMaskWords] = {};
            for (unsigned j = 0; j < count; ++j)
                if (j == 0 || rank[j] != rank[j - 1]) mask[j / 64] |= std::uint64_t(1) << (j % 64);
            Bytes wide(expect.size(), 0xEE);
            colorconvert::SpreadMaskedWide<N, Point>(fresh.data(), newCount, mask, count, wide.data() + lead, stride);
            ASSERT_EQ(expect, wide) << count << " pixels, " << newCount << " new (by shuffles)";
        }
    }
}

}  // namespace

TEST(ConvertFastPaths, RunsOfRepeatsSpreadBothWays) {
    std::mt19937 rng(53);
    CheckRankedSpread<1, 1>(rng);
    CheckRankedSpread<3, 4>(rng);
    CheckRankedSpread<4, 4>(rng);
    CheckRankedSpread<6, 8>(rng);
    CheckRankedSpread<7, 8>(rng);
    CheckRankedSpread<9, 16>(rng);
}

TEST(ConvertFastPaths, KeysAndNewPixelsOfALineBothWays) {
    // Every run length up to 70 and those around 96, 128 and a whole run,
    // of stretches from one pixel (every pixel new) to the whole run, from
    // a buffer that ends with the run's last pixel; the keys, the bit set
    // with its spare word, the new pixels' keys and their count must be
    // those of the definition, both ways.
    std::mt19937 rng(67);
    std::vector<unsigned> counts;
    for (unsigned c = 0; c <= 70; ++c) counts.push_back(c);
    for (unsigned c : {95u, 96u, 97u, 127u, 128u, 129u, 200u, 255u, 256u, 257u}) counts.push_back(c);
    counts.push_back(colorconvert::kRun - 1);
    counts.push_back(colorconvert::kRun);
    for (unsigned bpp : {1u, 3u, 4u}) {
        for (unsigned count : counts) {
            for (unsigned longest : {1u, 2u, 7u, 9u, 64u, colorconvert::kRun}) {
                SCOPED_TRACE(std::to_string(bpp) + " bytes, " + std::to_string(count) + " pixels, stretches up to " +
                             std::to_string(longest));
                std::unique_ptr<std::uint8_t[]> line(new std::uint8_t[count * bpp + (count == 0 ? 1 : 0)]);
                for (unsigned j = 0; j < count;) {
                    std::uint8_t px[4];
                    for (auto& v : px) v = static_cast<std::uint8_t>(rng() % (longest == 1 ? 256 : 3));
                    for (unsigned n = 1 + rng() % longest; n > 0 && j < count; --n, ++j)
                        std::memcpy(&line[j * bpp], px, bpp);
                }
                std::vector<std::uint32_t> expectKeys, expectNews;
                std::uint64_t expectMask[colorconvert::kMaskWords] = {};
                for (unsigned j = 0; j < count; ++j) {
                    const std::uint8_t* px = &line[j * bpp];
                    const std::uint32_t S = bpp == 4 ? px[3] : 0;
                    expectKeys.push_back(S << 24 | std::uint32_t(px[0]) << 16 |
                                         std::uint32_t(px[bpp == 1 ? 0 : 1]) << 8 | px[bpp == 1 ? 0 : 2]);
                    if (j == 0 || expectKeys[j] != expectKeys[j - 1]) {
                        expectNews.push_back(expectKeys[j]);
                        expectMask[j / 64] |= std::uint64_t(1) << (j % 64);
                    }
                }
                for (bool wide : {true, false}) {
                    if (wide && !colorconvert::HasWideLocate()) continue;
                    std::uint32_t keys[colorconvert::kRun], news[colorconvert::kRun + 8];
                    std::uint64_t mask[colorconvert::kMaskWords];
                    std::memset(mask, 0xA5, sizeof mask);
                    const unsigned n =
                        wide ? colorconvert::KeysAndNewPixels(line.get(), count, bpp, keys, mask, news)
                             : colorconvert::KeysAndNewPixelsNarrow(line.get(), count, bpp, keys, mask, news);
                    const char* way = wide ? " (eight at a time)" : " (one at a time)";
                    ASSERT_EQ(expectKeys, std::vector<std::uint32_t>(keys, keys + count)) << way;
                    ASSERT_EQ(expectNews.size(), n) << way;
                    ASSERT_EQ(expectNews, std::vector<std::uint32_t>(news, news + n)) << way;
                    for (unsigned w = 0; w < colorconvert::kMaskWords; ++w)
                        ASSERT_EQ(expectMask[w], mask[w]) << "word " << w << way;
                }
            }
        }
    }
}

namespace {

// Flat stretches of a few colours that share one slot (the same low four
// bits of R, G and B), so that the new pixels of a run evict each other.
Bytes SharedSlotLine(unsigned width, unsigned bytesPerPixel, std::mt19937& rng) {
    Bytes line(width * bytesPerPixel);
    const unsigned low = rng() % 16;
    std::uint8_t px[3] = {};
    for (unsigned i = 0, left = 0; i < width; ++i, --left) {
        if (left == 0) {
            for (auto& v : px) v = static_cast<std::uint8_t>(low + 16 * (rng() % 3));
            left = 1 + rng() % 6;
        }
        std::memcpy(&line[i * bytesPerPixel], px, bytesPerPixel);
    }
    return line;
}

// Lines of the kinds whose runs are cut down to their new pixels (flat
// stretches, a few colours, edge values, colours that share a slot), each
// line converted whole and then again (its new pixels now mostly in the
// cache), against the model after every call.
template <class T>
void CheckCutRuns(char letter, const std::vector<unsigned>& widths, std::mt19937& rng) {
    const unsigned planes = PlanesOf(letter);
    const unsigned bpp = Layout<T>::kBytes;
    SCOPED_TRACE(std::string("letter ") + letter + " bytes/pixel " + std::to_string(bpp));
    Bytes bin(kPlane * planes);
    for (auto& v : bin) v = static_cast<std::uint8_t>(rng());
    std::unique_ptr<ColorConvert<T>> c(ChooseConvertFunction<T>(static_cast<tagColorAlgorithmType>(letter)));
    ASSERT_NE(nullptr, c);
    for (auto& b : c->m_pbBinList) b = bin.data();
    Model model(letter, *c);
    for (unsigned width : widths) {
        for (int kind : {1, 2, 4, 5}) {
            SCOPED_TRACE("width " + std::to_string(width) + " kind " + std::to_string(kind));
            const Bytes line = kind == 5 ? SharedSlotLine(width, bpp, rng) : MakeLine(width, bpp, kind, rng);
            for (int pass = 0; pass < 2; ++pass) {
                Bytes out(planes * (width + 3), 0xEE);
                Bytes expect = out;
                T raster;
                raster.m_pbLine = const_cast<std::uint8_t*>(line.data());
                raster.m_pbNext = raster.m_pbLine;
                c->Convert(&raster, out.data(), 0, width, width + 3);
                for (unsigned i = 0; i < width; ++i) {
                    const std::uint8_t* px = &line[i * bpp];
                    model.Pixel(px[0], px[bpp == 1 ? 0 : 1], px[bpp == 1 ? 0 : 2], 0, &expect[i], width + 3);
                }
                ASSERT_EQ(expect, out) << "pass " << pass;
                ASSERT_TRUE(model.SameCache(*c)) << "pass " << pass;
            }
        }
    }
}

}  // namespace

TEST(ConvertFastPaths, CutRunsOfEveryWidthMatchTheModel) {
    // The grids of three to eight planes: rows of every width from 1 to 40,
    // rows at and around the length of a run and a 600-dpi Letter row, for
    // each way of cutting runs.
    std::vector<unsigned> widths;
    for (unsigned w = 1; w <= 40; ++w) widths.push_back(w);
    for (unsigned w : {colorconvert::kRun - 1, colorconvert::kRun, colorconvert::kRun + 1}) widths.push_back(w);
    widths.push_back(5100);
    const bool wide = colorconvert::WideRuns();
    for (bool wideRuns : {false, true}) {
        if (wideRuns && !colorconvert::HasWideLocate()) continue;
        SCOPED_TRACE(wideRuns ? "runs cut by bit sets" : "runs cut by ranks");
        colorconvert::SetWideRuns(wideRuns);
        std::mt19937 rng(79);
        for (char letter : {'U', 'V', 'W', 'X'}) {
            CheckCutRuns<RGBInputRaster>(letter, widths, rng);
            CheckCutRuns<GRAYInputRaster>(letter, widths, rng);
        }
    }
    colorconvert::SetWideRuns(wide);
}

TEST(ConvertFastPaths, AFreshConverterAfterADenserPageConvertsAsTheModel) {
    // A converter leaves its slots as it finds them: one made where another
    // has just filled every slot with its own bytes (a page of noise through
    // other bins) must convert a page as the model does from empty slots.
    std::mt19937 rng(83);
    for (char letter : {'T', 'U', 'V', 'W', 'X', 'Y'}) {
        SCOPED_TRACE(std::string("letter ") + letter);
        const unsigned planes = PlanesOf(letter);
        Bytes dense(kPlane * planes), bin(kPlane * planes);
        for (auto& v : dense) v = static_cast<std::uint8_t>(rng());
        for (auto& v : bin) v = static_cast<std::uint8_t>(rng());
        const unsigned width = 600;
        Bytes out(planes * width);
        {
            std::unique_ptr<ColorConvert<RGBInputRaster>> first(
                ChooseConvertFunction<RGBInputRaster>(static_cast<tagColorAlgorithmType>(letter)));
            for (auto& b : first->m_pbBinList) b = dense.data();
            for (int y = 0; y < 40; ++y) {
                const Bytes line = MakeLine(width, 3, 0, rng);
                RGBInputRaster raster;
                raster.m_pbLine = raster.m_pbNext = const_cast<std::uint8_t*>(line.data());
                first->Convert(&raster, out.data(), 0, width, width);
            }
        }
        std::unique_ptr<ColorConvert<RGBInputRaster>> c(
            ChooseConvertFunction<RGBInputRaster>(static_cast<tagColorAlgorithmType>(letter)));
        for (auto& b : c->m_pbBinList) b = bin.data();
        for (unsigned s = 1; s < 4096; ++s) ASSERT_EQ(0xFF000000u, c->m_b4CacheKey[s]);
        Model model(letter, *c);
        for (int kind = 0; kind < 5; ++kind) {
            const Bytes line = MakeLine(width, 3, kind, rng);
            Bytes expect(planes * width);
            RGBInputRaster raster;
            raster.m_pbLine = raster.m_pbNext = const_cast<std::uint8_t*>(line.data());
            c->Convert(&raster, out.data(), 0, width, width);
            for (unsigned i = 0; i < width; ++i)
                model.Pixel(line[i * 3], line[i * 3 + 1], line[i * 3 + 2], 0, &expect[i], width);
            ASSERT_EQ(expect, out) << "kind " << kind;
            ASSERT_TRUE(model.SameCache(*c)) << "kind " << kind;
        }
    }
}

TEST(ConvertFastPaths, RunsWeighedFromTheGridBothWays) {
    // Located runs of every length up to 70 and around 96, 128 and a whole
    // run, of random pixels and of pixels that share slots (so that later
    // pixels evict earlier ones), from a random grid of four- and
    // eight-byte points: each byte of each point must be the tetrahedral
    // interpolation of that byte's plane, and the cache afterwards (every
    // key and every byte) the same both ways, as if pixel after pixel had
    // written its slot.
    using colorconvert::kRun;
    std::mt19937 rng(89);
    std::vector<unsigned> counts;
    for (unsigned c = 0; c <= 70; ++c) counts.push_back(c);
    for (unsigned c : {95u, 96u, 97u, 127u, 128u, 129u, 255u, 256u, 257u, kRun - 1, kRun}) counts.push_back(c);
    for (unsigned pointBytes : {4u, 8u}) {
        Bytes grid(std::size_t(kPlane) * pointBytes);
        for (auto& v : grid) v = static_cast<std::uint8_t>(rng());
        std::vector<Bytes> planes(pointBytes, Bytes(kPlane));
        for (unsigned p = 0; p < pointBytes; ++p)
            for (int c = 0; c < kPlane; ++c) planes[p][c] = grid[c * pointBytes + p];
        for (unsigned count : counts) {
            for (bool shared : {false, true}) {
                SCOPED_TRACE(std::to_string(pointBytes) + " bytes a point, " + std::to_string(count) + " pixels" +
                             (shared ? ", shared slots" : ""));
                std::uint32_t keys[kRun] = {};
                for (unsigned u = 0; u < count; ++u) {
                    keys[u] = static_cast<std::uint32_t>(rng()) & 0xFFFFFFu;
                    if (shared) keys[u] = (keys[u] & 0x303030u) | 0x050505u;
                }
                colorconvert::GridRun cells;
                colorconvert::LocateRunNarrow(keys, count, cells);
                std::vector<std::uint32_t> cacheKeys[2];
                std::vector<std::array<std::uint8_t, 9>> cacheValues[2];
                Bytes fresh[2];
                for (int way = 0; way < 2; ++way) {
                    cacheKeys[way].assign(4096, 0);
                    cacheValues[way].resize(4096);
                    std::mt19937 same(count);
                    for (auto& k : cacheKeys[way]) k = static_cast<std::uint32_t>(same());
                    for (auto& v : cacheValues[way])
                        for (auto& b : v) b = static_cast<std::uint8_t>(same());
                    // As much as the converters hold, so that a write past
                    // the run's points is caught.
                    fresh[way].assign(kRun * pointBytes, 0xEE);
                }
                auto* values0 = reinterpret_cast<unsigned char(*)[9]>(cacheValues[0].data());
                auto* values1 = reinterpret_cast<unsigned char(*)[9]>(cacheValues[1].data());
                colorconvert::WeighRunNarrow(pointBytes, grid.data(), cells, keys, count, fresh[0].data(),
                                             cacheKeys[0].data(), values0);
                const bool wide = colorconvert::HasWideLocate();
                if (wide)
                    colorconvert::WeighRunWide(pointBytes, grid.data(), cells, keys, count, fresh[1].data(),
                                               cacheKeys[1].data(), values1);
                std::vector<std::uint32_t> expectKeys = cacheKeys[0];
                for (unsigned u = 0; u < count; ++u) {
                    const int R = keys[u] >> 16 & 255, G = keys[u] >> 8 & 255, B = keys[u] & 255;
                    for (unsigned p = 0; p < pointBytes; ++p) {
                        const int expect = Interpolate(planes[p].data(), R, G, B);
                        ASSERT_EQ(expect, fresh[0][u * pointBytes + p]) << "pixel " << u << " byte " << p;
                        if (wide) {
                            ASSERT_EQ(expect, fresh[1][u * pointBytes + p]) << "pixel " << u << " byte " << p;
                        }
                    }
                }
                for (unsigned b = count * pointBytes; b < kRun * pointBytes; ++b) {
                    ASSERT_EQ(0xEE, fresh[0][b]) << "byte " << b << " past the run";
                    if (wide) {
                        ASSERT_EQ(0xEE, fresh[1][b]) << "byte " << b << " past the run";
                    }
                }
                // The last pixel of each slot stays there.
                std::vector<int> last(4096, -1);
                for (unsigned u = 0; u < count; ++u) last[cells.slot[u]] = static_cast<int>(u);
                for (unsigned s = 0; s < 4096; ++s) {
                    if (last[s] < 0) continue;
                    ASSERT_EQ(keys[last[s]], cacheKeys[0][s]) << "slot " << s;
                    for (unsigned p = 0; p < pointBytes; ++p)
                        ASSERT_EQ(fresh[0][last[s] * pointBytes + p], cacheValues[0][s][p]) << "slot " << s;
                }
                if (wide) {
                    ASSERT_EQ(cacheKeys[0], cacheKeys[1]);
                    ASSERT_EQ(cacheValues[0], cacheValues[1]);
                }
            }
        }
    }
}
