// The new pixels of a run split by the 3D converters' cache before any of
// them is interpolated: those whose key their slot already holds take the
// slot's bytes, the others are listed to be located and interpolated. Only
// for a converter whose slots always hold what interpolating their key
// gives (its re-laid bin, which never changes): a pixel's bytes are then
// the same whether they come from its slot or from the grid, so each pixel
// may be tested against the cache as it stood before the run, and the run's
// slots are written afterwards in pixel order, which leaves the cache as
// testing and writing pixel by pixel would. Eight pixels a step (gathers)
// where the processor has AVX2.
#pragma once

#include <cstdint>

#include "engine/image/colortable/GridRun.h"

namespace colorconvert {

// news holds the newCount keys (newCount <= kRun) and is readable for
// kRun + 8; cacheKeys and cacheValues are the converter's 4096 slots. For
// each new pixel u: its slot into slot[u]; on a hit, bytes 0 to Bytes - 1
// of its slot into fresh + u * Bytes; otherwise u into missAt and its key
// into missKeys, in order. fresh holds kRun points of Bytes (4 or 8);
// slot, missAt and missKeys hold kRun + 8 entries (a step may write eight
// past the last). Returns how many missed.
unsigned SplitByCache(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                      const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9], unsigned char* fresh,
                      std::uint16_t* slot, std::uint16_t* missAt, std::uint32_t* missKeys);

// One pixel at a time (the portable way), and eight at a time (only where
// HasWideLocate() is true), for tests that hold them to the same results.
unsigned SplitByCacheNarrow(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                            const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9],
                            unsigned char* fresh, std::uint16_t* slot, std::uint16_t* missAt,
                            std::uint32_t* missKeys);
unsigned SplitByCacheWide(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                          const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9], unsigned char* fresh,
                          std::uint16_t* slot, std::uint16_t* missAt, std::uint32_t* missKeys);

// The slot of a key: the low four bits of R, G and B.
inline unsigned SlotOfKey(std::uint32_t key) {
    return (key >> 8 & 0xF00u) | (key >> 4 & 0xF0u) | (key & 0xFu);
}

}  // namespace colorconvert
