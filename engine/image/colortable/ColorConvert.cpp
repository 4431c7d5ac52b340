// The 1D and 3D converters; see ColorConvert.h.
#include "engine/image/colortable/ColorConvert.h"

#include <array>
#include <cstring>
#include <new>

#include "engine/image/colortable/InputRaster.h"

namespace {

constexpr unsigned kSlots = 4096;
constexpr VCOM::Byte4Type kEmptyKey = 0xFF000000u;

// Grid cell and fraction (0 to 256, in 256ths of a cell) of each inverted
// value: the one division by 255 per axis, done once for all 256 values.
struct AxisTable {
    std::array<std::uint16_t, 256> cellOffset[3];  // cell times the axis stride
    std::array<std::int32_t, 256> fraction;
};

constexpr AxisTable MakeAxisTable() {
    AxisTable t{};
    const unsigned strides[3] = {289, 17, 1};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned cell = v >> 4;
        t.fraction[v] = static_cast<std::int32_t>(v * 4096 / 255 - cell * 256);
        for (unsigned a = 0; a < 3; ++a) t.cellOffset[a][v] = static_cast<std::uint16_t>(cell * strides[a]);
    }
    return t;
}

constexpr AxisTable kAxis = MakeAxisTable();

// Tetrahedra by the order of the fractions of R (0), G (1) and B (2):
// index bit 0 fR >= fG, bit 1 fG >= fB, bit 2 fR >= fB.
struct Tetrahedron {
    unsigned c1, c2;                 // corners after c000 (offsets from the origin)
    unsigned first, second, third;   // fractions in step order
};

constexpr Tetrahedron kTetrahedra[8] = {
    {1, 18, 2, 1, 0},     // 0: B > G > R        c001, c011
    {1, 290, 2, 0, 1},    // 1: B > R >= G       c001, c101
    {17, 18, 1, 2, 0},    // 2: G >= B > R       c010, c011
    {289, 306, 0, 1, 2},  // 3: cannot occur (R >= G >= B but B > R)
    {17, 18, 1, 2, 0},    // 4: cannot occur (G > R, B > G, R >= B)
    {289, 290, 0, 2, 1},  // 5: R >= B > G       c100, c101
    {17, 306, 1, 0, 2},   // 6: G > R >= B       c010, c110
    {289, 306, 0, 1, 2},  // 7: R >= G >= B      c100, c110
};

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
    unsigned char r, g, b, s;
    for (unsigned int i = start; i < end; ++i) {
        raster->T::GetData(&r, &g, &b, &s);
        const unsigned char* bin = this->m_pbBinList[s];
        const unsigned index = (3u * r + 4u * g + b) >> 3;
        if (N == 1) {
            out[i] = bin[255 - index];
        } else {
            unsigned char* o = out + i;
            for (unsigned p = 0; p < N; ++p, o += stride) *o = bin[p * 256 + index];
        }
    }
}

template <class T, unsigned N>
void ColorConvert3D<T, N>::Convert(T* raster, unsigned char* out, unsigned int start, unsigned int end,
                                   unsigned int stride) {
    raster->T::Offset(start);
    if (start >= end) return;
    unsigned char R, G, B, S;
    for (unsigned int i = start; i < end; ++i) {
        raster->T::GetData(&R, &G, &B, &S);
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

        const unsigned r = 255u - R;
        const unsigned g = 255u - G;
        const unsigned b = 255u - B;
        const std::int32_t fR = kAxis.fraction[r];
        const std::int32_t fG = kAxis.fraction[g];
        const std::int32_t fB = kAxis.fraction[b];
        const unsigned origin = kAxis.cellOffset[0][r] + kAxis.cellOffset[1][g] + kAxis.cellOffset[2][b];

        // The tetrahedron, from the order of the three fractions: the two
        // corners between c000 and c111 and the fractions in step order.
        // Where fractions tie, the tied tetrahedra give the same sum, so the
        // table may pick either.
        const unsigned order = (fR >= fG ? 1u : 0u) | (fG >= fB ? 2u : 0u) | (fR >= fB ? 4u : 0u);
        const Tetrahedron& t = kTetrahedra[order];
        const std::int32_t f[3] = {fR, fG, fB};
        const unsigned c1 = t.c1;
        const unsigned c2 = t.c2;
        const std::int32_t f1 = f[t.first];
        const std::int32_t f2 = f[t.second];
        const std::int32_t f3 = f[t.third];
        const unsigned char* plane = this->m_pbBinList[S] + origin;
        for (unsigned p = 0; p < N; ++p, plane += 4913, o += stride) {
            const std::int32_t k0 = plane[0];
            const std::int32_t k1 = plane[c1];
            const std::int32_t k2 = plane[c2];
            const std::int32_t k3 = plane[307];
            const std::int32_t sum = k0 * 256 + (k1 - k0) * f1 + (k2 - k1) * f2 + (k3 - k2) * f3;
            const unsigned char v = static_cast<unsigned char>(sum >> 8);
            *o = v;
            cached[p] = v;
        }
    }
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
