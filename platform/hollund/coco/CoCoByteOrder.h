// Conversion of a "coco.lut" buffer from the file's little-endian values to
// host byte order, block by block (the blocks of mCoCoDataBlockInfo; the
// byte blocks stay as they are).
//
// The colour element hands the same buffer to the correction of every bin
// of its colour table, and every correction converts it first. On a
// big-endian host a second conversion would swap the values back, so the
// buffer has to show whether it is still in file order: the threshold
// version at 26228, which a usable file holds as 19, read little-endian,
// is 19 only before the conversion. On a little-endian host file order is
// host order and nothing is done.
#pragma once

#include <cstdint>

namespace coco_file {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
inline constexpr bool kHostBigEndian = true;
#else
inline constexpr bool kHostBigEndian = false;
#endif

// Reverses the bytes of every element of every converted block, whatever
// the host: the conversion a big-endian host needs.
void ReverseBlockByteOrder(std::uint8_t* file);

// True while the buffer still holds the file's own byte order (its
// threshold version reads 19 little-endian).
bool InFileByteOrder(const std::uint8_t* file);

// Brings the buffer into the byte order of a host that is big-endian or
// not; a buffer already converted is left alone.
void ConvertToHostOrder(std::uint8_t* file, bool bigEndianHost);

}  // namespace coco_file
