// Build settings of family r: the Hollund platform and Quessa print modes, with colour correction.
// Each family folder holds the same headers with that family's values;
// areas of the package add their own header here (for example
// EngineFamily.h) rather than growing this one.
#pragma once

namespace vsd::family {

inline constexpr char kLetter = 'r';

}  // namespace vsd::family
