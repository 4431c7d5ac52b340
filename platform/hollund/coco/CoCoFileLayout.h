// The calibration file "coco.lut" of family r's colour correction: its block
// layout, the blocks that hold multi-byte values (converted to host byte
// order), the paper index each media value selects, and where a coefficient
// table sits. The colour element reads the whole file into one buffer of
// kCoCoFileSize bytes and hands that buffer to every bin's correction; the
// stages find their blocks through the offsets below.
//
// Values in the buffer are read through the byte-copy accessors at the end:
// several blocks are not aligned for their element size (the check
// thresholds at 26230 are floats at an address that is 2 mod 4), so no stage
// casts the buffer to float or short pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/hollund/coco/CoCoTypes.h"

namespace coco_file {

inline constexpr std::size_t kCoCoFileSize = 26540;

// Element size of a block's values: 1 for byte blocks (never converted),
// 2 or 4 for the blocks stored little-endian.
struct BlockLayout {
  std::uint32_t offset;
  std::uint32_t bytes;
  std::uint32_t elementSize;
  const char* content;
};

// Every block of the file, in file order; they tile the file without gaps.
inline constexpr BlockLayout kLayout[] = {
    {0, 768, 1, "curves: cyan, magenta, yellow, 256 bytes each"},
    {768, 768, 1, "grid-coordinate maps: cyan, magenta, yellow, 256 bytes each"},
    {1536, 684, 4, "first reference set: 57 Lab patches"},
    {2220, 684, 4, "second reference set: 57 Lab patches"},
    {2904, 4512, 2, "three-colour model: 6 divisors, 125 x 18 coefficients"},
    {7416, 6000, 1, "one-head coefficient tables: 8 papers x 2 qualities x 375"},
    {13416, 588, 4, "photo-head first reference set: 49 Lab patches"},
    {14004, 588, 4, "photo-head second reference set: 49 Lab patches"},
    {14592, 1956, 2, "photo-head model: 978 values"},
    {16548, 9680, 1, "two-head coefficient tables: 8 papers x 2 qualities x 605"},
    {26228, 2, 2, "three-colour check threshold version"},
    {26230, 220, 4, "three-colour check thresholds: 55 floats"},
    {26450, 2, 2, "photo-head check threshold version"},
    {26452, 88, 4, "photo-head check thresholds: 22 floats"},
};
inline constexpr std::size_t kLayoutRows = sizeof(kLayout) / sizeof(kLayout[0]);

// The blocks whose values are converted to host byte order:
// {offset, element count, element size}.
struct BlockInfo {
  std::uint32_t offset;
  std::uint32_t count;
  std::uint32_t elementSize;
};
inline constexpr BlockInfo mCoCoDataBlockInfo[] = {
    {1536, 171, 4}, {2220, 171, 4}, {2904, 2256, 2}, {13416, 147, 4},  {14004, 147, 4},
    {14592, 978, 2}, {26228, 1, 2},  {26230, 55, 4},  {26450, 1, 2},    {26452, 22, 4},
};
inline constexpr std::size_t kBlockInfoRows = sizeof(mCoCoDataBlockInfo) / sizeof(mCoCoDataBlockInfo[0]);

// Offsets the stages read.
inline constexpr std::size_t kCurves = 0;           // + 256 x ink + level
inline constexpr std::size_t kGridMaps = 768;       // + 256 x ink + level
inline constexpr std::size_t kFirstReference = 1536;
inline constexpr std::size_t kSecondReference = 2220;
inline constexpr std::size_t kModel = 2904;         // 6 divisors, then 125 x 18
inline constexpr std::size_t kThresholdBlock = 26228;  // version, then 55 floats
inline constexpr std::size_t kThresholds = 26230;

// The check accepts only thresholds of this version.
inline constexpr std::uint16_t kThresholdVersion = 19;

// Coefficient tables: base + paper index x stride + (high quality ? size : 0).
struct CoefficientPlacement {
  std::uint32_t base;
  std::uint32_t stride;
  std::uint32_t size;
};
inline constexpr CoefficientPlacement kOneHeadCoefficients = {7416, 750, 375};
inline constexpr CoefficientPlacement kTwoHeadCoefficients = {16548, 1210, 605};

// Paper index of a media value. The last row lists no media: it is the
// index of every value the other rows do not list.
struct PaperIndexRow {
  std::uint8_t paperIndex;
  std::uint8_t mediaCount;
  std::uint8_t media[3];
};
inline constexpr PaperIndexRow kPaperIndex[] = {
    {1, 3, {2, 14, 15}}, {2, 3, {3, 9, 13}}, {3, 1, {7}}, {4, 1, {8}},
    {5, 1, {4}},         {6, 1, {5}},        {7, 1, {6}}, {0, 0, {}},
};
inline constexpr std::size_t kPaperIndexRows = sizeof(kPaperIndex) / sizeof(kPaperIndex[0]);

// Media values with which quality 3 (better) stays in the normal class.
inline constexpr std::uint8_t kBetterStaysNormal[] = {3, 7, 8, 9};

// Byte-copy accessors: values in host order (after the conversion), at any
// alignment.
inline float ReadFloat(const std::uint8_t* file, std::size_t offset) {
  float v;
  std::memcpy(&v, file + offset, sizeof v);
  return v;
}
inline std::uint16_t ReadU16(const std::uint8_t* file, std::size_t offset) {
  std::uint16_t v;
  std::memcpy(&v, file + offset, sizeof v);
  return v;
}
inline std::int16_t ReadS16(const std::uint8_t* file, std::size_t offset) {
  std::int16_t v;
  std::memcpy(&v, file + offset, sizeof v);
  return v;
}
inline tagLAB ReadLab(const std::uint8_t* file, std::size_t offset) {
  tagLAB v;
  std::memcpy(&v, file + offset, sizeof v);
  return v;
}
// Copies count Lab records from offset into out.
inline void ReadLabs(const std::uint8_t* file, std::size_t offset, int count, tagLAB* out) {
  std::memcpy(out, file + offset, sizeof(tagLAB) * static_cast<std::size_t>(count));
}

}  // namespace coco_file
