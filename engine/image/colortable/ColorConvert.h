// Colour converters: turn a range of pixels of one contone line into planar
// output, one byte per pixel and plane, through the bin that the pixel's
// selector picks from the bin list.
//
//   1D (letters A, C, D, E, F, G; 1, 3, 4, 6, 7, 9 planes of 256 bytes): the
//     index (3R + 4G + B) >> 3 reads one byte per plane; the one-plane
//     converter reads byte 255 - index.
//   3D (letters T, U, V, W, X, Y; the same plane counts, 17 x 17 x 17 grids):
//     tetrahedral interpolation over the grid of the inverted values, with a
//     direct-mapped cache of 4096 recent pixels.
//
// Each kind is a class template over the input raster (RGBInputRaster,
// RGBMInputRaster, GRAYInputRaster; InputRaster.h), which the converter
// reads by direct calls. Converters never own or free their bins.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/image/colortable/ColorTableTypes.h"
#include "framework/base/Types.h"

namespace colorconvert {
struct GridRun;
}

template <class T>
class ColorConvert {
public:
    ColorConvert();
    virtual ~ColorConvert() = default;

    ColorConvert(const ColorConvert&) = delete;
    ColorConvert& operator=(const ColorConvert&) = delete;

    // Pixels start to end - 1 of the raster's current line: pixel i of plane
    // p is written to out[p * stride + i]; no other byte is touched.
    virtual void Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                         unsigned int stride) = 0;

    // Cache key of each slot: selector << 24 | R << 16 | G << 8 | B of the
    // pixel last converted into it. An empty slot holds a key whose low
    // nibbles name another slot, so no pixel can ever match it.
    VCOM::Byte4Type m_b4CacheKey[4096];
    // The bytes of each filled slot's pixel, zeros after its planes; an
    // empty slot's bytes are undefined (none of them reaches the output).
    unsigned char m_bCacheValue[4096][9];
    // The bin list, indexed by the selector (not owned).
    unsigned char* m_pbBinList[256];
};

// The bins of a converter re-laid point by point: entry e of a bin of
// Points entries per plane becomes kPointBytes bytes, its planes side by
// side and zeros after them, so that one load fetches every plane of an
// entry. A bin of nine planes keeps its ninth plane apart, after the
// points of the first eight: eight-byte points keep a grid small enough
// for the first-level cache, and runs of them spread faster. Made on a bin's first use (once per bin and
// converter: the bins are fixed while a converter converts, as its cache
// also assumes); null when it cannot be had, and the planar bin is read
// instead.
template <unsigned N, unsigned Points>
class PointMajorBins {
public:
    static constexpr bool kNinthApart = N == 9;
    static constexpr unsigned kPointBytes = N <= 4 ? 4 : N <= 8 || kNinthApart ? 8 : 16;
    // The planes in the points, and where the ninth plane starts.
    static constexpr unsigned kPlanesInPoints = kNinthApart ? 8 : N;
    static constexpr unsigned kNinthAt = Points * kPointBytes;
    const unsigned char* For(unsigned char* const* binList, unsigned char selector);

private:
    const unsigned char* m_apGrid[256] = {};
    std::unique_ptr<unsigned char[]> m_apOwned[256];
};

// The 1D and 3D converters of N planes. With more than one plane, both
// convert a run of pixels point by point into a buffer on the stack and
// then spread the run over the planes, a few bytes wide per store.
template <class T, unsigned N>
class ColorConvert1D : public ColorConvert<T> {
public:
    void Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end, unsigned int stride) override;

private:
    void ConvertPlanar(const unsigned char* px, unsigned char* out, unsigned int start, unsigned int end,
                       unsigned int stride);
    PointMajorBins<N, 256> m_bins;
};

template <class T, unsigned N>
class ColorConvert3D : public ColorConvert<T> {
public:
    void Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end, unsigned int stride) override;

private:
    // The located new pixels of a run through the cache into fresh, a point
    // each; the run's bin selection and planar-read state carried on.
    void InterpolateRun(const VCOM::Byte4Type* news, unsigned newCount, const colorconvert::GridRun& cells,
                        unsigned char* fresh, unsigned& lastSelector, const unsigned char*& grid, bool& planarRead,
                        bool staleSlots);
    PointMajorBins<N, 4913> m_bins;
    // Set once a planar bin has been read for want of a re-laid one: from
    // then on a cache hit takes the slot's bytes.
    bool m_fPlanarRead = false;
    // One plane, one bin (rasters without a selector): what the bin held at
    // the first line. While it still holds that, every filled slot holds
    // what interpolating its pixel gives, and a hit needs no look at the
    // slot's bytes; once the bin is seen changed, slots may hold bytes of
    // the bin as it was, and from then on a hit takes them.
    unsigned char m_abBinSeen[N == 1 ? 4913 : 1];
    bool m_fBinSeen = false;
    bool m_fSlotsMayBeStale = false;
};

// The twelve converters by their names.
template <class T> class _1D_256x1ColorConvert final : public ColorConvert1D<T, 1> {};
template <class T> class _1D_256x3ColorConvert final : public ColorConvert1D<T, 3> {};
template <class T> class _1D_256x4ColorConvert final : public ColorConvert1D<T, 4> {};
template <class T> class _1D_256x6ColorConvert final : public ColorConvert1D<T, 6> {};
template <class T> class _1D_256x7ColorConvert final : public ColorConvert1D<T, 7> {};
template <class T> class _1D_256x9ColorConvert final : public ColorConvert1D<T, 9> {};
template <class T> class _3D_17x1ColorConvert final : public ColorConvert3D<T, 1> {};
template <class T> class _3D_17x3ColorConvert final : public ColorConvert3D<T, 3> {};
template <class T> class _3D_17x4ColorConvert final : public ColorConvert3D<T, 4> {};
template <class T> class _3D_17x6ColorConvert final : public ColorConvert3D<T, 6> {};
template <class T> class _3D_17x7ColorConvert final : public ColorConvert3D<T, 7> {};
template <class T> class _3D_17x9ColorConvert final : public ColorConvert3D<T, 9> {};

// A new converter for the letter (owned by the caller), or null for a
// letter without one.
template <class T>
ColorConvert<T>* ChooseConvertFunction(tagColorAlgorithmType letter);
