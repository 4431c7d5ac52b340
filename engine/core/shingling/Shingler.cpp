// Out-of-line destructor (the single home of the shingling interface's type
// information in the engine core library) and the default of the optional
// uniform-mask step.
#include "engine/core/shingling/Shingler.h"

Shingler::~Shingler() = default;

bool Shingler::TakeUniformMask(VCOM::Byte2Type, VCOM::Byte2Type, VCOM::Byte2Type, VCOM::ByteType*) { return false; }
