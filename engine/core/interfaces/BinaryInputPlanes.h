// Whether a page of pre-separated binary lines can be printed in its mode.
//
// A binary raster format (11 to 22) names the bit planes of every line, in
// order. The page's print mode names the planes that the print path reads
// from a line: the swath builder cuts it into Slot1NumberOfPlanes +
// Slot2NumberOfPlanes planes and the raster path divides it by that count,
// and "FileType" names the plane set. The settings object chooses the mode
// from quality, media and cartridges without looking at the binary format,
// so a line of other planes would be cut at the wrong places: dots lost,
// moved into another ink, or a page that prints blank while every call
// succeeds. The swath builder and the command generator refuse such a page
// at its start instead (HPE_INVALID_RASTER_FORMAT, with the text below).
//
// No rule maps one plane set onto another (a CMYK line printed by a mode
// with light inks), so a page prints only when the planes of its format are
// the mode's: as many as the path reads, and, when the mode's file type
// names a plane set, that very set. A file type that names none (a mode
// table of a test) leaves the count alone to decide.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/interfaces/BinaryDescriptor.h"

namespace vsd {

struct BinaryFormatPlanes {
  std::uint16_t planes;     // bit planes of a line, one per letter of the name
  std::int32_t fileType;    // the file type of the same plane set; -1: none
};

// Formats 11 to 22, in order: K, CMY, CMYK, CCMMYY, CCMMYYK, CMYcmK, CcMmYy,
// CcMmYyK, CCccMMmmYYyy, CCccMMmmYYyyK, CCMMYYcmK, CcMmYyCcMmKk.
inline constexpr BinaryFormatPlanes kBinaryFormatPlanes[] = {
    {1, 10}, {3, 11}, {4, 12}, {6, -1}, {7, -1},  {6, 15},
    {6, 16}, {7, 17}, {12, 18}, {13, 19}, {9, -1}, {12, -1},
};
inline constexpr std::uint32_t kFirstBinaryFormat = 11;
inline constexpr std::uint32_t kLastBinaryFormat = 22;

constexpr bool IsBinaryRasterFormat(std::uint32_t format) {
  return format >= kFirstBinaryFormat && format <= kLastBinaryFormat;
}

// The file types that name a plane set: K, CMY, CMYK, CMYcmK, CcMmYy,
// CcMmYyK, CCccMMmmYYyy, CCccMMmmYYyyK, CcMmYycmK, CCccMMmmYYyyccmmKK,
// CcMmYyccmmKK.
constexpr bool FileTypeNamesPlaneSet(std::int32_t fileType) {
  switch (fileType) {
    case 10: case 11: case 12: case 15: case 16: case 17: case 18: case 19: case 23: case 24: case 25:
      return true;
    default:
      return false;
  }
}

// True when the page's lines, in raster format `format`, hold the planes
// the mode reads; always true for a format that is not binary (contone
// lines are halftoned into the mode's planes).
constexpr bool BinaryFormatFitsMode(std::uint32_t format, const tagBinaryDescriptorInfo& mode) {
  if (!IsBinaryRasterFormat(format)) return true;
  const BinaryFormatPlanes& f = kBinaryFormatPlanes[format - kFirstBinaryFormat];
  const std::uint32_t read = std::uint32_t{mode.Slot1NumberOfPlanes} + mode.Slot2NumberOfPlanes;
  if (read != f.planes) return false;
  return !FileTypeNamesPlaneSet(mode.FileType) || mode.FileType == f.fileType;
}

// The error text of a page whose format does not fit its mode.
inline void DescribeBinaryFormatMisfit(char* text, std::size_t size, std::uint32_t format,
                                       const tagBinaryDescriptorInfo& mode) {
  const unsigned planes = IsBinaryRasterFormat(format) ? kBinaryFormatPlanes[format - kFirstBinaryFormat].planes : 0;
  std::snprintf(text, size,
                "Raster format %u (%u planes) does not fit print mode %d (file type %d, %u planes).", format, planes,
                static_cast<int>(mode.CMYKBinaryDescriptor), static_cast<int>(mode.FileType),
                static_cast<unsigned>(mode.Slot1NumberOfPlanes) + mode.Slot2NumberOfPlanes);
}

}  // namespace vsd
