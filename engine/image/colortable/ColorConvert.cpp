// The 1D and 3D converters; see ColorConvert.h.
#include "engine/image/colortable/ColorConvert.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/image/colortable/GridRun.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/PixelKeys.h"
#include "engine/image/colortable/PlaneSpread.h"
#include "engine/image/colortable/RankedSpread.h"
#include "engine/image/colortable/WeighRun.h"

namespace {

constexpr unsigned kSlots = 4096;
constexpr VCOM::Byte4Type kEmptyKey = 0xFF000000u;

constexpr unsigned kGridPoints = 4913;

// The four corners of a tetrahedron (c000 at c000, the others o1, o2 and
// 307 points on) weighed and summed, for one plane of a planar bin: each
// product is at most 255 * 256 and the weights add up to 256, so the sum is
// exact and at most 65280; the byte is the sum >> 8.
inline unsigned char WeighPlane(const unsigned char* c000, unsigned o1, unsigned o2, std::uint32_t w01,
                                std::uint32_t w23) {
    const std::uint32_t sum = c000[0] * (w01 & 0xFFFFu) + c000[o1] * (w01 >> 16) + c000[o2] * (w23 & 0xFFFFu) +
                              c000[307] * (w23 >> 16);
    return static_cast<unsigned char>(sum >> 8);
}

}  // namespace

template <class T>
ColorConvert<T>::ColorConvert() {
    for (unsigned s = 0; s < kSlots; ++s) m_b4CacheKey[s] = kEmptyKey;
    // 0xFF000000 is also the key of pixel 0, 0, 0 with selector 255, whose
    // slot is 0: slot 0 starts with a key of slot 1 instead.
    m_b4CacheKey[0] = kEmptyKey | 1u;
    // A key is written with its slot's bytes, and a slot's bytes only
    // count once its key matches (where they are read on a miss too, a mask
    // of zeros drops them): they are left as they come, so that the cache's
    // pages are touched when slots are first filled.
    for (auto& bin : m_pbBinList) bin = nullptr;
}

template <unsigned N, unsigned Points>
const unsigned char* PointMajorBins<N, Points>::For(unsigned char* const* binList, unsigned char selector) {
    if (const unsigned char* made = m_apGrid[selector]) return made;
    const unsigned char* bin = binList[selector];
    if (bin == nullptr) return nullptr;
    // Selectors share bins: a bin is re-laid once.
    for (unsigned s = 0; s < 256; ++s) {
        if (m_apGrid[s] != nullptr && binList[s] == bin) return m_apGrid[selector] = m_apGrid[s];
    }
    // Every byte is written once: the planes, then zeros.
    unsigned char* grid = new (std::nothrow) unsigned char[kNinthAt + (kNinthApart ? Points : 0)];
    if (grid == nullptr) return nullptr;
    for (unsigned c = 0; c < Points; ++c)
        for (unsigned p = 0; p < kPointBytes; ++p)
            grid[c * kPointBytes + p] = p < kPlanesInPoints ? bin[p * Points + c] : 0;
    if (kNinthApart) std::memcpy(grid + kNinthAt, bin + 8 * Points, Points);
    m_apOwned[selector].reset(grid);
    return m_apGrid[selector] = grid;
}

namespace {

// The run buffers (at most 16 bytes a pixel) stay on the stack.
using colorconvert::kRun;

inline unsigned LuminanceIndex(unsigned char r, unsigned char g, unsigned char b) {
    return (3u * r + 4u * g + b) >> 3;
}

}  // namespace

template <class T, unsigned N>
void ColorConvert1D<T, N>::ConvertPlanar(const unsigned char* px, unsigned char* out, unsigned int start,
                                         unsigned int end, unsigned int stride) {
    // The output never overlaps the bins or the converter.
    unsigned char* __restrict planes = out;
    unsigned char r, g, b, s;
    for (unsigned int i = start; i < end; ++i, px += T::kBytesPerPixel) {
        T::Decode(px, &r, &g, &b, &s);
        const unsigned char* bin = this->m_pbBinList[s];
        const unsigned index = LuminanceIndex(r, g, b);
        if (N == 1) {
            planes[i] = bin[255 - index];
        } else {
            unsigned char* o = planes + i;
            for (unsigned p = 0; p < N; ++p, o += stride) *o = bin[p * 256 + index];
        }
    }
}

template <class T, unsigned N>
void ColorConvert1D<T, N>::Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                                   unsigned int stride) {
    raster->T::Offset(start);
    if (start >= end) return;
    // The line is walked with a local pointer: the output bytes may alias
    // anything, so a position kept in the raster would be stored and read
    // back at every pixel. The raster is left where its reads would leave it.
    const unsigned char* px = raster->m_pbNext;
    raster->m_pbNext = const_cast<unsigned char*>(px + std::size_t(end - start) * T::kBytesPerPixel);
    if (N == 1) return ConvertPlanar(px, out, start, end, stride);

    // Several planes: each pixel's planes with one load from the re-laid
    // bin into a run, which is then spread over the planes.
    using Table = PointMajorBins<N, 256>;
    constexpr unsigned kBytes = Table::kPointBytes;
    alignas(16) unsigned char run[kRun * kBytes];
    alignas(32) VCOM::Byte4Type keys[kRun];
    alignas(32) std::uint32_t at[kRun];  // of each pixel's point in the table
    // Only RGBM pixels carry a selector; the others all use entry 0.
    constexpr bool kOneBin = T::kBytesPerPixel != 4;
    // Nine planes: the ninth is written pixel by pixel from its own table.
    unsigned char* const ninth = Table::kNinthApart ? out + std::size_t(8) * stride : out;
    unsigned lastSelector = 256;
    const unsigned char* table = nullptr;
    for (unsigned int first = start; first < end; first += kRun) {
        const unsigned count = std::min(kRun, end - first);
        colorconvert::KeysOfPixels(px, count, T::kBytesPerPixel, keys);
        std::fill(keys + count, keys + std::min(kRun, (count + 7) & ~7u), 0u);
        colorconvert::LuminanceIndices(keys, count, kBytes, at);
        for (unsigned j = 0; j < count; ++j) {
            const unsigned selector = kOneBin ? 0 : keys[j] >> 24;
            if (selector != lastSelector) {
                table = m_bins.For(this->m_pbBinList, static_cast<unsigned char>(selector));
                lastSelector = selector;
                if (table == nullptr) {
                    ConvertPlanar(px, out, first, first + j, stride);
                    return ConvertPlanar(px + std::size_t(j) * T::kBytesPerPixel, out, first + j, end, stride);
                }
            }
            std::memcpy(run + j * kBytes, table + at[j], kBytes);
            if (Table::kNinthApart) ninth[first + j] = table[Table::kNinthAt + at[j] / kBytes];
        }
        px += std::size_t(count) * T::kBytesPerPixel;
        colorconvert::Spread<Table::kPlanesInPoints, kBytes>(run, count, out + first, stride);
    }
}

template <class T, unsigned N>
void ColorConvert3D<T, N>::InterpolateRun(const VCOM::Byte4Type* news, unsigned newCount,
                                          const colorconvert::GridRun& cells, unsigned char* fresh,
                                          unsigned& lastSelectorIo, const unsigned char*& gridIo, bool& planarReadIo,
                                          bool staleSlots) {
    using Grid = PointMajorBins<N, kGridPoints>;
    constexpr unsigned kGridBytes = Grid::kPointBytes;
    constexpr unsigned kBytes = N == 1 ? 1 : N == 9 ? 16 : kGridBytes;
    constexpr bool kOneBin = T::kBytesPerPixel != 4;
    // One re-laid grid of up to eight planes for every pixel (and nothing
    // to take from the slots): the common case, two pixels at a time.
    if (kOneBin && N > 1 && N <= 8 && gridIo != nullptr && !planarReadIo) {
        colorconvert::WeighRun(kGridBytes, gridIo, cells, news, newCount, fresh, this->m_b4CacheKey,
                               this->m_bCacheValue);
        return;
    }
    // Kept in locals while the cache's byte stores go on.
    unsigned lastSelector = lastSelectorIo;
    const unsigned char* grid = gridIo;
    bool planarRead = planarReadIo;
    // The bin of entry 0, read once: the cache's stores below could
    // otherwise be taken to change the bin list.
    const unsigned char* const firstBin = this->m_pbBinList[0];
    for (unsigned u = 0; u < newCount; ++u) {
        unsigned char* v = fresh + u * kBytes;
        const VCOM::Byte4Type key = news[u];
        const unsigned selector = kOneBin ? 0 : key >> 24;
        const unsigned origin = cells.origin[u];
        if (N > 1 && !kOneBin && selector != lastSelector) {
            grid = m_bins.For(this->m_pbBinList, static_cast<unsigned char>(selector));
            lastSelector = selector;
        }
        if (N > 1 && grid != nullptr) {
            colorconvert::WeighPoints<kGridBytes>(grid + origin * kGridBytes, cells.c1[u] * kGridBytes,
                                    cells.c2[u] * kGridBytes, cells.w01[u], cells.w23[u], v);
            if (Grid::kNinthApart)
                v[8] = WeighPlane(grid + Grid::kNinthAt + origin, cells.c1[u], cells.c2[u], cells.w01[u],
                                  cells.w23[u]);
        } else {
            // A planar bin (a converter of one plane, or no re-laid bin
            // to be had), with zeros after the planes as a re-laid bin
            // gives.
            if (N > 1) {
                std::memset(v, 0, kBytes);
                planarRead = true;
            }
            const unsigned char* plane = (kOneBin ? firstBin : this->m_pbBinList[selector]) + origin;
            for (unsigned p = 0; p < N; ++p, plane += kGridPoints)
                v[p] = WeighPlane(plane, cells.c1[u], cells.c2[u], cells.w01[u], cells.w23[u]);
        }
        const unsigned slot = cells.slot[u];
        unsigned char* cached = this->m_bCacheValue[slot];
        if ((N == 1 && staleSlots) || planarRead) {
            // All ones on a hit.
            const std::uint64_t hit = -static_cast<std::uint64_t>(this->m_b4CacheKey[slot] == key);
            for (unsigned p = 0; p < N; ++p)
                v[p] = static_cast<unsigned char>((cached[p] & hit) | (v[p] & ~hit));
        }
        this->m_b4CacheKey[slot] = key;
        // Past the N planes a slot's bytes are zero, as are those of
        // every interpolated point: whole words are stored.
        if (N == 1) {
            cached[0] = v[0];
        } else if (N <= 4) {
            std::memcpy(cached, v, 4);
        } else {
            std::memcpy(cached, v, 8);
            if (N == 9) cached[8] = v[8];
        }
    }
    lastSelectorIo = lastSelector;
    gridIo = grid;
    planarReadIo = planarRead;
}

template <class T, unsigned N>
void ColorConvert3D<T, N>::Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                                   unsigned int stride) {
    raster->T::Offset(start);
    if (start >= end) return;
    const unsigned char* px = raster->m_pbNext;  // as in the 1D converters
    // A run is converted in passes. The keys of its pixels come first; the
    // pixels are then located in the grid all at once, and interpolated and
    // passed through the cache one after the other in pixel order. In a run
    // where many pixels repeat the one before (flat fills), only the new
    // ones go through: a repeated pixel would find the pixel before's key
    // and bytes in the slot and leave the slot as it is, so it just takes
    // the bytes at the end.
    //
    // Every pixel is interpolated, hit or not: a hit is no branch that
    // photos would make unpredictable. Where the interpolation reads the
    // converter's own re-laid bin, which never changes, a slot's bytes are
    // always what interpolating its pixel gives, so the pixel keeps its
    // interpolated bytes and the slot only takes the key and the bytes.
    // Where it reads a planar bin, which the caller may have changed since
    // the slot was filled, the slot's bytes are taken on a hit, chosen by
    // masks; the one-plane converter of a raster without selectors skips
    // that for as long as its bin is seen unchanged at every line.
    using Grid = PointMajorBins<N, kGridPoints>;
    constexpr unsigned kGridBytes = Grid::kPointBytes;
    // Bytes per pixel in the runs.
    constexpr unsigned kBytes = N == 1 ? 1 : N == 9 ? 16 : kGridBytes;
    // One for each new pixel; one byte a pixel is also the plane that the
    // shuffles of a cut run read, past its last new pixel.
    alignas(16) unsigned char fresh[kRun * kBytes + (kBytes == 1 ? colorconvert::kRankedSlack : 0)];
    alignas(32) VCOM::Byte4Type keys[kRun];
    alignas(32) VCOM::Byte4Type newKeys[kRun + 8];  // a flat run's new pixels
    std::uint16_t rank[kRun];  // of each pixel, the new pixel whose bytes it takes
    std::uint64_t newMask[colorconvert::kMaskWords];  // or the new pixels as a bit set
    const bool wideRuns = colorconvert::WideRuns();
    alignas(32) colorconvert::GridRun cells;
    // The re-laid bin of the last selector: most lines use one.
    unsigned lastSelector = 256;
    const unsigned char* grid = nullptr;
    bool planarRead = m_fPlanarRead;
    // Only RGBM pixels carry a selector; the others all use entry 0.
    constexpr bool kOneBin = T::kBytesPerPixel != 4;
    // One plane: a hit takes the slot's bytes unless the one bin is known
    // to hold what it held when every filled slot was filled.
    bool staleSlots = true;
    if (N == 1 && kOneBin && !m_fSlotsMayBeStale && this->m_pbBinList[0] != nullptr) {
        const unsigned char* bin = this->m_pbBinList[0];
        if (!m_fBinSeen) {
            std::memcpy(m_abBinSeen, bin, kGridPoints);
            m_fBinSeen = true;
        } else if (std::memcmp(m_abBinSeen, bin, kGridPoints) != 0) {
            m_fSlotsMayBeStale = true;
        }
        staleSlots = m_fSlotsMayBeStale;
    }
    // Nine planes: the interpolation fills bytes 0 to 8 of a run's
    // sixteen-byte points; the rest are spread as zeros and never stored.
    if (N == 9) std::memset(fresh, 0, sizeof fresh);
    for (unsigned int first = start; first < end; first += kRun) {
        const unsigned count = std::min(kRun, end - first);
        // Runs with few repeated pixels (photos, noise) go on as they are:
        // a repeated pixel is interpolated again to the same bytes and
        // finds its own key in the slot, as it would after a lookup. Runs
        // with many (flat fills) are first cut down to their new pixels.
        VCOM::Byte4Type* news = keys;
        unsigned newCount = count;
        if (wideRuns) {
            const unsigned found =
                colorconvert::KeysAndNewPixels(px, count, T::kBytesPerPixel, keys, newMask, newKeys);
            if ((count - found) * 8 > count) {
                news = newKeys;
                newCount = found;
            }
        } else {
            colorconvert::KeysOfPixels(px, count, T::kBytesPerPixel, keys);
            if (colorconvert::CountRepeats(keys, count) * 8 > count) {
                news = newKeys;
                newCount = colorconvert::NewPixels(keys, count, newKeys, rank);
            }
        }
        px += std::size_t(count) * T::kBytesPerPixel;
        std::fill(news + newCount, news + std::min(kRun, (newCount + 15) & ~15u), 0u);
        if (kOneBin && N > 1 && lastSelector != 0) {
            grid = m_bins.For(this->m_pbBinList, 0);
            lastSelector = 0;
        }
        // A handful of new pixels (flat fills) are located one by one: the
        // loop below reads them back at once, which goes faster from small
        // stores than from a wide one.
        if (newCount <= 4)
            colorconvert::LocateRunNarrow(news, newCount, cells);
        else
            colorconvert::LocateRun(news, newCount, cells);
        InterpolateRun(news, newCount, cells, fresh, lastSelector, grid, planarRead, staleSlots);
        m_fPlanarRead = planarRead;

        if (newCount == count) {
            colorconvert::Spread<N, kBytes>(fresh, count, out + first, stride);
            continue;
        }
        if (wideRuns)
            colorconvert::SpreadMaskedWide<N, kBytes>(fresh, newCount, newMask, count, out + first, stride);
        else
            colorconvert::SpreadRankedNarrow<N, kBytes>(fresh, rank, count, out + first, stride);
    }
    raster->m_pbNext = const_cast<unsigned char*>(px);
}

// A converter that cannot be allocated is null, as for a letter without
// one: the input raster then gives its bins back and fails. Default-
// initialised: the constructors set what is read before it is written.
template <class T>
ColorConvert<T>* ChooseConvertFunction(tagColorAlgorithmType letter) {
    switch (static_cast<int>(letter)) {
        case 'A': return new (std::nothrow) _1D_256x1ColorConvert<T>;
        case 'C': return new (std::nothrow) _1D_256x3ColorConvert<T>;
        case 'D': return new (std::nothrow) _1D_256x4ColorConvert<T>;
        case 'E': return new (std::nothrow) _1D_256x6ColorConvert<T>;
        case 'F': return new (std::nothrow) _1D_256x7ColorConvert<T>;
        case 'G': return new (std::nothrow) _1D_256x9ColorConvert<T>;
        case 'T': return new (std::nothrow) _3D_17x1ColorConvert<T>;
        case 'U': return new (std::nothrow) _3D_17x3ColorConvert<T>;
        case 'V': return new (std::nothrow) _3D_17x4ColorConvert<T>;
        case 'W': return new (std::nothrow) _3D_17x6ColorConvert<T>;
        case 'X': return new (std::nothrow) _3D_17x7ColorConvert<T>;
        case 'Y': return new (std::nothrow) _3D_17x9ColorConvert<T>;
        default: return nullptr;
    }
}

#define VSD_CONVERTERS_FOR(T)                                            \
    template class ColorConvert<T>;                                      \
    template class ColorConvert1D<T, 1>;                                 \
    template class ColorConvert1D<T, 3>;                                 \
    template class ColorConvert1D<T, 4>;                                 \
    template class ColorConvert1D<T, 6>;                                 \
    template class ColorConvert1D<T, 7>;                                 \
    template class ColorConvert1D<T, 9>;                                 \
    template class ColorConvert3D<T, 1>;                                 \
    template class ColorConvert3D<T, 3>;                                 \
    template class ColorConvert3D<T, 4>;                                 \
    template class ColorConvert3D<T, 6>;                                 \
    template class ColorConvert3D<T, 7>;                                 \
    template class ColorConvert3D<T, 9>;                                 \
    template ColorConvert<T>* ChooseConvertFunction<T>(tagColorAlgorithmType);

VSD_CONVERTERS_FOR(RGBInputRaster)
VSD_CONVERTERS_FOR(RGBMInputRaster)
VSD_CONVERTERS_FOR(GRAYInputRaster)
