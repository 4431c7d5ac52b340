// The 1D and 3D converters; see ColorConvert.h.
#include "engine/image/colortable/ColorConvert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/image/colortable/InputRaster.h"

namespace {

constexpr unsigned kSlots = 4096;
constexpr VCOM::Byte4Type kEmptyKey = 0xFF000000u;

// Grid cell and fraction (0 to 256, in 256ths of a cell) of each inverted
// value: the one division by 255 per axis, done once for all 256 values.
// Indexed by the pixel's own value (the inversion is in the table); each
// entry holds the cell times the axis stride above the fraction, so that one
// load per axis gives both.
struct AxisTable {
    std::array<std::uint32_t, 256> entry[3];
};

constexpr AxisTable MakeAxisTable() {
    AxisTable t{};
    const unsigned strides[3] = {289, 17, 1};
    for (unsigned value = 0; value < 256; ++value) {
        const unsigned v = 255 - value;
        const unsigned cell = v >> 4;
        const unsigned fraction = v * 4096 / 255 - cell * 256;
        for (unsigned a = 0; a < 3; ++a) t.entry[a][value] = (cell * strides[a]) << 16 | fraction;
    }
    return t;
}

constexpr AxisTable kAxis = MakeAxisTable();

constexpr unsigned kGridPoints = 4913;

// Without branches: the fractions of a photo's pixels come in no order a
// branch predictor could learn. Fractions lie in 0..256, so no difference
// overflows.
inline std::int32_t Larger(std::int32_t a, std::int32_t b) {
    const std::int32_t d = a - b;
    return a - (d & (d >> 31));
}
inline std::int32_t Smaller(std::int32_t a, std::int32_t b) {
    const std::int32_t d = a - b;
    return b + (d & (d >> 31));
}

// The two corners between c000 and c111 by the order of the fractions of R,
// G and B: index bit 0 fR >= fG, bit 1 fG >= fB, bit 2 fR >= fB.
struct Corners {
    unsigned c1, c2;
};
constexpr Corners kCorners[8] = {
    {1, 18},     // 0: B > G > R
    {1, 290},    // 1: B > R >= G
    {17, 18},    // 2: G >= B > R
    {289, 306},  // 3: cannot occur
    {17, 18},    // 4: cannot occur
    {289, 290},  // 5: R >= B > G
    {17, 306},   // 6: G > R >= B
    {289, 306},  // 7: R >= G >= B
};

// The four corners of a tetrahedron weighed and summed for every byte of a
// grid point (Bytes of them, the planes side by side): each product is at
// most 255 * 256 and the weights add up to 256, so every partial sum fits 16
// bits and the sums are exact. out[p] = (w0 k0 + w1 k1 + w2 k2 + w3 k3) >> 8.
template <unsigned Bytes>
inline void WeighCorners(const unsigned char* c000, unsigned c1, unsigned c2, unsigned c111, unsigned w0,
                         unsigned w1, unsigned w2, unsigned w3, unsigned char* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i m0 = _mm_set1_epi16(static_cast<short>(w0));
    const __m128i m1 = _mm_set1_epi16(static_cast<short>(w1));
    const __m128i m2 = _mm_set1_epi16(static_cast<short>(w2));
    const __m128i m3 = _mm_set1_epi16(static_cast<short>(w3));
    if (Bytes == 8) {
        const __m128i k0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000)), zero);
        const __m128i k1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + c1)), zero);
        const __m128i k2 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + c2)), zero);
        const __m128i k3 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + c111)), zero);
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(k0, m0), _mm_mullo_epi16(k1, m1)),
                                          _mm_add_epi16(_mm_mullo_epi16(k2, m2), _mm_mullo_epi16(k3, m3)));
        const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    } else {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + c1));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + c2));
        const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + c111));
        auto weigh = [&](__m128i (*unpack)(__m128i, __m128i)) {
            return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(unpack(a0, zero), m0), _mm_mullo_epi16(unpack(a1, zero), m1)),
                                 _mm_add_epi16(_mm_mullo_epi16(unpack(a2, zero), m2), _mm_mullo_epi16(unpack(a3, zero), m3)));
        };
        const __m128i low = _mm_srli_epi16(weigh([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }), 8);
        const __m128i high = _mm_srli_epi16(weigh([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    }
#else
    for (unsigned p = 0; p < Bytes; ++p) {
        const unsigned sum = w0 * c000[p] + w1 * c000[c1 + p] + w2 * c000[c2 + p] + w3 * c000[c111 + p];
        out[p] = static_cast<unsigned char>(sum >> 8);
    }
#endif
}

// Sixteen eight-byte points of a run spread over the first N planes at o
// (plane p at o + p * stride): a byte transpose of 16 x 8 in registers.
template <unsigned N>
inline void SpreadSixteen(const unsigned char* run, unsigned char* o, std::size_t stride) {
#if defined(__SSE2__)
    __m128i x[8], y[8], z[8];
    for (int k = 0; k < 8; ++k) x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16 * k));
    for (int k = 0; k < 4; ++k) {
        y[k] = _mm_unpacklo_epi8(x[k], x[k + 4]);
        y[k + 4] = _mm_unpackhi_epi8(x[k], x[k + 4]);
    }
    for (int k = 0; k < 4; ++k) {
        z[k] = _mm_unpacklo_epi8(y[k], y[k + 4]);
        z[k + 4] = _mm_unpackhi_epi8(y[k], y[k + 4]);
    }
    // z[0..3] hold planes 0-3 and z[4..7] planes 4-7, of the pixels
    // {0,1,8,9}, {2,3,10,11}, {4,5,12,13} and {6,7,14,15} in turn.
    for (unsigned h = 0; h < 2 && 4 * h < N; ++h) {
        const __m128i* a = z + 4 * h;
        const __m128i p0 = _mm_unpacklo_epi16(a[0], a[1]), q0 = _mm_unpacklo_epi16(a[2], a[3]);
        const __m128i p1 = _mm_unpackhi_epi16(a[0], a[1]), q1 = _mm_unpackhi_epi16(a[2], a[3]);
        const __m128i planes[4] = {_mm_unpacklo_epi32(p0, q0), _mm_unpackhi_epi32(p0, q0),
                                   _mm_unpacklo_epi32(p1, q1), _mm_unpackhi_epi32(p1, q1)};
        for (unsigned c = 0; c < 4 && 4 * h + c < N; ++c)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + (4 * h + c) * stride), planes[c]);
    }
#else
    for (unsigned p = 0; p < N; ++p)
        for (unsigned j = 0; j < 16; ++j) o[p * stride + j] = run[j * 8 + p];
#endif
}

}  // namespace

template <class T>
ColorConvert<T>::ColorConvert() {
    for (unsigned s = 0; s < kSlots; ++s) m_b4CacheKey[s] = kEmptyKey;
    // 0xFF000000 is also the key of pixel 0, 0, 0 with selector 255, whose
    // slot is 0: slot 0 starts with a key of slot 1 instead.
    m_b4CacheKey[0] = kEmptyKey | 1u;
    std::memset(m_bCacheValue, 0, sizeof m_bCacheValue);
    for (auto& bin : m_pbBinList) bin = nullptr;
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
    unsigned char r, g, b, s;
    for (unsigned int i = start; i < end; ++i, px += T::kBytesPerPixel) {
        T::Decode(px, &r, &g, &b, &s);
        const unsigned char* bin = this->m_pbBinList[s];
        const unsigned index = (3u * r + 4u * g + b) >> 3;
        if (N == 1) {
            out[i] = bin[255 - index];
        } else {
            unsigned char* o = out + i;
            for (unsigned p = 0; p < N; ++p, o += stride) *o = bin[p * 256 + index];
        }
    }
    raster->m_pbNext = const_cast<unsigned char*>(px);
}

template <class T, unsigned N>
const unsigned char* ColorConvert3D<T, N>::PointMajor(unsigned char selector) {
    if (const unsigned char* made = m_apPointMajor[selector]) return made;
    const unsigned char* bin = this->m_pbBinList[selector];
    if (bin == nullptr) return nullptr;
    // Selectors share bins: the bin is re-laid once.
    for (unsigned s = 0; s < 256; ++s) {
        if (m_apPointMajor[s] != nullptr && this->m_pbBinList[s] == bin) return m_apPointMajor[selector] = m_apPointMajor[s];
    }
    unsigned char* grid = new (std::nothrow) unsigned char[kGridPoints * kPointBytes]();
    if (grid == nullptr) return nullptr;
    for (unsigned c = 0; c < kGridPoints; ++c)
        for (unsigned p = 0; p < N; ++p) grid[c * kPointBytes + p] = bin[p * kGridPoints + c];
    m_apOwnedPointMajor[selector].reset(grid);
    return m_apPointMajor[selector] = grid;
}

// One plane, or nine: each pixel's bytes go straight to the planes.
template <class T, unsigned N>
void ColorConvert3D<T, N>::ConvertPixelByPixel(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                                               unsigned int stride) {
    raster->T::Offset(start);
    if (start >= end) return;
    const unsigned char* px = raster->m_pbNext;  // as in the 1D converters
    // The re-laid bin of the last selector: most lines use one.
    unsigned lastSelector = 256;
    const unsigned char* grid = nullptr;
    unsigned char R, G, B, S;
    for (unsigned int i = start; i < end; ++i, px += T::kBytesPerPixel) {
        T::Decode(px, &R, &G, &B, &S);
        const unsigned slot = (R & 15u) << 8 | (G & 15u) << 4 | (B & 15u);
        const VCOM::Byte4Type key = static_cast<VCOM::Byte4Type>(S) << 24 | static_cast<VCOM::Byte4Type>(R) << 16 |
                                    static_cast<VCOM::Byte4Type>(G) << 8 | B;
        unsigned char* cached = this->m_bCacheValue[slot];
        unsigned char* o = out + i;
        if (this->m_b4CacheKey[slot] == key) {
            for (unsigned p = 0; p < N; ++p, o += stride) *o = cached[p];
            continue;
        }
        this->m_b4CacheKey[slot] = key;

        const std::uint32_t eR = kAxis.entry[0][R];
        const std::uint32_t eG = kAxis.entry[1][G];
        const std::uint32_t eB = kAxis.entry[2][B];
        const std::int32_t fR = static_cast<std::int32_t>(eR & 0xFFFFu);
        const std::int32_t fG = static_cast<std::int32_t>(eG & 0xFFFFu);
        const std::int32_t fB = static_cast<std::int32_t>(eB & 0xFFFFu);
        const unsigned origin = (eR >> 16) + (eG >> 16) + (eB >> 16);

        // The tetrahedron from c000 to c111 through the corner of the
        // largest fraction (c1) and the one that leaves out the smallest
        // (c2); the sum k0 * 256 + (k1 - k0) f1 + (k2 - k1) f2 + (k3 - k2) f3
        // over the fractions in falling order is, exactly, the weighted sum
        // below, whose weights are never negative and add up to 256. Where
        // fractions tie, the weight of the corner in question is 0, so either
        // choice gives the same sum.
        const std::int32_t hi = Larger(fR, Larger(fG, fB));
        const std::int32_t lo = Smaller(fR, Smaller(fG, fB));
        const std::int32_t mid = fR + fG + fB - hi - lo;
        const unsigned order = (fR >= fG ? 1u : 0u) | (fG >= fB ? 2u : 0u) | (fR >= fB ? 4u : 0u);
        const unsigned c1 = kCorners[order].c1;
        const unsigned c2 = kCorners[order].c2;

        if (N > 1 && S != lastSelector) {
            grid = PointMajor(S);
            lastSelector = S;
        }
        if (grid != nullptr) {
            const unsigned w0 = static_cast<unsigned>(256 - hi);
            const unsigned w1 = static_cast<unsigned>(hi - mid);
            const unsigned w2 = static_cast<unsigned>(mid - lo);
            const unsigned w3 = static_cast<unsigned>(lo);
            unsigned char v[kPointBytes];
            WeighCorners<kPointBytes>(grid + origin * kPointBytes, c1 * kPointBytes, c2 * kPointBytes,
                                      307u * kPointBytes, w0, w1, w2, w3, v);
            for (unsigned p = 0; p < N; ++p, o += stride) *o = v[p];
            std::memcpy(cached, v, N);
            continue;
        }
        // The planar bin: the same sum, stepped from c000 along the path
        // (three products a plane).
        const unsigned char* plane = this->m_pbBinList[S] + origin;
        for (unsigned p = 0; p < N; ++p, plane += kGridPoints, o += stride) {
            const std::int32_t k0 = plane[0];
            const std::int32_t k1 = plane[c1];
            const std::int32_t k2 = plane[c2];
            const std::int32_t k3 = plane[307];
            const std::int32_t sum = k0 * 256 + (k1 - k0) * hi + (k2 - k1) * mid + (k3 - k2) * lo;
            const unsigned char v = static_cast<unsigned char>(sum >> 8);
            *o = v;
            cached[p] = v;
        }
    }
    raster->m_pbNext = const_cast<unsigned char*>(px);
}

template <class T, unsigned N>
void ColorConvert3D<T, N>::Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                                   unsigned int stride) {
    constexpr bool kBuffered = N > 1 && kPointBytes == 8;
    if (!kBuffered) return ConvertPixelByPixel(raster, out, start, end, stride);
    raster->T::Offset(start);
    if (start >= end) return;
    const unsigned char* px = raster->m_pbNext;  // as in the 1D converters
    // The re-laid bin of the last selector: most lines use one.
    unsigned lastSelector = 256;
    const unsigned char* grid = nullptr;
    // With two to eight planes a run of pixels is converted point by point
    // into a small buffer on the stack (one store per pixel), then spread
    // over the planes sixteen pixels at a time, instead of N strided stores
    // per pixel. One plane, or nine, gain nothing by it.
    constexpr unsigned kRun = 256;
    alignas(16) unsigned char run[kRun * kPointBytes];
    unsigned char R, G, B, S;
    for (unsigned int first = start; first < end; first += kRun) {
        const unsigned count = std::min(kRun, end - first);
        for (unsigned j = 0; j < count; ++j, px += T::kBytesPerPixel) {
            T::Decode(px, &R, &G, &B, &S);
            const unsigned slot = (R & 15u) << 8 | (G & 15u) << 4 | (B & 15u);
            const VCOM::Byte4Type key = static_cast<VCOM::Byte4Type>(S) << 24 |
                                        static_cast<VCOM::Byte4Type>(R) << 16 |
                                        static_cast<VCOM::Byte4Type>(G) << 8 | B;
            unsigned char* cached = this->m_bCacheValue[slot];
            unsigned char* v = run + j * kPointBytes;
            if (this->m_b4CacheKey[slot] == key) {
                std::memcpy(v, cached, N);
                continue;
            }
            this->m_b4CacheKey[slot] = key;

            const std::uint32_t eR = kAxis.entry[0][R];
            const std::uint32_t eG = kAxis.entry[1][G];
            const std::uint32_t eB = kAxis.entry[2][B];
            const std::int32_t fR = static_cast<std::int32_t>(eR & 0xFFFFu);
            const std::int32_t fG = static_cast<std::int32_t>(eG & 0xFFFFu);
            const std::int32_t fB = static_cast<std::int32_t>(eB & 0xFFFFu);
            const unsigned origin = (eR >> 16) + (eG >> 16) + (eB >> 16);

            // The tetrahedron from c000 to c111 through the corner of the
            // largest fraction (c1) and the one that leaves out the
            // smallest (c2); the sum k0 * 256 + (k1 - k0) f1 + (k2 - k1) f2
            // + (k3 - k2) f3 over the fractions in falling order is,
            // exactly, the weighted sum below, whose weights are never
            // negative and add up to 256. Where fractions tie, the weight
            // of the corner in question is 0, so either choice gives the
            // same sum.
            const std::int32_t hi = Larger(fR, Larger(fG, fB));
            const std::int32_t lo = Smaller(fR, Smaller(fG, fB));
            const std::int32_t mid = fR + fG + fB - hi - lo;
            const unsigned order = (fR >= fG ? 1u : 0u) | (fG >= fB ? 2u : 0u) | (fR >= fB ? 4u : 0u);
            const unsigned c1 = kCorners[order].c1;
            const unsigned c2 = kCorners[order].c2;

            if (N > 1 && S != lastSelector) {
                grid = PointMajor(S);
                lastSelector = S;
            }
            if (grid != nullptr) {
                const unsigned w0 = static_cast<unsigned>(256 - hi);
                const unsigned w1 = static_cast<unsigned>(hi - mid);
                const unsigned w2 = static_cast<unsigned>(mid - lo);
                const unsigned w3 = static_cast<unsigned>(lo);
                WeighCorners<kPointBytes>(grid + origin * kPointBytes, c1 * kPointBytes, c2 * kPointBytes,
                                          307u * kPointBytes, w0, w1, w2, w3, v);
                std::memcpy(cached, v, N);
                continue;
            }
            // The planar bin: the same sum, stepped from c000 along the
            // path (three products a plane).
            const unsigned char* plane = this->m_pbBinList[S] + origin;
            for (unsigned p = 0; p < N; ++p, plane += kGridPoints) {
                const std::int32_t k0 = plane[0];
                const std::int32_t k1 = plane[c1];
                const std::int32_t k2 = plane[c2];
                const std::int32_t k3 = plane[307];
                const std::int32_t sum = k0 * 256 + (k1 - k0) * hi + (k2 - k1) * mid + (k3 - k2) * lo;
                v[p] = static_cast<unsigned char>(sum >> 8);
                cached[p] = v[p];
            }
        }
        unsigned spread = 0;
        for (; spread + 16 <= count; spread += 16) SpreadSixteen<N>(run + spread * 8, out + first + spread, stride);
        for (unsigned p = 0; p < N; ++p) {
            unsigned char* o = out + std::size_t(p) * stride + first;
            const unsigned char* from = run + p;
            for (unsigned j = spread; j < count; ++j) o[j] = from[j * kPointBytes];
        }
    }
    raster->m_pbNext = const_cast<unsigned char*>(px);
}

// A converter that cannot be allocated is null, as for a letter without
// one: the input raster then gives its bins back and fails.
template <class T>
ColorConvert<T>* ChooseConvertFunction(tagColorAlgorithmType letter) {
    switch (static_cast<int>(letter)) {
        case 'A': return new (std::nothrow) _1D_256x1ColorConvert<T>();
        case 'C': return new (std::nothrow) _1D_256x3ColorConvert<T>();
        case 'D': return new (std::nothrow) _1D_256x4ColorConvert<T>();
        case 'E': return new (std::nothrow) _1D_256x6ColorConvert<T>();
        case 'F': return new (std::nothrow) _1D_256x7ColorConvert<T>();
        case 'G': return new (std::nothrow) _1D_256x9ColorConvert<T>();
        case 'T': return new (std::nothrow) _3D_17x1ColorConvert<T>();
        case 'U': return new (std::nothrow) _3D_17x3ColorConvert<T>();
        case 'V': return new (std::nothrow) _3D_17x4ColorConvert<T>();
        case 'W': return new (std::nothrow) _3D_17x6ColorConvert<T>();
        case 'X': return new (std::nothrow) _3D_17x7ColorConvert<T>();
        case 'Y': return new (std::nothrow) _3D_17x9ColorConvert<T>();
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
