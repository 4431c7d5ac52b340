// Out-of-line destructor: the single home of the shingling interface's type
// information in the engine core library.
#include "engine/core/shingling/Shingler.h"

Shingler::~Shingler() = default;
