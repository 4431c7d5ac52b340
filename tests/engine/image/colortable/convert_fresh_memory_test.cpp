// Converters never let a byte they did not write reach their output: the
// converter object, its cache and its re-laid grids are taken from the heap
// as they come, and its run buffers from the stack. The test binary replaces
// the global operator new with one that fills every block with a byte the
// test chooses, and the stack below each call is painted with the same
// byte; the same lines through converters made over different fills must
// give the same output bytes and the same cache keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "ColourTestFiles.h"
#include "ConvertReference.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/GridRun.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/PixelKeys.h"

namespace {
unsigned char g_fill = 0;  // the byte every new block starts with
}  // namespace

namespace {
// A block of size bytes (at least one) filled with g_fill, or null.
void* Filled(std::size_t size) noexcept {
    void* block = std::malloc(size > 0 ? size : 1);
    if (block != nullptr) std::memset(block, g_fill, size);
    return block;
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* block = Filled(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Filled(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Filled(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using colourtest::Bytes;

// Leaves the stack below the caller's frame filled with fill, deeper than
// the converters' run buffers reach.
__attribute__((noinline)) void PaintStack(unsigned char fill) {
    volatile unsigned char area[96 * 1024];
    for (auto& b : area) b = fill;
}

// A line of noise, of flat stretches (runs cut down to their new pixels),
// or of a few colours; selectors pick among the bins, and now and then a
// pixel is 0, 0, 0 with selector 255 (the key an empty slot starts with).
Bytes MakeLine(unsigned width, unsigned bpp, int kind, std::mt19937& rng) {
    Bytes line(std::size_t(width) * bpp);
    unsigned char px[4] = {};
    for (unsigned i = 0, left = 0; i < width; ++i) {
        if (kind == 0 || left == 0) {
            for (auto& v : px) v = static_cast<unsigned char>(kind == 2 ? 85 * (rng() % 4) : rng());
            px[3] %= 3;
            left = 1 + rng() % (kind == 1 ? 40 : 3);
        }
        --left;
        std::memcpy(&line[std::size_t(i) * bpp], px, bpp);
        if (bpp == 4 && rng() % 64 == 0) {
            std::memset(&line[std::size_t(i) * 4], 0, 3);
            line[std::size_t(i) * 4 + 3] = 255;
        }
    }
    return line;
}

// Everything a converter made over fill gives for the same lines: each
// output with the bytes around it, then the cache keys.
template <class T>
Bytes Outputs(char letter, unsigned char fill, const std::vector<Bytes>& bins, const std::vector<Bytes>& lines,
              const std::vector<unsigned>& widths) {
    const unsigned planes = colourtest::PlanesOfLetter(letter);
    g_fill = fill;
    std::unique_ptr<ColorConvert<T>> c(ChooseConvertFunction<T>(static_cast<tagColorAlgorithmType>(letter)));
    g_fill = 0;
    if (c == nullptr) return {};
    for (unsigned s = 0; s < 256; ++s) c->m_pbBinList[s] = const_cast<std::uint8_t*>(bins[s % bins.size()].data());
    Bytes all;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const unsigned width = widths[n], stride = width + 3;
        Bytes out(std::size_t(planes) * stride, 0xEE);
        T raster;
        raster.m_pbLine = raster.m_pbNext = const_cast<std::uint8_t*>(lines[n].data());
        PaintStack(fill);
        c->Convert(&raster, out.data(), 0, width, stride);
        all.insert(all.end(), out.begin(), out.end());
    }
    const auto* keys = reinterpret_cast<const unsigned char*>(c->m_b4CacheKey);
    all.insert(all.end(), keys, keys + sizeof c->m_b4CacheKey);
    return all;
}

template <class T>
void Check(char letter, std::mt19937& rng) {
    SCOPED_TRACE(std::string("letter ") + letter + ", " + std::to_string(T::kBytesPerPixel) + " bytes a pixel");
    const unsigned planes = colourtest::PlanesOfLetter(letter);
    std::vector<Bytes> bins(3, Bytes((colourtest::IsGrid(letter) ? colourtest::kGridPlane : 256) * planes));
    for (auto& b : bins)
        for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    // Short rows (the last step of eight redone over the whole row), rows
    // of whole steps, and rows at and around the length of a run.
    using colorconvert::kRun;
    std::vector<unsigned> widths;
    std::vector<Bytes> lines;
    for (unsigned width : {1u, 7u, 8u, 9u, 16u, 17u, 40u, kRun - 1, kRun, kRun + 1, 2 * kRun + 3}) {
        for (int kind = 0; kind < 3; ++kind) {
            widths.push_back(width);
            lines.push_back(MakeLine(width, T::kBytesPerPixel, kind, rng));
        }
    }
    const Bytes zeros = Outputs<T>(letter, 0x00, bins, lines, widths);
    ASSERT_FALSE(zeros.empty());
    for (unsigned char fill : {0xFF}) {
        const Bytes other = Outputs<T>(letter, fill, bins, lines, widths);
        ASSERT_EQ(zeros.size(), other.size());
        std::size_t first = 0;
        while (first < zeros.size() && zeros[first] == other[first]) ++first;
        ASSERT_EQ(zeros.size(), first) << "byte " << first << " differs over fill " << int(fill);
    }
}

}  // namespace

TEST(ConvertFreshMemory, NoUnwrittenByteReachesTheOutputOrTheKeys) {
    const bool wide = colorconvert::WideRuns();
    for (bool wideRuns : {false, true}) {
        if (wideRuns && !colorconvert::HasWideLocate()) continue;
        SCOPED_TRACE(wideRuns ? "runs cut by bit sets" : "runs cut by ranks");
        colorconvert::SetWideRuns(wideRuns);
        std::mt19937 rng(97);
        for (char letter : {'A', 'C', 'D', 'E', 'F', 'G', 'T', 'U', 'V', 'W', 'X', 'Y'}) {
            Check<RGBInputRaster>(letter, rng);
            Check<RGBMInputRaster>(letter, rng);
            Check<GRAYInputRaster>(letter, rng);
        }
    }
    colorconvert::SetWideRuns(wide);
}
