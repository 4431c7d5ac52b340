// The swath data coders of the printer's swath commands.
//
// Unit coding (compression 3): a plane is cut into units of 20 bytes; each
// unit becomes a 24-bit header, one bit per byte (set: the byte is not zero
// and follows), then the unit's non-zero bytes. Bit 23 marks planes of 80
// bytes per fire group. Left-to-right planes are coded from their first
// unit, the bytes of a unit in the order 3 2 1 0 7 6 5 4 ...; right-to-left
// planes from their last unit backwards, the bytes of a unit from its last
// to its first. Coder A (printer family 4) pads the end to a multiple of 4
// with zero bytes and flags that in bit 22 of the last header; coder B pads
// with padding units that decode like any other unit.
//
// Word coding (compression 2): blocks of thirty 32-bit words, each as a
// 32-bit mask and the words it does not describe: either repeats of the
// word before (bits 1-29) or zero words (bit 31 set, bits 0-29).
//
// The coders write without bounds: callers size `out` with the
// *WorstCase functions first.
#pragma once

#include <cstdint>

namespace swath_coders {

constexpr std::uint32_t kUnitBytes = 20;
constexpr std::uint32_t kWordsPerBlock = 30;
constexpr std::uint32_t kBlockBytes = kWordsPerBlock * 4;

// Unit coder A over the first size / b fire groups (16-bit count) of b
// bytes; 0 when there is no fire group or b is below 20.
std::uint32_t UnitCodeA(std::uint8_t* out, const std::uint8_t* in, std::uint32_t size, std::uint8_t direction,
                        std::uint8_t b);
// Unit coder B over count x b bytes, with its padding units; raises count
// by 1 (the padding counts as a fire group).
std::uint32_t UnitCodeB(std::uint8_t* out, const std::uint8_t* in, std::uint16_t& count, std::uint8_t b,
                        std::uint8_t direction);
// One padding unit of s bytes (3 to 23) with s - 3 header bits set and
// s - 3 zero bytes; other sizes write nothing.
void PaddingUnit(std::uint32_t header, std::uint8_t* out, std::uint8_t s);
// Word coder; 0 when the coding would not be smaller than the plane.
// Writes less than size bytes.
std::uint32_t WordCode(std::uint8_t* out, const std::uint8_t* in, std::uint32_t size, std::uint8_t direction);

// The unit coders have a plain form and, on processors that have the
// instructions, a vectorised one; both write the same bytes. Tests pick
// one: true selects the plain form, false the vectorised one; returns
// false when the form asked for is not available.
bool UsePlainUnitCoder(bool plain);

// Largest outputs of the unit coders for these inputs.
std::uint64_t UnitCodeAWorstCase(std::uint32_t size, std::uint8_t b);
std::uint64_t UnitCodeBWorstCase(std::uint32_t count, std::uint8_t b);

}  // namespace swath_coders
