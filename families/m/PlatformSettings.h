// Print-head platform settings of family m: the values in which the platform
// plug-in's builds differ. Every Brakkan family folder holds this header.
#pragma once

namespace vsd::family {

// The head constructors set the fire-group geometry (colours on the head,
// fire-group byte size and count, resolution multiplier, nozzle columns,
// horizontal resolutions, colours per fire group). Where false the
// print-mode object hands it to the head at every page through
// Printhead::ReinitializeHead, and the head reports 0 until then.
inline constexpr bool kHeadConstructorsSetFiregroupGeometry = false;

}  // namespace vsd::family
