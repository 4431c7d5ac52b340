// Opening a halftoning element's debug log or dot-count file for
// writing without trusting what already stands at their fixed names.
#pragma once

#include <cstdio>

namespace halftone_core {

// Creates or empties the regular file `path` for writing. A symbolic link
// at the name is not followed, anything but a regular file is refused, and
// the file is left writable by its owner only. Null when it cannot be had.
std::FILE* OpenPrivateFileForWriting(const char* path);

}  // namespace halftone_core
