// Test dumps of the colour correction: when a page's "CoCoTest" asks for
// them, the colour table before and after the edit and the calibration
// blocks are written to files of fixed names in the current directory
// ("c:\ColorTable.Original", ...), names the service tools of the system
// expect. A dump never follows a symbolic link, writes only into a regular
// file, leaves no group or other write permission, and is skipped when its
// file cannot be opened so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace coco_dumps {

inline constexpr char kTableOriginal[] = "c:\\ColorTable.Original";
inline constexpr char kTableModified[] = "c:\\ColorTable.Modified";
inline constexpr char kColourBlock[] = "c:\\CMYcoco.bin";
inline constexpr char kPhotoBlock[] = "c:\\Kcmcoco.bin";

// Bytes of a block dump: at most this many, and never more than the block.
inline constexpr std::size_t kBlockDumpBytes = 268;

// Replaces the file's contents by the bytes; false when it was skipped or
// not fully written.
bool WriteDump(const char* name, const std::uint8_t* data, std::size_t bytes);

}  // namespace coco_dumps
