// The colour converters' arithmetic written straight from the formulas, for
// tests that hold the fast converters to it: the 1D luminance index and the
// tetrahedral interpolation, step by step.
#pragma once

#include <cstdint>

namespace colourtest {

constexpr int kGridPlane = 4913;

inline unsigned PlanesOfLetter(char letter) {
    switch (letter) {
        case 'A': case 'T': return 1;
        case 'C': case 'U': return 3;
        case 'D': case 'V': return 4;
        case 'E': case 'W': return 6;
        case 'F': case 'X': return 7;
        default: return 9;
    }
}

inline bool IsGrid(char letter) {
    return letter >= 'T' && letter <= 'Y';
}

// One plane of a 17 x 17 x 17 grid at the pixel R, G, B.
inline int Interpolate(const std::uint8_t* plane, int R, int G, int B) {
    const int v[3] = {255 - R, 255 - G, 255 - B};
    int cell[3], f[3];
    for (int a = 0; a < 3; ++a) {
        cell[a] = v[a] >> 4;
        f[a] = v[a] * 4096 / 255 - cell[a] * 256;
    }
    const int origin = cell[0] * 289 + cell[1] * 17 + cell[2];
    const int fR = f[0], fG = f[1], fB = f[2];
    int k1, k2, f1, f2, f3;
    if (fR >= fG && fG >= fB) { k1 = 289; k2 = 306; f1 = fR; f2 = fG; f3 = fB; }
    else if (fR >= fB && fB >= fG) { k1 = 289; k2 = 290; f1 = fR; f2 = fB; f3 = fG; }
    else if (fB >= fR && fR >= fG) { k1 = 1; k2 = 290; f1 = fB; f2 = fR; f3 = fG; }
    else if (fG >= fR && fR >= fB) { k1 = 17; k2 = 306; f1 = fG; f2 = fR; f3 = fB; }
    else if (fG >= fB && fB >= fR) { k1 = 17; k2 = 18; f1 = fG; f2 = fB; f3 = fR; }
    else { k1 = 1; k2 = 18; f1 = fB; f2 = fG; f3 = fR; }
    const std::uint8_t* c = plane + origin;
    const int a0 = c[0], a1 = c[k1], a2 = c[k2], a3 = c[307];
    return (a0 * 256 + (a1 - a0) * f1 + (a2 - a1) * f2 + (a3 - a2) * f3) >> 8;
}

// Plane p of a pixel through a bin of the letter, without any cache.
inline int ConvertOne(char letter, const std::uint8_t* bin, int R, int G, int B, unsigned p) {
    if (IsGrid(letter)) return Interpolate(bin + p * kGridPlane, R, G, B);
    const int index = (3 * R + 4 * G + B) >> 3;
    return PlanesOfLetter(letter) == 1 ? bin[255 - index] : bin[p * 256 + index];
}

}  // namespace colourtest
