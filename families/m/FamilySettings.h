// Build settings of family m: the Brakkan platform and Torvesh print modes, with the m record layouts.
// Each family folder holds the same headers with that family's values;
// areas of the package add their own header here (for example
// EngineFamily.h) rather than growing this one.
#pragma once

namespace vsd::family {

inline constexpr char kLetter = 'm';

}  // namespace vsd::family
