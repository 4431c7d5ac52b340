// Build settings of family q: the Brakkan platform and Torvesh print modes, q numbering of the print-mode ids.
// Each family folder holds the same headers with that family's values;
// areas of the package add their own header here (for example
// EngineFamily.h) rather than growing this one.
#pragma once

namespace vsd::family {

inline constexpr char kLetter = 'q';

}  // namespace vsd::family
