// Out-of-line destructor: gives the rotator interface a single home for its
// type information in the engine core library.
#include "engine/core/heads/Rotator.h"

Rotator::~Rotator() = default;
