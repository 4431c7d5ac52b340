// Test plug-in whose GetFactory answers null.
#include "framework/core/Factory.h"

extern "C" VCOM::Factory* GetFactory() { return nullptr; }
